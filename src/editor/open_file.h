// The file the editor has open: its name as given, where it saves, its
// store and page tree, and what the editor remembers of it (the values as
// loaded, the edit history). A front end may hold several; each keeps its
// own history and its own record of what it saved.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "save.h"
#include "creature_store.h"
#include "file_names.h"
#include "changes.h"
#include "history.h"
#include "menu.h"

// What the last save found of another program's save at its output.
struct merge_note {
    bool merged = false;     // that file's values were merged by value
    bool pending = false;    // values changed on both sides wait in the conflicts box
    size_t kept = 0;         // changes of that file the save kept
    std::string not_merged;  // why it was not merged: "unreadable", "of another text"
};

struct open_file {
    std::string input = ORIGINAL_FILE; // as the user gave it
    // For messages: the input as given and the output beside it, a control
    // byte or a line break in a name escaped ("\n").
    std::string input_shown = ORIGINAL_FILE;
    output_place output{".", TUNING_FILE, TUNING_FILE};
    creature_store store;
    save_record saved;
    std::unique_ptr<menu_tree> tree; // over store.data; freed before it
    loaded_values loaded;            // the values as loaded, this sitting's
    // When the file is a creature.new with a creature.txt of the same text
    // beside it: that original, whose values the list of changes, the save
    // line and the about box compare with (the whole tuning, not this
    // sitting); its name as messages show it. Else null and "".
    std::unique_ptr<creature_store> original_store;
    std::string original_shown;
    loaded_values original; // over this file's arrays, once built
    edit_history history;
    // Told every change after the history: an edit, an undo, a redo.
    std::function<void(const menu_item *it, int32_t before, int32_t after)> on_change;
    save_result last_save;   // what the last save did
    // The file at the output as this editor last loaded or saved it, and
    // the values it then held: a save that finds another file there (saved
    // by another program since) merges by value with these as the base.
    save_record known;
    loaded_values known_values;
    merge_note last_merge;

    open_file() = default;
    open_file(const open_file &) = delete;
    open_file &operator=(const open_file &) = delete;
    ~open_file();
};

// Names path as the file to edit: saves go to creature.new beside it.
void open_file_name(open_file &f, const std::string &path);
// Reads f's file into its store. "" or the reason; f's store is as it was
// on failure. A creature.new also brings in the creature.txt beside it as
// its original, where that file reads and has the same text.
std::string open_file_load(open_file &f);
// The values the list of changes compares with: the original's where f
// has one, else f's as loaded.
const loaded_values &open_file_baseline(const open_file &f);
// Moves the file from into f (both unbuilt or built; f is to be built
// again): its names, store and original.
void open_file_take(open_file &f, open_file &from);
// Splits text into f's store, as if the file held it (for tests and the
// benchmarks). "" or the reason.
std::string open_file_load_text(open_file &f, const std::string &text);
// Builds f's page tree over its store: its values as they are now become
// the values as loaded, the history starts empty and hears every change.
// The tree's bell and special hooks are the caller's to set.
void open_file_build(open_file &f);
// Undo (or redo) of the last step (one edit, or a batch whole), each value
// told to on_change as any change is; out gets the step's records. False
// when there is none.
bool open_file_undo(open_file &f, bool redo, std::vector<edit_record> &out);
// One value to set in a batch.
struct value_setting {
    menu_item *item;
    int32_t value;
};
// Sets each through the value rule's menu_set_value, as one step of the
// history: one undo takes them all back. Each change is told to on_change.
// Returns how many values changed.
size_t open_file_set_batch(open_file &f, const std::vector<value_setting> &values);
// Writes creature.new, and keeps what happened in f.last_save; once done,
// the file written and the values it holds are the ones known. "" on
// success, else the reason; the store and any existing creature.new are
// left as they were on failure.
[[nodiscard]] std::string open_file_save(open_file &f, save_method how = {});
