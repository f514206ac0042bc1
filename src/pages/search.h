// Finding values and pages by words of their display form, for the editor's
// search: "imp health" finds "Creature variables > Basic stats for Imp >
// Health". The rows are built once over the whole tree (in a fraction of a
// millisecond past filling its pages). A query takes each word once however
// often it is typed, the longer words first, and looks only at the rows that
// held every word before, a page's trail of titles once for all its values:
// the longest search line answers within a millisecond.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textmenu.h"

struct search_row {
    menu page;        // the page of the value, or the page the row stands for
    menuitem item;    // the value; null for a page row
    uint32_t name_at; // where the row's own name starts in its display form (a page: its title)
};

// A stretch of search_index::text that no word can match across.
struct search_part {
    uint32_t at;
    uint32_t size;
    uint64_t bytes; // which bytes it holds, by byte_class in search.cpp
};

struct search_index {
    // Page order: every page but the root, each just before its values.
    std::vector<search_row> rows;
    // The display forms in lower case, each followed by '\n', and where each
    // row starts in it (one entry more: the end).
    std::string text;
    std::vector<uint32_t> start;
    // Each row's text in two parts: before its own name (the trail of
    // titles and " > ", which ends in a space, so no word matches across;
    // one part for all the values of a page) and from it on.
    std::vector<search_part> parts;
    std::vector<uint32_t> trail_part, own_part; // per row, into parts
};

// Fills the whole tree. A value's display form is that of the value index:
// the page titles from below the root, its name and its heading, joined by
// " > ".
search_index build_search_index(menu root);
// The display form of a row as shown, made anew: only the rows on screen
// need it, so the index keeps no second copy of the text.
std::string search_display(const search_index &index, size_t row);

// The rows in which every word of query (split at spaces, case ignored;
// a word typed twice counts once) occurs: first those whose own name holds
// every word, then those that need the page titles, each group in page
// order. No word, no row.
std::vector<size_t> search_matches(const search_index &index, std::string_view query);
