// A file held beside the open one: which values differ, and the walk over
// them in page order. A value's slot in one names the same number in the
// other: the files are compared number by number, whatever their text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "creature_store.h"
#include "page_walk.h"
#include "menu.h"

// The slot of the other store that holds what slot holds in mine; null for
// a slot outside the three arrays or past the other's end.
const int32_t *matching_slot(const gv_creature_data &mine, const gv_creature_data &theirs, const int32_t *slot);
// Item it of mine read over theirs: its slot there, missing where theirs
// holds no such number (a short file).
menu_item reading_over(const gv_creature_data &mine, const gv_creature_data &theirs, const menu_item *it);
// The one test of creature-tool diff and of --compare: whether a value
// reads otherwise in two files, "--" where one lacks its number. A yes/no by
// whether it is set (a flag holding 2 shows Yes like 1), any other by what
// the pages write of it; a value neither file holds never differs.
bool readings_differ(const menu_item &a, const menu_item &b);
// Whether item it of mine reads otherwise over theirs (readings_differ).
bool value_differs(const gv_creature_data &mine, const gv_creature_data &theirs, const menu_item *it);
// The positions in values (page order) of the values that differ.
std::vector<size_t> list_differences(const std::vector<value_location> &values, const gv_creature_data &mine,
                                     const gv_creature_data &theirs);

// Where a cursor or a value stands in page order: the page's place in
// list_pages, then the item's on its page.
struct page_pos {
    size_t page = 0;
    int item = 0;
    auto operator<=>(const page_pos &) const = default;
};
// The first of at (in page order) after here for step > 0, the last before
// it for step < 0; -1 when there is none that way.
long step_difference(const std::vector<page_pos> &at, page_pos here, int step);
