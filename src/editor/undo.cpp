// Undo and redo: the open file's edit history, whatever page it was on.
#include "boxes.h"
#include "editor.h"

void undo_key(editor &ed, int key)
{
    edit_record r;
    if (key == 'u' ? history_undo(ed.file.history, r) : history_redo(ed.file.history, r))
        jump_to(ed, r.page, r.item);
    else
        refuse_key(ed);
}
