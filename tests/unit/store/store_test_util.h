// Helpers shared by the store's tests.
#pragma once

#include <string>

#include "editor.h"
#include "first_difference.h"

namespace store_test {

using test_support::first_difference;

// The editor the store's tests load with, one for the whole run.
inline editor &test_editor()
{
    static editor ed;
    return ed;
}

} // namespace store_test

// The store the tests load and save: the editor's open file, so that load()
// and save() of the editor and the store's own functions meet one store.
inline open_file &edited = store_test::test_editor().file;
inline void load() { editor_load(store_test::test_editor()); }

namespace store_test {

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

} // namespace store_test
