// Helpers shared by the store's tests.
#pragma once

#include <string>

#include "editor.h"

namespace store_test {

// The store the tests load and save: the editor's open file, so that load()
// and save() of the driver and the store's own functions meet one store.
inline creature_store &store() { return edited.store; }

// How the tests' saves write: on request, the fallbacks of a file system
// without unnamed temporary files or without hard links.
inline save_method &method()
{
    static save_method how;
    return how;
}
inline void named_temp_only(bool on) { method().unnamed_temp = !on; }
inline void backup_copy_only(bool on) { method().link_backup = !on; }
inline std::string save_now() { return open_file_save(edited, method()); }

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

} // namespace store_test
