// The three-way merge of creature files' text by line, the numbers held
// apart: a line is compared with its numbers replaced by a placeholder, so
// that a value changed alone is no text change, and the lines all three
// files keep carry each side's numbers for the merge by value.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "creature_store.h"

// Where each line of a file matches one of another: for each line of a, the
// line of b it is kept as, or -1 for a line b removed or rewrote (a diff of
// lines, shortest where it finds one within its bound of edits).
std::vector<long> match_lines(const std::vector<unsigned> &a, const std::vector<unsigned> &b);

struct line_merge {
    // The merged file: where all three keep a line, OURS' bytes; where one
    // side changed the text, that side's lines with their numbers; where both
    // changed it alike, OURS'; where both changed it differently, OURS' (or
    // THEIRS' when they win).
    std::string merged;
    // The merged text again with BASE's and with THEIRS' numbers on the lines
    // all three keep: the same template as merged, for the merge by value.
    std::string base_aligned, theirs_aligned;
    // The first line (from 1) in merged of each text both sides changed
    // differently.
    std::vector<size_t> conflicts;
};

line_merge merge_lines(const creature_store &base, const creature_store &ours, const creature_store &theirs,
                       bool theirs_win);
