// Walks over a page tree that the search, the value index, the changes and
// the tool share: every page, every value, the titles above a page.
#include "page_walk.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

void fill_all_pages(menu_page *root)
{
    list_pages(root);
}

std::vector<page_arrival> list_arrivals(menu_page *root, const std::function<bool(menu_page *)> &enter)
{
    std::vector<page_arrival> order;
    if (!root)
        return order;
    // An explicit stack of (page's index in order, next item) keeps deep
    // trees off the call stack.
    menu_fill(root);
    std::vector<std::pair<size_t, int>> stack{{0, 0}};
    order.push_back({root, nullptr, 0});
    // The pages seen, by address: a tree has a few hundred pages and links.
    std::unordered_set<menu_page *> seen{root};
    auto visited = [&seen](menu_page *m) { return !seen.insert(m).second; };
    while (!stack.empty()) {
        auto &[at, next] = stack.back();
        menu_page *page = order[at].page;
        if (next >= page->nitems) {
            stack.pop_back();
            continue;
        }
        const menu_item *it = page->items[next++];
        menu_page *target = it->target;
        if (it->type == itSubmenu && target && !visited(target) && (!enter || enter(target))) {
            const size_t from = at; // the reference dies when the stack grows
            menu_fill(target);
            order.push_back({target, it, from});
            stack.emplace_back(order.size() - 1, 0);
        }
    }
    return order;
}

std::vector<menu_page *> list_pages(menu_page *root, const std::function<bool(menu_page *)> &enter)
{
    std::vector<menu_page *> pages;
    for (const page_arrival &a : list_arrivals(root, enter))
        pages.push_back(a.page);
    return pages;
}

std::vector<value_location> list_values(menu_page *root)
{
    std::vector<value_location> values;
    for (menu_page *page : list_pages(root))
        for (int k = 0; k < page->nitems; ++k)
            if (menu_item *it = page->items[k]; menu_is_value(it))
                values.push_back({page, it});
    return values;
}

std::vector<const char *> page_trail(menu_page *page)
{
    std::vector<const char *> titles;
    // The root itself is not part of a location; a cycle of back links ends
    // the walk rather than the program.
    for (menu_page *m = page; m && m->back && titles.size() < 64; m = m->back)
        titles.push_back(m->title ? m->title : "");
    std::reverse(titles.begin(), titles.end());
    return titles;
}

name_parts value_name_parts(const menu_item *it)
{
    name_parts n{{}, 0};
    if (it->section)
        n.part[n.count++] = it->section;
    n.part[n.count++] = it->name ? it->name : "";
    if (it->heading)
        n.part[n.count++] = it->heading;
    return n;
}
