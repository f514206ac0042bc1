// creature-tool's command line read by the table of commands and options
// (command_table.h): the command, its operands and the options given.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tool/command_table.h"
#include "tool/merge.h"
#include "tool/tool_output.h"

namespace tool {

struct command_line {
    std::string name;                   // the command's word, "" for none
    const command_row *command = nullptr; // its row, once checked
    std::vector<std::string> operands;
    std::array<bool, OPTION_COUNT> given{};
    std::array<std::string, OPTION_COUNT> values; // of the options given with one
    list_format format = list_format::lines;

    bool has(option_id id) const { return given[static_cast<size_t>(id)]; }
    const std::string &value(option_id id) const { return values[static_cast<size_t>(id)]; }
    merge_side side() const;
};

// A word that starts an option, split: "--file=X" and "-fX" into their name
// and the value attached, "--file" and "-f" into the name alone.
struct option_word {
    std::string_view name, value;
    bool attached = false;
};
option_word split_option(std::string_view word);

// Whether word is an option where options are still read: "-" alone is an
// operand (standard input).
bool is_option(std::string_view word);

// Reads the words after the program's name into line. "" or the usage
// error at the first word that is no option of the table or lacks its value.
std::string parse_command_line(const std::vector<std::string> &args, command_line &line);

// Holds a parsed line to its command's row (sets line.command): the number
// of operands, the options it takes and the row's own refusal. "" or the
// usage error.
std::string check_command_line(command_line &line);

// What the user typed, quoted for a message.
std::string quoted(std::string_view s);

} // namespace tool
