// The editor's boxes over a page as the screen shows them: the search, the
// list of changes and the box about an item. They take plain texts; which
// rows go in is the editor's business.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "box_draw.h"

// The chosen row of a list box and the first one shown. Drawing keeps the
// chosen row in view, moving the first only as far as needed, and notes how
// many rows fit (a page key's step).
struct list_scroll {
    int selected = 0;
    int first = 0;
    int shown_rows = 1;
};

// Row k of a list of n, made only for the rows on screen.
using list_row = std::function<box_row(size_t k)>;

// The search: a list as large as the window with the search line on the last row.
void draw_search_box(list_scroll &s, size_t n, const list_row &row, const std::string &query, int rows, int cols);
// The terminal cursor at the end of the search line.
void place_search_cursor(const std::string &query, int rows, int cols);
// The list of changes: as tall as its rows need, below the title.
void draw_changes_box(list_scroll &s, size_t n, const list_row &row, int rows, int cols);
// A centred box of lines, each wrapped to the window.
void draw_about_box(const std::string &title, const std::vector<std::string> &about, int rows, int cols);
