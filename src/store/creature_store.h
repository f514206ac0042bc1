// The creature file store: the template and the values of a creature file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "outcome.h"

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

// Bytes from malloc, released with free.
struct store_bytes_free {
    void operator()(unsigned char *p) const;
};
using store_bytes = std::unique_ptr<unsigned char[], store_bytes_free>;

// One creature file: its template, its values and flags (in the forms the
// pages edit) and what it needs to write back untouched numbers as they
// were read. A page tree built over a store stays valid for the store's
// lifetime; loading another store never touches it. Loading into the same
// store again replaces the arrays a tree over it points into.
struct creature_store {
    gv_creature_data data{}; // the pages point through these pointers
    std::vector<int32_t> values;
    std::vector<int32_t> notdo;
    std::vector<int32_t> anger;
    // The numbers of the creature records as read, in the file's form (the
    // job masks too): what a save needs to keep a mask's other bits. Past
    // the records a number's file form is its value.
    std::vector<int32_t> loaded_records;
    // Each number's width in the file, for its place; a byte each, where a
    // copy of every value would take four.
    std::vector<uint8_t> loaded_width;
    store_bytes template_buf; // the text, one marker byte per number
    size_t template_cap = 0;
    int32_t size = 0; // template bytes in use
    // Template offset of each number's marker. A byte 255 that was text in
    // the file is not in here, so it is written back as itself.
    std::vector<uint32_t> marker_at;
    // The fields whose bytes are not the "%ld" form of their value ("-",
    // "007", "-0"), in file order: their number, their value as read, the
    // end of their bytes in odd_text. Every other field is its value's "%ld"
    // form, so it is written back the same while its value is the loaded one.
    std::vector<uint32_t> odd_number;
    std::vector<int32_t> odd_value;
    std::vector<uint32_t> odd_end;
    std::string odd_text;
};

// What a load did: done, or why; and the errno of an open that failed, for
// a caller that words that failure its own way.
struct [[nodiscard]] load_outcome : outcome {
    int open_error = 0;
};

// Reads the creature file at path into s: done, or the reason, naming the
// file as shown: "Can't open creature.txt. Aborting.\n", "Can't read
// creature.txt: not a regular file", "creature.txt:812: number out of range".
// On a failure s is exactly as it was.
load_outcome store_load_file(creature_store &s, const std::string &path, const std::string &shown);
// Splits data into s. On a refused input returns false and sets error to
// "LINE: number out of range" (or another reason); s is then as it was.
[[nodiscard]] bool store_load_buffer(creature_store &s, const unsigned char *data, size_t len, std::string &error);
// The file s writes: the template with every number the user left as loaded
// in its bytes from the file, a changed one in "%ld" form.
void store_save_buffer(const creature_store &s, std::string &out);
// Whether a and b hold the same text: the same bytes between their numbers
// and the same count of numbers, whatever the numbers' digits.
bool store_same_text(const creature_store &a, const creature_store &b);
// Number k of the file as a save would write it now, and (a number of the
// creature records) as it was read.
int32_t store_file_value(const creature_store &s, size_t k);
int32_t store_loaded_value(const creature_store &s, size_t k);
// Number k's bytes as a save would write them now: its own bytes from the
// file ("007") while it holds the value they read as, else the "%ld" form.
std::string store_number_text(const creature_store &s, size_t k);
void store_append_number(const creature_store &s, size_t k, std::string &out);
// Where each number of the file stands: line and column (in bytes), from 1.
struct store_place {
    uint32_t line;
    uint32_t column;
};
std::vector<store_place> store_places(const creature_store &s);
// How many numbers the file held (the store may be longer), and whether
// entry index is one of them.
size_t store_count(const creature_store &s);
bool store_has(const creature_store &s, size_t index);

// Where a value slot of a store lies: which array, and the entry in it.
enum class store_array { none, values, notdo, anger };
struct store_slot {
    store_array array = store_array::none;
    size_t entry = 0;
};
store_slot store_slot_of(const gv_creature_data &d, const int32_t *slot);
// The index of the file's number behind a value slot: the number itself, or
// for a job flag the mask it is a bit of; -1 for a slot outside the store.
long store_slot_number(const gv_creature_data &d, const int32_t *slot);
