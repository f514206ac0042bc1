/*
 * Trims blanks by narrowing a view, without copying, and quotes a word for sh only where one of
 * its characters calls for it.
 */
#include "text.h"

#include <algorithm>

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

namespace {

bool shell_safe(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("/._-+:,@%=#").find(c) != std::string_view::npos;
}

} // namespace

std::string shell_quoted(std::string_view s)
{
    // A # starts a comment only at the start of a word.
    if (!s.empty() && s.front() != '#' && std::all_of(s.begin(), s.end(), shell_safe))
        return std::string(s);
    // An empty s comes out as '', still one word; it's becomes 'it'\''s', the quotes closed, an
    // escaped quote, then reopened.
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string_view("'\\''") : std::string_view(&c, 1);
    return out + "'";
}
