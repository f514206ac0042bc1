// Menu model: pages, items and the neighbour rings built as items are added.
#include "textmenu.h"

#include <cstdlib>

#include "var_utils.h"

_value menu_value_num(int32_t num)
{
    _value v;
    v.num = num;
    return v;
}

_value menu_value_longptr(int32_t *longptr)
{
    _value v;
    v.longptr = longptr;
    return v;
}

menuitem menu_new_item(int x, int y, const char *label, int type, _value value, void *param)
{
    menuitem item = static_cast<menuitem>(calloc(1, sizeof(_menuitem)));
    if (item == nullptr)
        die("menu_new_item: Out of memory");
    item->type = type;
    item->x = x;
    item->y = y;
    item->label = label;
    item->value = value;
    item->param = param;
    switch (type) {
    case itYesNo:
        menu_item_limits(item, 0, 1);
        break;
    case itNumeric:
        menu_item_limits(item, INT32_MIN, INT32_MAX);
        break;
    default:
        menu_item_limits(item, 0, INT32_MAX);
        break;
    }
    item->num = -1;
    item->up = item->down = item->left = item->right = -1;
    return item;
}

void menu_item_limits(menuitem dest, int32_t min, int32_t max)
{
    dest->limit.min = min;
    dest->limit.max = max;
}

menu new_menu(const char *title)
{
    menu page = static_cast<menu>(calloc(1, sizeof(_menu)));
    if (page == nullptr)
        die("new_menu: Out of memory");
    page->back = nullptr;
    page->nitems = 0;
    page->items = nullptr;
    page->title = title;
    page->first = -1;
    page->last = -1;
    return page;
}

namespace {

// Column order: columns left to right, each from top to bottom.
int column_key(const _menuitem *item) { return item->x * 256 + item->y; }
// Reading order: rows top to bottom, each from left to right.
int row_key(const _menuitem *item) { return item->y * 256 + item->x; }

// One ring of neighbour links: which pair of fields it uses and how it
// orders the items. Both rings are inserted into by the same walk.
struct ring {
    int _menuitem::*back;     // up / left
    int _menuitem::*forward;  // down / right
    int (*key)(const _menuitem *);
    const char *no_link;      // fatal message for a visited item without a back link
    bool check_same_place;
};

const ring RINGS[] = {
    {&_menuitem::up, &_menuitem::down, column_key,
     "add_item_to_menu: This shouldn't happen - no up", true},
    {&_menuitem::left, &_menuitem::right, row_key,
     "add_item_to_menu: This shouldn't happen - no left", false},
};

// Puts item src into the ring between an earlier item j and its back
// neighbour n, at the first gap whose keys enclose src's key.
void insert_into_ring(menu dest, menuitem src, const ring &r)
{
    const int p = r.key(src);
    for (int j = 0; src->*r.back == -1 && j < src->num; ++j) {
        menuitem item_j = dest->items[j];
        if (item_j->type == itLabel)
            continue;
        const int k = r.key(item_j);
        if (r.check_same_place && k == p)
            die("add_item_to_menu: Two items at same place!");
        const int n = item_j->*r.back;
        if (n == -1)
            die("%s", r.no_link);
        menuitem item_n = dest->items[n];
        const int u = r.key(item_n);
        const bool ordinary_gap = u < k && u < p && p < k;
        const bool wrap_gap = u > k && (p < k || p > u);
        if (ordinary_gap || wrap_gap) {
            src->*r.back = n;
            src->*r.forward = j;
            item_j->*r.back = src->num;
            item_n->*r.forward = src->num;
        }
    }
}

void set_all_links(menuitem item, int to)
{
    item->up = item->down = item->left = item->right = to;
}

}  // namespace

void add_item_to_menu(menu dest, menuitem src)
{
    // Grows by exactly one entry per add; pages are built once at start-up.
    const int nitems = dest->nitems + 1;
    menuitem *items = static_cast<menuitem *>(
        realloc(dest->items, static_cast<size_t>(nitems) * sizeof(menuitem)));
    if (items == nullptr)
        die("add_item_to_menu: Out of memory");
    dest->items = items;
    dest->nitems = nitems;

    items[nitems - 1] = src;
    src->num = nitems - 1;
    set_all_links(src, -1);
    if (src->type == itLabel)
        return;

    // Ties keep the earlier item.
    if (dest->first == -1 || src->y < items[dest->first]->y ||
        (src->y == items[dest->first]->y && src->x < items[dest->first]->x))
        dest->first = src->num;
    if (dest->last == -1 || src->y > items[dest->last]->y ||
        (src->y == items[dest->last]->y && src->x > items[dest->last]->x))
        dest->last = src->num;

    int earlier = 0;
    int only = -1;
    for (int j = 0; j < src->num; ++j) {
        if (items[j]->type != itLabel) {
            ++earlier;
            only = j;
        }
    }
    if (earlier == 0) {
        set_all_links(src, src->num);
        return;
    }
    if (earlier == 1) {
        // Two items form both rings whatever their positions.
        set_all_links(src, only);
        set_all_links(items[only], src->num);
        return;
    }

    for (const ring &r : RINGS)
        insert_into_ring(dest, src, r);
}
