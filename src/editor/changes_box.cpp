// The list of changes: every value that differs from the file as loaded, or
// from the original beside a creature.new.
#include <algorithm>

#include "boxes.h"
#include "codes.h"

namespace {

void list_changes_again()
{
    tools_catalogue();
    tools.changes = list_changes(tools.values, open_file_baseline(*tools.file));
    const int last = tools.changes.empty() ? 0 : static_cast<int>(tools.changes.size()) - 1;
    tools.list.selected = std::clamp(tools.list.selected, 0, last);
}

// Puts the value compared with back: an edit like any other, so 'u' takes it back.
void revert(const value_location &e)
{
    int32_t was = 0;
    if (loaded_value(open_file_baseline(*tools.file), e.item->value.slot, was))
        menu_set_value(e.item, was);
}

} // namespace

void changes_open()
{
    tools.box = tool_box::changes;
    tools.list = list_scroll{};
    list_changes_again();
}

int16_t changes_key(int key)
{
    if (tools_close_key(key))
        return 1;
    switch (key) {
    case key::ENTER:
    case 'u':
        if (tools.changes.empty()) {
            tools_beep();
            return 1;
        }
        {
            const value_location &e = tools.values[tools.changes[static_cast<size_t>(tools.list.selected)]];
            if (key == key::ENTER) {
                tools.box = tool_box::none;
                tools_jump(e.page, e.item);
            } else {
                revert(e);
                list_changes_again();
            }
        }
        return 1;
    default:
        return tools_move_in_list(key, tools.changes.size()) ? 1 : 0;
    }
}

void changes_draw(int rows, int cols)
{
    draw_changes_box(
        tools.list, tools.changes.size(),
        [](size_t k) {
            const size_t v = tools.changes[k];
            const menu_item *it = tools.values[v].item;
            return box_row{std::string(search_display(tools.finder, tools.row_of_value[v])),
                           loaded_value_text(open_file_baseline(*tools.file), it) + " -> " + tools_value_text(it)};
        },
        rows, cols);
}
