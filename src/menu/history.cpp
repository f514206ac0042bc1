#include "history.h"

namespace {

// Undo and redo write the slot itself, not through menu_set_value: they
// restore an exact number (menu_set_value would keep a flag of 2 when asked
// for 1) and are no new change to record.
void put(const edit_record &r, int32_t v)
{
    if (r.item && r.item->value.slot)
        *r.item->value.slot = v;
}

} // namespace

void history_record(edit_history &h, const edit_record &r)
{
    h.done.push_back(r);
    h.undone.clear();
}

bool history_undo(edit_history &h, edit_record &out)
{
    if (h.done.empty())
        return false;
    out = h.done.back();
    h.done.pop_back();
    put(out, out.before);
    h.undone.push_back(out);
    return true;
}

bool history_redo(edit_history &h, edit_record &out)
{
    if (h.undone.empty())
        return false;
    out = h.undone.back();
    h.undone.pop_back();
    put(out, out.after);
    h.done.push_back(out);
    return true;
}

void history_clear(edit_history &h)
{
    h.done.clear();
    h.undone.clear();
}
