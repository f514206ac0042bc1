// The editor's side of the journal: every accepted edit written to it, a
// save removing it, and at start the journal of an earlier sitting found,
// checked against the file and offered, put aside, or named as not fitting.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <cstdint>
#include <vector>

#include "journal_text.h"
#include "save.h"

struct editor;
struct open_file;
struct menu_item;

// A journal found at start whose edits fit the file they name: the net
// edits in the order first made (a value set and set back is none).
struct journal_offer {
    output_place at;
    bool on_tuning = false; // its file is the creature.new the question offers
    std::vector<std::pair<std::string, std::string>> edits; // path, value
    std::string written; // the journal's last write, as the question shows it
};

// Points the journal at the editor's file and output (after start_editing,
// a save, a save elsewhere): edits from now on apply to base.
void aim_journal(editor &ed, const std::string &base);
// The editor's listener of every change (open_file::on_change).
void journal_edit(editor &ed, const menu_item *it, int32_t before, int32_t after);
// At start: finds the journal of the file (or of the creature.new offered),
// sets ed.unsaved when it fits, else puts a note on the last row.
void look_for_journal(editor &ed);
// The answers of the question: the edits made again as unsaved edits of
// the file (the journal goes on), or the journal kept as NAME~.
void restore_journal(editor &ed, const journal_offer &offer);
void decline_journal(const journal_offer &offer);
// Whether the journal's edits fit f: each old value is what f holds then.
// The net edits go to out. False for a path no value has, a value it cannot take.
bool journal_fits(open_file &f, const journal_contents &j,
                  std::vector<std::pair<std::string, std::string>> &out);
