#include "path_walk.h"

#include <algorithm>
#include <utility>

#include "page_builders.h"
#include "value_index.h"

std::vector<menu_page *> pages_toward(menu_page *root, std::span<const std::string_view> paths, bool below)
{
    std::vector<menu_page *> order;
    if (!root)
        return order;
    // Compared with a '/' after each path: a page's path ends in one, so
    // "a/b" leads into "a/" but not into "a-b/".
    std::vector<std::string> wanted;
    for (std::string_view p : paths)
        wanted.emplace_back(std::string(p) + "/");
    auto leads = [&](menu_page *page) {
        const std::string mine = page_path(page);
        return std::any_of(wanted.begin(), wanted.end(), [&](const std::string &w) {
            return w.starts_with(mine) || (below && mine.starts_with(w));
        });
    };
    auto seen = [&](menu_page *page) { return std::find(order.begin(), order.end(), page) != order.end(); };
    menu_fill(root);
    order.push_back(root);
    // Depth first, as list_pages walks, so that the pages come in its order.
    std::vector<std::pair<menu_page *, int>> stack{{root, 0}};
    while (!stack.empty()) {
        auto &[page, next] = stack.back();
        if (next >= page->nitems) {
            stack.pop_back();
            continue;
        }
        const menu_item *it = page->items[next++];
        if (it->type != itSubmenu || !it->target || seen(it->target))
            continue;
        std::vector<menu_page *> candidates{it->target};
        if (!leads(it->target))
            candidates = topic_pages(it->target);
        for (menu_page *target : candidates)
            if (!seen(target) && leads(target)) {
                menu_fill(target);
                order.push_back(target);
                stack.emplace_back(target, 0);
                break; // its own links lead on to the rest
            }
    }
    return order;
}
