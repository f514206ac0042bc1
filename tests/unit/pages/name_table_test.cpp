// The table of names made at build time is what the page builders make over
// any file: the same pages, values, names and search rows, and items made
// from it read as the pages' own; reaching a page fills only its way.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "describe.h"
#include "page_builders.h"
#include "name_table.h"
#include "page_walk.h"
#include "search.h"
#include "value_index.h"

namespace {

// Files no generator of ours writes: short ones, every job bit set, values
// no choice names, odd number forms, a file longer than a whole one.
std::string numbers(size_t count, const std::string &each)
{
    std::string s = "; a file\n";
    for (size_t k = 0; k < count; ++k)
        s += each + (k % 7 == 6 ? "\n" : " ");
    return s;
}

struct file_case {
    const char *what;
    std::string text;
};

std::vector<file_case> files()
{
    return {
        {"one number", "0\n"},
        {"short: into the first creature", numbers(60, "3")},
        {"short: mid-way", numbers(2000, "-1")},
        {"every job bit", numbers(5144, "32767")},
        {"no choice names it", numbers(5144, "99")},
        {"odd forms", numbers(5144, "007") + " -0 -"},
        {"longer than a whole file", numbers(6000, "-2147483648")},
    };
}

struct loaded {
    creature_store store;
    std::unique_ptr<menu_tree> tree;
};

std::unique_ptr<loaded> load(const std::string &text)
{
    auto f = std::make_unique<loaded>();
    std::string error;
    EXPECT_TRUE(store_load_buffer(f->store, reinterpret_cast<const unsigned char *>(text.data()), text.size(), error))
        << error;
    f->tree = init_menus(&f->store.data);
    return f;
}

std::string kind_text(const menu_item *it)
{
    const value_kind k = value_kind_of(it);
    return std::string(k.type) + " " + std::to_string(k.min) + ".." + std::to_string(k.max) + " " +
           value_labels_line(k);
}

TEST(NameTable, EveryFileGetsTheValuesAndNamesItsPagesMake)
{
    const name_table &t = page_names();
    for (const file_case &c : files()) {
        SCOPED_TRACE(c.what);
        auto f = load(c.text);
        const value_index index = build_value_index(f->tree->root);
        ASSERT_EQ(index.entries.size(), t.values.size());
        for (size_t i = 0; i < t.values.size(); ++i) {
            const named_value &v = t.values[i];
            const value_entry &e = index.entries[i];
            SCOPED_TRACE(e.path);
            ASSERT_EQ(name_of(t, v.path), e.path);
            ASSERT_EQ(name_of(t, v.display), e.display);
            ASSERT_EQ(v.number, e.number);
            ASSERT_EQ(named_item_of(f->tree->root, v), e.item);
            // An item made from the table reads as the page's own.
            const menu_item made = named_item_over(v, f->store.data);
            ASSERT_EQ(made.value.slot, e.item->value.slot);
            ASSERT_EQ(made.missing, e.item->missing);
            ASSERT_EQ(menu_value_text(&made), menu_value_text(e.item));
            ASSERT_EQ(menu_shown_text(&made), menu_shown_text(e.item));
            ASSERT_EQ(kind_text(&made), kind_text(e.item));
        }
    }
}

TEST(NameTable, TheSearchRowsAreThoseOfAWalkOverAnyFile)
{
    const search_index table = page_search();
    for (const file_case &c : files()) {
        SCOPED_TRACE(c.what);
        auto f = load(c.text);
        const search_tables walked = build_search_tables(f->tree->root);
        ASSERT_EQ(walked.rows.size(), table.rows.size());
        for (size_t r = 0; r < walked.rows.size(); ++r) {
            ASSERT_EQ(walked.rows[r].page, table.rows[r].page) << r;
            ASSERT_EQ(walked.rows[r].value, table.rows[r].value) << r;
            ASSERT_EQ(walked.rows[r].name_at, table.rows[r].name_at) << r;
            ASSERT_EQ(walked.rows[r].context, table.rows[r].context) << r;
            ASSERT_EQ(walked.displays[r], search_display(table, r)) << r;
        }
        EXPECT_EQ(walked.text, table.text);
        EXPECT_EQ(walked.contexts, table.contexts);
        EXPECT_TRUE(std::equal(walked.start.begin(), walked.start.end(), table.start.begin(), table.start.end()));
        EXPECT_TRUE(std::equal(walked.context_start.begin(), walked.context_start.end(), table.context_start.begin(),
                               table.context_start.end()));
    }
}

TEST(NameTable, APageIsReachedByItsLinksFillingOnlyTheWayThere)
{
    const name_table &t = page_names();
    auto whole = load(numbers(5144, "1"));
    const std::vector<menu_page *> pages = list_pages(whole->tree->root);
    ASSERT_EQ(pages.size(), t.pages.size());
    for (size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(named_page_of(whole->tree->root, p), pages[p]);
        std::string path = page_path(pages[p]);
        if (!path.empty())
            path.pop_back();
        EXPECT_EQ(name_of(t, t.pages[p].path), path);
    }
    // On a fresh tree: the root, the pages linked on the way, the page (a
    // creature's four pages are filled together).
    for (size_t p = 0; p < t.pages.size(); p += 37) {
        auto f = load(numbers(5144, "1"));
        const size_t before = f->tree->pages_filled;
        menu_page *page = named_page_of(f->tree->root, p);
        EXPECT_EQ(page->fill, nullptr);
        EXPECT_LE(f->tree->pages_filled - before, t.pages[p].trail_size + 4u) << name_of(t, t.pages[p].path);
    }
}

} // namespace
