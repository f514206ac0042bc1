// The box of one value across its kin: the same value of every creature, or
// a column of a table page over its rows. Its edits go through the pages'
// own keys on the row's item, so they are edits like any other.
#include <algorithm>
#include <numeric>

#include "editor.h"
#include "boxes.h"
#include "codes.h"
#include "column_draw.h"
#include "screen.h"
#include "value_column.h"

namespace {

struct table_state {
    value_column column;
    std::vector<size_t> order; // rows of column in the order shown
    bool by_value = false;
    page_cursor edit{}; // over the chosen row's item while it is typed or chosen
    box_cursor cursor;
};
table_state table;

const column_row &chosen_row()
{
    return table.column.rows[table.order[static_cast<size_t>(tools.list.selected)]];
}

// A number by its value, a yes/no by whether it is set; a value the file
// does not hold comes last.
int64_t sort_key(const menu_item *it)
{
    if (it->missing || !it->value.slot)
        return INT64_MIN;
    return it->type == itYesNo ? (*it->value.slot != 0) : *it->value.slot;
}

// The rows in page order, or largest value first (page order among equals);
// the chosen row stays chosen.
void order_rows()
{
    const size_t was = table.order.empty() ? table.column.current : table.order[static_cast<size_t>(tools.list.selected)];
    table.order.resize(table.column.rows.size());
    std::iota(table.order.begin(), table.order.end(), size_t{0});
    if (table.by_value)
        std::stable_sort(table.order.begin(), table.order.end(), [](size_t a, size_t b) {
            return sort_key(table.column.rows[a].at.item) > sort_key(table.column.rows[b].at.item);
        });
    tools.list.selected = static_cast<int>(std::find(table.order.begin(), table.order.end(), was) - table.order.begin());
}

bool typing() { return table.edit.item_open && table.edit.page; }

} // namespace

void table_open()
{
    const menu_item *it = cursor.page->items[cursor.item];
    tools_catalogue();
    table = table_state{};
    table.column = column_of(tools.values, tools.file->store.data, it);
    if (table.column.rows.empty()) {
        tools_beep();
        return;
    }
    tools.list = list_scroll{};
    order_rows();
    tools.box = tool_box::table;
}

int16_t table_key(int key)
{
    if (typing()) {
        // The pages' own rules for typing a number or choosing from a list.
        menu_key(&table.edit, key);
        if (!typing() && table.by_value)
            order_rows();
        return 1;
    }
    if (tools_close_key(key))
        return 1;
    switch (key) {
    case key::ENTER: {
        const value_location &at = chosen_row().at;
        table.edit = page_cursor{};
        table.edit.page = at.page;
        table.edit.item = at.item->num;
        menu_key(&table.edit, key::ENTER); // a yes/no switches at once
        if (!typing() && table.by_value)
            order_rows();
        return 1;
    }
    case 'o':
        table.by_value = !table.by_value;
        order_rows();
        return 1;
    default:
        return tools_move_in_list(key, table.order.size()) ? 1 : 0;
    }
}

void table_draw(int rows, int cols)
{
    std::vector<column_line> lines;
    lines.reserve(table.order.size());
    int typed = -1;
    for (size_t k = 0; k < table.order.size(); ++k) {
        const column_row &r = table.column.rows[table.order[k]];
        const menu_item *it = r.at.item;
        column_line l{r.name, tools_value_text(it), it->type == itNumeric && !it->missing && it->value.slot,
                      it->value.slot ? *it->value.slot : 0};
        if (typing() && table.edit.page->items[table.edit.item] == it && it->type == itNumeric) {
            l.value = table.edit.edit_value;
            typed = static_cast<int>(k);
        }
        lines.push_back(std::move(l));
    }
    const size_t n = lines.size();
    const std::string title = table.column.title + ": " + std::to_string(n) +
                              (table.column.creatures ? " creatures" : n == 1 ? " row" : " rows") +
                              (table.by_value ? " by value" : "") + " (Enter set, o order, Esc close)";
    table.cursor = draw_column_box(tools.list, title, lines, typed, rows, cols);
    if (typing())
        draw_choice_list(&table.edit, static_cast<unsigned>(rows), static_cast<unsigned>(cols));
}

bool table_place_cursor() { return place_box_cursor(table.cursor); }

bool table_typing_number()
{
    return tools_open_box() == tool_box::table && typing() &&
           table.edit.page->items[table.edit.item]->type == itNumeric;
}
