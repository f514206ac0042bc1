// The box of one value across its kin: the same value of every creature, or
// a column of a table page over its rows. Its edits go through the pages'
// own keys on the row's item, so they are edits like any other; `=` sets
// every row by one expression, as one edit.
#include <algorithm>
#include <numeric>

#include "box_draw.h"
#include "boxes.h"
#include "codes.h"
#include "column_draw.h"
#include "column_stats.h"
#include "editor.h"
#include "screen.h"
#include "text.h"
#include "value_column.h"
#include "value_expression.h"

namespace {

// A number by its value, a yes/no by whether it is set; a value the file
// does not hold comes last.
int64_t sort_key(const menu_item *it)
{
    if (it->missing || !it->value.slot)
        return INT64_MIN;
    return it->type == itYesNo ? (*it->value.slot != 0) : *it->value.slot;
}

bool held(const menu_item *it) { return !it->missing && it->value.slot; }

constexpr const char *PROMPT = "= ";
constexpr int PROMPT_WIDTH = 2;
// Longer than any expression; a longer one is refused key by key.
constexpr size_t EXPRESSION_MAX = 40;

// What an expression typed at the `=` prompt does to the rows: each held
// row's new value, or why the value rule refuses it.
struct expression_preview {
    std::string why;                  // the expression itself cannot be read
    std::vector<value_setting> set;   // the rows it changes to, shown order
    size_t refused = 0;               // rows the value rule refuses
    std::string first_refusal;        // "Wizard: 500 *= 99999: 49999500 is outside 0..10000"
    bool ready() const { return why.empty() && refused == 0; }
};

// typed: an operator (+ - * / or =) and its operand, as set and patches
// write it after the path ("*1.1", "-5%", "=500").
expression_preview preview_of(const std::string &typed, const value_column &column,
                              const std::vector<size_t> &order)
{
    expression_preview p;
    if (typed.empty()) {
        p.why = "an operator + - * / or = and an amount";
        return p;
    }
    const char op_char = typed[0];
    const std::string_view operand = trim(std::string_view(typed).substr(1));
    expression e;
    const bool set = op_char == '=';
    expression_op op{};
    if (!set) {
        if (!expression_operator(op_char, op)) {
            p.why = "an operator first: + - * / or =";
            return p;
        }
        if (std::string why = parse_expression(op, operand, e); !why.empty()) {
            p.why = std::move(why);
            return p;
        }
    }
    for (size_t k : order) {
        const column_row &r = column.rows[k];
        menu_item *it = r.at.item;
        if (!held(it))
            continue; // what the file lacks is left as it is
        int32_t v = 0;
        std::string why;
        if (set) {
            why = menu_parse_value(it, operand, v);
        } else {
            const expression_result res = apply_expression(it, *it->value.slot, e);
            why = res.why;
            v = res.value;
        }
        if (!why.empty()) {
            if (p.refused++ == 0)
                p.first_refusal = r.name + ": " + why;
            continue;
        }
        p.set.push_back({it, v});
    }
    return p;
}

struct table_box final : box {
    list_scroll list;
    value_column column;
    std::vector<size_t> order; // rows of column in the order shown
    bool by_value = false;
    page_cursor edit{}; // over the chosen row's item while it is typed or chosen
    box_cursor cursor;
    bool prompting = false; // the `=` prompt is open
    std::string typed;      // its expression
    expression_preview preview;
    std::string note; // what the last key did, on the last row until the next key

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

    // Enter at the prompt: every row at once, one edit; or the bell while
    // any row is refused, nothing set.
    key_result commit(editor &ed)
    {
        if (!preview.ready()) {
            refuse_key(ed);
            return key_result::used;
        }
        const size_t n = open_file_set_batch(ed.file, preview.set);
        prompting = false;
        typed.clear();
        note = n == 0 ? "No value changes"
                      : "Set " + std::to_string(n) + (n == 1 ? " value of " : " values of ") + column.title +
                            "; u takes " + (n == 1 ? "it" : "them") + " back";
        if (by_value)
            order_rows();
        return key_result::used;
    }

    key_result prompt_key(editor &ed, int key)
    {
        switch (key) {
        case key::CTRL_Q:
        case key::CTRL_S:
            return key_result::passed;
        case key::ESC:
            prompting = false; // the preview is dropped, nothing set
            typed.clear();
            return key_result::used;
        case key::ENTER:
            return commit(ed);
        case key::DEL:
        case key::BACKSPACE:
        case key::DELETE:
            if (!typed.empty())
                typed.pop_back();
            break;
        default:
            if (move_in_list(list, key, order.size())) // the preview scrolls
                return key_result::used;
            if (key >= ' ' && key < key::DEL && typed.size() < EXPRESSION_MAX)
                typed += static_cast<char>(key);
            else
                refuse_key(ed);
        }
        preview = preview_of(typed, column, order);
        return key_result::used;
    }

    key_result key(editor &ed, int key) override
    {
        note.clear();
        if (prompting)
            return prompt_key(ed, key);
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
        case '=':
            prompting = true;
            preview = preview_of(typed, column, order);
            return key_result::used;
        case 'o':
            by_value = !by_value;
            order_rows();
            return key_result::used;
        default:
            move_in_list(list, key, order.size());
            return key_result::used;
        }
    }

    // The value a row shows: the preview's while the prompt reads, else its own.
    int32_t shown_value(const menu_item *it) const
    {
        if (prompting && preview.ready())
            for (const value_setting &s : preview.set)
                if (s.item == it)
                    return s.value;
        return it->value.slot ? *it->value.slot : 0;
    }

    // The last row at the prompt: the expression, then what it does.
    std::string prompt_line() const
    {
        const size_t n = preview.set.size() + preview.refused;
        std::string what;
        if (!preview.why.empty())
            what = typed.size() > 1 ? preview.why : "an operator + - * / or = and an amount; Esc drops";
        else if (preview.refused > 0)
            // The count first: a long refusal is cut at the row's end.
            what = std::to_string(preview.refused) + " of " + std::to_string(n) + (n == 1 ? " row" : " rows") +
                   " refused, nothing is set: " + preview.first_refusal;
        else
            what = std::to_string(n) + (n == 1 ? " row" : " rows") + "; Enter sets, Esc drops";
        return PROMPT + typed + "   " + what;
    }

    void draw(const editor &, int rows, int cols) override
    {
        std::vector<column_line> lines;
        lines.reserve(order.size());
        std::vector<int32_t> numbers;
        int typed_row = -1;
        for (size_t k = 0; k < order.size(); ++k) {
            const column_row &r = column.rows[order[k]];
            const menu_item *it = r.at.item;
            const int32_t v = shown_value(it);
            const bool number = it->type == itNumeric && held(it);
            column_line l{r.name, prompting && held(it) ? value_text_as(it, v) : value_text(it), number, v, false};
            if (typing() && edit.page->items[edit.item] == it && it->type == itNumeric) {
                l.value = edit.edit_value;
                typed_row = static_cast<int>(k);
            }
            if (number)
                numbers.push_back(v);
            lines.push_back(std::move(l));
        }
        const column_stats stats = stats_of(numbers);
        bool marked = false;
        for (column_line &l : lines) {
            l.marked = l.bar && far_from_median(l.number, stats);
            marked = marked || l.marked;
        }
        const size_t n = lines.size();
        const std::string title = column.title + ": " + std::to_string(n) +
                                  (column.creatures ? " creatures" : n == 1 ? " row" : " rows") +
                                  (by_value ? " by value" : "") + " (Enter set, = all, o order, Esc close)";
        const std::string footer = stats_text(stats) + (marked ? "  ! over 2x/under half median" : "");
        cursor = draw_column_box(list, title, lines, typed_row, footer, rows, cols);
        if (typing())
            draw_choice_list(&edit, static_cast<unsigned>(rows), static_cast<unsigned>(cols));
        if (prompting) {
            const std::string line = prompt_line();
            draw_bottom_line(line, rows, cols, colour::TITLE);
            cursor = {true, rows - 1, std::min(PROMPT_WIDTH + static_cast<int>(typed.size()), cols - 1)};
        } else if (!note.empty()) {
            draw_bottom_line(note, rows, cols, colour::TITLE);
        }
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
