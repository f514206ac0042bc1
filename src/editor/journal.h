// The journal of unsaved edits: a file beside the file the next save writes
// (creature.new.unsaved), or under $XDG_STATE_HOME/creature-editor/ where
// that directory cannot be written, that gets one line an edit the moment
// the editor accepts it. A save removes it; every other way out leaves it
// for the next start to offer.
#pragma once

#include <string>
#include <vector>

#include "save.h"

// Where a file's journal may live, in the order they are tried: beside it,
// then the state directory (named after the file's absolute path, escaped).
std::vector<output_place> journal_places(const output_place &file);
// The state directory's place alone, for tests: '%' and '/' escaped as
// %25 and %2F, so that two paths never share a name.
std::string journal_state_name(const std::string &absolute_path);
// The path as the process would open it, made absolute by the current
// directory (not resolved: the header names it, a stat compares it).
std::string absolute_path(const std::string &path);

// Whether a running editor writes the journal at.
bool journal_held(const output_place &at);

struct edit_journal {
    // Set by the editor whenever the file, the output or the last save
    // change: the file the next save writes, the file whose mode a new
    // journal takes when that one does not exist yet, and the header's file.
    output_place output;
    std::string input;
    std::string base;
    // Once written or taken over: where it is and the open file.
    output_place at;
    int fd = -1;
    bool unsynced = false;
    // No place could be written: not tried again until the next save, and
    // said once.
    bool off = false;
    save_record own;

    edit_journal() = default;
    edit_journal(const edit_journal &) = delete;
    edit_journal &operator=(const edit_journal &) = delete;
    ~edit_journal();
};

// Appends one line ("" or, the first time no place can be written, why).
// The first line of a journal creates it with its header through the save
// module, with the mode of the output (else of the input) less the umask.
std::string journal_append(edit_journal &j, const std::string &line);
// The lines written are flushed to the disk (the main loop calls it once
// the key's frame is drawn).
void journal_sync(edit_journal &j);
// After a save that holds every edit: the journal is removed.
void journal_remove(edit_journal &j);
// Goes on writing at the end of an existing journal (its edits restored).
bool journal_take_over(edit_journal &j, const output_place &at);
// Keeps a journal its player did not restore as NAME~, where apply can
// still read it. "" or why not.
std::string journal_put_aside(const output_place &at);
