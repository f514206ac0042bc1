// The three-way merge of creature files by value: two versions made from
// one base, merged value by value rather than line by line. The one rule of
// creature-tool merge and of the editor's save over a file saved elsewhere.
#pragma once

#include <string>
#include <vector>

#include "creature_store.h"
#include "value_index.h"

// Who takes a value that both sides changed differently: no one (a
// conflict; OURS' value stays), or a side chosen beforehand.
enum class merge_side { none, ours, theirs };

// A value both sides changed, each to another value.
struct merge_conflict {
    long entry;  // in the index, -1 for a number no page shows
    long number; // its number in the file
    std::string path, base, ours, theirs; // its name and its three texts
};

struct merge_report {
    std::vector<merge_conflict> conflicts; // page order, then the numbers no page shows
    size_t taken = 0;                       // values (or whole numbers) taken from THEIRS
    // Numbers OURS left as in BASE and THEIRS changed whose result is not
    // THEIRS' number: job fields whose bits no page shows (a mask of
    // several jobs, bits 15 and above) stay OURS'. "#N (THEIRS X, merged Y)".
    std::vector<std::string> inexact;
};

// Whether number n of a file is one of the job fields of a creature record,
// which only their jobs and flags show.
bool is_job_field(long n);

// Whether two stores hold the same text around their numbers and as many
// numbers: then their page trees and indexes are the same, entry by entry.
bool same_template(const creature_store &a, const creature_store &b);

// Merges THEIRS' changes from BASE into OURS, whose page tree (root) the
// index is of; all three hold the same template (same_template). For every number
// of the file: unchanged by THEIRS or changed alike on both sides, OURS'
// stays (its bytes too); changed by THEIRS alone, THEIRS' number is taken;
// changed by both, each value showing it (a flag of a mask, a job) merges
// by what it shows: a yes/no holding 2 shows what 1 does. A value changed
// by both to different values is a conflict, which side decides. A number
// no page shows merges the same way by its value. Writes into ours only,
// values through menu_set_value (the tree's hooks hear them).
merge_report merge_values(const creature_store &base, creature_store &ours, const creature_store &theirs,
                          const value_index &index, menu_page *root, merge_side side);

// Gives the value of conflict c (of a merge_values over the same stores,
// index and root) THEIRS' number, as merge_side::theirs would have.
void merge_take_theirs(const merge_conflict &c, creature_store &ours, const creature_store &theirs,
                       const value_index &index, menu_page *root);
