/*
 * Turns an item into plain facts for display: its kind and limits, its labels with their indices,
 * and its bit within a mask.
 */
#include "describe.h"

value_kind value_kind_of(const menu_item *item)
{
    switch (item->type) {
    case itYesNo:
        return {"yes/no", 0, 1, {}};
    case itChoice: {
        // A list without labels: no index is valid (max below min).
        const menu_labels l = menu_choice_labels(item);
        // Indices start after the leading nulls: with first 1 and three labels the range is 1 to
        // 3.
        value_kind k{"choice", l.first, l.first + static_cast<long>(l.texts.size()) - 1, {}};
        k.labels.assign(l.texts.begin(), l.texts.end());
        return k;
    }
    default:
        return {"number", item->limit.min, item->limit.max, {}};
    }
}

std::string value_labels_line(const value_kind &k)
{
    std::string out;
    for (size_t i = 0; i < k.labels.size(); ++i)
        out += (i ? ", " : "") + std::to_string(k.min + static_cast<long>(i)) + " " + k.labels[i];
    return out;
}

int value_flag_bit(const gv_creature_data &d, const menu_item *item)
{
    const store_slot at = store_slot_of(d, item->value.slot);
    // Flags lie in runs of JOBNOTDO_FLAGS, so the remainder is the place within one run.
    if (at.array == store_array::notdo)
        return static_cast<int>(at.entry % JOBNOTDO_FLAGS);
    if (at.array == store_array::anger)
        return static_cast<int>(at.entry % JOBANGER_FLAGS);
    return -1;
}
