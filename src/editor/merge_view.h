// --merge BASE OURS THEIRS: the value merge of the three on the editor's
// pages, OURS being the open file. Each value both sides changed apart is a
// conflict until a key or an edit decides it; ] [ walk them, < and > take a
// side, d lists those left. Its list box is merge_list_box.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "open_file.h"
#include "value_index.h"
#include "value_merge.h"

struct editor;

struct merge_view {
    bool on = false;
    open_file base, ours, theirs; // stores only: OURS as read, for '<'
    value_index index;
    merge_report report;
    std::vector<bool> decided;                         // by conflict
    std::vector<menu_page *> page_of;                  // by conflict; null for a number no page shows
    std::vector<menu_item *> item_of;                  // likewise
    std::unordered_map<const menu_item *, size_t> conflict_of;
    bool written = false; // the merge's values as they stand are saved
};

// Names the three files; the open file is named OURS by the caller.
void merge_name(merge_view &m, const std::string &base, const std::string &theirs);
// Reads BASE, OURS and THEIRS; ends the run through die when one cannot be
// read or holds another text around its numbers than OURS.
void merge_load(merge_view &m, const open_file &f);
// After start_editing: THEIRS' changes merged into the open file (no edit
// to undo), the conflicts found and every later change heard.
void merge_start(editor &ed);
bool merge_on(const editor &ed);
// Whether it is a value of a conflict not decided yet.
bool undecided_conflict(const editor &ed, const menu_item *it);
size_t conflicts_left(const merge_view &m);
// The first screen's last row: "3 conflicts; ] goes to the first".
std::string merge_start_note(const editor &ed);
// "base 500 · ours 600 · theirs 700" on a conflict's value, else "".
std::string merge_bottom_line(const editor &ed);
// The conflict's three values, as the bottom line and the list show them.
std::string conflict_values(const merge_conflict &c);
// ']' '[' over the conflicts: "Conflict 2 of 5".
void walk_conflicts(editor &ed, int key);
// '<' OURS' value, '>' THEIRS' of conflict k: decided.
void take_side(editor &ed, size_t k, bool theirs);
// '<' and '>' on the current item.
void take_side_key(editor &ed, int key);
// The status at quit: 0 when every conflict is decided and saved, else 1.
int merge_exit_status(const editor &ed);
