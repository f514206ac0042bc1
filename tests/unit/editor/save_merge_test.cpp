// The editor's save over a creature.new another program saved since the
// editor last loaded or saved it: merged by value, the conflicts box and
// its keys, undo and the list of changes afterwards, and the files that
// cannot be merged.
#include <map>

#include "driver_fixture.h"
#include "save_merge.h"

namespace {

using driver_test::read_file;
using driver_test::sample_file;
using driver_test::saved_number;

class SaveMerge : public driver_test::EditorFixture {
protected:
    SaveMerge() : EditorFixture("save-merge-test-") {}

    // Another program's save: creature.new as the sample with changes, a
    // new file renamed into place.
    static void other_saves(const std::map<int, std::string> &changes, std::string text = sample_file())
    {
        std::ofstream("other.tmp", std::ios::binary) << driver_test::with_numbers(changes, std::move(text));
        std::filesystem::rename("other.tmp", "creature.new");
    }
    // The item of creature 0's basic stats over number n.
    menu_item *stat(int n)
    {
        if (!ed->cursor.page || std::string(ed->cursor.page->title) != "Basic stats for Wizard")
            open_health();
        menu_page *p = ed->cursor.page;
        for (int k = 0; k < p->nitems; ++k)
            if (p->items[k]->value.slot == &ed->file.store.data.values[n])
                return p->items[k];
        ADD_FAILURE() << "no item over #" << n;
        return nullptr;
    }
    int32_t value(int n) const { return ed->file.store.data.values[n]; }
};

TEST_F(SaveMerge, AFileUnchangedSinceTheLastSaveIsOnlyReplaced)
{
    keys({'s'});
    menu_set_value(stat(5), 42);
    keys({'s'});
    EXPECT_EQ(saved_number(5), "42");
    EXPECT_FALSE(ed->file.last_merge.merged);
    EXPECT_EQ(ed->save_line, "Saved creature.new: 1 change");
    EXPECT_FALSE(std::filesystem::exists("creature.new~"));
}

TEST_F(SaveMerge, ACleanMergeKeepsTheOtherProgramsChangesAndSaysSo)
{
    keys({'s'});
    other_saves({{6, "77"}});
    menu_set_value(stat(5), 42);
    keys({'s'});
    EXPECT_EQ(saved_number(5), "42");
    EXPECT_EQ(saved_number(6), "77");
    EXPECT_EQ(value(6), 77); // the page shows it
    EXPECT_NE(ed->save_line.find("Saved creature.new: 1 change; kept 1 "), std::string::npos) << ed->save_line;
    // The other's change is no edit of ours: the list of changes holds our
    // own, and undo takes back ours alone.
    EXPECT_EQ(change_count(*ed), 1u);
    keys({'u'});
    EXPECT_EQ(value(5), 1005);
    EXPECT_EQ(value(6), 77);
    // The file replaced was another's: kept, as every such file is.
    EXPECT_EQ(read_file("creature.new~").find("n6\t77\r"), read_file("creature.new~").find("n6\t"));
}

TEST_F(SaveMerge, UndoCannotPutBackAValueAnotherProgramSavedOverOurs)
{
    menu_set_value(stat(5), 42);
    keys({'s'});
    other_saves({{5, "77"}});
    keys({'s'});
    EXPECT_EQ(saved_number(5), "77");
    EXPECT_EQ(value(5), 77);
    EXPECT_EQ(change_count(*ed), 0u); // 77 is now the value compared with
    keys({'u'});
    EXPECT_EQ(value(5), 77); // the edit 1005 -> 42 is gone from the history
}

TEST_F(SaveMerge, AFileLoadedAsCreatureNewIsTheBaseOfItsFirstSave)
{
    std::ofstream("creature.new", std::ios::binary) << sample_file();
    ed = std::make_unique<editor>();
    set_editor_file(*ed, "creature.new");
    editor_load(*ed);
    start_editing(*ed);
    other_saves({{6, "77"}});
    menu_set_value(stat(5), 42);
    keys({'s'});
    EXPECT_EQ(saved_number(5), "42");
    EXPECT_EQ(saved_number(6), "77");
}

struct key_case {
    const char *keys;
    const char *mine5, *mine6; // the saved numbers 5 and 6
};

// Both changed #5 and #6; the other alone #7. Mine 42 and 43, theirs 77 and 78.
TEST_F(SaveMerge, EachKeyOfTheConflictsBoxGivesTheValueItSays)
{
    const key_case cases[] = {
        {"mm", "42", "43"}, {"<<", "42", "43"}, {"tt", "77", "78"}, {">>", "77", "78"}, {"m>", "42", "78"},
        {"t<", "77", "43"}, {"M", "42", "43"},  {"T", "77", "78"},  {"tM", "42", "43"}, {"mT", "77", "78"},
    };
    for (const key_case &c : cases) {
        SCOPED_TRACE(c.keys);
        reset();
        keys({'s'});
        other_saves({{5, "77"}, {6, "78"}, {7, "79"}});
        menu_set_value(stat(5), 42);
        menu_set_value(stat(6), 43);
        keys({'s'});
        ASSERT_EQ(open_box(), "conflicts_box");
        EXPECT_EQ(saved_number(5), "77"); // nothing written yet
        for (const char *k = c.keys; *k; ++k)
            keys({*k});
        keys({13});
        EXPECT_EQ(open_box(), "");
        EXPECT_EQ(saved_number(5), c.mine5);
        EXPECT_EQ(saved_number(6), c.mine6);
        EXPECT_EQ(saved_number(7), "79");
        const size_t theirs = 1 + (std::string(c.mine5) == "77") + (std::string(c.mine6) == "78");
        EXPECT_NE(ed->save_line.find("; kept " + std::to_string(theirs) + " "), std::string::npos) << ed->save_line;
    }
}

TEST_F(SaveMerge, EnterWaitsForEveryValueAndEscSavesNothing)
{
    keys({'s'});
    other_saves({{5, "77"}, {6, "78"}, {7, "79"}});
    const std::string theirs = read_file("creature.new");
    menu_set_value(stat(5), 42);
    menu_set_value(stat(6), 43);
    keys({'s', 'm', 13});
    EXPECT_EQ(open_box(), "conflicts_box"); // #6 undecided
    EXPECT_EQ(read_file("creature.new"), theirs);
    keys({27});
    EXPECT_EQ(open_box(), "");
    EXPECT_EQ(read_file("creature.new"), theirs);
    EXPECT_EQ(ed->save_line, "Nothing saved to creature.new; the values are as before the save");
    // The values as before the save: ours, and not the other's #7.
    EXPECT_EQ(value(5), 42);
    EXPECT_EQ(value(6), 43);
    EXPECT_EQ(value(7), 1007);
    keys({'u'});
    EXPECT_EQ(value(6), 1006); // our edits are still ours to undo
}

TEST_F(SaveMerge, AFileThatCannotBeMergedIsKeptAsBeforeAndTheLineSaysWhy)
{
    struct {
        const char *what;
        std::string text;
        const char *why;
    } cases[] = {
        {"another text", "x" + sample_file(), "of another text"},
        {"unreadable", "n0\t99999999999\r\n", "unreadable"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        keys({'s'});
        other_saves({}, c.text);
        menu_set_value(stat(5), 42);
        keys({'s'});
        EXPECT_EQ(saved_number(5), "42");
        EXPECT_EQ(read_file("creature.new~"), c.text);
        EXPECT_EQ(ed->file.last_merge.not_merged, c.why);
        EXPECT_NE(ed->save_line.find(c.why), std::string::npos) << ed->save_line;
        EXPECT_NE(ed->save_line.find("creature.new~"), std::string::npos) << ed->save_line;
    }
}

} // namespace
