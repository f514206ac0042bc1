// A creature file as the command-line tool sees it: the store, the page tree
// over it and the index of its values, and the one way from a name a user
// typed to the value it names.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "save.h"
#include "creature_store.h"
#include "describe.h"
#include "menu.h"
#include "value_index.h"
#include "value_merge.h"

namespace tool {

// Exit statuses, as the manual lists them.
enum status : int {
    status_ok = 0,
    status_differ = 1,    // diff, or apply --dry-run with changes
    status_usage = 2,
    status_unknown = 3,   // a name that names no value
    status_refused = 4,   // a value the item does not take
    status_conflict = 5,  // the condition of `path: old -> new` failed
    status_input = 6,     // an input file that cannot be read or is refused
    status_output = 7,    // output that cannot be written
};

// The file the tool reads when no -f names one: creature.new in the current
// directory when it exists (the tuning, so that runs add to it), else
// creature.txt.
std::string default_input();

struct creature_file {
    std::string shown; // the name as given, for messages
    creature_store store;
    std::unique_ptr<menu_tree> tree; // over store.data, freed with the file
    menu_page *root = nullptr;             // tree->root
    // Built by what a command needs (index_names, index_listing,
    // index_whole): empty after a load, then the values of a few pages or
    // of the whole tree. Entries of a partial index are those of the whole
    // tree's, named alike and in the same order.
    value_index index;
    bool index_whole_tree = false;
    std::vector<std::string> index_answers; // the names a partial index was built for
    size_t count = 0; // numbers the file holds
    std::vector<store_place> places; // filled by file_places()
    save_record saved;               // what this file's saves put in place
};

// Loads path into a new file; "" and f set, or load_failure()'s message,
// or count_refusal()'s.
std::string load_creature_file(std::unique_ptr<creature_file> &f, const std::string &path, const std::string &shown);
// The same from the file's bytes (standard input): "" or "stdin:812: number
// out of range" and the store's other reasons.
std::string load_creature_bytes(std::unique_ptr<creature_file> &f, std::string_view bytes, const std::string &shown);

// A failed load in the tool's words: the store's message without its line
// end, but "Can't open notes.txt: No such file or directory" with the
// reason where the file would not open (the editor keeps the store's).
std::string load_failure(const load_outcome &r, const std::string &shown);
// "" or why a file that loaded is refused: it holds none of the numbers,
// so it is no creature file and a save would write nothing of one.
std::string count_refusal(size_t count, const std::string &shown);
// "" or the warning of a short file: "short.txt holds 12 of the 5144
// numbers; values past them are missing".
std::string short_warning(size_t count, const std::string &shown);

// The index of every value, built once; no target resolved before stays valid
// if it was not built already.
void index_whole(creature_file &f);
// Builds what resolve() needs for names before any of them is resolved: a
// few paths given in full, the pages on their paths; anything else, the
// whole tree.
void index_names(creature_file &f, std::span<const std::string_view> names);
// The same for a listing of prefix: the pages under a path, or the whole tree.
void index_listing(creature_file &f, std::string_view prefix);
// The same for the values that show the numbers given (ascending): the
// pages that may show one are filled (a creature's only for a number of its
// record), those showing one indexed. Sets shown[k]
// for each numbers[k] a page shows.
void index_numbers(creature_file &f, std::span<const long> numbers, std::vector<bool> &shown);

// The line and column of every number, computed once.
const std::vector<store_place> &file_places(creature_file &f);

using ::is_job_field; // value_merge.h

// Whether a page shows number n (a job field: through its job or flags).
// Needs the whole index.
bool page_shows(const creature_file &f, long n);

// The numbers "#N" names: those the file holds and, past the end of a short
// file, those of a whole file, which hold no value ("--").
size_t numbers_named(const creature_file &f);

// A value a name resolved to: a shown value, or a number no page shows.
struct target {
    long entry = -1; // in f.index.entries; -1 for a number no page shows
    long number = -1;
    menu_item raw{}; // entry -1: a number item over the value, for the value rule
};

// An item that reads as entry `entry` of f's index (text, kind, missing),
// made without filling its page.
menu_item entry_reading(const creature_file &f, size_t entry);
// The item behind t: the page's own (its page filled), or the number item.
const menu_item *target_item(const creature_file &f, const target &t);
menu_item *target_item(creature_file &f, target &t);
// Its canonical name: the path, or "#N".
std::string target_name(const creature_file &f, const target &t);
// Its value as text, "--" for a number the file does not hold.
std::string target_text(const creature_file &f, const target &t);
bool target_missing(const creature_file &f, const target &t);
// A number no page shows as a target.
target number_target(creature_file &f, long n);

// "" and out set, or the refusal: "unknown path 'x' (did you mean 'y'?)",
// "'health' names 31 values: ...", "#3 is a job mask, shown only through
// ...". Every refusal has status_unknown.
std::string resolve(creature_file &f, std::string_view name, target &out);

// The values a name names as a part of their paths: whole segments from the
// start ("creature-variables/basic-stats-for-wizard"), or else whole
// segments anywhere after the first ("basic-stats-for-wizard"); failing
// that, whole parts of their display forms, case ignored ("Creature
// variables > Basic stats for Wizard", "basic stats for wizard"). A pattern
// matches as entries_matching's `under`. Page order.
std::vector<size_t> entries_under(const creature_file &f, std::string_view prefix);

// Whether a name is a pattern: a '*' in it matches any run of characters
// within one segment.
bool is_pattern(std::string_view name);

// Where a pattern's segments must lie in a value's path (or display form,
// when it holds " > "; case ignored): at its end (a tail, or the whole), or
// anywhere as for entries_under (from the first segment, failing that from
// a later one).
enum class pattern_place { tail, under };
std::vector<size_t> entries_matching(const creature_file &f, std::string_view pattern, pattern_place place);

// The values a name names, appended to out: a pattern's, in page order (none:
// "no value matches 'x'", status_unknown), or the one resolve finds.
std::string resolve_each(creature_file &f, std::string_view name, std::vector<target> &out);

// The kind of an item's value and what it takes, for the listings.
inline value_kind kind_of(const menu_item *item) { return value_kind_of(item); }

} // namespace tool
