// Every value of the page tree under a name anyone can type: its path (the
// page titles from below the root, then its name, as slugs joined by '/'),
// its display form (the same texts as shown, joined by " > ") and the index
// of its number in the file (#N).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "creature_store.h"
#include "name_table.h"
#include "page_walk.h"
#include "menu.h"

// Lower case; every run of characters other than a-z and 0-9 becomes one
// '-', none at either end: "Keeper spells (page 1)" -> "keeper-spells-page-1".
// Bytes from 128 up are "other characters" too.
std::string slug(std::string_view text);

struct value_entry {
    menu_page *page;     // null for an index made from the table of names
    menu_item *item; // likewise: see value_entry_item
    std::string_view path;    // unique: a second value of the same path gets "-2", ...
    std::string_view display; // "Creature variables > Basic stats for Wizard > Health"
    long number;              // the index of the number in the file; a flag: its mask's
    const named_value *named = nullptr; // an index made from the table: the value's row
};

// The entries one name stands for: a run of value_index::matches.
struct value_matches {
    uint32_t first = 0;
    uint32_t count = 0;
};

// A tail of whole segments of a path ("basic-stats-for-wizard/health"): the
// bytes from `offset` of the path of `entry`, and every entry ending in it
// (a run of value_index::tail_matches).
struct value_tail {
    uint32_t entry;
    uint32_t offset;
    value_matches ends;
};

// Built once and then only read. The names live in one block and the look-ups
// are open-addressed tables of entry numbers, so building costs a handful of
// allocations, not several per value; an index is moved, never copied (the
// entries' views point into its block).
struct value_index {
    std::vector<value_entry> entries; // page order
    std::vector<char> names;          // every path and display form
    // Hash tables, a power of two long: 1 + the entry (tails: the tail), 0 free.
    std::vector<uint32_t> by_path;
    std::vector<value_matches> by_number; // the entries that show number n (a job mask: all its flags)
    std::vector<uint32_t> matches;        // their runs, each in page order
    // The display forms and the tails, indexed by the first look-up that
    // needs them (a listing or names given in full never do); so two threads
    // must not look up at once.
    mutable bool displays_built = false;
    mutable std::vector<uint32_t> by_display; // ASCII case ignored
    mutable bool tails_built = false;
    mutable std::vector<uint32_t> by_tail;
    mutable std::vector<value_tail> tails;
    mutable std::vector<uint32_t> tail_matches; // the runs of value_tail::ends

    value_index() = default;
    value_index(value_index &&) = default;
    value_index &operator=(value_index &&) = default;
    value_index(const value_index &) = delete;
    value_index &operator=(const value_index &) = delete;
};

// Fills the whole tree and indexes its values.
value_index build_value_index(menu_page *root);
// Indexes every value of the tree by the table of names made with the
// program (name_table.h): the same entries, named alike, with no page
// filled; an entry's item is found by value_entry_item.
value_index build_value_index(const name_table &names);
// The tree's own item of an entry of an index over root, its page filled
// if it was not.
menu_item *value_entry_item(menu_page *root, const value_entry &e);
// An item that reads as the entry's (its text, kind and whether the file
// holds it) over store d, without filling a page.
menu_item value_entry_reading(const value_entry &e, const gv_creature_data &d);
// Indexes the values given (page order): a part of the tree, named as the
// whole tree's index names them unless two of its paths meet.
value_index build_value_index(std::span<const value_location> values);
// The part of a value's path its page gives: "creature-variables/basic-stats-for-wizard/".
std::string page_path(menu_page *page);

// The entries that show number n (none for a number no page shows).
std::span<const uint32_t> entries_showing(const value_index &index, long n);
// The tail of whole segments named tail, or null when no path ends in it.
const value_tail *find_tail(const value_index &index, std::string_view tail);
// The entries whose paths end in tail, in page order.
std::span<const uint32_t> tail_ends(const value_index &index, const value_tail &tail);

enum class lookup_result { found, unknown, ambiguous, number };

struct lookup {
    lookup_result result;
    size_t entry;                // found: the entry
    std::vector<size_t> matches; // ambiguous: the candidates
    long number;                 // number: "#N" given, N here (entry set when one value shows it)
};

// Resolves a path, a display form (case ignored), a unique tail of whole
// segments of a path, or of a display form (read as the path of its parts'
// slugs: "Basic stats for Wizard > Health"), or "#N"; a hash lookup. Else
// a name whose segments are each the last words of a path's segments in
// the same places from its end ("dragon/health" for
// "creature-variables/basic-stats-for-dragon/health"): one walk over the
// paths. Several values of one tail are ambiguous, their entries the
// matches, in page order.
lookup find_value(const value_index &index, std::string_view name);
// The name "#N" of the file's number n, as find_value reads it.
std::string number_name(long n);
