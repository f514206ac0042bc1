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

// The slot holds the index of its label, so 1 is Melee and 2 is Ranged; the null pointer ends the
// list.
const char *const KINDS[] = {"None", "Melee", "Ranged", nullptr};

// A page of a number, a flag and a choice; the engine commits into the
// three slots and every change lands in the history.
class History : public ::testing::Test {
protected:
    // Builds the page anew for each test and ties each item to its slot by address, so a commit by
    // the engine shows in slots at once. The hook is set last, when the page and its items are
    // there to be recorded.
    void SetUp() override
    {
        page = menu_new_page(test_tree(), "Edits");
        number = add(menu_new_item(test_tree(), 0, 2, "Health", itNumeric, menu_value_slot(&slots[0]), nullptr));
        flag = add(menu_new_item(test_tree(), 0, 3, "Flying", itYesNo, menu_value_slot(&slots[1]), nullptr));
        choice = add(menu_new_item(test_tree(), 0, 4, "Attack", itChoice, menu_value_slot(&slots[2]), KINDS));
        w.page = page;
        w.item = page->first;
        // The hook's lambda captures nothing, so it finds the running test through this static
        // pointer.
        recording = this;
        test_tree().hooks.changed = [](void *, menu_item *it, int32_t before, int32_t after) {
            history_record(recording->h, {recording->page, it, before, after});
        };
    }
    // The tree is shared between tests while the fixture is not: without this, a later change
    // would record into a destroyed history.
    void TearDown() override { test_tree().hooks.changed = nullptr; }

    menu_item *add(menu_item *it)
    {
        menu_add_item(page, it);
        return it;
    }
    // The cursor goes by the item's number on the page, not by its address; the next press acts on
    // that item.
    void on(menu_item *it) { w.item = it->num; }
    std::vector<int32_t> values() const { return {slots[0], slots[1], slots[2]}; }

    static History *recording;
    // The flag starts at 2, which shows Yes just as 1 does, so a test can tell whether undo
    // restores the exact number or only the label.
    int32_t slots[3] = {12, 2, 1};
    menu_page *page = nullptr;
    menu_item *number = nullptr, *flag = nullptr, *choice = nullptr;
    page_cursor w{};
    edit_history h;
};
History *History::recording = nullptr;

// One edit is a step of one record: r gets it.
bool step_of_one(bool (*walk)(edit_history &, std::vector<edit_record> &), edit_history &h, edit_record &r)
{
    // When the walk has nothing to do, r is left as it was. Otherwise the step must hold a record,
    // as front is read even after a failed size check.
    std::vector<edit_record> step;
    if (!walk(h, step))
        return false;
    EXPECT_EQ(step.size(), 1u);
    r = step.front();
    return true;
}
bool undo_one(edit_history &h, edit_record &r) { return step_of_one(history_undo, h, r); }
bool redo_one(edit_history &h, edit_record &r) { return step_of_one(history_redo, h, r); }

TEST_F(History, UndoWalksBackToTheLoadedValuesAndRedoForward)
{
    on(number);
    // Two Dels erase both digits of 12, then 7 is typed.
    press(w, "<Enter><Del><Del>7<Enter>");
    on(flag);
    press(w, "<Enter>"); // 2 shows Yes: it becomes 0
    on(choice);
    // The list opens on its first label, not on the one held, so two Downs reach index 2.
    press(w, "<Enter><Down><Down><Enter>");
    ASSERT_EQ(values(), (std::vector<int32_t>{7, 0, 2}));
    ASSERT_EQ(h.done.size(), 3u);

    struct step {
        menu_item *item;
        std::vector<int32_t> after;
    };
    // Latest edit first: each row gives the item taken back and all three slots after it, so an
    // undo that touched another slot would show.
    const step undos[] = {{choice, {7, 0, 1}}, {flag, {7, 2, 1}}, {number, {12, 2, 1}}};
    for (const step &s : undos) {
        edit_record r{};
        ASSERT_TRUE(undo_one(h, r));
        EXPECT_EQ(r.item, s.item);
        EXPECT_EQ(r.page, page);
        EXPECT_EQ(values(), s.after);
    }
    edit_record none{};
    EXPECT_FALSE(undo_one(h, none)) << "nothing is left to undo at the loaded values";
    EXPECT_EQ(values(), (std::vector<int32_t>{12, 2, 1}));

    const step redos[] = {{number, {7, 2, 1}}, {flag, {7, 0, 1}}, {choice, {7, 0, 2}}};
    for (const step &s : redos) {
        edit_record r{};
        ASSERT_TRUE(redo_one(h, r));
        EXPECT_EQ(r.item, s.item);
        EXPECT_EQ(values(), s.after);
    }
    EXPECT_FALSE(redo_one(h, none));
}

TEST_F(History, ANewEditAfterAnUndoClearsWhatCouldBeRedone)
{
    on(number);
    // Typing adds to the digits already there: 12 becomes 125, then 1250.
    press(w, "<Enter>5<Enter>"); // 125
    press(w, "<Enter>0<Enter>"); // 1250
    edit_record r{};
    ASSERT_TRUE(undo_one(h, r));
    ASSERT_EQ(slots[0], 125);
    // The edit is on another item, so what it clears is the redo of the whole history and not just
    // that of the number.
    on(flag);
    press(w, "<Enter>");
    EXPECT_FALSE(redo_one(h, r));
    EXPECT_EQ(slots[0], 125);
    // Both remaining edits are still undone in order.
    ASSERT_TRUE(undo_one(h, r));
    EXPECT_EQ(r.item, flag);
    ASSERT_TRUE(undo_one(h, r));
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
    // The cases share one page and one history. That works because none of them may change
    // anything, so each starts from 12, 2 and 1. Retyping, for one, goes from 12 to 1 and back to
    // 12, and one Down in the list lands on index 1, which is already held.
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
    // Toggling only gives 0 or 1, so once the flag has left 2, nothing but the recorded value can
    // bring it back.
    press(w, "<Enter><Enter>"); // 2 -> 0 -> 1
    ASSERT_EQ(slots[1], 1);
    edit_record r{};
    ASSERT_TRUE(undo_one(h, r));
    EXPECT_EQ(slots[1], 0);
    ASSERT_TRUE(undo_one(h, r));
    EXPECT_EQ(slots[1], 2) << "the file's 2, not a 1 that merely shows Yes";
    // r now holds the first edit. A record keeps the direction of the edit, 2 to 0, even when it
    // comes from an undo.
    EXPECT_EQ(r.before, 2);
    EXPECT_EQ(r.after, 0);
}

// A batch: the values set through menu_set_value between begin and end are
// one step, undone and redone whole and in order.
TEST_F(History, ABatchIsUndoneAndRedoneAsOneStep)
{
    on(number);
    press(w, "<Enter><Del>5<Enter>"); // 15, an edit before the batch
    // From here until the end of the batch, the records made through the hook join one step; the
    // 15 above stays a step of its own.
    history_begin_batch(h);
    ASSERT_TRUE(menu_set_value(number, 30));
    ASSERT_TRUE(menu_set_value(flag, 0));
    ASSERT_TRUE(menu_set_value(choice, 2));
    history_end_batch(h);
    ASSERT_EQ(values(), (std::vector<int32_t>{30, 0, 2}));

    std::vector<edit_record> step;
    ASSERT_TRUE(history_undo(h, step));
    ASSERT_EQ(step.size(), 3u);
    EXPECT_EQ(values(), (std::vector<int32_t>{15, 2, 1})) << "every value of the batch, the flag's exact 2 too";
    EXPECT_EQ(step.front().item, choice) << "taken back last made first";
    EXPECT_EQ(step.back().item, number);

    // The same vector is passed again, and its size of 3 shows that a walk replaces the old
    // contents and does not add to them.
    ASSERT_TRUE(history_redo(h, step));
    ASSERT_EQ(step.size(), 3u);
    EXPECT_EQ(values(), (std::vector<int32_t>{30, 0, 2}));
    EXPECT_EQ(step.front().item, number) << "made again in the first order";
    // The batch began from 15, so the redone record still names that and not the loaded 12.
    EXPECT_EQ(step.front().before, 15);

    // Undone twice: the batch, then the edit before it, alone.
    ASSERT_TRUE(history_undo(h, step));
    ASSERT_TRUE(history_undo(h, step));
    ASSERT_EQ(step.size(), 1u);
    EXPECT_EQ(values(), (std::vector<int32_t>{12, 2, 1}));
    EXPECT_FALSE(history_undo(h, step));
    // A walk that finds nothing also empties the vector, so no records of the last step linger in
    // it.
    EXPECT_TRUE(step.empty());
    // Redone twice: the edit alone, then the batch whole.
    ASSERT_TRUE(history_redo(h, step));
    EXPECT_EQ(step.size(), 1u);
    ASSERT_TRUE(history_redo(h, step));
    EXPECT_EQ(step.size(), 3u);
    EXPECT_EQ(values(), (std::vector<int32_t>{30, 0, 2}));
}

TEST_F(History, ANewEditAfterUndoingABatchDropsItsRedoAndStandsAlone)
{
    history_begin_batch(h);
    menu_set_value(number, 40);
    menu_set_value(choice, 0);
    history_end_batch(h);
    std::vector<edit_record> step;
    ASSERT_TRUE(history_undo(h, step));
    // The undo has put 12 and 1 back, so this edit goes from 12 to 41. It must drop the undone
    // batch and must not join it.
    menu_set_value(number, 41); // no batch open: a step of its own
    EXPECT_FALSE(history_redo(h, step));
    menu_set_value(flag, 0);
    ASSERT_TRUE(history_undo(h, step));
    ASSERT_EQ(step.size(), 1u);
    EXPECT_EQ(step.front().item, flag);
    // Takes 41 back to 12. With the flag's step already undone, all three slots are at their
    // loaded values again.
    ASSERT_TRUE(history_undo(h, step));
    ASSERT_EQ(step.size(), 1u);
    EXPECT_EQ(values(), (std::vector<int32_t>{12, 2, 1}));
}

TEST_F(History, ABatchOfOneAndAnEmptyBatch)
{
    history_begin_batch(h);
    history_end_batch(h);
    std::vector<edit_record> step;
    EXPECT_FALSE(history_undo(h, step)) << "a batch that changed nothing is no step";
    menu_set_value(number, 1);
    history_begin_batch(h);
    // Only this change is recorded, since the flag's call below is refused, so the batch holds a
    // single record. Its undo must stop at 1, the value set just before the batch.
    menu_set_value(number, 2);
    EXPECT_FALSE(menu_set_value(flag, 1)) << "2 shows Yes already: not recorded";
    history_end_batch(h);
    ASSERT_TRUE(history_undo(h, step));
    ASSERT_EQ(step.size(), 1u);
    EXPECT_EQ(slots[0], 1) << "the batch of one, not the edit before it";
    ASSERT_TRUE(history_undo(h, step));
    EXPECT_EQ(slots[0], 12);
}

// A merge drops the records of values another program replaced: a batch
// keeps the rest of its step, a step left empty goes.
TEST_F(History, ForgettingRecordsKeepsTheStepsOfTheRest)
{
    menu_set_value(flag, 0);
    history_begin_batch(h);
    menu_set_value(number, 20);
    menu_set_value(choice, 0);
    history_end_batch(h);
    // Leaves the batch with the choice's record alone. Forgetting changes no value: the number
    // stays at 20, and no undo can bring back its 12 any more.
    history_forget(h, [this](const edit_record &r) { return r.item == number; });
    std::vector<edit_record> step;
    ASSERT_TRUE(history_undo(h, step));
    ASSERT_EQ(step.size(), 1u);
    EXPECT_EQ(step.front().item, choice);
    // The undo took the choice from 0 back to 1; the flag is still 0, as its own step comes before
    // the batch.
    EXPECT_EQ(values(), (std::vector<int32_t>{20, 0, 1}));
    // At this point the flag's step can be undone and the choice's can be redone. Forgetting the
    // first must not disturb the second.
    history_forget(h, [this](const edit_record &r) { return r.item == flag; });
    ASSERT_TRUE(history_redo(h, step)) << "the undone step stays";
    ASSERT_TRUE(history_undo(h, step));
    EXPECT_FALSE(history_undo(h, step)) << "the flag's step went with its record";
    // The flag stays at 0, since the record that held its 2 is gone.
    EXPECT_EQ(values(), (std::vector<int32_t>{20, 0, 1}));
}

} // namespace
