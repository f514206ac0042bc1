// The editor's global keys act in every state of the menu engine.
#include <gtest/gtest.h>
#include <slang.h>

#include <filesystem>
#include <string>

#include "editor.h"
#include "driver_fixture.h"
#include "page_builders.h"

namespace fs = std::filesystem;

namespace {

using driver_test::read_file;
using driver_test::saved_number;

// The cursor starts on the root page as main() puts it.
class Driver : public driver_test::EditorFixture {
protected:
    // The prefix, followed by the process number, names the scratch directory, so it should differ
    // from that of the other test files.
    Driver() : EditorFixture("driver_test_") {}
};

// Quitting must work even where a letter could be taken as input, as in an open number field or
// choice list. The true result says that the key was handled as a global one.
TEST_F(Driver, QuitKeysEndTheLoopInEveryStateWithoutSaving)
{
    struct state_case {
        const char *name;
        std::initializer_list<int> setup;
    };
    const state_case states[] = {
        {"browsing", {}},
        {"typing a number", {13, 13, 13, '7'}},
        {"choice list open", {13, 13, SL_KEY_UP, 13, 13}},
    };
    for (const state_case &s : states) {
        for (int quit : {17, int{'Q'}, int{'q'}}) {
            SCOPED_TRACE(std::string(s.name) + ", key " + std::to_string(quit));
            // A fresh editor for each key: the previous round left finished set, and the setup
            // keys count from the root page.
            reset();
            for (int c : s.setup)
                editor_key(*ed, c);
            EXPECT_TRUE(editor_key(*ed, quit));
            EXPECT_TRUE(ed->finished);
            EXPECT_FALSE(fs::exists("creature.new"));
        }
    }
}

TEST_F(Driver, SaveWhileTypingWritesTheOldValueAndKeepsTheEditOpen)
{
    open_health();
    // Opens the field with 1005 in it, erases its four digits with four 127s and types 42.
    keys({13, 127, 127, 127, 127, '4', '2'});
    ASSERT_STREQ(ed->cursor.edit_value, "42");
    for (int save_key : {19, int{'S'}, int{'s'}}) {
        SCOPED_TRACE(save_key);
        EXPECT_TRUE(editor_key(*ed, save_key));
        // Typed text reaches the store only when Enter closes the field, so each save before that
        // writes the loaded 1005.
        EXPECT_EQ(saved_number(5), "1005");
        EXPECT_EQ(ed->cursor.item_open, 1);
        EXPECT_STREQ(ed->cursor.edit_value, "42");
    }
    keys({13, 's'});
    EXPECT_EQ(ed->file.store.data.values[5], 42);
    EXPECT_EQ(saved_number(5), "42");
}

TEST_F(Driver, SaveWithAChoiceListOpenLeavesTheListOpen)
{
    // Creatures -> Wizard -> Up to the "Daily life" sibling -> "Primary job".
    keys({13, 13, SL_KEY_UP, 13});
    ASSERT_STREQ(ed->cursor.page->title, "Daily life for Wizard");
    keys({13, SL_KEY_DOWN});
    ASSERT_EQ(ed->cursor.item_open, 1);
    keys({'S'});
    EXPECT_EQ(ed->cursor.item_open, 1);
    EXPECT_EQ(ed->cursor.choicen, 1);
    // Moving through the list changes only choicen. The file still gets the mask 4, which is bit 2
    // and so list index 3, until Enter takes the new choice.
    EXPECT_EQ(saved_number(1), "4");
    keys({13, 's'});
    EXPECT_EQ(saved_number(1), "1"); // list index 1 is the job of bit 0
}

TEST_F(Driver, TwoSavesWithoutEditsWriteTheSameBytes)
{
    keys({'s'});
    // Kept before the second save, which writes to the same name.
    const std::string first = read_file("creature.new");
    keys({'s'});
    EXPECT_EQ(read_file("creature.new"), first);
}

TEST_F(Driver, OtherLettersAreNotGlobal)
{
    for (int key : {'x', 'a', 'W', 'd'}) {
        SCOPED_TRACE(key);
        // False hands the key back as not global, the opposite of what the quit and save keys
        // return.
        EXPECT_FALSE(editor_key(*ed, key));
        EXPECT_FALSE(ed->finished);
    }
    EXPECT_FALSE(fs::exists("creature.new"));
}

} // namespace
