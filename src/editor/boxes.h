// The openers of the boxes, each in the box's own file; the keymap's rows
// (keymap.cpp) call them. A new box: its file, its opener here, its row there.
#pragma once

#include <memory>
#include <string>

#include "box.h"

struct editor;

void open_search_box(editor &ed, int key);
// n and N: the next or previous match of the last search.
void search_next(editor &ed, int key);
void open_about_box(editor &ed, int key);
void open_changes_box(editor &ed, int key);
void open_table_box(editor &ed, int key);
void open_differences_box(editor &ed, int key);
// d with --merge: the conflicts left.
void open_merge_list_box(editor &ed, int key);
void undo_key(editor &ed, int key);
// The values a save's merge found changed on both sides (save_merge.h),
// each to be given mine or theirs before the save writes.
struct save_merge;
void open_conflicts_box(editor &ed, std::unique_ptr<save_merge> merge);
// w: the prompt for another file to save to.
void open_save_elsewhere(editor &ed, int key);

// The popups (popups.cpp): a message any key closes, and the question at
// start, which owns the tuning it offers.
std::unique_ptr<box> notice_popup(std::string title, std::string text);
// "Save failed" with the reason; w opens the prompt for another file.
std::unique_ptr<box> save_failed_popup(std::string reason);
// The question takes the journal and the tuning found at start
// (ed.unsaved, ed.tuning) with it.
std::unique_ptr<box> start_question(editor &ed);
