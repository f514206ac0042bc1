// The editor as main() leaves it, for the tests that press the driver's keys:
// a scratch directory, a store loaded from a small file of our own, the tree
// and the cursor on the root page.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <unistd.h>

#include "editor.h"
#include "page_builders.h"

namespace driver_test {

// A file of 5144 numbers, one per line; number k holds 1000 + k, except the
// job fields of creature 0 (offsets 1 and 2), which hold a valid mask.
inline std::string sample_file()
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

inline std::string read_file(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Number index of creature.new as written; "" past its end.
inline std::string saved_number(int index)
{
    std::istringstream in(read_file("creature.new"));
    std::string line;
    for (int k = 0; std::getline(in, line); ++k)
        if (k == index)
            return line.substr(line.find('\t') + 1, line.find('\r') - line.find('\t') - 1);
    return "";
}

// Runs each test in a scratch directory of its own (named after the test
// file's prefix and the process) with the editor's tree over a fresh store.
class EditorFixture : public ::testing::Test {
protected:
    explicit EditorFixture(const char *scratch_prefix) : prefix(scratch_prefix) {}

    void SetUp() override
    {
        old_dir = std::filesystem::current_path();
        dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        reset();
    }
    void TearDown() override
    {
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
    }

    // A fresh store, tree and cursor, as main() leaves them, and no save yet.
    void reset()
    {
        std::filesystem::remove("creature.new");
        open_file_name(edited, "creature.txt");
        ASSERT_EQ(open_file_load_text(edited, sample_file()), "");
        start_editing();
        root = edited.tree->root;
        finished = 0;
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
        ASSERT_STREQ(cursor.page->title, "Basic stats for Wizard");
        ASSERT_EQ(cursor.page->items[cursor.item]->value.slot, &edited.store.data.values[5]);
    }

    std::string prefix;
    std::filesystem::path old_dir, dir;
    menu_page *root = nullptr;
};

} // namespace driver_test
