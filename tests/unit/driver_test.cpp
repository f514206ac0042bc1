// The driver's global keys act in every state of the menu engine.
#include <gtest/gtest.h>
#include <slang.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "cfg.h"
#include "gvcrtmnu.h"

namespace fs = std::filesystem;

namespace {

// A file of 5144 numbers, one per line; number k holds 1000 + k, except the
// job fields of creature 0 (offsets 1 and 2), which hold a valid mask.
std::string sample_file()
{
    std::ostringstream out;
    for (int k = 0; k < VALUES_MIN; ++k) {
        int v = 1000 + k;
        if (k == 1 || k == 2)
            v = 4; // job 3
        if (k == 3 || k == 4)
            v = 0;
        out << "n" << k << "\t" << v << "\r\n";
    }
    return out.str();
}

std::string read_file(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs each test in a scratch directory with the editor's tree over a fresh
// store; the cursor starts on the root page as main() puts it.
class Driver : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_dir = fs::current_path();
        dir = fs::temp_directory_path() / ("driver_test_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
        reset();
    }
    // A fresh store, tree and cursor, as main() leaves them.
    void reset()
    {
        fs::remove("creature.new");
        const std::string text = sample_file();
        std::string error;
        ASSERT_TRUE(store_load_buffer(reinterpret_cast<const unsigned char *>(text.data()), text.size(), error))
            << error;
        root = init_menus(&crdata);
        currmnu = workmenu{};
        currmnu.cmenu = root;
        currmnu.citem = root->first;
        finished = 0;
    }
    void TearDown() override
    {
        fs::current_path(old_dir);
        fs::remove_all(dir);
    }

    void keys(std::initializer_list<int> codes)
    {
        for (int c : codes)
            action_key(c);
    }
    // Creatures -> Wizard -> basic stats, cursor on the value of "Health".
    void open_health()
    {
        keys({13, 13});
        ASSERT_STREQ(currmnu.cmenu->title, "Basic stats for Wizard");
        ASSERT_EQ(currmnu.cmenu->items[currmnu.citem]->value.longptr, &crdata.values[5]);
    }
    std::string saved_number(int index)
    {
        std::istringstream in(read_file("creature.new"));
        std::string line;
        for (int k = 0; std::getline(in, line); ++k)
            if (k == index)
                return line.substr(line.find('\t') + 1, line.find('\r') - line.find('\t') - 1);
        return "";
    }

    fs::path old_dir, dir;
    menu root = nullptr;
};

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
        // The letters are written as int{'Q'} because the braced list must deduce one element
        // type, and mixing 17 with plain chars would not compile.
        for (int quit : {17, int{'Q'}, int{'q'}}) {
            SCOPED_TRACE(std::string(s.name) + ", key " + std::to_string(quit));
            // Each pass needs a fresh start: finished stays 1 after the previous quit, and the
            // edit or list that the setup opened would still be open.
            reset();
            for (int c : s.setup)
                action_key(c);
            EXPECT_EQ(action_key(quit), 1);
            EXPECT_EQ(finished, 1);
            EXPECT_FALSE(fs::exists("creature.new"));
        }
    }
}

TEST_F(Driver, SaveWhileTypingWritesTheOldValueAndKeepsTheEditOpen)
{
    open_health();
    keys({13, 127, 127, 127, 127, '4', '2'});
    ASSERT_STREQ(currmnu.edit_value, "42");
    for (int save_key : {19, int{'S'}, int{'s'}}) {
        SCOPED_TRACE(save_key);
        EXPECT_EQ(action_key(save_key), 1);
        EXPECT_EQ(saved_number(5), "1005");
        EXPECT_EQ(currmnu.item_open, 1);
        EXPECT_STREQ(currmnu.edit_value, "42");
    }
    keys({13, 's'});
    EXPECT_EQ(crdata.values[5], 42);
    EXPECT_EQ(saved_number(5), "42");
}

TEST_F(Driver, SaveWithAChoiceListOpenLeavesTheListOpen)
{
    // Creatures -> Wizard -> Up to the "Daily life" sibling -> "Primary job".
    keys({13, 13, SL_KEY_UP, 13});
    ASSERT_STREQ(currmnu.cmenu->title, "Daily life for Wizard");
    // The list opens at index 0 whatever the field holds, so one Down puts choicen at 1.
    keys({13, SL_KEY_DOWN});
    ASSERT_EQ(currmnu.item_open, 1);
    keys({'S'});
    EXPECT_EQ(currmnu.item_open, 1);
    EXPECT_EQ(currmnu.choicen, 1);
    // Moving through the list commits nothing, so the file still gets the loaded mask 4.
    EXPECT_EQ(saved_number(1), "4");
    keys({13, 's'});
    EXPECT_EQ(saved_number(1), "1"); // list index 1 is the job of bit 0
}

TEST_F(Driver, TwoSavesWithoutEditsWriteTheSameBytes)
{
    keys({'s'});
    // Both saves write to the same name, so the bytes must be copied before the second one.
    const std::string first = read_file("creature.new");
    keys({'s'});
    EXPECT_EQ(read_file("creature.new"), first);
}

TEST_F(Driver, OtherLettersAreNotGlobal)
{
    for (int key : {'x', 'a', 'w', 'W', 'd'}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(action_key(key), 0);
        EXPECT_EQ(finished, 0);
    }
    EXPECT_FALSE(fs::exists("creature.new"));
}

} // namespace
