#include "differences.h"

#include <algorithm>

const int32_t *matching_slot(const gv_creature_data &mine, const gv_creature_data &theirs, const int32_t *slot)
{
    const store_slot at = store_slot_of(mine, slot);
    switch (at.array) {
    case store_array::values:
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

bool value_differs(const gv_creature_data &mine, const gv_creature_data &theirs, const menu_item *it)
{
    if (!menu_is_value(it) || it->missing || !it->value.slot)
        return false;
    const int32_t *other = matching_slot(mine, theirs, it->value.slot);
    if (!other)
        return false;
    const int32_t a = *it->value.slot, b = *other;
    return it->type == itYesNo ? (a != 0) != (b != 0) : a != b;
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
        if (step > 0 && at[k] > here && (found < 0 || at[k] < at[static_cast<size_t>(found)]))
            found = static_cast<long>(k);
        if (step < 0 && at[k] < here && (found < 0 || at[k] > at[static_cast<size_t>(found)]))
            found = static_cast<long>(k);
    }
    return found;
}
