// In the editor's tests, since it draws the pages of creature.txt, which the
// drawing part knows nothing of.
// Every value of the whole tree at its widest, drawn into S-Lang's virtual
// screen: the cells from its value's column to the next item on its row (or
// the window's edge) show the whole value, or a prefix of it and the cut
// mark; never digits that read as another number.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "menu.h"
#include "page_draw.h"
#include "page_tree.h"
#include "page_walk.h"
#include "vscreen.h"

namespace {

constexpr int ROWS = 25, COLS = 80;

// Sets the item to the value of its kind with the longest text.
void set_widest(menu_item *it)
{
    if (it->type == itNumeric) {
        *it->value.slot = INT32_MIN;
        return;
    }
    if (it->type == itYesNo) {
        menu_set_value(it, 1);
        return;
    }
    const menu_labels labels = menu_choice_labels(it);
    int32_t widest = labels.first;
    size_t width = 0;
    for (size_t k = 0; k < labels.texts.size(); ++k) {
        const int32_t v = labels.first + static_cast<int32_t>(k);
        *it->value.slot = v;
        if (menu_shown_text(it).size() > width) {
            width = menu_shown_text(it).size();
            widest = v;
        }
    }
    *it->value.slot = widest;
}

// The first column of the next item on the item's row, or the window's edge.
int room_end(const menu_page *page, const menu_item *it)
{
    int end = COLS;
    for (int i = 0; i < page->nitems; ++i) {
        const menu_item *o = page->items[i];
        if (o->y == it->y && o->x > it->x)
            end = std::min(end, o->x);
    }
    return end;
}

TEST(DrawTree, EveryValueAtItsWidestShowsWholeOrCutWithTheMark)
{
    vscreen::Screen s(ROWS, COLS);
    size_t values = 0, cut = 0;
    for (menu_page *page : list_pages(page_tree::root())) {
        for (int i = 0; i < page->nitems; ++i) {
            menu_item *it = page->items[i];
            if (!menu_is_value(it))
                continue;
            const int32_t kept = *it->value.slot;
            set_widest(it);
            page_cursor w{};
            w.page = page;
            w.item = i;
            menu_view view;
            screen_setcolor(0);
            screen_clear();
            draw_page(&w, view, ROWS, COLS);

            const std::string text = menu_shown_text(it);
            const int from = it->x + static_cast<int>(strlen(it->label ? it->label : "")) + 1;
            const int room = std::max(room_end(page, it) - from, 0);
            const bool is_cut = static_cast<size_t>(room) < text.size();
            const std::string want = is_cut ? (room ? text.substr(0, room - 1) + CUT_MARK : "") : text;
            SCOPED_TRACE(std::string(page->title ? page->title : "") + ", item " + std::to_string(i) + " at " +
                         std::to_string(it->x) + "," + std::to_string(it->y) + ": " + text);
            EXPECT_EQ(vscreen::text(it->y - view.row, from, static_cast<int>(want.size())), want);
            // A value cut by the next item is whole on the editor's last row.
            const bool by_next = is_cut && room_end(page, it) < COLS;
            EXPECT_EQ(cut_value_line(&w).ends_with(text), by_next);
            ++values;
            cut += is_cut;
            *it->value.slot = kept;
        }
    }
    EXPECT_GT(values, 5000u) << "the whole tree";
    EXPECT_GT(cut, 0u) << "the pages have values that do not fit at their widest";
}

} // namespace
