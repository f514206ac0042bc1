// Finding values and pages by words of their display form, for the editor's
// search: "imp health" finds "Creature variables > Basic stats for Imp >
// Health". The index is built once over the whole tree; a query is then one
// pass over one buffer, fast enough to answer every keystroke.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textmenu.h"
#include "value_index.h"

struct search_row {
    menu page;     // the page of the value, or the page the row stands for
    menuitem item; // the value; null for a page row
    std::string display;
    size_t name_at; // where the row's own name starts in display (a page: its title)
};

struct search_index {
    // Page order: every page but the root, each just before its values.
    std::vector<search_row> rows;
    // The display forms in lower case, each followed by '\n', and where
    // each row starts in it (one entry more: the end).
    std::string text;
    std::vector<uint32_t> start;
};

search_index build_search_index(const value_index &values, menu root);

// The rows in which every word of query (split at spaces, case ignored)
// occurs: first those whose own name holds every word, then those that
// need the page titles, each group in page order. No word, no row.
std::vector<size_t> search_matches(const search_index &index, std::string_view query);
