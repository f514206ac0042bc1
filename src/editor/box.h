// A box over the page: the search, the list of changes, the box about an
// item, the differences, the value across creatures, and the popups. Each
// owns its state; the editor holds the one open (and a popup over it) and
// hands it every key first.
#pragma once

#include <cstddef>
#include <string>

#include "list_boxes.h"
#include "menu.h"

struct editor;

enum class key_result {
    used,   // the box took it
    passed, // the box leaves it to the keymap and the page
    closed, // the box took it and closes
};

struct box {
    virtual ~box() = default;
    virtual key_result key(editor &ed, int key) = 0;
    // Drawn over the page (drawing keeps a list's chosen row in view). A
    // popup's drawing ends the frame: it refreshes the screen itself.
    virtual void draw(const editor &ed, int rows, int cols) = 0;
    // The terminal cursor, placed after the page's: false where the page's stays.
    virtual bool place_cursor(int, int) const { return false; }
    // A number being typed in it, which a save does not hold yet.
    virtual bool typing_number() const { return false; }
};

// What the list boxes share.
// Esc, Backspace and Delete close a list box.
bool is_close_key(int key);
// The keys every list box answers alike: quit and save pass on to the
// keymap, Esc, Backspace and Delete close it. True, and r set, for those.
bool list_box_key(int key, key_result &r);
// Up, Down, PgUp, PgDn, Home and End in a list of n rows: true when key was one.
bool move_in_list(list_scroll &l, int key, size_t n);
// The value as the boxes show it: the text a user types to set it.
std::string value_text(const menu_item *it);
// The same text for it holding v.
std::string value_text_as(const menu_item *it, int32_t v);
// Quit and save (the keymap's rows that apply anywhere): the keys the
// changes, differences and table boxes leave to the keymap.
bool is_global_key(int key);
