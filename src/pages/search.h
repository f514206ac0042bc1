// Finding values and pages by words of their display form, for the editor's
// search: "imp health" finds "Creature variables > Basic stats for Imp >
// Health". The rows are made when the program is built, with the names of
// the pages (name_table.h); a query is one pass over one buffer, fast
// enough to answer every keystroke, and fills no page.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "name_table.h"
#include "menu.h"

// A row: a page or a value, with its page by its place in page order (see
// name_table.h; named_page_of finds the page itself).
using search_row = named_row;

// What a search reads: every page but the root, each just before its
// values, in page order. Views, over the table made when the program was
// built (page_search) or over search_tables.
struct search_index {
    std::span<const search_row> rows;
    // Each row's own name in lower case (a value's section heading, name
    // and heading; a page's title), each followed by '\n', and where each
    // row's starts (one entry more: the end).
    std::string_view text;
    std::span<const uint32_t> start;
    // Two contexts a page, shared by its rows so that they are scanned once:
    // the labels of the links that lead to it and the titles above it (its
    // own row's), then the same with its title (its values'). Lower case,
    // joined and ended by " > ", each followed by '\n'; and where each starts.
    std::string_view contexts;
    std::span<const uint32_t> context_start;
    // The display forms of the rows' pages and values: the table's, or,
    // for tables walked from another tree, one per row.
    const name_table *names = nullptr;
    const std::vector<std::string> *displays = nullptr;
};

// The search over the tree's names as this build made them: no page is
// filled, nothing is built.
search_index page_search();

// The same tables made by walking a tree (filling every page), with the
// rows' pages and values counted in page order: what the table of names
// records. A row is found by the words of its display form (the page titles
// from below the root, then a value's section heading, name and heading,
// joined by " > ") and by the labels of the links the page walk followed to
// its page ("Keeper powers", "Page 2").
struct search_tables {
    std::vector<search_row> rows;
    std::string text;
    std::vector<uint32_t> start;
    std::string contexts;
    std::vector<uint32_t> context_start;
    std::vector<std::string> displays; // of each row
};
search_tables build_search_tables(menu_page *root);
// A search over tables.
search_index search_over(const search_tables &t);

// The display form of a row: "Creature variables > Basic stats for Imp > Health".
std::string_view search_display(const search_index &index, size_t row);
// The context of a row as its search reads it (lower case, without its '\n').
std::string_view search_context(const search_index &index, size_t row);

// The rows in which every word of query (split at spaces, case ignored)
// occurs: first those whose own name (a value's section heading, name and
// heading; a page's title) holds every word, then those that need the page
// titles or link labels, each group in page order. No word, no row. The
// one search of both programs: the editor's '/' and creature-tool find.
std::vector<size_t> search_matches(const search_index &index, std::string_view query);
