/*
 * Answers what the user changed by comparing live slots with copies of the three arrays. A slot
 * pointer is turned into an array and an entry using the saved addresses, and that entry is then
 * read in the copy. So the snapshot must be taken before any edit, and the live arrays must stay
 * where they were.
 */
#include "changes.h"

#include <algorithm>

namespace {

constexpr size_t NOTDO_SLOTS = CREATURE_COUNT * JOBNOTDO_FLAGS;
constexpr size_t ANGER_SLOTS = CREATURE_COUNT * JOBANGER_FLAGS;

std::vector<int32_t> copy_of(const int32_t *p, size_t n) { return p ? std::vector<int32_t>(p, p + n) : std::vector<int32_t>(); }

const std::vector<int32_t> *copy_for(const loaded_values &l, store_array a)
{
    switch (a) {
    case store_array::values:
        return &l.values_at_load;
    case store_array::notdo:
        return &l.notdo_at_load;
    case store_array::anger:
        return &l.anger_at_load;
    default:
        return nullptr;
    }
}

} // namespace

loaded_values snapshot_loaded(const gv_creature_data &d)
{
    loaded_values l;
    l.arrays = d;
    l.values_at_load = copy_of(d.values, std::max(d.held, static_cast<size_t>(VALUES_MIN)));
    l.notdo_at_load = copy_of(d.jobnotdo, NOTDO_SLOTS);
    l.anger_at_load = copy_of(d.jobanger, ANGER_SLOTS);
    return l;
}

bool loaded_value(const loaded_values &l, const int32_t *slot, int32_t &out)
{
    const store_slot at = store_slot_of(l.arrays, slot);
    const std::vector<int32_t> *copy = copy_for(l, at.array);
    // Also catches an array that was null at load, since its copy is empty.
    if (!copy || at.entry >= copy->size())
        return false;
    out = (*copy)[at.entry];
    return true;
}

bool value_changed(const loaded_values &l, const menu_item *it)
{
    const int32_t *slot = it->value.slot;
    int32_t was = 0;
    if (!slot || !loaded_value(l, slot, was))
        return false;
    // A flag going from 2 to 1 reads Yes both times, so it has not changed.
    if (it->type == itYesNo)
        return (*slot != 0) != (was != 0);
    return *slot != was;
}

std::string loaded_value_text(const loaded_values &l, const menu_item *it)
{
    int32_t was = 0;
    if (!it->value.slot || !loaded_value(l, it->value.slot, was))
        return "";
    // The item is copied so that its type and list still apply while its slot points at the local
    // value; the live item is untouched.
    menu_item then = *it;
    then.value.slot = &was;
    return menu_value_text(&then);
}

std::vector<size_t> list_changes(const std::vector<value_location> &values, const loaded_values &l)
{
    std::vector<size_t> out;
    for (size_t i = 0; i < values.size(); ++i)
        if (value_changed(l, values[i].item))
            out.push_back(i);
    return out;
}
