// One description of a value for whoever shows it: the editor's box about an
// item and creature-tool's `show` and listings read the same facts.
#pragma once

#include <string>
#include <vector>

#include "creature_store.h"
#include "menu.h"

// The kind of an item's value and what it takes.
struct value_kind {
    const char *type; // "number", "yes/no" or "choice"
    long min, max;    // the limits; a choice: its first and last index
    std::vector<std::string> labels; // a choice: from min on, without padding
};
value_kind value_kind_of(const menu_item *item);

// The labels of a choice with the index each stands for: "0 None, 1 Melee".
std::string value_labels_line(const value_kind &k);

// The bit of its mask a job flag of store d stands for, or -1 for any other value.
int value_flag_bit(const gv_creature_data &d, const menu_item *item);
