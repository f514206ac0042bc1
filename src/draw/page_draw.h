// Drawing the current page of a menu tree: title, items with their values,
// the open choice list and the terminal cursor.
#pragma once

#include <functional>
#include <string>

#include "menu.h"

// The part of the page in view when the window is smaller than a page: page
// row row + r is drawn on screen row r (row 0 keeps the title), page column
// col + c on column c. Drawing keeps it, so that the view moves only when
// the current item would leave it; it starts at 0, 0 on every page entered
// (page tells which). The front end owns one per cursor.
struct menu_view {
    menu_page *page = nullptr;
    int row = 0;
    int col = 0;
};

// Whether a value is drawn in the colour of a value that differs (from a
// file held beside it); none: every value as usual.
using item_predicate = std::function<bool(const menu_item *)>;

// A row whose items go on past the window's right edge (a value or a label
// cut, or one wholly beyond it) ends with CUT_MARK in the last column. Scrolled sideways, the label that starts the current item's
// row stays at the left edge.
constexpr char CUT_MARK = '>';

// A value wider than the room before the next item on its row is drawn cut
// there, its last cell CUT_MARK, so that the next item never covers digits
// and leaves another number showing. A number being typed is drawn whole.
//
// The whole value of the current item when the page draws it cut ("Health:
// 500999999"; a value with no name, the value alone), for the front end's
// last row; "" when it is drawn whole, while it is typed into, or when the
// current item is not a value.
std::string cut_value_line(const page_cursor *cursor);

// A value marked (a conflict of a merge) has MARK_SIGN before it, in the
// cell between its label and its number, so that it reads without colour.
constexpr char MARK_SIGN = '!';

void draw_page(const page_cursor *cursor, menu_view &view, unsigned rows, unsigned cols,
                  const item_predicate &differs = {}, bool mark_differing = false);
void place_page_cursor(const page_cursor *cursor, menu_view &view, unsigned rows, unsigned cols);
// The open choice list of w (w->item_open on an itChoice item), centred in
// the window as over its page.
void draw_choice_list(const page_cursor *w, unsigned rows, unsigned cols);
