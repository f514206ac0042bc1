// What a command of creature-tool runs over: its checked command line, the
// file it reads and where its output and messages go; and what the
// commands share: loading a creature file, a message, writing a file.
#pragma once

#include <memory>
#include <string>

#include "file_names.h"
#include "save.h"
#include "tool/command_line.h"
#include "tool/tool_file.h"
#include "tool/tool_output.h"

namespace tool {

// The name of standard input in messages, as "-" is given for it.
constexpr const char *STDIN_SHOWN = "stdin";

struct command_context {
    const command_line &line;
    std::string input;      // -f FILE, else the tuning's default_input()
    bool defaulted = false; // no file was named: the files read are the tuning's default
    std::string &out;       // standard output
    std::string &err;       // the messages
    const output_spill &spill;
    save_record saved{}; // what this run's saves put in place
    save_lock lock{};    // the output directory's, from before its file was read
};

// Appends "creature-tool: message" to the messages; returns status.
int fail(command_context &c, int status, const std::string &message);

// A creature file, "-" for standard input: "" or why it cannot be loaded.
std::string load_why(std::unique_ptr<creature_file> &f, const std::string &path);
// The same as a status, the reason reported; a short file is loaded with a
// warning.
int load(command_context &c, std::unique_ptr<creature_file> &f, const std::string &path);
// A file's store alone, for a merge that needs one tree only; the same
// refusals and warning.
int load_store(command_context &c, std::unique_ptr<creature_file> &f, const std::string &path,
               const std::string &shown);

// The whole of a file, "-" for standard input, up to most bytes; shown
// names it in messages. "" or why not (too_large past most bytes).
std::string read_whole(const std::string &path, const std::string &shown, std::string &bytes, size_t most,
                       const std::string &too_large);

// OUT, or creature.new in the directory of input.
std::string output_path(const command_context &c, const std::string &input);

// Takes the lock of the directory a save to path goes into, so that the
// file the command reads and replaces (the tuning, OURS) is read and
// replaced in one turn: called before the read. Nothing for standard
// output. A status, the reason reported (nothing is written then), naming
// shown where given.
int lock_output(command_context &c, const std::string &path, const std::string &shown = "");

// Saves store to path ("-" with -o: standard output), under the lock
// lock_output took where it is that directory's; a status, the reason
// reported.
// A failure names the file shown, by default path as given (a merge
// driver's shows the path in the work tree, not git's temporary name).
int write_store(command_context &c, const creature_store &store, const std::string &path,
                const std::string &shown = "");

} // namespace tool
