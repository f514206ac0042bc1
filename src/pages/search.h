// Finding values and pages by words of their display form, for the editor's
// search: "imp health" finds "Creature variables > Basic stats for Imp >
// Health". The rows are built once over the whole tree (in a fraction of a
// millisecond past filling its pages); a query is then one pass over one
// buffer, fast enough to answer every keystroke.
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
    uint32_t context; // what else finds it: an entry of search_index::context_start
};

struct search_index {
    // Page order: every page but the root, each just before its values.
    std::vector<search_row> rows;
    // Each row's own name in lower case (a value's section heading, name
    // and heading; a page's title), each followed by '\n', and where each
    // row's starts (one entry more: the end).
    std::string text;
    std::vector<uint32_t> start;
    // Two contexts a page, shared by its rows so that they are scanned once:
    // the labels of the links that lead to it and the titles above it (its
    // own row's), then the same with its title (its values'). Lower case,
    // joined and ended by " > ", each followed by '\n'; and where each starts.
    std::string contexts;
    std::vector<uint32_t> context_start;
};

// Fills the whole tree. A row is found by the words of its display form
// (that of the value index: the page titles from below the root, then a
// value's section heading, name and heading, joined by " > ") and by the
// labels of the links the page walk followed to its page ("Keeper powers",
// "Page 2").
search_index build_search_index(menu root);
// The display form of a row as shown, made anew: only the rows on screen
// need it, so the index keeps no second copy of the text.
std::string search_display(const search_index &index, size_t row);
// The context of a row as its search reads it (lower case, without its '\n').
std::string_view search_context(const search_index &index, size_t row);

// The rows in which every word of query (split at spaces, case ignored)
// occurs: first those whose own name (a value's section heading, name and
// heading; a page's title) holds every word, then those that need the page
// titles or link labels, each group in page order. No word, no row. The
// one search of both programs: the editor's '/' and creature-tool find.
std::vector<size_t> search_matches(const search_index &index, std::string_view query);
