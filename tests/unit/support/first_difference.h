// Where two files' bytes part, for a test's message.
#pragma once

#include <string>

namespace test_support {

// "" when equal; else where the bytes part, with a little of each side,
// without dumping large files.
inline std::string first_difference(const std::string &got, const std::string &want)
{
    if (got == want)
        return "";
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    size_t from = at < 20 ? 0 : at - 20;
    return "differ at byte " + std::to_string(at) + " of " + std::to_string(got.size()) + "/" +
           std::to_string(want.size()) + ": got \"" + got.substr(from, 40) + "\", want \"" +
           want.substr(from, 40) + "\"";
}

} // namespace test_support
