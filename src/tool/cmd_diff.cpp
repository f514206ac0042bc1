// diff: the values that differ between two files, as a patch from A to B.
#include <memory>

#include "tool/commands.h"

namespace tool {

int run_diff(command_context &c)
{
    // Without files: the original against the tuning.
    const std::vector<std::string> &files = c.line.operands;
    const std::string from = files.empty() ? ORIGINAL_FILE : files[0];
    const std::string to = files.empty() ? default_input() : files[1];
    c.defaulted = files.empty();
    std::unique_ptr<creature_file> a, b;
    if (int s = load(c, a, from))
        return s;
    if (int s = load(c, b, to))
        return s;
    const file_diff d = diff_files(*a, *b);
    c.out += diff_records(d.changes, c.line.format);
    const std::string text = text_difference(*a, *b);
    if (!text.empty())
        fail(c, status_differ, text);
    // Exit 0 says the files hold the same numbers written the same way.
    for (const std::string &line : d.leftovers)
        fail(c, status_differ, line);
    return d.changes.empty() && text.empty() && d.leftovers.empty() ? status_ok : status_differ;
}

std::string refuse_diff(const command_line &line)
{
    if (line.operands.size() == 1)
        return "diff takes two files, or none for creature.txt and the tuning";
    if (!line.operands.empty() && line.operands[0] == "-" && line.operands[1] == "-")
        return "diff reads standard input once: - for one of A and B";
    return "";
}

} // namespace tool
