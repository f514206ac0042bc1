/*
 * Builds a column of like values around one item, in one of two ways. If the item's slot lies in a
 * per-creature array, the same offset in each creature's record gives an address, and the listed
 * values are matched against those addresses. Otherwise the item's own page is scanned for values
 * that share its x and heading. An empty rows means that neither way applied.
 */
#include "value_column.h"

#include <cstring>
#include <unordered_map>

#include "page_builders.h"

namespace {

// The record of creature c holds a slot at entry c * stride + offset of its array.
struct record_slot {
    int32_t *base = nullptr;
    size_t stride = 0;
    size_t offset = 0;
};

// Returns false for a slot outside the three arrays or past the last creature; the caller then
// tries the heading instead.
bool creature_slot(const gv_creature_data &d, const int32_t *slot, record_slot &out, size_t &creature)
{
    const store_slot at = store_slot_of(d, slot);
    switch (at.array) {
    case store_array::values:
        out = {d.values, CREATURE_RECORD, 0};
        break;
    case store_array::notdo:
        out = {d.jobnotdo, JOBNOTDO_FLAGS, 0};
        break;
    case store_array::anger:
        out = {d.jobanger, JOBANGER_FLAGS, 0};
        break;
    default:
        return false;
    }
    // With a stride of 10, entry 23 is creature 2, offset 3.
    creature = at.entry / out.stride;
    out.offset = at.entry % out.stride;
    return creature < static_cast<size_t>(CREATURE_COUNT);
}

std::string title_of(const menu_item *it)
{
    std::string t = it->name ? it->name : "";
    // The empty test comes first, so strcmp never gets a null name. Heading "Cost" with name "Imp"
    // gives "Cost Imp"; equal texts are written once.
    if (it->heading && (t.empty() || std::strcmp(it->heading, it->name) != 0))
        t = t.empty() ? it->heading : std::string(it->heading) + " " + t;
    return t;
}

} // namespace

value_column column_of(const std::vector<value_location> &values, const gv_creature_data &d, const menu_item *it)
{
    value_column col;
    if (!it || !menu_is_value(it) || !it->value.slot || !it->page)
        return col;
    record_slot rs;
    size_t creature = 0;
    if (creature_slot(d, it->value.slot, rs, creature)) {
        col.creatures = true;
        col.title = title_of(it);
        std::unordered_map<const int32_t *, size_t> wanted;
        for (size_t c = 0; c < static_cast<size_t>(CREATURE_COUNT); ++c)
            wanted.emplace(rs.base + c * rs.stride + rs.offset, c);
        std::vector<const value_location *> found(CREATURE_COUNT, nullptr);
        // The first location in values wins when several show the same slot.
        for (const value_location &v : values)
            if (auto w = wanted.find(v.item->value.slot); w != wanted.end() && !found[w->second])
                found[w->second] = &v;
        for (size_t c = 0; c < found.size(); ++c) {
            if (!found[c])
                continue;
            // Creatures without a location get no row, so current is a row position, not the
            // creature's number.
            if (c == creature)
                col.current = col.rows.size();
            col.rows.push_back({CREATURES[c + 1], *found[c]}); // past the list's "None"
        }
        // The value asked about is its creature's row, whatever page it is on.
        if (creature < found.size() && found[creature])
            col.rows[col.current].at = {it->page, const_cast<menu_item *>(it)};
        return col;
    }
    if (!it->heading)
        return col;
    col.title = it->heading;
    menu_page *const page = it->page;
    for (int i = 0; i < page->nitems; ++i) {
        menu_item *other = page->items[i];
        if (!menu_is_value(other) || other->x != it->x || !other->heading ||
            std::strcmp(other->heading, it->heading) != 0)
            continue;
        // Taken before the push, the size is the index this row is about to get.
        if (other == it)
            col.current = col.rows.size();
        col.rows.push_back({other->name ? other->name : "", {page, other}});
    }
    return col;
}
