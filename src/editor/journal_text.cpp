/*
 * Builds the text of a journal and reads it back. journal_header and journal_line each return one
 * line ending in '\n'; read_journal checks the header, then gives the whole, non-blank lines after
 * it to split_line and stops at the first that does not split.
 */
#include "journal_text.h"

#include "shown_text.h"
#include "text.h"

namespace {

constexpr std::string_view HEADER = "# creature-editor: unsaved edits of ";

// Split as creature-tool reads a condition: new is all after the first
// "->", old lies between it and the last ':' before it.
bool split_line(std::string_view t, journal_entry &e)
{
    const size_t arrow = t.find("->");
    if (arrow == std::string_view::npos)
        return false;
    // A path may hold ':' itself: "a:b: 3 -> 4" gives the path "a:b", the old value "3" and the
    // new value "4".
    const size_t colon = t.rfind(':', arrow);
    if (colon == std::string_view::npos)
        return false;
    e.path = trim(t.substr(0, colon));
    e.old_value = trim(t.substr(colon + 1, arrow - colon - 1));
    e.value = trim(t.substr(arrow + 2));
    return !e.path.empty() && !e.old_value.empty() && !e.value.empty();
}

} // namespace

std::string journal_header(std::string_view file) { return std::string(HEADER) + shown_text(file) + "\n"; }

std::string journal_line(std::string_view path, std::string_view old_value, std::string_view value)
{
    std::string line(path);
    line.append(": ").append(old_value).append(" -> ").append(value).append("\n");
    return line;
}

std::string read_journal(std::string_view text, journal_contents &out)
{
    out = journal_contents{};
    const size_t first_end = text.find('\n');
    if (first_end == std::string_view::npos || !text.starts_with(HEADER))
        return "no journal of creature-editor";
    out.file = text.substr(HEADER.size(), first_end - HEADER.size());
    size_t line = 1;
    for (size_t pos = first_end + 1; pos < text.size(); ++line) {
        const size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            break; // cut short
        const std::string_view t = trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (t.empty())
            continue;
        journal_entry e;
        if (!split_line(t, e))
            return "line " + std::to_string(line + 1) + " is no edit";
        out.entries.push_back(std::move(e));
    }
    return "";
}
