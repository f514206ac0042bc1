// Walks over a page tree that the search, the value index, the changes and
// the tool share: every page, every value, the titles above a page.
#include "page_walk.h"

#include <algorithm>
#include <utility>

void fill_all_pages(menu root)
{
    list_pages(root);
}

std::vector<menu> list_pages(menu root, const std::function<bool(menu)> &enter)
{
    std::vector<menu> order;
    if (!root)
        return order;
    // An explicit stack of (page, next item) keeps deep trees off the call stack.
    menu_fill(root);
    std::vector<std::pair<menu, int>> stack{{root, 0}};
    order.push_back(root);
    while (!stack.empty()) {
        auto &[page, next] = stack.back();
        if (next >= page->nitems) {
            stack.pop_back();
            continue;
        }
        const menu_item *it = page->items[next++];
        menu target = it->target;
        if (it->type == itSubmenu && target && std::find(order.begin(), order.end(), target) == order.end() &&
            (!enter || enter(target))) {
            menu_fill(target);
            order.push_back(target);
            stack.emplace_back(target, 0);
        }
    }
    return order;
}

std::vector<value_location> list_values(menu root)
{
    std::vector<value_location> values;
    for (menu page : list_pages(root))
        for (int k = 0; k < page->nitems; ++k)
            if (menuitem it = page->items[k]; menu_is_value(it))
                values.push_back({page, it});
    return values;
}

std::vector<const char *> page_trail(menu page)
{
    std::vector<const char *> titles;
    // The root itself is not part of a location; a cycle of back links ends
    // the walk rather than the program.
    for (menu m = page; m && m->back && titles.size() < 64; m = m->back)
        titles.push_back(m->title ? m->title : "");
    std::reverse(titles.begin(), titles.end());
    return titles;
}
