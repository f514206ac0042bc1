// A store is a value: two files can be held at once, and a page tree built
// over one stays valid whatever happens to another.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "save.h"
#include "creature_store.h"
#include "text_diff.h"
#include "page_builders.h"
#include "value_index.h"

namespace {

std::string file_of(int first, int count)
{
    std::string text;
    for (int k = 0; k < count; ++k)
        text += "v\t" + std::to_string(first + k) + "\n";
    return text;
}

bool load(creature_store &s, const std::string &text)
{
    std::string error;
    return store_load_buffer(s, reinterpret_cast<const unsigned char *>(text.data()), text.size(), error);
}

} // namespace

TEST(StoreObject, TwoFilesAtOnceAndATreeOverEachStaysValid)
{
    creature_store a, b;
    ASSERT_TRUE(load(a, file_of(1000, 5143)));
    const auto tree = init_menus(&a.data);
    const value_index index = build_value_index(tree->root);
    const lookup found = find_value(index, "creature-variables/basic-stats-for-wizard/health");
    ASSERT_EQ(found.result, lookup_result::found);
    const value_entry &health = index.entries[found.entry];
    EXPECT_EQ(*health.item->value.slot, 1005);

    // Loading another store, again and again, leaves the first tree alone
    // (under AddressSanitizer a stale pointer would be a heap use-after-free).
    for (int round = 0; round < 3; ++round)
        ASSERT_TRUE(load(b, file_of(2000 + round, 6000)));
    EXPECT_EQ(*health.item->value.slot, 1005);
    EXPECT_EQ(b.data.values[5], 2007);
    EXPECT_EQ(store_count(a), 5143u);
    EXPECT_EQ(store_count(b), 6000u);

    // An edit through the tree reaches its own store's file only.
    ASSERT_TRUE(menu_set_value(health.item, 42));
    std::string out_a, out_b;
    store_save_buffer(a, out_a);
    store_save_buffer(b, out_b);
    EXPECT_NE(out_a.find("v\t42\n"), std::string::npos);
    EXPECT_EQ(out_a.find("v\t1005\n"), std::string::npos);
    EXPECT_EQ(out_b, file_of(2002, 6000));
}

// Line and column of every number in the file as read, whatever its form,
// also after edits that change its width.
TEST(StoreObject, EveryNumberKnowsItsLineAndColumn)
{
    const std::string text = "a\t12\tb\t-\t007\r\n\tx\t5\n\n\t-2147483648\t0";
    creature_store s;
    ASSERT_TRUE(load(s, text));
    s.data.values[0] = 123456; // edits do not move what the file held
    const std::vector<store_place> places = store_places(s);
    const std::vector<std::pair<uint32_t, uint32_t>> want = {{1, 3}, {1, 8}, {1, 10}, {2, 4}, {4, 2}, {4, 14}};
    ASSERT_EQ(places.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(places[k].line, want[k].first) << "number " << k;
        EXPECT_EQ(places[k].column, want[k].second) << "number " << k;
    }
    EXPECT_EQ(store_loaded_value(s, 0), 12);
    EXPECT_EQ(store_file_value(s, 0), 123456);
}

namespace {

std::string read_back(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One file a front end holds: a store, the tree over it and what it saved.
struct held_file {
    creature_store store;
    save_record saved;
    std::unique_ptr<menu_tree> tree;
    ~held_file() { tree.reset(); }
};

} // namespace

// Three files held at once, each with its tree, edited and saved into one
// directory in turn: each save finds another's creature.new and keeps it as
// creature.new~, as if three sessions had saved one after the other; a
// second save of the same file over its own replaces it without a backup.
// Freed, none leaves anything behind (the sanitizer build checks leaks).
TEST(StoreObject, ThreeFilesSavingIntoOneDirectoryKeepEachOthersWork)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("store-object-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto files = std::make_unique<held_file[]>(3);
    std::string saved[3];
    for (int k = 0; k < 3; ++k) {
        held_file &f = files[k];
        ASSERT_TRUE(load(f.store, file_of(1000 * (k + 1), 5143)));
        f.tree = init_menus(&f.store.data);
        const value_index index = build_value_index(f.tree->root);
        const lookup found = find_value(index, "creature-variables/basic-stats-for-wizard/health");
        ASSERT_EQ(found.result, lookup_result::found);
        ASSERT_TRUE(menu_set_value(index.entries[found.entry].item, 7 + k));
        store_save_buffer(f.store, saved[k]);
    }
    const std::string d = dir.string();
    struct step {
        int file;
        int now;    // whose bytes creature.new holds after the save
        int backup; // whose creature.new~ holds, -1 for none
    };
    const step steps[] = {{0, 0, -1}, {1, 1, 0}, {2, 2, 1}, {2, 2, 1}, {0, 0, 2}};
    for (const step &st : steps) {
        SCOPED_TRACE("file " + std::to_string(st.file) + " saves");
        held_file &f = files[st.file];
        ASSERT_EQ(store_save_file(f.store, f.saved, d, "creature.new", "creature.new"), "");
        EXPECT_EQ(read_back(dir / "creature.new"), saved[st.now]);
        if (st.backup < 0)
            EXPECT_FALSE(fs::exists(dir / "creature.new~"));
        else
            EXPECT_EQ(read_back(dir / "creature.new~"), saved[st.backup]);
    }
    files.reset();
    size_t entries = 0;
    for (const auto &e : fs::directory_iterator(dir)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 2u) << "creature.new and creature.new~, no temporary file";
    fs::remove_all(dir);
}

// A tuning is compared with its original only where both have one text:
// the bytes between the numbers and their count, whatever the digits.
TEST(StoreObject, SameTextIsTheBytesBetweenTheNumbersAndTheirCount)
{
    const struct {
        const char *what;
        std::string a, b;
        bool same;
    } cases[] = {
        {"other values", file_of(1000, 5144), file_of(2000, 5144), true},
        {"leading zeros", "a\t007\nb\t-\n", "a\t7\nb\t0\n", true},
        {"a sign alone and minus zero", "a\t-\n", "a\t-0\n", true},
        {"a byte 255 in the text", "\xff" "a\t1\n", "\xff" "a\t2\n", true},
        {"no numbers", "text only\n", "text only\n", true},
        {"one letter", "a\t1\n", "b\t1\n", false},
        {"one more number", "a\t1\n", "a\t1\t2\n", false},
        {"a number one shorter file lacks", file_of(1000, 5144), file_of(1000, 5143), false},
        {"a line end more", "a\t1\n", "a\t1\n\n", false},
        {"a number where text was", "a\t1 x\n", "a\t1\tx\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        creature_store a, b;
        ASSERT_TRUE(load(a, c.a));
        ASSERT_TRUE(load(b, c.b));
        EXPECT_EQ(store_same_text(a, b), c.same);
        EXPECT_EQ(store_same_text(b, a), c.same);
        // The comparison that says where two texts part agrees.
        EXPECT_EQ(store_text_difference(a, "a", b, "b").empty(), c.same);
        EXPECT_EQ(store_text_difference(b, "b", a, "a").empty(), c.same);
    }
}
