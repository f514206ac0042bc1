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

// Moves the last step of from to to, each record put at its value on the
// way: undo walks a step backward, so its last record goes first; the
// undone stack then holds the step reversed, and redo walking it from the
// back makes the records again in their first order.
bool move_step(std::vector<edit_record> &from, std::vector<size_t> &from_steps, std::vector<edit_record> &to,
               std::vector<size_t> &to_steps, bool redo, std::vector<edit_record> &out)
{
    out.clear();
    if (from_steps.empty())
        return false;
    const size_t n = from_steps.back();
    from_steps.pop_back();
    for (size_t k = 0; k < n; ++k) {
        const edit_record r = from.back();
        from.pop_back();
        put(r, redo ? r.after : r.before);
        to.push_back(r);
        out.push_back(r);
    }
    to_steps.push_back(n);
    return true;
}

// Drops the records gone names from records, step by step from the front.
void forget(std::vector<edit_record> &records, std::vector<size_t> &steps,
            const std::function<bool(const edit_record &)> &gone)
{
    std::vector<edit_record> kept_records;
    std::vector<size_t> kept_steps;
    size_t at = 0;
    for (size_t n : steps) {
        size_t kept = 0;
        for (size_t k = at; k < at + n; ++k)
            if (!gone(records[k])) {
                kept_records.push_back(records[k]);
                ++kept;
            }
        at += n;
        if (kept > 0)
            kept_steps.push_back(kept);
    }
    records = std::move(kept_records);
    steps = std::move(kept_steps);
}

} // namespace

void history_record(edit_history &h, const edit_record &r)
{
    h.done.push_back(r);
    if (h.in_batch && h.batch_begun)
        ++h.done_steps.back();
    else
        h.done_steps.push_back(1);
    h.batch_begun = h.in_batch;
    h.undone.clear();
    h.undone_steps.clear();
}

void history_begin_batch(edit_history &h)
{
    h.in_batch = true;
    h.batch_begun = false;
}

void history_end_batch(edit_history &h)
{
    h.in_batch = false;
    h.batch_begun = false;
}

bool history_undo(edit_history &h, std::vector<edit_record> &out)
{
    return move_step(h.done, h.done_steps, h.undone, h.undone_steps, false, out);
}

bool history_redo(edit_history &h, std::vector<edit_record> &out)
{
    return move_step(h.undone, h.undone_steps, h.done, h.done_steps, true, out);
}

void history_forget(edit_history &h, const std::function<bool(const edit_record &)> &gone)
{
    forget(h.done, h.done_steps, gone);
    forget(h.undone, h.undone_steps, gone);
}

void history_clear(edit_history &h) { h = edit_history{}; }
