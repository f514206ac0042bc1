// Key handling: cursor moves, page changes, number typing and choice lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "menu_test_util.h"
#include "menu.h"

using menu_test::page_of;
using menu_test::press;

namespace {

struct one_item_page {
    int32_t value;
    page_cursor m{};

    // A page holding one item of the given type over `value`, browsing it.
    one_item_page(int type, int32_t start, void *param = nullptr) : value(start)
    {
        menu_page *page = menu_new_page(test_tree(), "Edit");
        menu_add_item(page, menu_new_item(test_tree(), 10, 4, "Health", type, menu_value_slot(&value), param));
        m.page = page;
        m.item = page->first;
        test_tree().beeps = 0;
    }
    menu_item *item() { return m.page->items[0]; }
};

TEST(NumberTyping, KeysEditTheTextAndEnterStoresIt)
{
    struct {
        const char *name;
        int32_t start;
        int32_t min, max;
        const char *keys;
        bool open;
        const char *text;  // checked while the edit is open
        int32_t stored;
        unsigned beeps;
        int16_t result;  // of the last key
    } const cases[] = {
        {"Enter starts from the current value's text", 12, INT32_MIN, INT32_MAX, "<Enter>", true, "12", 12, 0, 1},
        {"a digit is appended", 12, INT32_MIN, INT32_MAX, "<Enter>3", true, "123", 12, 0, 1},
        {"two DELs, a 7 and Enter store 17", 12, INT32_MIN, INT32_MAX, "<Enter>3<Del><Del>7<Enter>", false, "", 17, 0, 1},
        {"the Delete key erases like DEL", 12, INT32_MIN, INT32_MAX, "<Enter><Delete>5", true, "15", 12, 0, 1},
        {"DEL on an empty text does nothing", 3, INT32_MIN, INT32_MAX, "<Enter><Del><Del>", true, "", 3, 0, 1},
        {"a minus alone stores 0", 12, INT32_MIN, INT32_MAX, "<Enter><Del><Del>-<Enter>", false, "", 0, 0, 1},
        {"a minus on an empty text starts a negative number", 5, INT32_MIN, INT32_MAX, "<Enter><Del>-42<Enter>", false, "", -42, 0, 1},
        {"a minus after a digit is ignored quietly", 12, INT32_MIN, INT32_MAX, "<Enter>-", true, "12", 12, 0, 1},
        {"a minus is ignored when the minimum is not negative", 5, 0, 100, "<Enter><Del>-", true, "", 5, 0, 1},
        {"a second minus is ignored", 5, INT32_MIN, INT32_MAX, "<Enter><Del>--", true, "-", 5, 0, 1},
        {"erasing everything and Enter keep the value", 12, INT32_MIN, INT32_MAX, "<Enter><Del><Del><Enter>", false, "", 12, 0, 1},
        {"Esc keeps the value", 12, INT32_MIN, INT32_MAX, "<Enter>99<Esc>", false, "", 12, 0, 1},
        {"the twelfth character is refused", 0, INT32_MIN, INT32_MAX, "<Enter><Del>-12345678901", true, "-1234567890", 0, 1, 1},
        {"the twelfth character is refused even for a small value", 0, INT32_MIN, INT32_MAX, "<Enter><Del>000000000005", true, "00000000000", 0, 1, 1},
        {"eleven characters of a small value are stored", 0, INT32_MIN, INT32_MAX, "<Enter><Del>00000000042<Enter>", false, "", 42, 0, 1},
        {"a digit past the largest integer is refused", 0, INT32_MIN, INT32_MAX, "<Enter><Del>2147483648", true, "214748364", 0, 1, 1},
        {"ten nines are refused at the tenth", 0, INT32_MIN, INT32_MAX, "<Enter><Del>9999999999", true, "999999999", 0, 1, 1},
        {"the largest integer is stored", 0, INT32_MIN, INT32_MAX, "<Enter><Del>2147483647<Enter>", false, "", INT32_MAX, 0, 1},
        {"a digit past the smallest integer is refused", 0, INT32_MIN, INT32_MAX, "<Enter><Del>-2147483649", true, "-214748364", 0, 1, 1},
        {"the smallest integer is stored", 0, INT32_MIN, INT32_MAX, "<Enter><Del>-2147483648<Enter>", false, "", INT32_MIN, 0, 1},
        {"an untouched smallest integer is stored again", INT32_MIN, INT32_MIN, INT32_MAX, "<Enter><Enter>", false, "", INT32_MIN, 0, 1},
        {"typing goes on after a refused digit", 0, INT32_MIN, INT32_MAX, "<Enter><Del>21474836497<Enter>", false, "", INT32_MAX, 1, 1},
        {"a narrowed maximum refuses the digit that passes it", 0, 0, 100, "<Enter><Del>101", true, "10", 0, 1, 1},
        {"the maximum itself is accepted", 0, 0, 100, "<Enter><Del>100<Enter>", false, "", 100, 0, 1},
        {"a text already past the maximum takes no digit", 200, 0, 100, "<Enter>5", true, "200", 200, 1, 1},
        {"a number below a negative minimum is stored as typed", 0, -10, 10, "<Enter><Del>-50<Enter>", false, "", -50, 0, 1},
        {"an unknown key is not used and the edit stays open", 12, INT32_MIN, INT32_MAX, "<Enter>x", true, "12", 12, 0, 0},
        {"a cursor key is not used while typing", 12, INT32_MIN, INT32_MAX, "<Enter><Up>", true, "12", 12, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        one_item_page p(itNumeric, c.start);
        menu_item_limits(p.item(), c.min, c.max);
        const int16_t result = press(p.m, c.keys);
        EXPECT_EQ(p.m.item_open, c.open ? 1 : 0);
        if (c.open) {
            EXPECT_STREQ(p.m.edit_value, c.text);
        }
        EXPECT_EQ(p.value, c.stored);
        EXPECT_EQ(test_tree().beeps, c.beeps);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(p.m.item, 0);
    }
}

TEST(NumberTyping, EnterCopiesTheItemLimits)
{
    one_item_page p(itNumeric, 7);
    menu_item_limits(p.item(), -3, 40);
    press(p.m, "<Enter>");
    EXPECT_EQ(p.m.limit_min, -3);
    EXPECT_EQ(p.m.limit_max, 40);
}

TEST(YesNoFlags, EnterSwitchesAnyYesToNoAndNoToYes)
{
    struct {
        const char *name;
        int32_t start;
        int32_t after;
    } const cases[] = {
        {"No becomes Yes", 0, 1},
        {"Yes becomes No", 1, 0},
        {"a flag of 2 is Yes and becomes No", 2, 0},
        {"a flag of -1 is Yes and becomes No", -1, 0},
        {"the smallest integer becomes No", INT32_MIN, 0},
        {"the largest integer becomes No", INT32_MAX, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        one_item_page p(itYesNo, c.start);
        EXPECT_EQ(press(p.m, "<Enter>"), 1);
        EXPECT_EQ(p.value, c.after);
        EXPECT_EQ(p.m.item_open, 0);
        EXPECT_EQ(test_tree().beeps, 0u);
        press(p.m, "<Enter>");
        EXPECT_EQ(p.value, c.after == 0 ? 1 : 0) << "a second Enter switches back";
    }
}

// An item whose number the file does not hold cannot be opened or changed:
// no save could write it.
TEST(MissingValues, EnterBeepsAndChangesNothing)
{
    static const char *const list[] = {"None", "Melee", "Ranged", nullptr};
    struct {
        const char *name;
        int type;
        void *param;
    } const cases[] = {
        {"number", itNumeric, nullptr},
        {"yes/no flag", itYesNo, nullptr},
        {"choice", itChoice, const_cast<char **>(list)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        one_item_page p(c.type, 0, c.param);
        p.item()->missing = true;
        EXPECT_EQ(press(p.m, "<Enter>"), 1);
        EXPECT_EQ(p.m.item_open, 0);
        EXPECT_EQ(p.value, 0);
        EXPECT_EQ(test_tree().beeps, 1u);
        press(p.m, "7<Enter>");
        EXPECT_EQ(p.value, 0);
        EXPECT_EQ(p.m.item_open, 0);
    }
}

// A label list of n generated labels after `leading` null entries.
struct label_list {
    std::vector<std::string> texts;
    std::vector<const char *> entries;
    label_list(int n, int leading = 0) : entries(leading, nullptr)
    {
        for (int i = 0; i < n; ++i)
            texts.push_back("Label " + std::to_string(i));
        for (const std::string &t : texts)
            entries.push_back(t.c_str());
        entries.push_back(nullptr);
    }
    explicit label_list(std::vector<const char *> given) : entries(std::move(given)) {}
    // entries point into texts, so a copy would dangle.
    label_list(const label_list &) = delete;
    label_list &operator=(const label_list &) = delete;
    void *param() { return entries.data(); }
};

TEST(ChoiceLists, EnterOpensTheListAtItsFirstLabel)
{
    struct {
        const char *name;
        label_list list;
        int32_t value;
        int limit_min, limit_max, choicew, choicecols;
    } cases[] = {
        {"the fifth label is current, the first is highlighted",
         label_list({"Red", "Green", "Blue", "Cyan", "Magenta", nullptr}), 4, 0, 5, 8, 1},
        {"leading nulls are skipped",
         label_list({nullptr, nullptr, "Low", "Mid", "High", nullptr}), 3, 2, 5, 5, 1},
        {"ten labels fill one column", label_list(10), 0, 0, 10, 8, 1},
        {"the eleventh label opens a second column", label_list(11), 0, 0, 11, 9, 2},
        {"twenty-five labels take three columns", label_list(25, 1), 1, 1, 26, 9, 3},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        one_item_page p(itChoice, c.value, c.list.param());
        p.m.choicen = 7;
        EXPECT_EQ(press(p.m, "<Enter>"), 1);
        EXPECT_EQ(p.m.item_open, 1);
        EXPECT_EQ(p.m.choicen, 0);
        EXPECT_EQ(p.m.limit_min, c.limit_min);
        EXPECT_EQ(p.m.limit_max, c.limit_max);
        EXPECT_EQ(p.m.choicew, c.choicew);
        EXPECT_EQ(p.m.choicecols, c.choicecols);
        EXPECT_EQ(p.value, c.value);
        EXPECT_EQ(test_tree().beeps, 0u);
    }
}

TEST(ChoiceLists, ArrowsAndPagesMoveTheHighlight)
{
    struct {
        const char *name;
        int labels;
        int from;
        const char *key;
        int to;
    } const cases[] = {
        {"right wraps round the whole list", 25, 17, "<Right>", 2},
        {"right moves one column", 25, 3, "<Right>", 13},
        {"left wraps round the whole list", 25, 3, "<Left>", 18},
        {"left moves one column", 25, 13, "<Left>", 3},
        {"right past a short list wraps to the start", 5, 3, "<Right>", 0},
        {"right from the start of a short list", 5, 0, "<Right>", 0},
        {"left past a short list wraps to the end", 5, 3, "<Left>", 4},
        {"left from the start of a short list", 5, 0, "<Left>", 4},
        {"left and right on one label stay there", 1, 0, "<Left><Right>", 0},
        {"up from the first label wraps to the last", 25, 0, "<Up>", 24},
        {"up moves one label", 25, 5, "<Up>", 4},
        {"down from the last label wraps to the first", 25, 24, "<Down>", 0},
        {"down moves one label", 25, 5, "<Down>", 6},
        {"up and down on one label stay there", 1, 0, "<Up><Down>", 0},
        {"page up stops at the first label", 25, 5, "<PgUp>", 0},
        {"page up moves ten labels", 25, 15, "<PgUp>", 5},
        {"page down stops at the last label", 25, 20, "<PgDn>", 24},
        {"page down moves ten labels", 25, 3, "<PgDn>", 13},
        {"home goes to the first label", 25, 7, "<Home>", 0},
        {"end goes to the last label", 25, 7, "<End>", 24},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        label_list list(c.labels);
        one_item_page p(itChoice, 0, list.param());
        press(p.m, "<Enter>");
        p.m.choicen = c.from;
        EXPECT_EQ(press(p.m, c.key), 1);
        EXPECT_EQ(p.m.choicen, c.to);
        EXPECT_EQ(p.m.item_open, 1);
        EXPECT_EQ(p.value, 0);
    }
}

TEST(ChoiceLists, EnterCommitsAndEscapeKeysDiscard)
{
    struct {
        const char *name;
        std::vector<const char *> list;
        int32_t start;
        const char *keys;
        bool open;
        int32_t stored;
        unsigned beeps;
        int16_t result;
    } const cases[] = {
        {"Enter stores the first label whatever the value", {"A", "B", "C", "D", "E", nullptr}, 4, "<Enter><Enter>", false, 0, 0, 1},
        {"Enter stores the highlighted label", {"A", "B", "C", nullptr}, 0, "<Enter><Down><Down><Enter>", false, 2, 0, 1},
        {"leading nulls count in the stored index", {nullptr, nullptr, "Low", "Mid", "High", nullptr}, 2, "<Enter><Down><Enter>", false, 3, 0, 1},
        {"Esc discards", {"A", "B", "C", "D", "E", nullptr}, 4, "<Enter><Down><Esc>", false, 4, 0, 1},
        {"DEL discards", {"A", "B", "C", "D", "E", nullptr}, 4, "<Enter><Down><Del>", false, 4, 0, 1},
        {"Delete discards", {"A", "B", "C", "D", "E", nullptr}, 4, "<Enter><Down><Delete>", false, 4, 0, 1},
        {"an unknown key is not used and the list stays open", {"A", "B", nullptr}, 1, "<Enter><Down>x", true, 1, 0, 0},
        {"no labels before the end marker: nothing opens",
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, 3, "<Enter>", false, 3, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        label_list list(c.list);
        one_item_page p(itChoice, c.start, list.param());
        EXPECT_EQ(press(p.m, c.keys), c.result);
        EXPECT_EQ(p.m.item_open, c.open ? 1 : 0);
        EXPECT_EQ(p.value, c.stored);
        EXPECT_EQ(test_tree().beeps, c.beeps);
    }
}

TEST(ChoiceLists, AnItemWithoutListDoesNotOpen)
{
    one_item_page p(itChoice, 2, nullptr);
    EXPECT_EQ(press(p.m, "<Enter>"), 1);
    EXPECT_EQ(p.m.item_open, 0);
    EXPECT_EQ(p.value, 2);
    EXPECT_EQ(test_tree().beeps, 1u);
}

// Four items on two rows and two columns behind a label:
//   1 (2,2)  3 (20,2)
//   2 (2,3)  4 (20,3)
// Down ring 1 2 3 4, Right ring 1 3 2 4.
TEST(CursorMoves, KeysFollowTheRings)
{
    menu_page *page = page_of({{itLabel, 0, 1}, {itNumeric, 2, 2}, {itNumeric, 2, 3},
                         {itNumeric, 20, 2}, {itNumeric, 20, 3}});
    struct {
        const char *name;
        int from;
        const char *key;
        int to;
        int16_t result;
    } const cases[] = {
        {"down follows the column", 1, "<Down>", 2, 1},
        {"down from a column's foot goes to the next column", 2, "<Down>", 3, 1},
        {"up from the top wraps to the end of the ring", 1, "<Up>", 4, 1},
        {"right follows the row", 1, "<Right>", 3, 1},
        {"right from a row's end goes to the next row", 3, "<Right>", 2, 1},
        {"left from the first wraps to the last", 1, "<Left>", 4, 1},
        {"page down is six steps: two places on a ring of four", 1, "<PgDn>", 3, 1},
        {"page down from the second item", 2, "<PgDn>", 4, 1},
        {"page up is six steps back", 1, "<PgUp>", 3, 1},
        {"page up from the fourth item", 4, "<PgUp>", 2, 1},
        {"home goes to the page's first", 4, "<Home>", 1, 1},
        {"end goes to the page's last", 1, "<End>", 4, 1},
        {"a letter is not used", 2, "x", 2, 0},
        {"a digit is not used while browsing", 2, "5", 2, 0},
        {"a minus is not used while browsing", 2, "-", 2, 0},
        {"tab is not used", 2, "<Tab>", 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        page_cursor m{};
        m.page = page;
        m.item = c.from;
        test_tree().beeps = 0;
        EXPECT_EQ(press(m, c.key), c.result);
        EXPECT_EQ(m.item, c.to);
        EXPECT_EQ(m.page, page);
        EXPECT_EQ(m.item_open, 0);
        EXPECT_EQ(test_tree().beeps, 0u);
    }
}

// Root: 0 a link without target, 1 a link to a page of labels only, 2 a
// link to a page of two numbers, 3 a special item.
struct page_tree {
    menu_page *root, *numbers, *labels;
    page_tree()
    {
        root = menu_new_page(test_tree(), "Root");
        numbers = page_of({{itNumeric, 5, 5}, {itNumeric, 5, 6}}, "Numbers");
        numbers->back = root;
        labels = page_of({{itLabel, 3, 3}, {itLabel, 3, 4}}, "Labels");
        labels->back = root;
        menu_page *targets[] = {nullptr, labels, numbers};
        for (int i = 0; i < 3; ++i)
            menu_add_item(root, menu_new_item(test_tree(), 2, 2 + i, "", itSubmenu, menu_value_slot(nullptr), targets[i]));
        menu_add_item(root, menu_new_item(test_tree(), 2, 5, "", itSpecial, menu_value_num(9), nullptr));
    }
    menu_page *named(char c) { return c == 'R' ? root : c == 'N' ? numbers : labels; }
};

TEST(PageChanges, EnterAndEscapeKeysMoveThroughTheTree)
{
    page_tree tree;
    struct {
        const char *name;
        int from;  // item of the root page
        const char *keys;
        char page;  // R root, N numbers, L labels
        int item;
        unsigned beeps;
        int16_t result;
    } const cases[] = {
        {"Esc on the root is used and changes nothing", 2, "<Esc>", 'R', 2, 0, 1},
        {"DEL on the root changes nothing", 1, "<Del>", 'R', 1, 0, 1},
        {"Enter on a link shows the target at its first item", 2, "<Enter>", 'N', 0, 0, 1},
        {"Esc lands on the parent's first, not on the link", 2, "<Enter><Down><Esc>", 'R', 0, 0, 1},
        {"DEL goes back like Esc", 2, "<Enter><Del>", 'R', 0, 0, 1},
        {"Delete goes back like Esc", 2, "<Enter><Delete>", 'R', 0, 0, 1},
        {"a link without target does nothing", 0, "<Enter>", 'R', 0, 0, 1},
        {"a page without selectable items has no current item", 1, "<Enter>", 'L', -1, 0, 1},
        {"the next key there goes back to the parent's first with a bell", 1, "<Enter><Down>", 'R', 0, 1, 1},
        {"Enter on a special item is used and stays put", 3, "<Enter>", 'R', 3, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        page_cursor m{};
        m.page = tree.root;
        m.item = c.from;
        test_tree().beeps = 0;
        EXPECT_EQ(press(m, c.keys), c.result);
        EXPECT_EQ(m.page, tree.named(c.page));
        EXPECT_EQ(m.item, c.item);
        EXPECT_EQ(m.item_open, 0);
        EXPECT_EQ(test_tree().beeps, c.beeps);
    }
}

TEST(PageChanges, AnOutOfRangeItemSendsTheUserBack)
{
    page_tree tree;
    struct {
        const char *name;
        bool with_parent;
        int item;
        int16_t item_open;
    } const cases[] = {
        {"no current item", true, -1, 0},
        {"an index past the items", true, 2, 0},
        {"an open edit is closed", true, -1, 1},
        {"without a parent the page stays", false, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tree.labels->back = c.with_parent ? tree.root : nullptr;
        page_cursor m{};
        m.page = tree.labels;
        m.item = c.item;
        m.item_open = c.item_open;
        test_tree().beeps = 0;
        EXPECT_EQ(press(m, "<Enter>"), 1);
        EXPECT_EQ(m.page, c.with_parent ? tree.root : tree.labels);
        EXPECT_EQ(m.item, c.with_parent ? tree.root->first : c.item);
        EXPECT_EQ(m.item_open, 0);
        EXPECT_EQ(test_tree().beeps, 1u);
    }
}

TEST(PageChanges, MissingStateIsNotUsed)
{
    EXPECT_EQ(menu_key(nullptr, 13), 0);
    page_cursor m{};
    EXPECT_EQ(menu_key(&m, 13), 0);
}

TEST(PageChanges, AnOpenFlagOnAnItemWithoutEditIsDropped)
{
    one_item_page p(itYesNo, 0);
    p.m.item_open = 1;
    EXPECT_EQ(press(p.m, "<Enter>"), 0);
    EXPECT_EQ(p.m.item_open, 0);
    EXPECT_EQ(p.value, 0);
}

}  // namespace
