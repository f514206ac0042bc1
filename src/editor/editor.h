// The editor: one object that main owns, holding the open file, the cursor
// over its pages, the open box and popup, the file held beside it, the
// question at start and the save line; the main loop's three steps.
#pragma once

#include <memory>
#include <string>
#include <sys/stat.h>

#include "box.h"
#include "catalogue.h"
#include "compare.h"
#include "journal.h"
#include "menu.h"
#include "merge_view.h"
#include "open_file.h"
#include "page_draw.h"
#include "unsaved.h"

// Without FILE: a creature.new beside creature.txt holding values of its
// own, loaded and built, until the question at start answers for it.
struct tuning_offer {
    std::unique_ptr<open_file> file;
    size_t changes = 0;
    std::string written; // when it was last written, as the question shows it
};

struct editor {
    open_file file;
    bool file_named = false; // the command line named the file
    page_cursor cursor{};
    menu_view view;
    bool finished = false;
    // A key goes to the popup, else to the box, else to the keymap, else to
    // the page (editor_key).
    std::unique_ptr<box> popup;    // a message over everything, the open box too
    std::unique_ptr<box> open_box; // over the page
    catalogue cat;                 // what the boxes read of the file
    search_walk last_search;       // n and N walk it after the box closed
    compare_file compare;          // --compare OTHER
    merge_view merge;              // --merge BASE OURS THEIRS
    tuning_offer tuning;
    edit_journal journal;       // every unsaved edit, the moment it is made
    journal_offer unsaved;      // an earlier sitting's, until the question answers for it
    bool journal_looked = false; // the start looked for one
    std::string save_line; // what the last save did, on the last row until the next key
    std::string message;   // what the last key answered (say), on the last row until the next key
};

// The time a file was last written, as the questions at start show it.
std::string written_at(const struct stat &st);

// The editor's file: creature.txt in the current directory unless this
// names another (before editor_load); saves go to creature.new beside it.
void set_editor_file(editor &ed, const std::string &path);
// --compare: a file held beside the edited one, read-only, read by editor_load.
void set_compare_file(editor &ed, const std::string &path);
// --merge: OURS is the file edited, saves go to out (OURS when empty).
void set_merge_files(editor &ed, const std::string &base, const std::string &ours, const std::string &theirs,
                     const std::string &out);
// Reads the file (and OTHER); one that cannot be read ends the run through die.
void editor_load(editor &ed);
// Builds the tree over the loaded file and puts the cursor on the root
// page's first item; no box open, nothing catalogued; refused keys ring the bell.
void start_editing(editor &ed);
// Saves creature.new (or the file w chose). Returns "" on success, else
// the reason; the store and any existing creature.new are left as they were
// on failure. Another program's save there since this editor last loaded
// or saved it is merged by value first; values both changed open the
// conflicts box, which writes once they are decided (file.last_merge.pending
// meanwhile; "" is returned, nothing written yet).
std::string save(editor &ed);
// Writes the file as it stands: the one call of the save module for it. A
// save removes the journal, whose edits it now holds.
std::string write_save(editor &ed);
// Saves and says so: the save line, or the "Save failed" popup. True when saved.
bool save_and_tell(editor &ed);
// The edited file and the saved one, named as the user gave them
// ("creature.txt" and "creature.new" by default, "../x/creature.new").
const std::string &editor_file(const editor &ed);
const std::string &editor_output(const editor &ed);
// Opens the popups due at start (the question, a file too short for the
// pages); the first frame shows them.
void show_start_notices(editor &ed);

// The main loop: draw the frame, read a key and hand it on.
void editor_draw(editor &ed);
void editor_read_key(editor &ed);
// One key, the one way: the screen's keys, then the popup or the open box,
// then the keymap, then the page. True when something took it.
bool editor_key(editor &ed, int key);

// No number typed, no list open, and a current item to act on.
bool browsing(const editor &ed);
// Enters the page as Enter on a link would, then puts the cursor on item.
void jump_to(editor &ed, menu_page *page, const menu_item *item);
// A refused key: the bell.
void refuse_key(editor &ed);
// What a key answers on the last row until the next key; the save line wins.
void say(editor &ed, std::string text);
// The rows the list of changes would show now.
size_t change_count(editor &ed);
// Quit and save, as their keys do.
void quit_key(editor &ed, int key);
void save_key(editor &ed, int key);
// What a save returned, said: the popup of a failed save or the save line.
void say_saved(editor &ed, std::string reason);
