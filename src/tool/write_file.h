// Writing a small text file the tool makes besides creature files (a patch
// of conflicts, .gitattributes): by the save's rules, never through a link.
#pragma once

#include <string>

#include "save.h"

namespace tool {

// Replaces path with text as a save does (a temporary file renamed into
// place under the directory's lock, refused over a FIFO or a device or
// another user's link in a sticky directory), keeping no path~: the file is
// a command's own output, or was read whole under the lock held. Under held
// when that is the lock of path's directory, else under a lock of its own.
// "" or why not: "Can't write PATH: REASON", the path escaped.
std::string write_text_file(const std::string &path, const std::string &text, const save_lock &held);

} // namespace tool
