#include "name_table.h"

#include "page_builders.h"
#include "search.h"
#include "value_index.h"

// What reads the table of this build. page_names() is defined with the
// table, which make_name_table writes; the maker links none of this, so
// code it runs cannot read a table that is not there yet.

menu_page *named_page_of(menu_page *root, size_t p)
{
    const name_table &t = page_names();
    const named_page &page = t.pages[p];
    menu_page *m = root;
    menu_fill(m);
    for (uint16_t k : t.trails.subspan(page.trail, page.trail_size)) {
        m = m->items[k]->target;
        menu_fill(m);
    }
    return m;
}

menu_item *named_item_of(menu_page *root, const named_value &v) { return named_page_of(root, v.page)->items[v.item]; }

menu_item named_item_over(const named_value &v, const gv_creature_data &d)
{
    menu_item it{};
    it.type = static_cast<itemType>(v.type);
    int32_t *base = nullptr;
    switch (static_cast<store_array>(v.array)) {
    case store_array::values:
        base = d.values;
        break;
    case store_array::notdo:
        base = d.jobnotdo;
        break;
    case store_array::anger:
        base = d.jobanger;
        break;
    case store_array::none:
        break;
    }
    it.value.slot = base ? base + v.entry : nullptr;
    it.limit = v.limit;
    it.list = v.list >= 0 ? CHOICE_LISTS[v.list] : nullptr;
    it.number = v.number;
    // As the pages mark a short file's values (mark_missing_items).
    it.missing = d.held < VALUES_MIN && v.number >= 0 && static_cast<size_t>(v.number) >= d.held;
    return it;
}

menu_item *value_entry_item(menu_page *root, const value_entry &e) { return e.item ? e.item : named_item_of(root, *e.named); }

menu_item value_entry_reading(const value_entry &e, const gv_creature_data &d)
{
    return e.item ? *e.item : named_item_over(*e.named, d);
}

search_index page_search()
{
    const name_table &t = page_names();
    return {t.rows, t.search_text, t.search_start, t.contexts, t.context_start, &t, nullptr};
}
