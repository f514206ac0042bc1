// Helpers shared by the store's tests: one store the tests load and save,
// as a front end holds one, with its own record of what it saved.
#pragma once

#include <string>

#include "creature_store.h"
#include "fatal.h"
#include "file_names.h"
#include "first_difference.h"
#include "save.h"

namespace store_test {

using test_support::first_difference;

struct held_store {
    creature_store store;
    save_record saved;
    save_result last_save; // of the last save_now or save_to
};
inline held_store &held()
{
    static held_store h;
    return h;
}
inline creature_store &store() { return held().store; }
inline save_record &saved() { return held().saved; }
inline const save_result &last_save() { return held().last_save; }

// How the tests' saves write: on request, the fallbacks of a file system
// without unnamed temporary files or without hard links.
inline save_method &method()
{
    static save_method how;
    return how;
}
inline void named_temp_only(bool on) { method().unnamed_temp = !on; }
inline void backup_copy_only(bool on) { method().link_backup = !on; }

// creature.txt of the current directory into the store; a file that cannot
// be loaded is fatal, with the store's message, as it is to a front end.
inline void load()
{
    if (const outcome loaded = store_load_file(store(), ORIGINAL_FILE, ORIGINAL_FILE); !loaded.done())
        die("%s", loaded.why.c_str());
}
// The store saved as dir/name (shown so): "" or the message of the failure.
inline std::string save_to(const std::string &dir, const std::string &name, const std::string &shown,
                           save_method how = method())
{
    held().last_save = store_save_file(store(), saved(), dir, name, how);
    return save_message(held().last_save, shown);
}
// The store saved as creature.new of the current directory.
inline std::string save_now() { return save_to(".", TUNING_FILE, TUNING_FILE); }

} // namespace store_test
