// The names of every page and value of the tree, and the search's rows,
// made once when the program is built by running the page builders over a
// blank store (make_name_table). The tree's shape does not depend on the
// file, only its values do, so a command or a key that needs names reads
// them here instead of filling every page: the pages are filled only where
// a value is read or written.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "creature_store.h"
#include "menu.h"

// A piece of name_table::text.
struct name_text {
    uint32_t at;
    uint32_t size;
};

// A page of the tree, in page order (list_pages; the root first).
struct named_page {
    uint32_t trail;       // where its links start in name_table::trails
    uint16_t trail_size;  // links followed from the root: the item index on each page
    name_text path;       // "creature-variables/basic-stats-for-wizard" ("" for the root)
    name_text display;    // "Creature variables > Basic stats for Wizard"
};

// A value of the tree, in page order: the entries of the whole tree's value
// index, named alike.
struct named_value {
    name_text path;
    name_text display;
    int32_t number;  // the file's number (a job flag: its mask's)
    uint8_t array;   // store_array of its slot
    uint8_t type;    // itemType
    int8_t list;     // an itChoice's label list: its index in CHOICE_LISTS, else -1
    uint32_t entry;  // its slot in that array
    menu_limits limit;
    uint16_t page;   // in name_table::pages
    uint16_t item;   // its index in the page's items
};

// A row of the search: a page (value -1) or a value, in page order; what
// search_index::rows holds.
struct named_row {
    uint16_t page;
    int32_t value;    // in name_table::values, -1 for a page's own row
    uint32_t name_at; // where the row's own name starts in its display form
    uint32_t context; // an entry of search_context_start
};

struct name_table {
    std::string_view text;
    std::span<const named_page> pages;
    std::span<const uint16_t> trails;
    std::span<const named_value> values;
    // The search (see search.h): each row's own name in lower case ended by
    // '\n', where each starts (one more: the end), the pages' contexts
    // likewise.
    std::span<const named_row> rows;
    std::string_view search_text;
    std::span<const uint32_t> search_start;
    std::string_view contexts;
    std::span<const uint32_t> context_start;
};

// The table of this build.
const name_table &page_names();

inline std::string_view name_of(const name_table &t, name_text n) { return t.text.substr(n.at, n.size); }

// Page p of the tree over root, filled, reached by its links: the pages on
// the way are filled, no other.
menu_page *named_page_of(menu_page *root, size_t p);
// The tree's own item of value v, its page filled.
menu_item *named_item_of(menu_page *root, const named_value &v);
// An item for reading value v of store d (its text, kind, whether the file
// holds it) without any page: what the page's item would say.
menu_item named_item_over(const named_value &v, const gv_creature_data &d);
