// Every value of the page tree under a name anyone can type: its path (the
// page titles from below the root, then its name, as slugs joined by '/'),
// its display form (the same texts as shown, joined by " > ") and the index
// of its number in the file (#N).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cfg_store.h"
#include "textmenu.h"

// Lower case; every run of characters other than a-z and 0-9 becomes one
// '-', none at either end: "Keeper spells (page 1)" -> "keeper-spells-page-1".
std::string slug(std::string_view text);

struct value_entry {
    menu page;
    menuitem item;
    std::string path;    // unique: a second value of the same path gets "-2", ...
    std::string display; // "Creature variables > Basic stats for Wizard > Health"
    long number;         // the index of the number in the file; a flag: its mask's
};

struct value_index {
    std::vector<value_entry> entries; // page order
    std::unordered_map<std::string, size_t> by_path;
    std::unordered_map<std::string, size_t> by_display; // lower case
    // Every tail of whole segments ("basic-stats-for-wizard/health") and the
    // entries that end in it; a tail names a value only when it is unique.
    std::unordered_map<std::string, std::vector<size_t>> by_tail;
    // The entries that show each number (a job mask: all its flags).
    std::unordered_map<long, std::vector<size_t>> by_number;
};

// Fills the whole tree and indexes its values.
value_index build_value_index(menu root, const gv_creature_data *crdata);

enum class lookup_result { found, unknown, ambiguous, number };

struct lookup {
    lookup_result result;
    size_t entry;                // found: the entry
    std::vector<size_t> matches; // ambiguous: the candidates
    long number;                 // number: "#N" given, N here (entry set when one value shows it)
};

// Resolves a path, a display form (case ignored), a unique tail of whole
// segments or "#N". A hash lookup, never a walk.
lookup find_value(const value_index &index, std::string_view name);
