// What a key answers on the last row, read back from S-Lang's virtual
// screen: refused keys say why and still ring the bell, undo's row fits a
// narrow window by its display form alone.
#include <gtest/gtest.h>
#include <slang.h>

#include <string>

#include "driver_fixture.h"
#include "editor.h"
#include "page_walk.h"
#include "value_column.h"
#include "vscreen.h"

namespace {

constexpr int ENTER = 13, DEL = 127, CTRL_R = 18;

class LastRow : public driver_test::EditorFixture {
protected:
    LastRow() : EditorFixture("last_row_test_") {}

    // Keys pressed and the frame drawn with the screen open at rows x cols,
    // as the program does; the last row, its trailing blanks dropped.
    std::string after(std::initializer_list<int> codes, int rows = 25, int cols = 80)
    {
        vscreen::Screen s(rows, cols);
        keys(codes);
        editor_draw(*ed);
        std::string row = vscreen::text(rows - 1, 0, cols);
        return row.erase(row.find_last_not_of(' ') + 1);
    }
    void retype_health(int value)
    {
        keys({ENTER, DEL, DEL, DEL, DEL});
        for (char c : std::to_string(value))
            keys({c});
        keys({ENTER});
    }
};

TEST_F(LastRow, RefusedKeysSayWhyAndRingAsBefore)
{
    struct key_case {
        int key;
        const char *row;
        unsigned beeps; // the bell these keys rang before they said anything
    };
    const key_case cases[] = {
        {'t', "No value here", 1},
        {'n', "No search yet; / starts one", 1},
        {'N', "No search yet; / starts one", 1},
        {'u', "Nothing to undo", 1},
        {CTRL_R, "Nothing to redo", 1},
        {']', "Start with --compare OTHER to step through differences", 0},
        {'[', "Start with --compare OTHER to step through differences", 0},
        {'>', "Start with --compare OTHER to take its values", 0},
        {'d', "Start with --compare OTHER to list the differences", 0},
    };
    for (const key_case &c : cases) {
        SCOPED_TRACE(c.row);
        reset();
        EXPECT_EQ(after({c.key}), c.row);
        EXPECT_EQ(ed->file.tree->beeps, c.beeps);
        EXPECT_EQ(after({'x'}), "") << "the next key clears it";
    }
}

TEST_F(LastRow, TOnAValueWithoutKinSaysSo)
{
    catalogue_values(ed->cat, ed->file);
    const value_location *alone = nullptr;
    for (const value_location &v : ed->cat.values)
        if (column_of(ed->cat.values, ed->file.store.data, v.item).rows.empty()) {
            alone = &v;
            break;
        }
    ASSERT_NE(alone, nullptr);
    jump_to(*ed, alone->page, alone->item);
    EXPECT_EQ(after({'t'}), "Neither a creature's value nor a table's column");
    EXPECT_EQ(ed->file.tree->beeps, 1u);
}

TEST_F(LastRow, UndoCutsTheDisplayFormFromTheLeftToFitNeverTheNumbers)
{
    open_health();
    retype_health(42);
    const std::string full = "Creature variables > Basic stats for Wizard > Health";
    EXPECT_EQ(after({'u'}), "Undone: " + full + " 42 -> 1005");
    EXPECT_EQ(after({CTRL_R}), "Redone: " + full + " 1005 -> 42");
    // 40 columns: "Undone: " and " 42 -> 1005" leave 21 for the display form.
    EXPECT_EQ(after({'u'}, 25, 40), "Undone: ...or Wizard > Health 42 -> 1005");
    EXPECT_EQ(after({CTRL_R}, 25, 40), "Redone: ...or Wizard > Health 1005 -> 42");
}

} // namespace
