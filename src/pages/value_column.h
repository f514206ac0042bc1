// One value across its kin: the same stat of every creature, or a column of
// a table page over the table's rows (a value with a heading).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "creature_store.h"
#include "page_walk.h"
#include "menu.h"

struct column_row {
    std::string name; // the creature, or the row of the table
    value_location at;
};

struct value_column {
    std::string title;  // the value's name ("Health", "Cost")
    bool creatures = false;
    std::vector<column_row> rows; // in page order
    size_t current = 0;           // the row of the value asked about
};

// The column of it: for a value of a creature record, that value of each
// creature (the first item in values that shows it); for a value under a
// heading, the values of its page at its column under the same heading.
// No rows for any other item. values is the tree's list_values.
value_column column_of(const std::vector<value_location> &values, const gv_creature_data &d, const menu_item *it);
