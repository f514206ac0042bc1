// The edit history: every committed change of a value, to take back and
// redo in order. It knows items and pages only, no screen and no file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// Records are grouped into steps: one edit is a step of one record, a
// batch (many values set by one key) a step of all of its records, which
// undo and redo take whole.
struct edit_history {
    std::vector<edit_record> done;   // oldest first
    std::vector<edit_record> undone; // the last undone at the back
    std::vector<size_t> done_steps;  // how many records each step of done holds
    std::vector<size_t> undone_steps;
    bool in_batch = false;    // the records from here on join one step
    bool batch_begun = false; // the batch's step holds a record already
};

// A new change: kept for undo, and whatever was undone can no longer be redone.
void history_record(edit_history &h, const edit_record &r);
// The changes recorded until history_end_batch are one step; a batch that
// records nothing adds no step.
void history_begin_batch(edit_history &h);
void history_end_batch(edit_history &h);
// Takes the last step back: its items get the values they held before (the
// exact number, so a flag that held 2 holds 2 again). out gets its records
// in the order taken back (the last made first). False when there is
// nothing to undo; out is then empty.
bool history_undo(edit_history &h, std::vector<edit_record> &out);
// Makes the last undone step again, its records in the order first made.
// False when there is nothing to redo.
bool history_redo(edit_history &h, std::vector<edit_record> &out);
// Drops the records gone names (values another program's save replaced),
// done and undone; a step left with none goes too.
void history_forget(edit_history &h, const std::function<bool(const edit_record &)> &gone);
void history_clear(edit_history &h);
