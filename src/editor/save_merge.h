// A save that finds at its output another file than the one the editor
// last loaded or saved there (another program saved since): that file's
// values merge with the editor's by value first, by creature-tool merge's
// rule, the values last loaded or saved being the base.
#pragma once

#include <memory>
#include <string>

#include "open_file.h"
#include "value_index.h"
#include "value_merge.h"

struct save_merge {
    std::unique_ptr<creature_store> theirs; // the file found there, as read
    save_record seen;                       // that file, to notice a later save over it
    loaded_values before;                   // the editor's values before the merge
    value_index index;
    merge_report report;
};

enum class merge_step {
    none,       // the output is the file known, or none is known: a plain save
    merged,     // merged without conflict: save
    conflicts,  // the report's conflicts wait for a side each
    not_merged, // unreadable or of another text: a plain save (f.last_merge says why)
};

// One stat when the output is unchanged since last loaded or saved; else
// reads the file there and merges it into f's store, which then holds every
// value only that file changed (none of them an edit to undo). Sets
// f.last_merge.
merge_step merge_before_save(open_file &f, save_merge &m);
// Gives the value of conflict c that file's number.
void merge_take_other(open_file &f, save_merge &m, const merge_conflict &c);
// After the values are decided: each value the merge changed is taken as
// loaded (the list of changes compares with it) and drops out of the edit
// history (undo cannot put back what another program saved).
void merge_settle(open_file &f, const save_merge &m);
// Esc in the conflicts box: f's values as before the merge.
void merge_abandon(open_file &f, const save_merge &m);
// Whether the file the merge read is still the one at the output.
bool merge_still_current(const open_file &f, const save_merge &m);
