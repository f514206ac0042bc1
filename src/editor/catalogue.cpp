/*
 * Builds what the boxes need of an open file at first use and keeps it: the values in page order,
 * the index of paths and the places of numbers, each behind its own flag. Nothing here clears a
 * flag, so one catalogue serves one file; another would get the first one's values and places.
 * Names for display are put together afresh on each call.
 */
#include "catalogue.h"

void catalogue_values(catalogue &c, const open_file &f)
{
    if (c.listed)
        return;
    c.values = list_values(f.tree->root);
    for (size_t r = 0; r < c.finder.rows.size(); ++r)
        if (c.finder.rows[r].value >= 0)
            c.row_of_value.push_back(r);
    c.listed = true;
}

const value_entry *catalogue_entry_of(catalogue &c, const open_file &f, const menu_item *it)
{
    if (!c.indexed) {
        c.paths = build_value_index(page_names());
        c.indexed = true;
    }
    if (!menu_is_value(it))
        return nullptr;
    // The values showing its number (a mask's: its flags) are on its page,
    // which is filled: finding their items fills nothing else.
    for (uint32_t e : entries_showing(c.paths, it->number))
        if (value_entry_item(f.tree->root, c.paths.entries[e]) == it)
            return &c.paths.entries[e];
    return nullptr;
}

const std::vector<store_place> &catalogue_places(catalogue &c, const open_file &f)
{
    if (!c.placed) {
        c.places = store_places(f.store);
        c.placed = true;
    }
    return c.places;
}

std::string trail_text(menu_page *page)
{
    std::string out;
    for (const char *title : page_trail(page))
        out += (out.empty() ? "" : " > ") + std::string(title);
    return out;
}

std::string value_display(menu_page *page, const menu_item *it)
{
    std::string out = trail_text(page);
    const name_parts parts = value_name_parts(it);
    // A trail of A and B with the part C gives "A > B > C".
    for (int k = 0; k < parts.count; ++k)
        out += (out.empty() ? "" : " > ") + std::string(parts.part[k]);
    return out;
}
