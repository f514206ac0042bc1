// Menu key handling: moving over the rings, entering and leaving pages,
// typing numbers and choosing from lists.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "codes.h"
#include "menu.h"

namespace {

constexpr int KEY_ENTER = key::ENTER;
constexpr int KEY_ESC = key::ESC;
constexpr int KEY_DEL = key::DEL;

// Longest text the number editor holds: a sign and ten digits.
constexpr size_t EDIT_MAX_LEN = 11;

menu_item *current_item(page_cursor *cursor)
{
    return cursor->page->items[cursor->item];
}

void show_page(page_cursor *cursor, menu_page *page)
{
    menu_enter_page(cursor, page);
}

// Cursor moves: the link followed and how many times.
struct move_key {
    int key;
    int menu_item::*link;
    int steps;
};

// Page up and down walk six items along the column ring, not a screenful.
const move_key MOVE_KEYS[] = {
    {key::UP, &menu_item::up, 1},
    {key::DOWN, &menu_item::down, 1},
    {key::LEFT, &menu_item::left, 1},
    {key::RIGHT, &menu_item::right, 1},
    {key::PPAGE, &menu_item::up, 6},
    {key::NPAGE, &menu_item::down, 6},
};

// A list may open only if it has a label; otherwise there is nothing to
// highlight and no index that could be stored.
bool open_choice(page_cursor *cursor, const char *const *list)
{
    if (list == nullptr)
        return false;
    int first = 0;
    while (first < MENU_LEADING_NULLS_MAX && list[first] == nullptr)
        ++first;
    if (list[first] == nullptr)
        return false;
    int end = first;
    size_t widest = 0;
    for (; list[end] != nullptr; ++end)
        widest = std::max(widest, strlen(list[end]));
    const int n = end - first;
    cursor->item_open = 1;
    cursor->choicen = 0;
    cursor->limit_min = first;
    cursor->limit_max = end;
    cursor->choicew = static_cast<int>(widest) + 1;
    cursor->choicecols = (n + MENU_LIST_ROWS - 1) / MENU_LIST_ROWS;
    return true;
}

void enter_item(page_cursor *cursor)
{
    menu_item *item = current_item(cursor);
    if (item->missing) {
        menu_beep(cursor);
        return;
    }
    switch (item->type) {
    case itNumeric:
        cursor->item_open = 1;
        cursor->limit_min = item->limit.min;
        cursor->limit_max = item->limit.max;
        snprintf(cursor->edit_value, sizeof cursor->edit_value, "%ld",
                 static_cast<long>(*item->value.slot));
        break;
    case itYesNo:
        // Yes becomes No whatever non-zero value the file held: 1 minus a
        // flag of 2 would be -1, still Yes, and the flag could never be
        // switched off.
        menu_set_value(item, *item->value.slot != 0 ? 0 : 1);
        break;
    case itChoice:
        if (!open_choice(cursor, item->list))
            menu_beep(cursor);
        break;
    case itSubmenu:
        if (item->target != nullptr)
            show_page(cursor, item->target);
        break;
    case itSpecial:
        if (menu_tree *t = item->tree; t && t->hooks.special)
            t->hooks.special(t->hooks.context, item->value, item->special);
        break;
    default:
        break;
    }
}

// The value of the typed text: an optional "-", then digits; "-" alone is 0.
// Eleven characters always fit in 64 bits.
int64_t edit_text_value(const char *text)
{
    const bool negative = *text == '-';
    if (negative)
        ++text;
    int64_t v = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        v = v * 10 + (*text - '0');
    return negative ? -v : v;
}

}  // namespace

int16_t menu_key(page_cursor *cursor, int key)
{
    if (cursor == nullptr || cursor->page == nullptr)
        return 0;
    menu_page *page = cursor->page;
    if (cursor->item < 0 || cursor->item >= page->nitems) {
        // A page without a current item: the key only takes the user back.
        cursor->item_open = 0;
        if (page->back != nullptr)
            show_page(cursor, page->back);
        menu_beep(cursor);
        return 1;
    }
    if (cursor->item_open == 0)
        return menu_key_move(cursor, key) ? 1 : 0;
    switch (current_item(cursor)->type) {
    case itNumeric:
        return menu_key_number(cursor, key) ? 1 : 0;
    case itChoice:
        return menu_key_choice(cursor, key) ? 1 : 0;
    default:
        cursor->item_open = 0;
        return 0;
    }
}

int16_t menu_key_move(page_cursor *cursor, int key)
{
    menu_page *page = cursor->page;
    for (const move_key &m : MOVE_KEYS) {
        if (m.key != key)
            continue;
        // A broken ring (-1) stops the walk; the next key leaves the page.
        for (int i = 0; i < m.steps && cursor->item >= 0; ++i)
            cursor->item = page->items[cursor->item]->*m.link;
        return 1;
    }
    switch (key) {
    case KEY_ENTER:
        enter_item(cursor);
        return 1;
    case KEY_ESC:
    case KEY_DEL:
    case key::DELETE:
        if (page->back != nullptr)
            show_page(cursor, page->back);
        return 1;
    case key::HOME:
        cursor->item = page->first;
        return 1;
    case key::END:
        cursor->item = page->last;
        return 1;
    default:
        return 0;
    }
}

int16_t menu_key_number(page_cursor *cursor, int key)
{
    char *text = cursor->edit_value;
    const size_t len = strlen(text);
    switch (key) {
    case KEY_ENTER:
        if (len > 0)
            menu_set_value(current_item(cursor), static_cast<int32_t>(edit_text_value(text)));
        cursor->item_open = 0;
        return 1;
    case KEY_ESC:
        cursor->item_open = 0;
        return 1;
    case '-':
        if (len == 0 && cursor->limit_min < 0)
            strcpy(text, "-");
        return 1;
    case KEY_DEL:
    case key::DELETE:
        if (len > 0)
            text[len - 1] = '\0';
        return 1;
    default:
        break;
    }
    if (key < '0' || key > '9')
        return 0;
    if (len >= EDIT_MAX_LEN) {
        menu_beep(cursor);
        return 1;
    }
    text[len] = static_cast<char>(key);
    text[len + 1] = '\0';
    // Both bounds keep the stored value inside 32 bits, so what is stored
    // on Enter is always the number the text shows.
    const int64_t v = edit_text_value(text);
    if (v > cursor->limit_max || v < INT32_MIN) {
        text[len] = '\0';
        menu_beep(cursor);
    }
    return 1;
}

int16_t menu_key_choice(page_cursor *cursor, int key)
{
    const int n = cursor->limit_max - cursor->limit_min;
    int c = cursor->choicen;
    switch (key) {
    case KEY_ENTER:
        menu_set_value(current_item(cursor), c + cursor->limit_min);
        cursor->item_open = 0;
        return 1;
    case KEY_ESC:
    case KEY_DEL:
    case key::DELETE:
        cursor->item_open = 0;
        return 1;
    case key::UP:
        c = c == 0 ? n - 1 : c - 1;
        break;
    case key::DOWN:
        c = c == n - 1 ? 0 : c + 1;
        break;
    // Left and right move one drawn column and wrap round the
    // whole list, not within a row.
    case key::LEFT:
        c -= MENU_LIST_ROWS;
        if (c < 0)
            c += n;
        if (c < 0 || c >= n)
            c = n - 1;
        break;
    case key::RIGHT:
        c += MENU_LIST_ROWS;
        if (c >= n)
            c -= n;
        if (c >= n)
            c = 0;
        break;
    case key::PPAGE:
        c = std::max(c - MENU_LIST_ROWS, 0);
        break;
    case key::NPAGE:
        c = std::min(c + MENU_LIST_ROWS, n - 1);
        break;
    case key::HOME:
        c = 0;
        break;
    case key::END:
        c = n - 1;
        break;
    default:
        return 0;
    }
    cursor->choicen = c;
    return 1;
}
