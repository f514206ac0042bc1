// Drawing of the current page: title, items with their values, the open
// choice list and the terminal cursor. Only the screen layer is called, and
// text always goes through a format, so a '%' in a label is shown as itself.
#include <cinttypes>
#include <cstring>

#include "codes.h"
#include "output_scr.h"
#include "textmenu.h"

namespace {

constexpr int COLOUR_PLAIN = colour::PLAIN;
constexpr int COLOUR_HIGHLIGHT = colour::HIGHLIGHT;
constexpr int COLOUR_TITLE = colour::TITLE;
constexpr int COLOUR_LIST = colour::LIST;

constexpr int LIST_COLUMN_ROWS = MENU_LIST_ROWS;

int at_least(int v, int lo) { return v < lo ? lo : v; }

const char *or_empty(const char *s) { return s ? s : ""; }

size_t edit_len(const workmenu *w) { return strnlen(w->edit_value, sizeof w->edit_value); }

bool names_item(const workmenu *w, int idx) { return idx >= 0 && idx < w->cmenu->nitems; }

bool list_is_open(const workmenu *w)
{
    return w->item_open && names_item(w, w->citem) && w->cmenu->items[w->citem]->type == itChoice;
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

void draw_value(const workmenu *w, const menu_item *it, bool current)
{
    const int32_t *v = it->value.longptr;
    if (it->missing && (it->type == itNumeric || it->type == itYesNo || it->type == itChoice)) {
        screen_printf("--");
        return;
    }
    switch (it->type) {
    case itNumeric:
        if (current && w->item_open)
            screen_printf("%.*s", static_cast<int>(edit_len(w)), w->edit_value);
        else if (v)
            screen_printf("%" PRId32, *v);
        break;
    case itYesNo:
        if (v)
            screen_printf("%s", *v ? "Yes" : "No");
        break;
    case itChoice:
        if (v) {
            // A loaded file may hold a value that names no label: show the
            // number itself so the user sees it and can pick a valid one.
            const char *label = menu_choice_label(it->list, *v);
            if (label)
                screen_printf("%s", label);
            else
                screen_printf("?%" PRId32, *v);
        }
        break;
    default:
        break;
    }
}

void draw_item(const workmenu *w, const menu_item *it, bool current)
{
    set_cursor_pos(it->y, it->x);
    if (current && (it->type == itSubmenu || it->type == itSpecial))
        screen_setcolor(COLOUR_HIGHLIGHT);
    screen_printf("%s", or_empty(it->label));
    screen_printchr(' ');
    if (current)
        screen_setcolor(COLOUR_HIGHLIGHT);
    draw_value(w, it, current);
    if (current)
        screen_setcolor(COLOUR_PLAIN);
}

void draw_open_list(const workmenu *w, int rows, int cols)
{
    const label_list list = w->cmenu->items[w->citem]->list;
    const int n = at_least(w->limit_max - w->limit_min, 0);
    const int h = n < LIST_COLUMN_ROWS ? n : LIST_COLUMN_ROWS;
    const int width = w->choicecols * w->choicew;
    // Centred; a list too large for the screen starts one cell in, so that
    // its margin of background stays on the screen and the labels are cut
    // only at the right or bottom edge.
    const int top = at_least((rows - h) / 2, 1);
    const int left = at_least((cols - width) / 2, 1);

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

void draw_menuscr(workmenu *currmnu, unsigned rows, unsigned cols)
{
    if (!currmnu || !currmnu->cmenu)
        return;
    const menu page = currmnu->cmenu;
    draw_title(or_empty(page->title), static_cast<int>(cols));
    for (int i = 0; i < page->nitems; ++i)
        draw_item(currmnu, page->items[i], i == currmnu->citem);
    if (list_is_open(currmnu))
        draw_open_list(currmnu, static_cast<int>(rows), static_cast<int>(cols));
}

void draw_menu_cursor(workmenu *currmnu, unsigned rows, unsigned cols)
{
    if (!currmnu || !currmnu->cmenu)
        return;
    if (currmnu->item_open && names_item(currmnu, currmnu->citem)) {
        const menu_item *it = currmnu->cmenu->items[currmnu->citem];
        if (it->type == itNumeric) {
            // Just after the typed text.
            const int col = it->x + static_cast<int>(strlen(or_empty(it->label)) + 1 + edit_len(currmnu));
            set_cursor_pos(it->y, col);
            set_cursor_visibility(1);
            return;
        }
    }
    set_cursor_pos(at_least(static_cast<int>(rows) - 1, 0), at_least(static_cast<int>(cols) - 1, 0));
    set_cursor_visibility(0);
}
