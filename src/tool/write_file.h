// Writing a small text file the tool makes besides creature files (a patch
// of conflicts, .gitattributes): through short writes and interruptions.
#pragma once

#include <string>

namespace tool {

// Writes text to path opened with flags (O_TRUNC or O_APPEND, O_CREAT is
// added). "" or why not: "Can't write PATH: REASON", the path escaped.
std::string write_text_file(const std::string &path, const std::string &text, int flags);

} // namespace tool
