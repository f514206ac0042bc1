/*
 * Formats a merge report's conflicts as text in the report's order, as a three-value listing or as
 * a patch; no conflicts give an empty string.
 */
#include "tool/merge.h"

namespace tool {

std::string conflict_lines(const merge_report &report)
{
    std::string out;
    for (const merge_conflict &c : report.conflicts)
        out.append(c.path).append(": ").append(c.base).append(" -> ").append(c.ours).append(" | ").append(c.theirs)
            .append("\n");
    return out;
}

std::string conflict_patch(const merge_report &report, merge_side side)
{
    std::string out;
    // The left value must be the one the merge wrote: with ours 7 and theirs 9, taking theirs
    // gives "9 -> 7", otherwise "7 -> 9".
    const bool back = side == merge_side::theirs;
    for (const merge_conflict &c : report.conflicts)
        out.append(c.path)
            .append(": ")
            .append(back ? c.theirs : c.ours)
            .append(" -> ")
            .append(back ? c.ours : c.theirs)
            .append("\n");
    return out;
}

} // namespace tool
