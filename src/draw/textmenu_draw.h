// Drawing the current page of a menu tree: title, items with their values,
// the open choice list and the terminal cursor.
#pragma once

#include "textmenu.h"

// The part of the page in view when the window is smaller than a page: page
// row row + r is drawn on screen row r (row 0 keeps the title), page column
// col + c on column c. Drawing keeps it, so that the view moves only when
// the current item would leave it; it starts at 0, 0 on every page entered
// (page tells which). The front end owns one per cursor.
struct menu_view {
    menu page = nullptr;
    int row = 0;
    int col = 0;
};

void draw_menuscr(const workmenu *currmnu, menu_view &view, unsigned rows, unsigned cols);
void draw_menu_cursor(const workmenu *currmnu, menu_view &view, unsigned rows, unsigned cols);
