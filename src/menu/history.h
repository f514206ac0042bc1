// The edit history: every committed change of a value, to take back and
// redo in order. It knows items and pages only, no screen and no file.
#pragma once

#include <cstdint>
#include <vector>

#include "menu.h"

// One committed change: the item, the page that shows it (a jump back lands
// there) and the value it held before and after.
struct edit_record {
    menu_page *page;
    menu_item *item;
    int32_t before;
    int32_t after;
};

struct edit_history {
    std::vector<edit_record> done;   // oldest first
    std::vector<edit_record> undone; // the last undone at the back
};

// A new change: kept for undo, and whatever was undone can no longer be redone.
void history_record(edit_history &h, const edit_record &r);
// Takes the last change back: its item gets the value it held before (the
// exact number, so a flag that held 2 holds 2 again). False when there is
// nothing to undo; out is then untouched.
bool history_undo(edit_history &h, edit_record &out);
// Makes the last undone change again. False when there is nothing to redo.
bool history_redo(edit_history &h, edit_record &out);
void history_clear(edit_history &h);
