// Drawing of the current page: title, items with their values, the open
// choice list and the terminal cursor. Only the screen layer is called, and
// text always goes through a format, so a '%' in a label is shown as itself.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "codes.h"
#include "screen.h"
#include "page_draw.h"

namespace {

constexpr int COLOUR_PLAIN = colour::PLAIN;
constexpr int COLOUR_HIGHLIGHT = colour::HIGHLIGHT;
constexpr int COLOUR_TITLE = colour::TITLE;
constexpr int COLOUR_LIST = colour::LIST;
constexpr int COLOUR_DIFFERS = colour::DIFFERS;

constexpr int LIST_COLUMN_ROWS = MENU_LIST_ROWS;

// The size the pages are laid out for: a window at least this large shows
// every page whole, drawn as it always was; a smaller one scrolls.
constexpr int PAGE_ROWS = 25;
constexpr int PAGE_COLS = 80;

int at_least(int v, int lo) { return v < lo ? lo : v; }

const char *or_empty(const char *s) { return s ? s : ""; }

size_t edit_len(const page_cursor *w) { return strnlen(w->edit_value, sizeof w->edit_value); }

bool names_item(const page_cursor *w, int idx) { return idx >= 0 && idx < w->page->nitems; }

bool list_is_open(const page_cursor *w)
{
    return w->item_open && names_item(w, w->item) && w->page->items[w->item]->type == itChoice;
}

bool is_value(const menu_item *it) { return menu_is_value(it); }

// The width of the value as draw_value writes it.
int value_width(const page_cursor *w, const menu_item *it, bool current)
{
    const int32_t *v = it->value.slot;
    if (it->missing && is_value(it))
        return 2;
    if (!v)
        return 0;
    char buf[16];
    switch (it->type) {
    case itNumeric:
        if (current && w->item_open)
            return static_cast<int>(edit_len(w));
        return snprintf(buf, sizeof buf, "%" PRId32, *v);
    case itYesNo:
        return *v ? 3 : 2;
    case itChoice: {
        const char *label = menu_choice_label(it->list, *v);
        return label ? static_cast<int>(strlen(label)) : snprintf(buf, sizeof buf, "?%" PRId32, *v);
    }
    default:
        return 0;
    }
}

// The columns an item covers: label, space and value; while a number is
// typed, also the cell after it, where the terminal cursor stands.
struct span {
    int from, to;
};

span item_span(const page_cursor *w, const menu_item *it, bool current)
{
    const int label = static_cast<int>(strlen(or_empty(it->label)));
    int to = it->x + label + 1 + value_width(w, it, current);
    if (current && w->item_open && it->type == itNumeric)
        ++to;
    return {it->x, to};
}

// The label of item it's row: the nearest label left of it on its row (a
// table's row name, or a value's own label where the page draws labels
// apart from their values), or null.
const menu_item *row_label(menu_page *const page, const menu_item *it)
{
    const menu_item *found = nullptr;
    for (int i = 0; i < page->nitems; ++i) {
        const menu_item *o = page->items[i];
        if (o->y == it->y && o->x < it->x && o->type == itLabel && o->label && *o->label &&
            (!found || o->x > found->x))
            found = o;
    }
    return found;
}

// Columns the pinned row label takes at the left edge while scrolled.
int pinned_width(const menu_item *label) { return label ? static_cast<int>(strlen(label->label)) + 1 : 0; }

// Moves the view of a window smaller than the page just far enough that
// the current item is in it, and no farther than the page reaches.
void update_view(const page_cursor *w, menu_view &v, int rows, int cols)
{
    menu_page *const page = w->page;
    if (v.page != page) {
        v.page = page;
        v.row = 0;
        v.col = 0;
    }
    int bottom = 0, right = 0;
    for (int i = 0; i < page->nitems; ++i) {
        const menu_item *it = page->items[i];
        bottom = std::max(bottom, it->y);
        right = std::max(right, item_span(w, it, i == w->item).to);
    }
    const bool current = names_item(w, w->item);
    const menu_item *it = current ? page->items[w->item] : nullptr;

    // Rows: screen rows 1 .. rows - 1 show the page below its title.
    const int body = rows - 1;
    if (rows >= PAGE_ROWS || body < 1) {
        v.row = 0;
    } else {
        if (it && it->y - v.row < 1)
            v.row = it->y - 1;
        if (it && it->y - v.row > body)
            v.row = it->y - body;
        v.row = std::max(std::min(v.row, bottom - body), 0);
    }

    if (cols >= PAGE_COLS || cols < 1) {
        v.col = 0;
    } else {
        if (it) {
            const span s = item_span(w, it, true);
            if (s.to - s.from > cols) {
                // Too wide for the window: a value keeps its end (the
                // highlight and the typing cursor) in view, a link its label.
                v.col = is_value(it) ? s.to - cols : s.from;
            } else if (s.from < v.col) {
                v.col = s.from;
            } else if (s.to > v.col + cols) {
                v.col = s.to - cols;
            }
        }
        v.col = std::max(std::min(v.col, right - cols), 0);
        // Scrolled, the row's label covers the left edge: the current item
        // stays right of it while it fits beside it.
        if (const menu_item *label = it && v.col > 0 ? row_label(page, it) : nullptr) {
            const span s = item_span(w, it, true);
            const int pin = pinned_width(label);
            if (label->x < v.col && s.from < v.col + pin && s.to - s.from + pin <= cols)
                v.col = std::max(s.from - pin, 0);
        }
    }
}

void draw_title(const char *title, int cols)
{
    const int len = static_cast<int>(strlen(title));
    screen_setcolor(COLOUR_TITLE);
    // A title too long for the screen starts at column 0 and is cut at the edge.
    set_cursor_pos(0, at_least((cols - len - 2) / 2, 0));
    screen_printf(" %s ", title);
    screen_setcolor(COLOUR_PLAIN);
}

bool is_typed_into(const page_cursor *w, const menu_item *it, bool current)
{
    return it->type == itNumeric && current && w->item_open && !it->missing;
}

// The cells from a value's first column to the next item on its row, or -1
// when nothing follows it there.
int value_room(const menu_page *page, const menu_item *it)
{
    const int value_from = it->x + static_cast<int>(strlen(or_empty(it->label))) + 1;
    int next = -1;
    for (int i = 0; i < page->nitems; ++i) {
        const menu_item *o = page->items[i];
        if (o->y == it->y && o->x > it->x && (next < 0 || o->x < next))
            next = o->x;
    }
    return next < 0 ? -1 : std::max(next - value_from, 0);
}

// A value too wide for its room: the next item would cover its end, and
// the digits left would read as another number.
bool cut_by_next(int room, size_t width) { return room >= 0 && static_cast<size_t>(room) < width; }

void draw_value(const page_cursor *w, const menu_item *it, bool current)
{
    if (is_typed_into(w, it, current)) {
        screen_printf("%.*s", static_cast<int>(edit_len(w)), w->edit_value);
        return;
    }
    if (!menu_is_value(it))
        return;
    // The one text of a value as shown, which the search box lists too.
    const std::string text = menu_shown_text(it);
    const int room = value_room(w->page, it);
    if (!cut_by_next(room, text.size())) {
        screen_printf("%s", text.c_str());
    } else if (room > 0) {
        screen_printf("%.*s", room - 1, text.c_str());
        screen_printchr(CUT_MARK);
    }
}

bool is_link(const menu_item *it) { return it->type == itSubmenu || it->type == itSpecial; }

int label_colour(const menu_item *it, bool current) { return current && is_link(it) ? COLOUR_HIGHLIGHT : COLOUR_PLAIN; }

int value_colour(const menu_item *it, bool current, const item_predicate &differs)
{
    if (current)
        return COLOUR_HIGHLIGHT;
    return differs && is_value(it) && differs(it) ? COLOUR_DIFFERS : COLOUR_PLAIN;
}

void draw_item(const page_cursor *w, const menu_view &v, const menu_item *it, bool current,
               const item_predicate &differs, bool mark = false)
{
    const int row = it->y - v.row;
    // A scrolled page keeps its title: rows scrolled above it are not drawn.
    if (v.row > 0 && row < 1)
        return;
    set_cursor_pos(row, it->x - v.col);
    screen_setcolor(label_colour(it, current));
    screen_printf("%s", or_empty(it->label));
    screen_printchr(mark && differs && is_value(it) && differs(it) ? MARK_SIGN : ' ');
    screen_setcolor(value_colour(it, current, differs));
    draw_value(w, it, current);
    screen_setcolor(COLOUR_PLAIN);
}

// A row whose items go on past the right edge ends with the mark, in the
// colour of what it covers.
void draw_cut_marks(const page_cursor *w, const menu_view &v, int rows, int cols, const item_predicate &differs)
{
    if (cols < 1)
        return;
    menu_page *const page = w->page;
    const int edge = v.col + cols; // the first page column not in view
    std::vector<bool> cut(static_cast<size_t>(std::max(rows, 0)), false);
    for (int i = 0; i < page->nitems; ++i) {
        const menu_item *it = page->items[i];
        const int row = it->y - v.row;
        if (row < 1 || row >= rows || item_span(w, it, i == w->item).to <= edge)
            continue;
        cut[static_cast<size_t>(row)] = true;
    }
    for (int row = 1; row < rows; ++row) {
        if (!cut[static_cast<size_t>(row)])
            continue;
        int colour = COLOUR_PLAIN;
        for (int i = 0; i < page->nitems; ++i) {
            const menu_item *it = page->items[i];
            const bool current = i == w->item;
            const span s = item_span(w, it, current);
            if (it->y - v.row != row || s.from > edge - 1 || s.to <= edge - 1)
                continue;
            const int value_from = it->x + static_cast<int>(strlen(or_empty(it->label))) + 1;
            colour = edge - 1 >= value_from ? value_colour(it, current, differs) : label_colour(it, current);
        }
        set_cursor_pos(row, cols - 1);
        screen_setcolor(colour);
        screen_printchr(CUT_MARK);
    }
    screen_setcolor(COLOUR_PLAIN);
}

// While the view is scrolled sideways, the label of the current item's row
// at the left edge.
void draw_pinned_label(const page_cursor *w, const menu_view &v)
{
    if (v.col <= 0 || !names_item(w, w->item))
        return;
    const menu_item *it = w->page->items[w->item];
    const menu_item *label = row_label(w->page, it);
    if (!label || label->x >= v.col || (v.row > 0 && it->y - v.row < 1))
        return;
    set_cursor_pos(it->y - v.row, 0);
    screen_setcolor(COLOUR_TITLE);
    screen_printf("%s ", label->label);
    screen_setcolor(COLOUR_PLAIN);
}

void draw_open_list(const page_cursor *w, int rows, int cols)
{
    const label_list list = w->page->items[w->item]->list;
    const int n = at_least(w->limit_max - w->limit_min, 0);
    const int h = n < LIST_COLUMN_ROWS ? n : LIST_COLUMN_ROWS;
    const int width = w->choicecols * w->choicew;
    // Centred. A list larger than the window starts one cell in, so that
    // its margin of background shows, and moves up or left just far enough
    // that the highlighted label (its whole column) stays in view.
    int top = (rows - h) / 2;
    if (h + 2 > rows) {
        const int shift = at_least(w->choicen % LIST_COLUMN_ROWS + 2 - rows, 0);
        top = 1 - shift;
    }
    int left = (cols - width) / 2;
    if (width + 2 > cols) {
        const int column = w->choicen / LIST_COLUMN_ROWS;
        const int shift = std::min(at_least(1 + (column + 1) * w->choicew - cols, 0), 1 + column * w->choicew);
        left = 1 - shift;
    }

    screen_setcolor(COLOUR_LIST);
    screen_fill_region(top - 1, left - 1, h + 2, width + 2, ' ');
    if (!list || w->limit_min < 0)
        return;
    for (int i = 0; i < n; ++i) {
        const char *label = list[w->limit_min + i];
        if (!label) // the end marker: never read past it
            break;
        set_cursor_pos(top + i % LIST_COLUMN_ROWS, left + (i / LIST_COLUMN_ROWS) * w->choicew);
        screen_setcolor(i == w->choicen ? COLOUR_HIGHLIGHT : COLOUR_LIST);
        screen_printf("%s", label);
    }
}

} // namespace

void draw_page(const page_cursor *cursor, menu_view &view, unsigned rows, unsigned cols, const item_predicate &differs,
               bool mark_differing)
{
    if (!cursor || !cursor->page)
        return;
    menu_page *const page = cursor->page;
    update_view(cursor, view, static_cast<int>(rows), static_cast<int>(cols));
    draw_title(or_empty(page->title), static_cast<int>(cols));
    // The number being typed is drawn last, whole: what is typed stays in
    // view even where it runs into the next item.
    int typed = -1;
    for (int i = 0; i < page->nitems; ++i) {
        if (i == cursor->item && is_typed_into(cursor, page->items[i], true))
            typed = i;
        else
            draw_item(cursor, view, page->items[i], i == cursor->item, differs, mark_differing);
    }
    if (typed >= 0)
        draw_item(cursor, view, page->items[typed], true, differs, mark_differing);
    draw_cut_marks(cursor, view, static_cast<int>(rows), static_cast<int>(cols), differs);
    draw_pinned_label(cursor, view);
    if (list_is_open(cursor))
        draw_open_list(cursor, static_cast<int>(rows), static_cast<int>(cols));
}

void place_page_cursor(const page_cursor *cursor, menu_view &view, unsigned rows, unsigned cols)
{
    if (!cursor || !cursor->page)
        return;
    if (cursor->item_open && names_item(cursor, cursor->item)) {
        const menu_item *it = cursor->page->items[cursor->item];
        if (it->type == itNumeric) {
            update_view(cursor, view, static_cast<int>(rows), static_cast<int>(cols));
            // Just after the typed text.
            const int col = it->x + static_cast<int>(strlen(or_empty(it->label)) + 1 + edit_len(cursor));
            set_cursor_pos(it->y - view.row, col - view.col);
            set_cursor_visibility(1);
            return;
        }
    }
    set_cursor_pos(at_least(static_cast<int>(rows) - 1, 0), at_least(static_cast<int>(cols) - 1, 0));
    set_cursor_visibility(0);
}

void draw_choice_list(const page_cursor *w, unsigned rows, unsigned cols)
{
    if (w && w->page && list_is_open(w))
        draw_open_list(w, static_cast<int>(rows), static_cast<int>(cols));
}

std::string cut_value_line(const page_cursor *cursor)
{
    if (!cursor || !cursor->page || !names_item(cursor, cursor->item))
        return "";
    const menu_item *it = cursor->page->items[cursor->item];
    if (!is_value(it) || is_typed_into(cursor, it, true))
        return "";
    const std::string text = menu_shown_text(it);
    if (!cut_by_next(value_room(cursor->page, it), text.size()))
        return "";
    const char *name = it->name && *it->name ? it->name : or_empty(it->label);
    return *name ? std::string(name) + ": " + text : text;
}
