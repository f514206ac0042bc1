// Page drawing: title, items, highlight, open choice list and cursor, read
// back from S-Lang's virtual screen. Pages are built by hand here, so these
// tests do not lean on the model's linking.
#include <gtest/gtest.h>

#include <slang.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "screen.h"
#include "menu.h"
#include "page_draw.h"
#include "test_tree.h"
#include "vscreen.h"

namespace {

using vscreen::Screen;

// A page of hand-made items; item records and texts stay put while it lives.
struct Page {
    menu_page m{};
    std::deque<menu_item> items;
    std::vector<menu_item *> ptrs;
    std::deque<std::string> texts;

    explicit Page(std::string title = "Page") { m.title = keep(std::move(title)); }
    // The item array is the vector's, not the page's to free.
    ~Page() { m.items = nullptr; }

    const char *keep(std::string s)
    {
        texts.push_back(std::move(s));
        return texts.back().c_str();
    }

    int add(int type, int x, int y, std::string label, int32_t *value = nullptr, void *param = nullptr)
    {
        menu_item it{};
        it.type = static_cast<itemType>(type);
        it.x = x;
        it.y = y;
        it.label = keep(std::move(label));
        it.value.slot = value;
        if (type == itChoice)
            it.list = static_cast<label_list>(param);
        if (type == itSubmenu)
            it.target = static_cast<menu_page *>(param);
        it.num = static_cast<int>(items.size());
        items.push_back(it);
        ptrs.push_back(&items.back());
        m.items = ptrs.data();
        m.nitems = static_cast<int>(ptrs.size());
        return it.num;
    }
};

// The part of the page in view, as the driver keeps it beside its cursor; a
// new cursor starts with a new view.
menu_view the_view;

page_cursor on(Page &p, int item)
{
    the_view = menu_view{};
    page_cursor w{};
    w.page = &p.m;
    w.item = item;
    return w;
}

// One pass of the driver's loop, without the refresh.
void pass(page_cursor &w, unsigned rows = 25, unsigned cols = 80, const item_predicate &differs = {})
{
    screen_setcolor(0);
    screen_clear();
    draw_page(&w, the_view, rows, cols, differs);
    place_page_cursor(&w, the_view, rows, cols);
}

// ---- title ----

TEST(DrawTitle, CentredInColour4AndNeverLeftOfTheScreen)
{
    struct Case {
        std::string title;
        int cols;
        int col; // where the leading space goes
    };
    const Case cases[] = {
        {"Creature variables", 80, 30}, // 18 characters
        {"Creature variable", 80, 30},  // 17: the odd column goes to the right
        {"", 80, 39},
        {"50% of %s%n", 80, 33}, // shown as it is, never taken as a format
        {std::string(78, 'T'), 80, 0},
        {std::string(79, 'T'), 80, 0},
        {std::string(100, 'T'), 80, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.title.size()) + " characters: " + c.title.substr(0, 20));
        Screen s(25, c.cols);
        Page p(c.title);
        page_cursor w = on(p, -1);
        pass(w, 25, c.cols);
        const std::string shown = (" " + c.title + " ").substr(0, c.cols - c.col);
        const int n = static_cast<int>(shown.size());
        EXPECT_EQ(vscreen::text(0, c.col, n), shown);
        EXPECT_EQ(vscreen::colours(0, c.col, n), std::string(n, '4'));
        if (c.col > 0) {
            EXPECT_EQ(vscreen::colours(0, c.col - 1, 1), "0");
        }
        if (c.col + n < c.cols) {
            EXPECT_EQ(vscreen::colours(0, c.col + n, 1), "0");
        }
    }
}

// ---- items and highlight ----

// Label lists followed in memory by entries that a read past the end marker
// would show, so that such a read fails the test in every build.
const char *IMPS_THEN_MORE[64] = {"Imp", "Troll", nullptr, "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST",
                                  "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST",
                                  "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST",
                                  "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST",
                                  "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST",
                                  "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST", "PAST"};
const char **const IMPS = IMPS_THEN_MORE;
const char *ROOMS_LIKE[] = {nullptr, "Lair", "Hatchery", nullptr, "PAST"}; // one leading null entry

TEST(DrawItems, LabelValueAndHighlight)
{
    // One item at row 3, column 2; text and colours from column 2 on, one
    // cell past the item included so that nothing extra is drawn.
    struct Case {
        const char *name;
        int type;
        const char *label;
        int32_t value;
        const char **list;
        bool current;
        std::string text;
        std::string colours;
        bool missing = false; // the file holds no number for it
    };
    const Case cases[] = {
        {"number past the end of a short file", itNumeric, "Health", 250, nullptr, true, "Health -- ", "0000000220", true},
        {"flag past the end", itYesNo, "Flies", 1, nullptr, false, "Flies -- ", "000000000", true},
        {"choice past the end", itChoice, "Kind", 1, IMPS, true, "Kind -- ", "00000220", true},
        {"number", itNumeric, "Health", 250, nullptr, false, "Health 250 ", "00000000000"},
        {"current number: value highlighted", itNumeric, "Health", 250, nullptr, true, "Health 250 ", "00000002220"},
        {"negative number", itNumeric, "Gold", -42, nullptr, false, "Gold -42 ", "000000000"},
        {"lowest number", itNumeric, "N", INT32_MIN, nullptr, true, "N -2147483648 ", "00222222222220"},
        {"empty label: value from x + 1", itNumeric, "", 7, nullptr, true, " 7 ", "020"},
        {"percent signs in a label", itNumeric, "%s%n%d", 1, nullptr, false, "%s%n%d 1 ", "000000000"},
        {"flag set", itYesNo, "Flies", 1, nullptr, false, "Flies Yes ", "0000000000"},
        {"flag of another non-zero value", itYesNo, "Flies", 5, nullptr, true, "Flies Yes ", "0000002220"},
        {"flag clear", itYesNo, "Flies", 0, nullptr, true, "Flies No ", "000000220"},
        {"choice", itChoice, "Kind", 1, IMPS, true, "Kind Troll ", "00000222220"},
        {"choice after a leading null entry", itChoice, "Room", 1, ROOMS_LIKE, false, "Room Lair ", "0000000000"},
        {"choice naming the leading null entry", itChoice, "Room", 0, ROOMS_LIKE, true, "Room ?0 ", "00000220"},
        {"choice naming the end marker", itChoice, "Kind", 2, IMPS, true, "Kind ?2 ", "00000220"},
        {"choice far past the end", itChoice, "Kind", 57, IMPS, false, "Kind ?57 ", "000000000"},
        {"negative choice", itChoice, "Kind", -3, IMPS, true, "Kind ?-3 ", "000002220"},
        {"current submenu: label and space", itSubmenu, "Creatures", 0, nullptr, true, "Creatures  ", "22222222220"},
        {"submenu", itSubmenu, "Creatures", 0, nullptr, false, "Creatures  ", "00000000000"},
        {"current special: label and space", itSpecial, "Go", 0, nullptr, true, "Go  ", "2220"},
        {"label", itLabel, "Heading", 0, nullptr, false, "Heading  ", "000000000"},
    };
    Screen s(25, 80);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int32_t value = c.value;
        Page p;
        const bool has_value = c.type == itNumeric || c.type == itYesNo || c.type == itChoice;
        const int idx = p.add(c.type, 2, 3, c.label, has_value ? &value : nullptr, c.list);
        p.items.back().missing = c.missing;
        page_cursor w = on(p, c.current ? idx : -1);
        pass(w);
        const int n = static_cast<int>(c.text.size());
        EXPECT_EQ(vscreen::text(3, 2, n), c.text);
        EXPECT_EQ(vscreen::colours(3, 2, n), c.colours);
        EXPECT_EQ(vscreen::colours(3, 1, 1), "0");
    }
}

TEST(DrawItems, OnlyTheCurrentItemIsHighlightedOrTypedInto)
{
    int32_t a = 1, b = 2, c = 3;
    Page p("Two columns");
    p.add(itLabel, 2, 2, "Stats");
    p.add(itNumeric, 2, 4, "A", &a);
    const int cur = p.add(itNumeric, 2, 5, "B", &b);
    p.add(itNumeric, 20, 4, "C", &c);
    Screen s(25, 80);
    page_cursor w = on(p, cur);
    pass(w);
    EXPECT_EQ(vscreen::text(2, 2, 6), "Stats ");
    EXPECT_EQ(vscreen::text(4, 2, 4), "A 1 ");
    EXPECT_EQ(vscreen::text(4, 20, 4), "C 3 ");
    EXPECT_EQ(vscreen::colours(4, 0, 24), std::string(24, '0'));
    EXPECT_EQ(vscreen::text(5, 2, 4), "B 2 ");
    EXPECT_EQ(vscreen::colours(5, 2, 4), "0020");

    w.item_open = 1;
    strcpy(w.edit_value, "97");
    pass(w);
    EXPECT_EQ(vscreen::text(5, 2, 5), "B 97 ");
    EXPECT_EQ(vscreen::colours(5, 2, 5), "00220");
    EXPECT_EQ(vscreen::text(4, 2, 4), "A 1 ");
    EXPECT_EQ(vscreen::text(4, 20, 4), "C 3 ");
}

TEST(DrawItems, AValueWiderThanItsRoomIsCutBeforeTheNextItem)
{
    // "Health " from column 2, the next item at column 15: six cells of room.
    struct Case {
        const char *name;
        int32_t value;
        std::string room; // columns 9 .. 14
        std::string line; // cut_value_line with the cursor on Health
    };
    const std::string mark(1, CUT_MARK);
    const Case cases[] = {
        {"narrower", 12345, "12345 ", ""},
        {"as wide as its room: whole", 123456, "123456", ""},
        {"one cell wider", 1234567, "12345" + mark, "Health: 1234567"},
        {"the widest", INT32_MIN, "-2147" + mark, "Health: -2147483648"},
    };
    Screen s(25, 80);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int32_t health = c.value, size = 7;
        Page p;
        const int cur = p.add(itNumeric, 2, 3, "Health", &health);
        p.items.back().name = "Health";
        p.add(itNumeric, 15, 3, "Size", &size);
        page_cursor w = on(p, cur);
        pass(w);
        EXPECT_EQ(vscreen::text(3, 2, 7), "Health ");
        EXPECT_EQ(vscreen::text(3, 9, 6), c.room);
        EXPECT_EQ(vscreen::text(3, 15, 7), "Size 7 ");
        EXPECT_EQ(cut_value_line(&w), c.line);
        w.item = 1;
        EXPECT_EQ(cut_value_line(&w), "") << "the cursor on the value that fits";
    }
}

TEST(DrawItems, ANumberBeingTypedIsDrawnWholeOverTheNextItem)
{
    int32_t health = 5, size = 7;
    Screen s(25, 80);
    Page p;
    const int cur = p.add(itNumeric, 2, 3, "Health", &health);
    p.add(itNumeric, 15, 3, "Size", &size);
    page_cursor w = on(p, cur);
    w.item_open = 1;
    strcpy(w.edit_value, "500999999");
    pass(w);
    EXPECT_EQ(vscreen::text(3, 2, 20), "Health 500999999e 7 ");
    EXPECT_EQ(SLsmg_get_column(), 18) << "the terminal cursor after the typed text";
    EXPECT_EQ(cut_value_line(&w), "") << "nothing is cut while it is typed";
}

TEST(DrawItems, NoCurrentItem)
{
    // item -1 with item_open set: nothing highlighted, no list, cursor hidden.
    int32_t v = 1;
    Page p;
    p.add(itChoice, 2, 3, "Kind", &v, IMPS);
    Screen s(25, 80);
    page_cursor w = on(p, -1);
    w.item_open = 1;
    w.limit_min = 0;
    w.limit_max = 2;
    w.choicecols = 1;
    w.choicew = 6;
    pass(w);
    EXPECT_EQ(vscreen::text(3, 2, 11), "Kind Troll ");
    for (int row = 1; row < 25; ++row)
        EXPECT_EQ(vscreen::colours(row, 0, 80), std::string(80, '0')) << "row " << row;
    EXPECT_EQ(SLsmg_get_row(), 24);
    EXPECT_EQ(SLsmg_get_column(), 79);
    EXPECT_EQ(screen_cursor_visible, 0);
}

TEST(DrawItems, NothingWithoutAPage)
{
    Screen s(25, 80);
    set_cursor_pos(3, 4);
    set_cursor_visibility(1);
    menu_view v;
    draw_page(nullptr, v, 25, 80);
    place_page_cursor(nullptr, v, 25, 80);
    page_cursor w{};
    draw_page(&w, v, 25, 80);
    place_page_cursor(&w, v, 25, 80);
    EXPECT_EQ(vscreen::text(0), std::string(80, ' '));
    EXPECT_EQ(SLsmg_get_row(), 3);
    EXPECT_EQ(SLsmg_get_column(), 4);
    EXPECT_EQ(screen_cursor_visible, 1);
}

// ---- cursor ----

TEST(DrawCursor, AfterTheTypedTextOrHiddenBottomRight)
{
    struct Case {
        const char *name;
        int type;
        bool open;
        const char *typed;
        int row, col;
        int visible;
    };
    const Case cases[] = {
        {"typing a number", itNumeric, true, "12", 6, 4 + 6 + 1 + 2, 1},
        {"typed text erased", itNumeric, true, "", 6, 4 + 6 + 1, 1},
        {"number not open", itNumeric, false, "12", 24, 79, 0},
        {"open list", itChoice, true, "", 24, 79, 0},
        {"flag", itYesNo, true, "", 24, 79, 0},
    };
    Screen s(25, 80);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int32_t v = 0;
        Page p;
        const int idx = p.add(c.type, 4, 6, "Health", &v, c.type == itChoice ? IMPS : nullptr);
        page_cursor w = on(p, idx);
        w.item_open = c.open;
        w.limit_max = 2;
        w.choicecols = 1;
        w.choicew = 6;
        strcpy(w.edit_value, c.typed);
        set_cursor_visibility(1 - c.visible);
        pass(w);
        EXPECT_EQ(SLsmg_get_row(), c.row);
        EXPECT_EQ(SLsmg_get_column(), c.col);
        EXPECT_EQ(screen_cursor_visible, c.visible);
        if (c.type == itNumeric && c.open) {
            EXPECT_EQ(vscreen::text(6, 4, 11), std::string("Health ") + c.typed + std::string(4 - strlen(c.typed), ' '));
        }
    }
}

// ---- open choice list ----

struct ListLayout {
    int top, left;     // first label
    int bg_top, bg_left, bg_rows, bg_cols;
};

// Opens a list of n labels "L<i>", the last one the longest (choicew - 1
// characters), on a page of rows x cols, and checks each label's place and
// colour and the extent of the background.
void check_open_list(int rows, int cols, int n, int choicew, int choicecols, int chosen, const ListLayout &want)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i)
        names.push_back("L" + std::to_string(i));
    names.back().resize(choicew - 1, '-');
    std::vector<const char *> list;
    for (const std::string &s : names)
        list.push_back(s.c_str());
    list.push_back(nullptr);

    int32_t v = 0;
    Page p;
    const int idx = p.add(itChoice, 2, 3, "Kind", &v, list.data());
    page_cursor w = on(p, idx);
    w.item_open = 1;
    w.limit_min = 0;
    w.limit_max = n;
    w.choicen = chosen;
    w.choicecols = choicecols;
    w.choicew = choicew;
    Screen s(rows, cols);
    // The page as it is with the list closed, to compare the surroundings with.
    std::vector<std::string> closed;
    w.item_open = 0;
    pass(w, rows, cols);
    for (int row = 0; row < rows; ++row)
        closed.push_back(vscreen::colours(row, 0, cols));
    w.item_open = 1;
    pass(w, rows, cols);

    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(names[i]);
        const int row = want.top + i % 10;
        const int col = want.left + (i / 10) * choicew;
        if (row >= rows || col >= cols)
            continue;
        const int len = static_cast<int>(names[i].size());
        EXPECT_EQ(vscreen::text(row, col, len), names[i].substr(0, cols - col));
        const char c = i == chosen ? '2' : '8';
        EXPECT_EQ(vscreen::colours(row, col, len + 1), std::string(len, c) + "8") << "the highlight covers the label only";
    }
    // Background: colour 8 (or 2 under the chosen label) inside; the page
    // around it as it was.
    for (int row = 0; row < rows; ++row) {
        const std::string got = vscreen::colours(row, 0, cols);
        for (int col = 0; col < cols; ++col) {
            const bool inside = row >= want.bg_top && row < want.bg_top + want.bg_rows && col >= want.bg_left &&
                                col < want.bg_left + want.bg_cols;
            if (inside) {
                EXPECT_TRUE(got[col] == '8' || got[col] == '2') << "(" << row << "," << col << ") " << got[col];
            } else {
                EXPECT_EQ(got[col], closed[row][col]) << "(" << row << "," << col << ")";
            }
        }
    }
    EXPECT_EQ(screen_cursor_visible, 0);
}

TEST(DrawList, ColumnsOfTenOnABackgroundOneCellLarger)
{
    struct Case {
        const char *name;
        int rows, cols, n, choicew, choicecols, chosen;
        ListLayout want;
    };
    const Case cases[] = {
        {"3 labels", 25, 80, 3, 6, 1, 1, {11, 37, 10, 36, 5, 8}},
        {"10 labels: one column", 25, 80, 10, 6, 1, 9, {7, 37, 6, 36, 12, 8}},
        {"11 labels: two columns", 25, 80, 11, 6, 2, 10, {7, 34, 6, 33, 12, 14}},
        {"25 labels of up to 11 characters", 25, 80, 25, 12, 3, 24, {7, 22, 6, 21, 12, 38}},
        {"wider than the screen", 12, 40, 25, 20, 3, 0, {1, 1, 0, 0, 12, 40}},
        {"taller than the screen", 6, 80, 10, 6, 1, 0, {1, 37, 0, 36, 6, 8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        check_open_list(c.rows, c.cols, c.n, c.choicew, c.choicecols, c.chosen, c.want);
    }
}

TEST(DrawList, StopsAtTheEndMarkerOfTheList)
{
    // limit_max past the list's end: nothing beyond the end marker is read.
    static const char *two[] = {"One", "Two", nullptr, "PAST", "PAST", "PAST"};
    int32_t v = 0;
    Page p;
    const int idx = p.add(itChoice, 2, 3, "Kind", &v, two);
    page_cursor w = on(p, idx);
    w.item_open = 1;
    w.limit_max = 5;
    w.choicecols = 1;
    w.choicew = 4;
    Screen s(25, 80);
    pass(w);
    // 5 rows of list from row 10, column 38.
    EXPECT_EQ(vscreen::text(10, 38, 4), "One ");
    EXPECT_EQ(vscreen::text(11, 38, 4), "Two ");
    for (int row = 12; row < 15; ++row) {
        EXPECT_EQ(vscreen::text(row, 38, 4), "    ") << "row " << row;
        EXPECT_EQ(vscreen::colours(row, 38, 4), "8888") << "row " << row;
    }
}

// ---- windows smaller than a page ----

// A page laid out for 80 x 25: values in three columns, the last row of links.
struct wide_page {
    int32_t v[4] = {500, 6, 1481, 7};
    Page p{"Basic stats for Wizard"};
    int health, strength, field, links_first, links_last;
    wide_page()
    {
        health = p.add(itNumeric, 0, 2, "Health          ", &v[0]);
        strength = p.add(itNumeric, 0, 3, "Strength        ", &v[1]);
        field = p.add(itNumeric, 46, 2, "Field Of View      ", &v[2]);
        p.add(itNumeric, 0, 16, "Flying          ", &v[3]);
        links_first = p.add(itSubmenu, 0, 23, "Daily life");
        links_last = p.add(itSubmenu, 52, 23, "Annoyance levels");
    }
};

// Row r of the screen as drawn at 80 x 25 with the same current item, seen
// through a view that starts at page row top and column left.
std::vector<std::string> page_rows_80x25(page_cursor w)
{
    std::vector<std::string> rows;
    Screen s(25, 80);
    the_view = menu_view{};
    pass(w);
    for (int r = 0; r < 25; ++r)
        rows.push_back(vscreen::text(r, 0, 80));
    return rows;
}

TEST(DrawScroll, AWindowOfAPageOrMoreDrawsItWhole)
{
    wide_page page;
    for (int current : {page.health, page.field, page.links_last}) {
        const std::vector<std::string> whole = page_rows_80x25(on(page.p, current));
        for (auto [rows, cols] : {std::pair{25, 80}, {30, 100}, {25, 120}, {40, 80}}) {
            SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows) + ", item " + std::to_string(current));
            Screen s(rows, cols);
            page_cursor w = on(page.p, current);
            pass(w, static_cast<unsigned>(rows), static_cast<unsigned>(cols));
            EXPECT_EQ(the_view.row, 0);
            EXPECT_EQ(the_view.col, 0);
            for (int r = 1; r < 25; ++r)
                EXPECT_EQ(vscreen::text(r, 0, 80), whole[r]) << "row " << r;
        }
    }
}

TEST(DrawScroll, ASmallWindowMovesOnlyAsFarAsTheCurrentItemNeeds)
{
    wide_page page;
    const std::vector<std::string> whole = page_rows_80x25(on(page.p, page.links_last));
    Screen s(20, 60);
    page_cursor w = on(page.p, page.links_last);
    struct step {
        const char *name;
        int item;
        int view_row, view_col; // page row and column at the window's row 1 and column 0
    };
    const step steps[] = {
        // "Annoyance levels " ends in column 68 of row 23: the view shows it at the bottom right.
        {"End: the last link", page.links_last, 4, 9},
        {"the first link: only the columns move", page.links_first, 4, 0},
        {"Strength, above the view: it moves down to row 3", page.strength, 2, 0},
        {"Health: one more row", page.health, 1, 0},
        {"Field Of View: the value ends in column 69", page.field, 1, 10},
        {"Flying: back to the left edge, row 16 is in view", 3, 1, 0},
        {"Strength: in view, nothing moves", page.strength, 1, 0},
    };
    for (const step &st : steps) {
        SCOPED_TRACE(st.name);
        w.item = st.item;
        pass(w, 20, 60);
        EXPECT_EQ(the_view.row, st.view_row);
        EXPECT_EQ(the_view.col, st.view_col);
        // The title stays; every other row is the page's, seen through the view.
        EXPECT_EQ(vscreen::text(0, 18, 24), " Basic stats for Wizard ");
        for (int r = 1; r < 20; ++r) {
            std::string want = r + st.view_row < 25 ? whole[r + st.view_row].substr(st.view_col, 60) : "";
            want.resize(60, ' ');
            // Every item of this page starts left of the right edge: one
            // that goes on past it ends with the mark there.
            const std::string page_row = r + st.view_row < 25 ? whole[r + st.view_row] : "";
            if (page_row.size() > static_cast<size_t>(st.view_col + 60) &&
                page_row.find_first_not_of(' ', static_cast<size_t>(st.view_col + 60)) != std::string::npos)
                want[59] = CUT_MARK;
            EXPECT_EQ(vscreen::text(r, 0, 60), want) << "row " << r;
        }
        const menu_item *it = page.p.m.items[st.item];
        const int row = it->y - the_view.row;
        ASSERT_GE(row, 1);
        ASSERT_LT(row, 20);
        EXPECT_NE(vscreen::colours(row, 0, 60).find('2'), std::string::npos) << "the highlight is in view";
    }
    // Another page starts with its view at the top left.
    wide_page other;
    w.page = &other.p.m;
    w.item = other.health;
    pass(w, 20, 60);
    EXPECT_EQ(the_view.row, 0);
    EXPECT_EQ(the_view.col, 0);
}

TEST(DrawScroll, TheTypingCursorAndItsTextStayInView)
{
    int32_t v = 0;
    Page p;
    const int idx = p.add(itNumeric, 46, 22, "Field Of View      ", &v);
    page_cursor w = on(p, idx);
    w.item_open = 1;
    strcpy(w.edit_value, "-2147483648");
    Screen s(20, 60);
    pass(w, 20, 60);
    // Text from column 66 to 76, the cursor in 77: the view starts at 18.
    EXPECT_EQ(the_view.col, 18);
    EXPECT_EQ(the_view.row, 3);
    EXPECT_EQ(vscreen::text(19, 48, 11), "-2147483648");
    EXPECT_EQ(vscreen::colours(19, 48, 11), std::string(11, '2'));
    EXPECT_EQ(SLsmg_get_row(), 19);
    EXPECT_EQ(SLsmg_get_column(), 59);
    EXPECT_EQ(screen_cursor_visible, 1);
}

TEST(DrawScroll, AnItemWiderThanTheWindowKeepsItsValueOrItsLinkLabelInView)
{
    // "Field Of View       " is 20 columns before its value, a window of 12
    // to 30 narrower than label, value and typing cursor together.
    int32_t v = 1481;
    Page p;
    const int value = p.add(itNumeric, 46, 22, "Field Of View      ", &v);
    const int link = p.add(itSubmenu, 40, 23, "A link with a label longer than the window");
    const struct {
        const char *name;
        int cols;
        int item;
        const char *typed; // null: not typing
        std::string shown; // highlighted on the item's row, ending at the window's edge or before the cursor
    } cases[] = {
        {"typing, 30 columns", 30, value, "-2147483648", "-2147483648"},
        {"typing, 12 columns: the text and the cursor only", 12, value, "-2147483648", "-2147483648"},
        {"a value shown, 20 columns", 20, value, nullptr, "1481"},
        {"a link: its label from its start, cut with a mark", 20, link, nullptr, "A link with a label>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        page_cursor w = on(p, c.item);
        w.item_open = c.typed != nullptr;
        strcpy(w.edit_value, c.typed ? c.typed : "");
        Screen s(10, c.cols);
        pass(w, 10, static_cast<unsigned>(c.cols));
        const int row = p.m.items[c.item]->y - the_view.row;
        ASSERT_GE(row, 1);
        ASSERT_LT(row, 10);
        const std::string colours = vscreen::colours(row, 0, c.cols);
        const size_t from = colours.find('2');
        ASSERT_NE(from, std::string::npos) << "no highlight in view: " << vscreen::text(row, 0, c.cols);
        const size_t to = colours.find_first_not_of('2', from);
        const size_t len = (to == std::string::npos ? colours.size() : to) - from;
        EXPECT_EQ(vscreen::text(row, static_cast<int>(from), static_cast<int>(len)), c.shown);
        if (c.typed) {
            // The cursor right after the text, in the window's last column.
            EXPECT_EQ(SLsmg_get_row(), row);
            EXPECT_EQ(SLsmg_get_column(), static_cast<int>(from + len));
            EXPECT_EQ(SLsmg_get_column(), c.cols - 1);
        }
    }
}

TEST(DrawScroll, CutValuesAreMarkedAndTheRowLabelStaysAtTheLeftEdge)
{
    // A table row: its label, then values of label "" every 12 columns
    // (each covers x .. x + 5: a space and five digits).
    int32_t v[5] = {12345, 12345, 12345, 12345, 12345};
    Page p;
    p.add(itLabel, 0, 3, "Swing sword");
    int cell[5];
    for (int k = 0; k < 5; ++k)
        cell[k] = p.add(itNumeric, 12 + 12 * k, 3, "", &v[k]);
    p.add(itLabel, 0, 5, std::string(50, 'h')); // a heading: text, not a value
    Screen s(10, 40);

    page_cursor w = on(p, cell[0]);
    pass(w, 10, 40);
    EXPECT_EQ(the_view.col, 0);
    // The value at 36 has two digits in view and the mark; the one at 48 none.
    EXPECT_EQ(vscreen::text(3, 36, 4), " 12" + std::string(1, CUT_MARK));
    EXPECT_EQ(vscreen::colours(3, 37, 3), "000");
    EXPECT_EQ(vscreen::text(5, 36, 4), "hhh" + std::string(1, CUT_MARK));
    // Only rows that go on past the edge.
    EXPECT_EQ(vscreen::text(4, 39, 1), " ");

    // The last value: the view moves right, the row's label stays at column 0.
    w.item = cell[4];
    pass(w, 10, 40);
    EXPECT_EQ(the_view.col, 26);
    EXPECT_EQ(vscreen::text(3, 0, 12), "Swing sword ");
    EXPECT_EQ(vscreen::text(3, 35, 5), "12345");
    EXPECT_EQ(vscreen::colours(3, 35, 5), "22222");
    EXPECT_EQ(vscreen::text(3, 22, 6), " 12345") << "the value at 48, right of the label";

    // Back left: nothing is pinned at the unscrolled edge.
    w.item = cell[0];
    pass(w, 10, 40);
    EXPECT_EQ(the_view.col, 0);
    EXPECT_EQ(vscreen::colours(3, 0, 11), std::string(11, '0'));

    // A value just right of where the pinned label would cover it: the view
    // keeps it clear of the label.
    w.item = cell[4];
    pass(w, 10, 40);
    w.item = cell[1];
    pass(w, 10, 40);
    EXPECT_EQ(the_view.col, 12);
    EXPECT_EQ(vscreen::text(3, 0, 12), "Swing sword ");
    EXPECT_EQ(vscreen::text(3, 13, 5), "12345");
}

TEST(Draw, ValuesThatDifferHaveAColourOfTheirOwn)
{
    int32_t v[3] = {1, 0, 7};
    Page p;
    const int a = p.add(itNumeric, 0, 2, "A", &v[0]);
    p.add(itYesNo, 0, 3, "B", &v[1]);
    p.add(itNumeric, 0, 4, "C", &v[2]);
    p.add(itSubmenu, 0, 5, "Link");
    Screen s(25, 80);
    page_cursor w = on(p, a);
    // Everything "differs": only values take the colour, the current one keeps the highlight.
    pass(w, 25, 80, [](const menu_item *) { return true; });
    EXPECT_EQ(vscreen::colours(2, 2, 1), "2");
    EXPECT_EQ(vscreen::colours(3, 2, 2), "aa");
    EXPECT_EQ(vscreen::colours(4, 2, 1), "a");
    EXPECT_EQ(vscreen::colours(3, 0, 2), "00") << "the label stays plain";
    EXPECT_EQ(vscreen::colours(5, 0, 5), "00000");
    // No predicate: as ever.
    pass(w);
    EXPECT_EQ(vscreen::colours(3, 2, 2), "00");
    EXPECT_EQ(vscreen::colours(4, 2, 1), "0");
}

TEST(DrawScroll, AnOpenListLargerThanTheWindowKeepsItsHighlightedLabelInView)
{
    std::vector<std::string> names;
    for (int i = 0; i < 25; ++i)
        names.push_back("Label " + std::to_string(i) + std::string(12, '.'));
    std::vector<const char *> list;
    for (const std::string &n : names)
        list.push_back(n.c_str());
    list.push_back(nullptr);
    struct list_case {
        const char *name;
        int rows, cols, chosen;
        int row, col; // where the chosen label is drawn
    };
    // choicew 20, three columns: 60 columns and 10 rows of labels.
    const list_case cases[] = {
        {"fits: centred as ever", 25, 80, 24, 11, 50},
        {"too wide, first column: one cell in", 12, 40, 3, 4, 1},
        {"too wide, last column: moved left", 12, 40, 24, 5, 20},
        {"too tall, last row: moved up", 6, 80, 9, 5, 10},
        {"too tall and too wide", 6, 40, 19, 5, 20},
    };
    for (const list_case &c : cases) {
        SCOPED_TRACE(c.name);
        int32_t v = 0;
        Page p;
        const int idx = p.add(itChoice, 2, 3, "Kind", &v, list.data());
        page_cursor w = on(p, idx);
        w.item_open = 1;
        w.limit_max = 25;
        w.choicew = 20;
        w.choicecols = 3;
        w.choicen = c.chosen;
        Screen s(c.rows, c.cols);
        pass(w, static_cast<unsigned>(c.rows), static_cast<unsigned>(c.cols));
        const std::string &label = names[static_cast<size_t>(c.chosen)];
        EXPECT_EQ(vscreen::text(c.row, c.col, static_cast<int>(label.size())), label);
        EXPECT_EQ(vscreen::colours(c.row, c.col, static_cast<int>(label.size())), std::string(label.size(), '2'));
    }
}

// ---- cost of a redraw ----

TEST(DrawCost, AMoveSendsOnlyTheDifference)
{
    // A page of a title and 40 items, redrawn whole before every refresh as
    // the main loop does.
    std::vector<int32_t> values(40);
    Page p("Creature variables");
    for (int i = 0; i < 40; ++i) {
        values[i] = 100 + i;
        p.add(itNumeric, i < 20 ? 2 : 42, 2 + i % 20, "Value " + std::to_string(i), &values[i]);
    }
    Screen s(25, 80);
    page_cursor w = on(p, 0);
    const auto refresh_cost = [&] {
        const unsigned long before = SLtt_Num_Chars_Output;
        pass(w);
        screen_refresh();
        return SLtt_Num_Chars_Output - before;
    };
    refresh_cost(); // the first frame sends everything
    EXPECT_EQ(refresh_cost(), 0u) << "identical redraw";
    w.item = 1;
    EXPECT_LE(refresh_cost(), 64u) << "highlight moved down";
    w.item = 21;
    EXPECT_LE(refresh_cost(), 64u) << "highlight moved right";
    values[21] = 12345;
    EXPECT_LE(refresh_cost(), 64u) << "current value changed";
}

} // namespace
