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
    const std::string values = diff_text(*a, *b);
    c.out += c.line.format == list_format::lines ? values : diff_records(*a, *b, c.line.format);
    const std::string text = text_difference(*a, *b);
    if (!text.empty())
        fail(c, status_differ, text);
    // Exit 0 says the files hold the same numbers written the same way.
    const std::vector<std::string> left = diff_leftovers(*a, *b, values);
    for (const std::string &line : left)
        fail(c, status_differ, line);
    return values.empty() && text.empty() && left.empty() ? status_ok : status_differ;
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
