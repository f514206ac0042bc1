// Undo and redo: the open file's edit history, whatever page it was on.
#include "box_draw.h"
#include "boxes.h"
#include "editor.h"
#include "screen.h"

void undo_key(editor &ed, int key)
{
    const bool undo = key == 'u';
    edit_record r;
    if (!open_file_undo(ed.file, !undo, r)) {
        refuse_key(ed);
        say(ed, undo ? "Nothing to undo" : "Nothing to redo");
        return;
    }
    jump_to(ed, r.page, r.item);
    // "Undone: Creature variables > ... > Health 600 -> 500": a display form
    // too long for the row loses its start, never the numbers.
    const std::string head = undo ? "Undone: " : "Redone: ";
    const std::string change = " " + value_text_as(r.item, undo ? r.after : r.before) + " -> " +
                               value_text_as(r.item, undo ? r.before : r.after);
    // The row holds more with --compare (OTHER's value): room is what is left.
    say(ed, head + change);
    const int room = get_screen_cols() - static_cast<int>(compare_bottom_line(ed).size());
    say(ed, head + tail_in(value_display(r.page, r.item), room) + change);
}
