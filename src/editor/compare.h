// The file held beside the open one, read-only (--compare OTHER): its
// values where they differ, the walk over the differences and the line it
// leaves at the bottom. Its box is differences_box.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "differences.h"
#include "menu.h"
#include "open_file.h"

struct editor;

struct compare_file {
    bool on = false;
    open_file other; // its store only: the open file's items name its slots
    std::unordered_map<menu_page *, size_t> page_rank;
    const menu_tree *ranked = nullptr; // the tree page_rank is of
    std::vector<size_t> diffs;         // positions in the catalogue's values, page order
    std::string text_note;             // where the texts first differ, "" for one text
};

// Names OTHER; compare_load reads it (and notes where its text differs
// from the open file's) and ends the run through die when it cannot be
// read.
void compare_name(compare_file &c, const std::string &path);
void compare_load(compare_file &c, const open_file &f);
bool compare_on(const editor &ed);
// Where item k of page stands in page order (the ranks kept in c).
page_pos page_position(compare_file &c, const open_file &f, menu_page *page, int item);
// Whether it shows another value than OTHER (false without OTHER).
bool compare_differs(const editor &ed, const menu_item *it);
// OTHER's value of it as the pages write it.
std::string other_text(const editor &ed, const menu_item *it);
// The differences found anew, in page order.
void find_differences(editor &ed);
// OTHER's value into the open file, an edit like any other; false (and the
// bell) where it shows the same.
bool take_other(editor &ed, menu_item *it);
// "Difference 3 of 17".
std::string count_note(const compare_file &c, size_t k);
// The first screen's last row: "17 differences from other.txt; ] goes to
// the first" (counts them); where the texts differ, "17 differences; the
// text differs first at creature.txt:2:3 and other.txt:2:3".
std::string start_note(editor &ed);
// Why key, a compare key, does nothing without --compare.
std::string compare_needed(int key);
// ']' and '[' (the walk), '>' (take OTHER's value): the keymap's actions.
void walk_differences(editor &ed, int key);
void take_other_key(editor &ed, int key);
// What the last row says over the page: what the last key answered (until
// the next key), and with --compare OTHER's value where the cursor's value
// differs; "" for nothing.
std::string compare_bottom_line(const editor &ed);
