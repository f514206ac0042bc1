// The commands and options of creature-tool, each written once: the command
// line is read and checked, --help written, the command run and the shells'
// completion offered from these rows.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

struct command_line;
struct command_context;

// In the order --help lists the options.
enum class option_id : unsigned char { file, output, all, format, reverse, dry_run, ours, theirs, conflicts, name, check, help, version };
constexpr size_t OPTION_COUNT = static_cast<size_t>(option_id::version) + 1;

// What an option takes after it.
enum class option_value : unsigned char { none, file, format };

struct option_row {
    option_id id;
    std::string_view name;  // the long form, "--file"
    std::string_view brief; // the short form, "-f", or ""
    option_value value;
    std::string_view named;   // how a refusal names it: "takes no -o"
    bool before_command;      // offered by the completion before a command
    std::string_view about;   // the completion's description
    std::string_view help;    // its lines of --help; "" when the row before describes both
};

// What a command's operands are, for the completion.
enum class operand_kind : unsigned char { none, prefix, words, paths, settings, files, shells };

using command_run = int (*)(command_context &);
using command_refusal = std::string (*)(const command_line &);
using command_words_run = int (*)(const std::vector<std::string> &args, std::string &out, std::string &err);

struct command_row {
    std::string_view name;
    operand_kind operands;
    size_t min_operands, max_operands;
    // Beside --help and --version, in the order the completion offers them.
    std::initializer_list<option_id> options;
    std::string_view about; // the completion's description
    std::string_view help;  // its lines of --help; "" for one not shown (__complete)
    // What runs it: a command over the checked command line, or one that
    // reads its own words and is one only as the first word.
    command_run run;
    command_words_run run_words;
    // "" or why a command line that passed the counts and options is refused.
    command_refusal refuse;

    bool takes(option_id id) const;
};

std::span<const option_row> option_rows();
std::span<const command_row> command_rows();

const option_row &option(option_id id);
// By its long or short form; null for none.
const option_row *find_option(std::string_view name);
// Null for none.
const command_row *find_command(std::string_view name);

// What starts each of the tool's messages.
constexpr const char *TOOL_NAME = "creature-tool: ";

// The usage text of --help.
std::string usage_text();
// What follows the one line of a usage error, in place of the whole usage.
constexpr std::string_view USAGE_HINT = "Try 'creature-tool --help' for more information.\n";
// A usage error as printed: "creature-tool: WHY" and the hint.
std::string usage_error(std::string_view why);

} // namespace tool
