// Small page builders and ring walks shared by the menu engine tests.
#pragma once

#include <slang.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "test_tree.h"
#include "menu.h"

namespace menu_test {

struct item_at {
    int type;
    int x;
    int y;
};

// A page with the given items, added in order, values and params null.
inline menu_page *page_of(const std::vector<item_at> &items, const char *title = "Test page")
{
    menu_page *page = menu_new_page(test_tree(), title);
    for (const item_at &it : items)
        menu_add_item(page, menu_new_item(test_tree(), it.x, it.y, "", it.type, menu_value_slot(nullptr), nullptr));
    return page;
}

// The items met when following one link `steps` times from start, start
// included; a -1 link ends the walk with -1 as its last entry.
inline std::vector<int> walk(menu_page *page, int start, int menu_item::*link, int steps)
{
    std::vector<int> seen{start};
    int at = start;
    for (int i = 0; i < steps && at >= 0; ++i) {
        at = page->items[at]->*link;
        seen.push_back(at);
    }
    return seen;
}

inline int column_key(const menu_item *it) { return it->x * 256 + it->y; }
inline int row_key(const menu_item *it) { return it->y * 256 + it->x; }

// Key codes from a readable sequence: "<Enter>12<Del><Esc>". Named keys sit
// in angle brackets; every other character is its own code.
inline std::vector<int> keys(const std::string &text)
{
    static const struct {
        const char *name;
        int code;
    } named[] = {
        {"Enter", 13}, {"Esc", 27}, {"Del", 127}, {"Delete", SL_KEY_DELETE},
        {"Up", SL_KEY_UP}, {"Down", SL_KEY_DOWN}, {"Left", SL_KEY_LEFT}, {"Right", SL_KEY_RIGHT},
        {"PgUp", SL_KEY_PPAGE}, {"PgDn", SL_KEY_NPAGE}, {"Home", SL_KEY_HOME}, {"End", SL_KEY_END},
        {"Tab", 9},
    };
    std::vector<int> codes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') {
            codes.push_back(static_cast<unsigned char>(text[i]));
            continue;
        }
        const size_t close = text.find('>', i);
        const std::string name = text.substr(i + 1, close - i - 1);
        int code = -1;
        for (const auto &n : named)
            if (name == n.name)
                code = n.code;
        if (close == std::string::npos || code < 0)
            throw std::invalid_argument("unknown key in sequence: " + text);
        codes.push_back(code);
        i = close;
    }
    return codes;
}

// Hands each key to the engine as the driver would; returns the last result.
inline int16_t press(page_cursor &m, const std::string &sequence)
{
    int16_t result = -1;
    for (int code : keys(sequence))
        result = menu_key(&m, code);
    return result;
}

}  // namespace menu_test
