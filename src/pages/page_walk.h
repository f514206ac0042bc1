// Walks over a page tree: every page, every value, the titles above a page.
#pragma once

#include <functional>
#include <vector>

#include "menu.h"

// Fills every page of the tree: pages are filled only when first entered,
// so whatever walks the whole tree calls this (or list_pages) first.
void fill_all_pages(menu_page *root);

// Every page reachable from root, filled, in page order: depth first from the root,
// each page's items in the order they were added, a linked page visited
// where its first link stands.
// With `enter`, a page it refuses is neither filled nor walked below.
std::vector<menu_page *> list_pages(menu_page *root, const std::function<bool(menu_page *)> &enter = {});

// A page of list_pages and how the walk first came to it: the link it
// followed (null for the root) on the page at index `from` of the walk.
struct page_arrival {
    menu_page *page;
    const menu_item *via;
    size_t from;
};
// The same walk as list_pages, with each page's arrival.
std::vector<page_arrival> list_arrivals(menu_page *root, const std::function<bool(menu_page *)> &enter = {});

// A value item and the page that holds it. Its location is the titles of
// the pages from below the root down to that page (following `back`), then
// its name and heading.
struct value_location {
    menu_page *page;
    menu_item *item;
};
// The parts of a value's name in the order they read: the section heading
// above its group (if any), its own name, its column heading (if any). A
// path and a display form are the page trail, then these.
struct name_parts {
    const char *part[3];
    int count;
};
name_parts value_name_parts(const menu_item *it);

// Every value item of the tree, in page order.
std::vector<value_location> list_values(menu_page *root);
// The titles of the pages from below the root down to page.
std::vector<const char *> page_trail(menu_page *page);
