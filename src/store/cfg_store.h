// The creature file store: the template and the values of a creature file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>


// Creature records at the start of the store.
constexpr int CREATURE_COUNT = 31;
constexpr int CREATURE_RECORD = 123;
constexpr int JOBNOTDO_FLAGS = 15;
constexpr int JOBANGER_FLAGS = 8;
// The four fields of a creature record the store converts: the two jobs
// (list indices while the program runs) and the two masks of flags.
constexpr int RECORD_PRIMARY_JOB = 1;
constexpr int RECORD_SECONDARY_JOB = 2;
constexpr int RECORD_NOTDO = 3;
constexpr int RECORD_ANGER = 4;
// The store always has at least this many entries; a longer file gets more.
constexpr int VALUES_MIN = 5144;

struct gv_creature_data {
    int32_t *values;
    int32_t *jobanger;
    int32_t *jobnotdo;
    // How many numbers the file held: entries from here on stand for no
    // number of the file (a short file), and the pages show them as absent.
    size_t held = VALUES_MIN;
};

extern gv_creature_data crdata;
extern unsigned char *txtfile;
extern int32_t size;

// Store (cfg_store.cpp). load() reads creature.txt; fatal errors go to die().
void load();
// Writes creature.new: every number the user left as loaded with its bytes
// from creature.txt, a changed one in "%ld" form. Returns "" on success, else
// the reason; the store and any existing creature.new are left as they were
// on failure.
std::string save();

// The in-memory core beneath load() and save().
// Replaces the store with the contents of data. On a refused input returns
// false and sets error to "LINE: number out of range" (or another reason).
bool store_load_buffer(const unsigned char *data, size_t len, std::string &error);
// Renders creature.new from the template and the current values; the store
// is not changed.
void store_save_buffer(std::string &out);
// How many numbers the loaded file held (the store may be longer).
size_t store_count();
// Whether entry index of crdata.values is a number of the file. The others
// (a file shorter than the pages expect) are never written by a save.
bool store_has(size_t index);
// Entries in crdata.values (at least VALUES_MIN).
size_t store_capacity();
// Bytes allocated for the template (txtfile): the file size rounded up to
// whole 64 KiB steps, one step at least.
size_t store_template_capacity();
// For the handlers of fatal signals: removes the temporary file of a save in
// progress if it has a name (where the file system cannot keep it unnamed).
// Async-signal-safe: one unlink of a preallocated name; errno is kept.
// Returns true when a file was removed.
bool store_remove_temp();
// Tests: save through a named temporary file even where an unnamed one works.
void store_named_temp_only(bool on);
