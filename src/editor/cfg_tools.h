// The editor's tools over the pages: the search, the box about the current
// item, the list of changes, undo and redo. None of them writes a file; the
// driver (cfg.cpp) decides which keys reach them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textmenu.h"

enum class tool_box { none, search, about, changes };

// Starts the tools on the tree of root, unless they already work on it:
// the values as they are now become the values as loaded, the history
// starts empty and hears every change through menu_changed. The driver
// calls it before every key, so the first key on a new tree starts them,
// before anything can have been edited.
void tools_follow(menu root);
tool_box tools_open_box();
// A key on the page with no edit open: '/', '?', 'n', 'N', 'c', 'u' and
// Ctrl-R are the tools' keys. False for any other key.
bool tools_page_key(int key);
// A key for the open box (the driver keeps the global keys it passes on).
int16_t tools_box_key(int key);
// The rows the list of changes would show now.
size_t tools_change_count();
// The open box over the page, drawn after the page.
void tools_draw(int rows, int cols);
// The terminal cursor for the open box, drawn after the page's cursor: on
// the search line while the search is open; false where the page's stays.
bool tools_place_cursor(int rows, int cols);
