// The edit history over the engine's own commits: every change that
// menu_set_value makes is recorded through menu_changed, in order, and
// undo and redo walk it back and forth.
#include <gtest/gtest.h>

#include <vector>

#include "history.h"
#include "menu_test_util.h"
#include "menu.h"

using menu_test::press;

namespace {

const char *const KINDS[] = {"None", "Melee", "Ranged", nullptr};

// A page of a number, a flag and a choice; the engine commits into the
// three slots and every change lands in the history.
class History : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = menu_new_page(test_tree(), "Edits");
        number = add(menu_new_item(test_tree(), 0, 2, "Health", itNumeric, menu_value_slot(&slots[0]), nullptr));
        flag = add(menu_new_item(test_tree(), 0, 3, "Flying", itYesNo, menu_value_slot(&slots[1]), nullptr));
        choice = add(menu_new_item(test_tree(), 0, 4, "Attack", itChoice, menu_value_slot(&slots[2]), KINDS));
        w.page = page;
        w.item = page->first;
        recording = this;
        test_tree().hooks.changed = [](void *, menu_item *it, int32_t before, int32_t after) {
            history_record(recording->h, {recording->page, it, before, after});
        };
    }
    void TearDown() override { test_tree().hooks.changed = nullptr; }

    menu_item *add(menu_item *it)
    {
        menu_add_item(page, it);
        return it;
    }
    void on(menu_item *it) { w.item = it->num; }
    std::vector<int32_t> values() const { return {slots[0], slots[1], slots[2]}; }

    static History *recording;
    int32_t slots[3] = {12, 2, 1};
    menu_page *page = nullptr;
    menu_item *number = nullptr, *flag = nullptr, *choice = nullptr;
    page_cursor w{};
    edit_history h;
};
History *History::recording = nullptr;

TEST_F(History, UndoWalksBackToTheLoadedValuesAndRedoForward)
{
    on(number);
    press(w, "<Enter><Del><Del>7<Enter>");
    on(flag);
    press(w, "<Enter>"); // 2 shows Yes: it becomes 0
    on(choice);
    press(w, "<Enter><Down><Down><Enter>");
    ASSERT_EQ(values(), (std::vector<int32_t>{7, 0, 2}));
    ASSERT_EQ(h.done.size(), 3u);

    struct step {
        menu_item *item;
        std::vector<int32_t> after;
    };
    const step undos[] = {{choice, {7, 0, 1}}, {flag, {7, 2, 1}}, {number, {12, 2, 1}}};
    for (const step &s : undos) {
        edit_record r{};
        ASSERT_TRUE(history_undo(h, r));
        EXPECT_EQ(r.item, s.item);
        EXPECT_EQ(r.page, page);
        EXPECT_EQ(values(), s.after);
    }
    edit_record none{};
    EXPECT_FALSE(history_undo(h, none)) << "nothing is left to undo at the loaded values";
    EXPECT_EQ(values(), (std::vector<int32_t>{12, 2, 1}));

    const step redos[] = {{number, {7, 2, 1}}, {flag, {7, 0, 1}}, {choice, {7, 0, 2}}};
    for (const step &s : redos) {
        edit_record r{};
        ASSERT_TRUE(history_redo(h, r));
        EXPECT_EQ(r.item, s.item);
        EXPECT_EQ(values(), s.after);
    }
    EXPECT_FALSE(history_redo(h, none));
}

TEST_F(History, ANewEditAfterAnUndoClearsWhatCouldBeRedone)
{
    on(number);
    press(w, "<Enter>5<Enter>"); // 125
    press(w, "<Enter>0<Enter>"); // 1250
    edit_record r{};
    ASSERT_TRUE(history_undo(h, r));
    ASSERT_EQ(slots[0], 125);
    on(flag);
    press(w, "<Enter>");
    EXPECT_FALSE(history_redo(h, r));
    EXPECT_EQ(slots[0], 125);
    // Both remaining edits are still undone in order.
    ASSERT_TRUE(history_undo(h, r));
    EXPECT_EQ(r.item, flag);
    ASSERT_TRUE(history_undo(h, r));
    EXPECT_EQ(r.item, number);
    EXPECT_EQ(values(), (std::vector<int32_t>{12, 2, 1}));
}

TEST_F(History, CommitsThatChangeNothingAreNotRecorded)
{
    struct no_change {
        const char *name;
        menu_item **item;
        const char *keys;
    };
    const no_change cases[] = {
        {"the number committed as it was", &number, "<Enter><Enter>"},
        {"the number retyped", &number, "<Enter><Del>2<Enter>"},
        {"the number erased, then Enter", &number, "<Enter><Del><Del><Enter>"},
        {"typing dropped with Esc", &number, "<Enter>99<Esc>"},
        {"the list closed with Esc", &choice, "<Enter><Down><Esc>"},
        {"the label it already holds", &choice, "<Enter><Down><Enter>"},
    };
    for (const no_change &c : cases) {
        SCOPED_TRACE(c.name);
        on(*c.item);
        press(w, c.keys);
        EXPECT_TRUE(h.done.empty());
        EXPECT_EQ(values(), (std::vector<int32_t>{12, 2, 1}));
    }
    // A flag holding 2 already shows Yes.
    EXPECT_FALSE(menu_set_value(flag, 1));
    EXPECT_TRUE(h.done.empty());
}

TEST_F(History, UndoPutsBackTheExactNumberAFlagHeld)
{
    on(flag);
    press(w, "<Enter><Enter>"); // 2 -> 0 -> 1
    ASSERT_EQ(slots[1], 1);
    edit_record r{};
    ASSERT_TRUE(history_undo(h, r));
    EXPECT_EQ(slots[1], 0);
    ASSERT_TRUE(history_undo(h, r));
    EXPECT_EQ(slots[1], 2) << "the file's 2, not a 1 that merely shows Yes";
    EXPECT_EQ(r.before, 2);
    EXPECT_EQ(r.after, 0);
}

} // namespace
