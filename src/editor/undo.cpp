// Undo and redo: the open file's edit history, whatever page it was on.
#include "boxes.h"

namespace {

constexpr int KEY_CTRL_R = 18;

} // namespace

bool undo_key(int key)
{
    if (key != 'u' && key != KEY_CTRL_R)
        return false;
    edit_record r;
    if (key == 'u' ? history_undo(tools.file->history, r) : history_redo(tools.file->history, r))
        tools_jump(r.page, r.item);
    else
        tools_beep();
    return true;
}
