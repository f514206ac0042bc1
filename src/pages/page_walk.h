// Walks over a page tree: every page, every value, the titles above a page.
#pragma once

#include <functional>
#include <vector>

#include "textmenu.h"

// Fills every page of the tree: pages are filled only when first entered,
// so whatever walks the whole tree calls this (or list_pages) first.
void fill_all_pages(menu root);

// Every page reachable from root, filled, in page order: depth first from the root,
// each page's items in the order they were added, a linked page visited
// where its first link stands.
// With `enter`, a page it refuses is neither filled nor walked below.
std::vector<menu> list_pages(menu root, const std::function<bool(menu)> &enter = {});

// A value item and the page that holds it. Its location is the titles of
// the pages from below the root down to that page (following `back`), then
// its name and heading.
struct value_location {
    menu page;
    menuitem item;
};
// Every value item of the tree, in page order.
std::vector<value_location> list_values(menu root);
// The titles of the pages from below the root down to page.
std::vector<const char *> page_trail(menu page);
