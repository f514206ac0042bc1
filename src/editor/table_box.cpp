// The box of one value across its kin: the same value of every creature, or
// a column of a table page over its rows. Its edits go through the pages'
// own keys on the row's item, so they are edits like any other.
#include <algorithm>
#include <numeric>

#include "boxes.h"
#include "codes.h"
#include "column_draw.h"
#include "editor.h"
#include "value_column.h"

namespace {

// A number by its value, a yes/no by whether it is set; a value the file
// does not hold comes last.
int64_t sort_key(const menu_item *it)
{
    if (it->missing || !it->value.slot)
        return INT64_MIN;
    return it->type == itYesNo ? (*it->value.slot != 0) : *it->value.slot;
}

struct table_box final : box {
    list_scroll list;
    value_column column;
    std::vector<size_t> order; // rows of column in the order shown
    bool by_value = false;
    page_cursor edit{}; // over the chosen row's item while it is typed or chosen
    box_cursor cursor;

    bool typing() const { return edit.item_open && edit.page; }

    // The rows in page order, or largest value first (page order among
    // equals); the chosen row stays chosen.
    void order_rows()
    {
        const size_t was = order.empty() ? column.current : order[static_cast<size_t>(list.selected)];
        order.resize(column.rows.size());
        std::iota(order.begin(), order.end(), size_t{0});
        if (by_value)
            std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
                return sort_key(column.rows[a].at.item) > sort_key(column.rows[b].at.item);
            });
        list.selected = static_cast<int>(std::find(order.begin(), order.end(), was) - order.begin());
    }

    key_result key(editor &, int key) override
    {
        if (is_global_key(key))
            return key_result::passed;
        if (typing()) {
            // The pages' own rules for typing a number or choosing from a list.
            menu_key(&edit, key);
            if (!typing() && by_value)
                order_rows();
            return key_result::used;
        }
        if (is_close_key(key))
            return key_result::closed;
        switch (key) {
        case key::ENTER: {
            const value_location &at = column.rows[order[static_cast<size_t>(list.selected)]].at;
            edit = page_cursor{};
            edit.page = at.page;
            edit.item = at.item->num;
            menu_key(&edit, key::ENTER); // a yes/no switches at once
            if (!typing() && by_value)
                order_rows();
            return key_result::used;
        }
        case 'o':
            by_value = !by_value;
            order_rows();
            return key_result::used;
        default:
            move_in_list(list, key, order.size());
            return key_result::used;
        }
    }

    void draw(const editor &, int rows, int cols) override
    {
        std::vector<column_line> lines;
        lines.reserve(order.size());
        int typed = -1;
        for (size_t k = 0; k < order.size(); ++k) {
            const column_row &r = column.rows[order[k]];
            const menu_item *it = r.at.item;
            column_line l{r.name, value_text(it), it->type == itNumeric && !it->missing && it->value.slot,
                          it->value.slot ? *it->value.slot : 0};
            if (typing() && edit.page->items[edit.item] == it && it->type == itNumeric) {
                l.value = edit.edit_value;
                typed = static_cast<int>(k);
            }
            lines.push_back(std::move(l));
        }
        const size_t n = lines.size();
        const std::string title = column.title + ": " + std::to_string(n) +
                                  (column.creatures ? " creatures" : n == 1 ? " row" : " rows") +
                                  (by_value ? " by value" : "") + " (Enter set, o order, Esc close)";
        cursor = draw_column_box(list, title, lines, typed, rows, cols);
        if (typing())
            draw_choice_list(&edit, static_cast<unsigned>(rows), static_cast<unsigned>(cols));
    }

    bool place_cursor(int, int) const override { return place_box_cursor(cursor); }

    bool typing_number() const override { return typing() && edit.page->items[edit.item]->type == itNumeric; }
};

} // namespace

void open_table_box(editor &ed, int)
{
    const menu_item *it = ed.cursor.page->items[ed.cursor.item];
    catalogue_values(ed.cat, ed.file);
    auto b = std::make_unique<table_box>();
    b->column = column_of(ed.cat.values, ed.file.store.data, it);
    if (b->column.rows.empty()) {
        refuse_key(ed);
        say(ed, menu_is_value(it) ? "Neither a creature's value nor a table's column" : "No value here");
        return;
    }
    b->order_rows();
    ed.open_box = std::move(b);
}
