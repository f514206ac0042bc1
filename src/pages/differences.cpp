/*
 * Compares two stores slot by slot. An item's slot in one store is mapped to the same array and
 * entry in the other, a copy of the item is pointed there, and the two readings are compared as
 * the pages would show them. Positions of differing values are collected in the order given, and a
 * separate search finds the nearest position before or after a cursor.
 */
#include "differences.h"

#include <algorithm>

const int32_t *matching_slot(const gv_creature_data &mine, const gv_creature_data &theirs, const int32_t *slot)
{
    const store_slot at = store_slot_of(mine, slot);
    switch (at.array) {
    case store_array::values:
        // The bound is never below VALUES_MIN, so a short file still yields a slot here;
        // reading_over then marks the item missing by comparing with held.
        return at.entry < std::max(theirs.held, static_cast<size_t>(VALUES_MIN)) && theirs.values
                   ? theirs.values + at.entry
                   : nullptr;
    case store_array::notdo:
        return theirs.jobnotdo ? theirs.jobnotdo + at.entry : nullptr;
    case store_array::anger:
        return theirs.jobanger ? theirs.jobanger + at.entry : nullptr;
    default:
        return nullptr;
    }
}

menu_item reading_over(const gv_creature_data &mine, const gv_creature_data &theirs, const menu_item *it)
{
    menu_item other = *it;
    other.value.slot = const_cast<int32_t *>(matching_slot(mine, theirs, it->value.slot)); // read only
    const long number = other.value.slot ? store_slot_number(theirs, other.value.slot) : -1;
    // A slot that found no match leaves number at -1 and so counts as missing too.
    other.missing = number < 0 || static_cast<size_t>(number) >= theirs.held;
    return other;
}

bool readings_differ(const menu_item &a, const menu_item &b)
{
    // Once either side lacks its number, the stored integers are not compared: one side lacking it
    // is a difference, both lacking it is none.
    if (a.missing || b.missing || !a.value.slot || !b.value.slot)
        return (a.missing || !a.value.slot) != (b.missing || !b.value.slot);
    const int32_t x = *a.value.slot, y = *b.value.slot;
    if (a.type == itYesNo)
        return (x != 0) != (y != 0);
    // Equal numbers read alike; unequal ones may too (a choice past its list).
    return x != y && menu_value_text(&a) != menu_value_text(&b);
}

bool value_differs(const gv_creature_data &mine, const gv_creature_data &theirs, const menu_item *it)
{
    // A slot outside the store names no number of either file.
    if (!menu_is_value(it) || !it->value.slot || !matching_slot(mine, theirs, it->value.slot))
        return false;
    return readings_differ(*it, reading_over(mine, theirs, it));
}

std::vector<size_t> list_differences(const std::vector<value_location> &values, const gv_creature_data &mine,
                                     const gv_creature_data &theirs)
{
    std::vector<size_t> out;
    for (size_t k = 0; k < values.size(); ++k)
        if (value_differs(mine, theirs, values[k].item))
            out.push_back(k);
    return out;
}

long step_difference(const std::vector<page_pos> &at, page_pos here, int step)
{
    long found = -1;
    for (size_t k = 0; k < at.size(); ++k) {
        // The positions need not be sorted, as the nearest one so far is kept. From page 4, with
        // entries on pages 6, 1 and 5, a forward step takes 6 and then replaces it with 5. The
        // strict comparison skips an entry at the cursor itself.
        if (step > 0 && at[k] > here && (found < 0 || at[k] < at[static_cast<size_t>(found)]))
            found = static_cast<long>(k);
        if (step < 0 && at[k] < here && (found < 0 || at[k] > at[static_cast<size_t>(found)]))
            found = static_cast<long>(k);
    }
    return found;
}
