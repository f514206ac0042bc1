// What the boxes read of the open file beyond its tree: the search's rows,
// and, built at the first use that needs them, every value in page order,
// the paths of the values and where each number stands in the file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "open_file.h"
#include "page_walk.h"
#include "search.h"
#include "value_index.h"

struct catalogue {
    // The search reads the names made with the program: nothing to build.
    search_index finder = page_search();
    // The whole tree is filled for them. The values in page order, as the
    // search's value rows: value v is the row row_of_value[v] of finder.
    bool listed = false;
    std::vector<value_location> values;
    std::vector<size_t> row_of_value;
    // Paths, for the box about a value only: the rule creature-tool reads,
    // from the names made with the program.
    bool indexed = false;
    value_index paths;
    bool placed = false;
    std::vector<store_place> places;
};

// Lists f's values once (filling its whole tree).
void catalogue_values(catalogue &c, const open_file &f);
// The entry of the paths that names the value item shows, or null.
const value_entry *catalogue_entry_of(catalogue &c, const open_file &f, const menu_item *it);
const std::vector<store_place> &catalogue_places(catalogue &c, const open_file &f);

// The titles from below the root down to page, joined by " > ".
std::string trail_text(menu_page *page);
// The display form of it on page, as the index names it ("Creature
// variables > Basic stats for Wizard > Health"): from the page's trail up,
// no walk over the tree.
std::string value_display(menu_page *page, const menu_item *it);

// The last search that jumped: n and N walk its matches from there.
struct search_walk {
    std::vector<size_t> matches;
    size_t at = 0;
};
