// --merge BASE OURS THEIRS over files of our own: the conflicts found, the
// walk and its counts, each way of deciding one, the list of those left,
// where the save goes and the status at quit.
#include <map>

#include "driver_fixture.h"
#include "codes.h"
#include "merge_view.h"

namespace {

using driver_test::read_file;
using driver_test::sample_file;
using driver_test::with_numbers;

// Numbers 5 and 7 (the Wizard's health and a stat beside it) changed apart
// on both sides; number 9 by THEIRS alone.
class MergeView : public driver_test::EditorFixture {
protected:
    MergeView() : EditorFixture("merge-view-test-") {}

    // Each stream is a temporary that closes at the end of its statement, so all three files are
    // complete before editor_load reads them. The names must be set before the load, because the
    // load does the merging. An empty out sends the save to ours.txt.
    void open(const std::string &out = "")
    {
        std::ofstream("base.txt", std::ios::binary) << sample_file();
        std::ofstream("ours.txt", std::ios::binary) << with_numbers({{5, "600"}, {7, "60"}});
        std::ofstream("theirs.txt", std::ios::binary) << with_numbers({{5, "700"}, {7, "70"}, {9, "90"}});
        ed = std::make_unique<editor>();
        set_merge_files(*ed, "base.txt", "ours.txt", "theirs.txt", out);
        editor_load(*ed);
        start_editing(*ed);
        show_start_notices(*ed);
    }
    int32_t value(int n) const { return ed->file.store.data.values[n]; }
    // The address of the value under the cursor; comparing addresses tells two slots apart even
    // when they hold the same number.
    const int32_t *slot() const { return ed->cursor.page->items[ed->cursor.item]->value.slot; }
    // The text between the tab and the carriage return of line n, counted from 0: "n5\t600\r\n"
    // gives "600" for n = 5. The file must have more than n lines.
    static std::string number_in(const std::string &file, int n)
    {
        const std::string text = read_file(file);
        size_t at = 0;
        for (int k = 0; k < n; ++k)
            at = text.find('\n', at) + 1;
        const size_t tab = text.find('\t', at);
        return text.substr(tab + 1, text.find('\r', at) - tab - 1);
    }
};

TEST_F(MergeView, TheWalkCountsTheConflictsAndStopsAtTheEnds)
{
    open();
    EXPECT_EQ(ed->message, "2 conflicts; ] goes to the first, < takes ours, > theirs");
    EXPECT_EQ(value(9), 90) << "THEIRS' change alone is merged in";
    const struct {
        int key;
        std::string said;
        int number; // the slot the cursor is on after it
    } steps[] = {
        {']', "Conflict 1 of 2", 5},
        {']', "Conflict 2 of 2", 7},
        {']', "No conflict after this one", 7},
        {'[', "Conflict 1 of 2", 5},
        {'[', "No conflict before this one", 5},
    };
    // One editor runs through all the steps, so each starts where the one before left the cursor;
    // a refused key must leave it in place.
    for (const auto &s : steps) {
        keys({s.key});
        EXPECT_EQ(ed->message, s.said);
        EXPECT_EQ(slot(), &ed->file.store.data.values[s.number]) << s.said;
    }
    // Away and back again, so the line is read on number 5 after a move and not after a refused
    // key.
    keys({']', '['});
    const std::string line = compare_bottom_line(*ed);
    EXPECT_TRUE(line.starts_with("Conflict 1 of 2; base 1005 ")) << line;
    EXPECT_NE(line.find("ours 600"), std::string::npos) << line;
    EXPECT_NE(line.find("theirs 700"), std::string::npos) << line;
}

TEST_F(MergeView, EachSideAsTakenIsSavedToOursAndOnlyThenTheStatusIsZero)
{
    open();
    ASSERT_EQ(value(9), 90) << "THEIRS' own change merged";
    EXPECT_EQ(merge_exit_status(*ed), 1);
    // Number 5 takes 600 from OURS here, and number 7 takes 70 from THEIRS below, so the saved
    // file must mix both sides.
    keys({']', '<'});
    EXPECT_EQ(ed->message, "1 conflict left");
    EXPECT_EQ(merge_exit_status(*ed), 1);
    keys({']', '>'});
    EXPECT_EQ(ed->message, "No conflicts left; s saves ours.txt");
    EXPECT_EQ(value(5), 600);
    EXPECT_EQ(value(7), 70);
    EXPECT_EQ(merge_exit_status(*ed), 1) << "decided but not saved";
    keys({'s'});
    EXPECT_EQ(merge_exit_status(*ed), 0);
    EXPECT_EQ(number_in("ours.txt", 5), "600");
    EXPECT_EQ(number_in("ours.txt", 7), "70");
    EXPECT_EQ(number_in("ours.txt", 9), "90");
    // A merge does not save under the editor's usual name.
    EXPECT_FALSE(std::filesystem::exists("creature.new"));
    EXPECT_EQ(number_in("theirs.txt", 5), "700") << "THEIRS untouched";
    // An edit after the save: unsaved again.
    keys({'['});
    // 1 differs from both saved values, 600 and 70, so whichever conflict the cursor is on, the
    // file no longer matches the editor.
    menu_set_value(ed->cursor.page->items[ed->cursor.item], 1);
    EXPECT_EQ(merge_exit_status(*ed), 1);
}

TEST_F(MergeView, TypingDecidesAConflictAndTheListHoldsTheRest)
{
    open("out.txt");
    // An undecided conflict holds OURS' 600, so three DELs empty the field before 650 is typed;
    // Enter opens the edit and commits it.
    keys({']', 13, key::DEL, key::DEL, key::DEL, '6', '5', '0', 13});
    EXPECT_EQ(value(5), 650);
    EXPECT_EQ(conflicts_left(ed->merge), 1u);
    EXPECT_FALSE(undecided_conflict(*ed, ed->cursor.page->items[ed->cursor.item]));
    keys({'d'});
    ASSERT_EQ(open_box(), "merge_list_box");
    keys({'>'}); // the one row left: the second conflict
    EXPECT_EQ(value(7), 70);
    EXPECT_EQ(conflicts_left(ed->merge), 0u);
    // ESC closes the list first, so that s reaches the editor and saves.
    keys({key::ESC, 's'});
    EXPECT_EQ(merge_exit_status(*ed), 0);
    EXPECT_EQ(number_in("out.txt", 5), "650");
    EXPECT_EQ(number_in("ours.txt", 5), "600") << "with -o OUT, OURS is only read";
    EXPECT_FALSE(std::filesystem::exists("out.txt~"));
    EXPECT_FALSE(std::filesystem::exists("ours.txt~"));
}

TEST_F(MergeView, SavedWithConflictsLeftTheStatusIsOne)
{
    open();
    // No ] has been pressed yet, so the cursor is on no conflict and there is nothing to take.
    keys({'<'});
    EXPECT_EQ(ed->message, "No conflict here");
    // Only number 5 is decided, as 700. The save still goes through, but the status stays 1
    // because number 7 is open.
    keys({']', '>', 's'});
    EXPECT_EQ(number_in("ours.txt", 5), "700");
    EXPECT_EQ(number_in("ours.txt", 7), "60") << "an open conflict keeps OURS' value";
    EXPECT_EQ(merge_exit_status(*ed), 1);
}

TEST_F(MergeView, FilesOfAnotherTextAreRefused)
{
    std::ofstream("base.txt", std::ios::binary) << sample_file();
    std::ofstream("ours.txt", std::ios::binary) << sample_file();
    // The extra first line leaves every number as it was but changes the text around them, which
    // is enough for a refusal.
    std::ofstream("theirs.txt", std::ios::binary) << "; a comment\r\n" + sample_file();
    editor e;
    set_merge_files(e, "base.txt", "ours.txt", "theirs.txt", "");
    // The load ends the process, so gtest runs it in a child and matches the message against the
    // child's stderr.
    EXPECT_EXIT(editor_load(e), ::testing::ExitedWithCode(1), "cannot merge theirs.txt into ours.txt by value");
}

} // namespace
