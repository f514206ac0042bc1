/*
 * Runs one command line: a command with run_words gets its words unparsed, any other line is
 * parsed, answered for help or version, checked, and handed to its command's run in a
 * command_context.
 */
#include "tool/run.h"

#include "tool/command_context.h"

#ifndef TOOL_VERSION
#define TOOL_VERSION "unknown"
#endif

namespace tool {

int run(const std::vector<std::string> &args, std::string &out, std::string &err, const output_spill &spill)
{
    // A command that reads its own words (the completion's): before the
    // options, since its words are a command line.
    if (!args.empty())
        if (const command_row *c = find_command(args[0]); c && c->run_words)
            return c->run_words({args.begin() + 1, args.end()}, out, err);
    command_line line;
    std::string why = parse_command_line(args, line);
    // Help and version are answered before check_command_line, so they work on a line it would
    // refuse; a parsing error in why still comes before both.
    if (why.empty() && line.has(option_id::help)) {
        out += usage_text();
        return status_ok;
    }
    if (why.empty() && line.has(option_id::version)) {
        out += "creature-tool " TOOL_VERSION "\n";
        return status_ok;
    }
    if (why.empty())
        why = check_command_line(line);
    if (!why.empty()) {
        err += usage_error(why);
        return status_usage;
    }
    const bool named = line.has(option_id::file);
    command_context c{line, named ? line.value(option_id::file) : default_input(), !named, out, err, spill};
    return line.command->run(c);
}

} // namespace tool
