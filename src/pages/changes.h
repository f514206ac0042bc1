// What the user changed: the values as creature.txt was loaded, kept aside
// at start, against what the pages show now.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "creature_store.h"
#include "page_builders.h"
#include "menu.h"

struct loaded_values {
    // The live arrays (where the items point) and their contents at load.
    gv_creature_data arrays{};
    std::vector<int32_t> values_at_load;
    std::vector<int32_t> notdo_at_load;
    std::vector<int32_t> anger_at_load;
};

// Copies the three arrays of d as they are now (just after loading).
loaded_values snapshot_loaded(const gv_creature_data &d);
// The value slot held at load; false for a slot outside the three arrays.
bool loaded_value(const loaded_values &l, const int32_t *slot, int32_t &out);
// Whether the item shows another value than at load: a number or a choice
// that differs, a flag that went from Yes to No or back.
bool value_changed(const loaded_values &l, const menu_item *it);
// The item's value as loaded, as text (the form of menu_value_text).
std::string loaded_value_text(const loaded_values &l, const menu_item *it);
// The positions in values (list_values: page order) of the values that changed.
std::vector<size_t> list_changes(const std::vector<value_location> &values, const loaded_values &l);
