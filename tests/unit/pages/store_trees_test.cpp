// Stores are values: two files can be held at once, and a page tree built
// over one stays valid whatever happens to another.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "save.h"
#include "creature_store.h"
#include "page_builders.h"
#include "value_index.h"
#include "store_text.h"

using test_support::file_of;
using test_support::load;

TEST(StoreTrees, TwoFilesAtOnceAndATreeOverEachStaysValid)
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
TEST(StoreTrees, ThreeFilesSavingIntoOneDirectoryKeepEachOthersWork)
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
        const save_result r = store_save_file(f.store, f.saved, d, "creature.new");
        ASSERT_EQ(save_message(r, "creature.new"), "");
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

