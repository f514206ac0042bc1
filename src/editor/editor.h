// The driver: the open file, the cursor over its pages, the main loop's
// state and the global keys.
#pragma once

#include <cstdint>
#include <string>

#include "open_file.h"
#include "menu.h"
#include "page_draw.h"

// The editor's open file, its cursor and the part of the page in view.
extern open_file edited;
extern page_cursor cursor;
extern menu_view view;
extern int finished;

// The editor's file: creature.txt in the current directory unless set_editor_file
// names another (before load()); saves go to creature.new beside it.
void set_editor_file(const std::string &path);
// --compare: a file held beside the edited one, read-only, read by load().
void set_compare_file(const std::string &path);
// Reads the file; a file that cannot be read ends the run through die.
void load();
// Builds the tree over the loaded file and puts the cursor on the root
// page's first item; the tools start on it, and refused keys ring the bell.
void start_editing();
// Writes creature.new. Returns "" on success, else the reason; the store and
// any existing creature.new are left as they were on failure.
std::string save();
// The edited file and the saved one, named as the user gave them
// ("creature.txt" and "creature.new" by default, "../x/creature.new").
const std::string &editor_file();
const std::string &editor_output();

// Quit and save: the keys the driver keeps in every state of the page.
bool is_global_key(int key);

void draw_scr();
void proc_key();
int16_t action_key(int key);
// Opens the popups due at start (a file too short for the pages); the first
// frame shows them.
void show_start_notices();
