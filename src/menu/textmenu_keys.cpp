// Menu key handling: moving over the rings, entering and leaving pages,
// typing numbers and choosing from lists.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "codes.h"
#include "textmenu.h"

namespace {

constexpr int KEY_ENTER = key::ENTER;
constexpr int KEY_ESC = key::ESC;
constexpr int KEY_DEL = key::DEL;

// Longest text the number editor holds: a sign and ten digits.
constexpr size_t EDIT_MAX_LEN = 11;

menuitem current_item(workmenu *currmnu)
{
    return currmnu->cmenu->items[currmnu->citem];
}

void show_page(workmenu *currmnu, menu page)
{
    menu_enter_page(currmnu, page);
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
bool open_choice(workmenu *currmnu, const char *const *list)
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
    currmnu->item_open = 1;
    currmnu->choicen = 0;
    currmnu->limit_min = first;
    currmnu->limit_max = end;
    currmnu->choicew = static_cast<int>(widest) + 1;
    currmnu->choicecols = (n + MENU_LIST_ROWS - 1) / MENU_LIST_ROWS;
    return true;
}

void enter_item(workmenu *currmnu)
{
    menuitem item = current_item(currmnu);
    if (item->missing) {
        menu_beep(currmnu);
        return;
    }
    switch (item->type) {
    case itNumeric:
        currmnu->item_open = 1;
        currmnu->limit_min = item->limit.min;
        currmnu->limit_max = item->limit.max;
        snprintf(currmnu->edit_value, sizeof currmnu->edit_value, "%ld",
                 static_cast<long>(*item->value.longptr));
        break;
    case itYesNo:
        // Yes becomes No whatever non-zero value the file held: 1 minus a
        // flag of 2 would be -1, still Yes, and the flag could never be
        // switched off.
        menu_set_value(item, *item->value.longptr != 0 ? 0 : 1);
        break;
    case itChoice:
        if (!open_choice(currmnu, item->list))
            menu_beep(currmnu);
        break;
    case itSubmenu:
        if (item->target != nullptr)
            show_page(currmnu, item->target);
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

int16_t action_menukey(workmenu *currmnu, int key)
{
    if (currmnu == nullptr || currmnu->cmenu == nullptr)
        return 0;
    menu page = currmnu->cmenu;
    if (currmnu->citem < 0 || currmnu->citem >= page->nitems) {
        // A page without a current item: the key only takes the user back.
        currmnu->item_open = 0;
        if (page->back != nullptr)
            show_page(currmnu, page->back);
        menu_beep(currmnu);
        return 1;
    }
    if (currmnu->item_open == 0)
        return action_menukey_treemove(currmnu, key) ? 1 : 0;
    switch (current_item(currmnu)->type) {
    case itNumeric:
        return action_menukey_numeric(currmnu, key) ? 1 : 0;
    case itChoice:
        return action_menukey_choice(currmnu, key) ? 1 : 0;
    default:
        currmnu->item_open = 0;
        return 0;
    }
}

int16_t action_menukey_treemove(workmenu *currmnu, int key)
{
    menu page = currmnu->cmenu;
    for (const move_key &m : MOVE_KEYS) {
        if (m.key != key)
            continue;
        // A broken ring (-1) stops the walk; the next key leaves the page.
        for (int i = 0; i < m.steps && currmnu->citem >= 0; ++i)
            currmnu->citem = page->items[currmnu->citem]->*m.link;
        return 1;
    }
    switch (key) {
    case KEY_ENTER:
        enter_item(currmnu);
        return 1;
    case KEY_ESC:
    case KEY_DEL:
    case key::DELETE:
        if (page->back != nullptr)
            show_page(currmnu, page->back);
        return 1;
    case key::HOME:
        currmnu->citem = page->first;
        return 1;
    case key::END:
        currmnu->citem = page->last;
        return 1;
    default:
        return 0;
    }
}

int16_t action_menukey_numeric(workmenu *currmnu, int key)
{
    char *text = currmnu->edit_value;
    const size_t len = strlen(text);
    switch (key) {
    case KEY_ENTER:
        if (len > 0)
            menu_set_value(current_item(currmnu), static_cast<int32_t>(edit_text_value(text)));
        currmnu->item_open = 0;
        return 1;
    case KEY_ESC:
        currmnu->item_open = 0;
        return 1;
    case '-':
        if (len == 0 && currmnu->limit_min < 0)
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
        menu_beep(currmnu);
        return 1;
    }
    text[len] = static_cast<char>(key);
    text[len + 1] = '\0';
    // Both bounds keep the stored value inside 32 bits, so what is stored
    // on Enter is always the number the text shows.
    const int64_t v = edit_text_value(text);
    if (v > currmnu->limit_max || v < INT32_MIN) {
        text[len] = '\0';
        menu_beep(currmnu);
    }
    return 1;
}

int16_t action_menukey_choice(workmenu *currmnu, int key)
{
    const int n = currmnu->limit_max - currmnu->limit_min;
    int c = currmnu->choicen;
    switch (key) {
    case KEY_ENTER:
        menu_set_value(current_item(currmnu), c + currmnu->limit_min);
        currmnu->item_open = 0;
        return 1;
    case KEY_ESC:
    case KEY_DEL:
    case key::DELETE:
        currmnu->item_open = 0;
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
    currmnu->choicen = c;
    return 1;
}
