// Undo and redo: the open file's edit history, whatever page it was on.
#include "boxes.h"
#include "editor.h"

void undo_key(editor &ed, int key)
{
    edit_record r;
    if (open_file_undo(ed.file, key != 'u', r))
        jump_to(ed, r.page, r.item);
    else
        refuse_key(ed);
}
