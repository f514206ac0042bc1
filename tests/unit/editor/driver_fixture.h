// The editor as main() leaves it, for the tests that press the editor's keys:
// a scratch directory, an editor over a store loaded from a small file of our
// own, the tree and the cursor on the root page.
#pragma once

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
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

// text (the sample by default) with number n holding v, for each n, v.
inline std::string with_numbers(const std::map<int, std::string> &changes, std::string text = sample_file())
{
    for (const auto &[n, v] : changes) {
        size_t at = 0;
        for (int k = 0; k < n; ++k)
            at = text.find('\n', at) + 1;
        const size_t tab = text.find('\t', at), end = text.find('\r', at);
        text.replace(tab + 1, end - tab - 1, v);
    }
    return text;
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

    // A fresh editor as main() leaves it, and no save yet.
    void reset()
    {
        std::filesystem::remove("creature.new");
        ed = std::make_unique<editor>();
        open_file_name(ed->file, "creature.txt");
        ASSERT_EQ(open_file_load_text(ed->file, sample_file()), "");
        start_editing(*ed);
        root = ed->file.tree->root;
    }

    void keys(std::initializer_list<int> codes)
    {
        for (int c : codes)
            editor_key(*ed, c);
    }
    // The open box by its type's name ("search_box"), "" for none.
    std::string open_box() const
    {
        if (!ed->open_box)
            return "";
        const box &b = *ed->open_box;
        int status = 0;
        char *name = abi::__cxa_demangle(typeid(b).name(), nullptr, nullptr, &status);
        std::string s = status == 0 ? name : typeid(b).name();
        std::free(name);
        return s.substr(s.rfind(':') + 1);
    }
    // Creatures -> Wizard -> basic stats, cursor on the value of "Health".
    void open_health()
    {
        keys({13, 13});
        ASSERT_STREQ(ed->cursor.page->title, "Basic stats for Wizard");
        ASSERT_EQ(ed->cursor.page->items[ed->cursor.item]->value.slot, &ed->file.store.data.values[5]);
    }

    std::string prefix;
    std::filesystem::path old_dir, dir;
    std::unique_ptr<editor> ed;
    menu_page *root = nullptr;
};

} // namespace driver_test
