// What the list boxes share.
#include "box.h"

#include <algorithm>

#include "codes.h"

bool is_close_key(int key) { return key == key::ESC || key == key::DEL || key == key::DELETE; }

bool move_in_list(list_scroll &l, int key, size_t n)
{
    // An empty list gives 0 as well, so the clamp below never gets an upper bound under its lower
    // one.
    const int last = n > 0 ? static_cast<int>(n) - 1 : 0;
    const int step = std::max(l.shown_rows, 1);
    int s = l.selected;
    switch (key) {
    case key::UP:
        --s;
        break;
    case key::DOWN:
        ++s;
        break;
    // A page key turns the page: the rows shown move with the chosen one.
    case key::PPAGE:
        s -= step;
        l.first -= step;
        break;
    case key::NPAGE:
        s += step;
        l.first += step;
        break;
    case key::HOME:
        s = 0;
        break;
    case key::END:
        s = last;
        break;
    default:
        return false;
    }
    // Of 10 rows with 4 shown, PgDn from 8 gives 12, held to 9; first may overrun until the
    // drawing brings the chosen row into view.
    l.selected = std::clamp(s, 0, last);
    return true;
}

bool list_box_key(int key, key_result &r)
{
    if (is_global_key(key))
        r = key_result::passed;
    else if (is_close_key(key))
        r = key_result::closed;
    else
        return false;
    return true;
}

std::string value_text(const menu_item *it) { return it->missing ? "--" : menu_value_text(it); }

std::string value_text_as(const menu_item *it, int32_t v)
{
    // The slot points at the parameter, so the copy must not outlive this call.
    menu_item copy = *it;
    copy.value.slot = &v;
    return value_text(&copy);
}
