// Menu model: pages, items and the neighbour rings built as items are added.
#include "menu.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fatal.h"

void menu_beep(menu_tree *tree)
{
    if (!tree)
        return;
    ++tree->beeps;
    if (tree->hooks.bell)
        tree->hooks.bell(tree->hooks.context);
}

void menu_beep(const page_cursor *cursor)
{
    menu_beep(cursor && cursor->page ? cursor->page->tree : nullptr);
}

menu_page::~menu_page() { free(items); }

menu_value menu_value_num(int32_t num)
{
    menu_value v;
    v.num = num;
    return v;
}

menu_value menu_value_slot(int32_t *slot)
{
    menu_value v;
    v.slot = slot;
    return v;
}

namespace {

constexpr size_t ITEM_BLOCK = 128;
constexpr size_t TEXT_BLOCK = 32 * 1024;

menu_item *alloc_item(menu_tree &tree)
{
    if (tree.item_blocks.empty() || tree.items_used == ITEM_BLOCK) {
        // menu_new_item sets every field, so the block need not be zeroed.
        tree.item_blocks.push_back(std::make_unique_for_overwrite<menu_item[]>(ITEM_BLOCK));
        tree.items_used = 0;
    }
    return &tree.item_blocks.back()[tree.items_used++];
}

// The item array holds exactly nitems entries; its storage grows in powers
// of two so that adding an item is not a reallocation each time.
size_t items_capacity(int nitems)
{
    size_t cap = 8;
    while (cap < static_cast<size_t>(nitems))
        cap *= 2;
    return cap;
}

}  // namespace

const char *menu_tree_text(menu_tree &tree, std::string_view text)
{
    const size_t len = text.size() + 1;
    if (len > tree.text_left) {
        const size_t n = std::max(len, TEXT_BLOCK);
        tree.text_blocks.push_back(std::make_unique_for_overwrite<char[]>(n));
        tree.text_next = tree.text_blocks.back().get();
        tree.text_left = n;
    }
    char *copy = tree.text_next;
    memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    tree.text_next += len;
    tree.text_left -= len;
    return copy;
}

menu_item *menu_new_item(menu_tree &tree, int x, int y, const char *label, int type, menu_value value,
                       const void *param)
{
    menu_item *item = alloc_item(tree);
    item->type = static_cast<itemType>(type);
    item->x = x;
    item->y = y;
    item->label = label;
    item->value = value;
    item->list = type == itChoice ? static_cast<label_list>(param) : nullptr;
    item->target = type == itSubmenu ? static_cast<menu_page *>(const_cast<void *>(param)) : nullptr;
    // Kept as given for the other types too; only itSpecial uses it.
    item->special = type != itChoice && type != itSubmenu ? const_cast<void *>(param) : nullptr;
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
    item->missing = false;
    item->name = nullptr;
    item->heading = nullptr;
    item->section = nullptr;
    item->num = -1;
    item->number = -1;
    item->tree = &tree;
    item->page = nullptr;
    item->up = item->down = item->left = item->right = -1;
    return item;
}

void menu_item_limits(menu_item *dest, int32_t min, int32_t max)
{
    dest->limit.min = min;
    dest->limit.max = max;
}

void menu_item_name(menu_item *dest, const char *name, const char *heading)
{
    dest->name = name;
    dest->heading = heading;
}

void menu_item_section(menu_item *dest, const char *section) { dest->section = section; }

menu_page *menu_new_page(menu_tree &tree, const char *title)
{
    tree.pages.push_back(std::make_unique<menu_page>());
    menu_page *page = tree.pages.back().get();
    page->tree = &tree;
    page->title = title;
    return page;
}

void menu_fill(menu_page *page)
{
    if (!page || !page->fill)
        return;
    // Cleared first: a filler that fills its sibling pages meets this one
    // again and must find it done.
    void (*fill)(menu_page *) = page->fill;
    page->fill = nullptr;
    if (page->tree)
        ++page->tree->pages_filled;
    fill(page);
}

void menu_enter_page(page_cursor *cursor, menu_page *page)
{
    menu_fill(page);
    cursor->page = page;
    cursor->item = page->first;
}

namespace {

// Column order: columns left to right, each from top to bottom.
struct column_ring {
    static int key(const menu_item *item) { return item->x * 256 + item->y; }
    static int &back(menu_item *item) { return item->up; }
    static int &forward(menu_item *item) { return item->down; }
    static constexpr const char *no_link = "add_item_to_menu: This shouldn't happen - no up";
    static constexpr bool check_same_place = true;
};

// Reading order: rows top to bottom, each from left to right.
struct row_ring {
    static int key(const menu_item *item) { return item->y * 256 + item->x; }
    static int &back(menu_item *item) { return item->left; }
    static int &forward(menu_item *item) { return item->right; }
    static constexpr const char *no_link = "add_item_to_menu: This shouldn't happen - no left";
    static constexpr bool check_same_place = false;
};

// Puts item src into ring R between an earlier item j and its back
// neighbour n, at the first gap whose keys enclose src's key. Both rings use
// the same walk; they differ only in their key and link fields.
template <typename R>
void insert_into_ring(menu_page *dest, menu_item *src)
{
    const int p = R::key(src);
    menu_item **items = dest->items;
    for (int j = 0; R::back(src) == -1 && j < src->num; ++j) {
        menu_item *item_j = items[j];
        if (item_j->type == itLabel)
            continue;
        const int k = R::key(item_j);
        if (R::check_same_place && k == p)
            die("add_item_to_menu: Two items at same place!");
        const int n = R::back(item_j);
        if (n == -1)
            die("%s", R::no_link);
        menu_item *item_n = items[n];
        const int u = R::key(item_n);
        const bool ordinary_gap = u < k && u < p && p < k;
        const bool wrap_gap = u > k && (p < k || p > u);
        if (ordinary_gap || wrap_gap) {
            R::back(src) = n;
            R::forward(src) = j;
            R::back(item_j) = src->num;
            R::forward(item_n) = src->num;
        }
    }
}

void set_all_links(menu_item *item, int to)
{
    item->up = item->down = item->left = item->right = to;
}

}  // namespace

void menu_add_item(menu_page *dest, menu_item *src)
{
    // Grows by one entry per add; pages are built once at start-up.
    const int nitems = dest->nitems + 1;
    menu_item **items = dest->items;
    if (items == nullptr || items_capacity(nitems) != items_capacity(dest->nitems)) {
        items = static_cast<menu_item **>(
            realloc(dest->items, items_capacity(nitems) * sizeof(menu_item *)));
        if (items == nullptr)
            die("add_item_to_menu: Out of memory");
    }
    dest->items = items;
    dest->nitems = nitems;

    items[nitems - 1] = src;
    src->num = nitems - 1;
    src->page = dest;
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
    // Only none, one, or more than one matters.
    for (int j = 0; j < src->num && earlier < 2; ++j) {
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

    insert_into_ring<column_ring>(dest, src);
    insert_into_ring<row_ring>(dest, src);
}
