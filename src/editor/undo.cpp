// Undo and redo: the open file's edit history, whatever page it was on.
#include <cstring>

#include "box_draw.h"
#include "boxes.h"
#include "editor.h"
#include "screen.h"

namespace {

// The name every record's value shares ("Health"), or "".
std::string common_name(const std::vector<edit_record> &step)
{
    const char *name = step.front().item->name;
    for (const edit_record &r : step)
        if (!name || !r.item->name || std::strcmp(name, r.item->name) != 0)
            return "";
    return name;
}

} // namespace

void undo_key(editor &ed, int key)
{
    const bool undo = key == 'u';
    std::vector<edit_record> step;
    if (!open_file_undo(ed.file, !undo, step)) {
        refuse_key(ed);
        say(ed, undo ? "Nothing to undo" : "Nothing to redo");
        return;
    }
    // A batch lands on the first value it set.
    const edit_record &r = undo ? step.back() : step.front();
    jump_to(ed, r.page, r.item);
    const std::string head = undo ? "Undone: " : "Redone: ";
    if (step.size() > 1) {
        // "Undone: 31 values of Health".
        const std::string name = common_name(step);
        say(ed, head + std::to_string(step.size()) + " values" + (name.empty() ? "" : " of " + name));
        return;
    }
    // "Undone: Creature variables > ... > Health 600 -> 500": a display form
    // too long for the row loses its start, never the numbers.
    const std::string change = " " + value_text_as(r.item, undo ? r.after : r.before) + " -> " +
                               value_text_as(r.item, undo ? r.before : r.after);
    // The row holds more with --compare (OTHER's value): room is what is left.
    say(ed, head + change);
    const int room = get_screen_cols() - static_cast<int>(compare_bottom_line(ed).size());
    say(ed, head + tail_in(value_display(r.page, r.item), room) + change);
}
