// The driver: main loop state and the global keys.
#pragma once

#include <cstdint>
#include <string>

#include "cfg_store.h"
#include "textmenu.h"

// The editor's file (cfg_load.cpp). load() reads creature.txt into the
// editor's store; a file that cannot be read ends the run through die.
void load();
// Writes creature.new. Returns "" on success, else the reason; the store and
// any existing creature.new are left as they were on failure.
std::string save();
// Edits path instead of creature.txt; saves go to creature.new in its
// directory. Before load().
void set_editor_file(const std::string &path);
// The edited file and the saved one, named as the user gave them, for
// messages ("creature.txt" and "creature.new" by default,
// "../x/creature.new"; a line break in a name shows as \n).
const std::string &editor_file();
const std::string &editor_output();

// Driver (cfg.cpp).
extern int finished;
extern workmenu currmnu;
void draw_scr();
void proc_key();
int16_t action_key(int key);
// The hook for itSpecial items; the pages of this editor create none.
int16_t process_special(menu_value val, void *param);
// Opens the popups due at start (a file too short for the pages); the first
// frame shows them.
void show_start_notices();
