// creature-tool builds what a command names: the pages on a path, found by
// their own paths, and names there as the whole tree's index names them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "page_builders.h"
#include "page_walk.h"
#include "path_walk.h"
#include "tool/tool_file.h"
#include "tool/tool_output.h"

namespace {

const std::string SAMPLE = std::string(TEST_SOURCE_DIR) + "/examples/creature.txt";

std::unique_ptr<tool::creature_file> load()
{
    std::unique_ptr<tool::creature_file> f;
    EXPECT_EQ(tool::load_creature_file(f, SAMPLE, "creature.txt"), "");
    return f;
}

// Every path of the sample, from a file indexed whole.
std::vector<std::string> every_path()
{
    auto f = load();
    tool::index_whole(*f);
    std::vector<std::string> out;
    for (const value_entry &e : f->index.entries)
        out.emplace_back(e.path);
    return out;
}

// The fills of every page of the tree: what a walk of the whole tree costs.
size_t every_page()
{
    auto f = load();
    fill_all_pages(f->root);
    return f->tree->pages_filled;
}

// Values spread over every section: a creature's first page, a creature's
// later page reached through its sibling row, a later page of a topic
// (linked from its first), the last section, and paths ending in a number
// the way a second value of one path is told apart.
std::vector<std::string> chosen(const std::vector<std::string> &all)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < all.size(); i += 211)
        out.push_back(all[i]);
    for (const char *want : {"keeper-spells-page-2/", "instance-data-page-3/", "research-models-and-costs/"})
        for (const std::string &p : all)
            if (p.starts_with(want)) {
                out.push_back(p);
                break;
            }
    out.push_back(all.back());
    size_t numbered = 0;
    for (const std::string &p : all)
        if (p.back() >= '0' && p.back() <= '9' && ++numbered % 97 == 1)
            out.push_back(p);
    return out;
}

TEST(ToolWalk, GetOfOnePathFillsOnlyThePagesOnItsPathAndNamesAsTheWholeIndex)
{
    const std::vector<std::string> all = every_path();
    ASSERT_GT(all.size(), 5000u);
    auto whole = load();
    tool::index_whole(*whole);
    const size_t all_pages = every_page();
    for (const std::string &path : chosen(all)) {
        SCOPED_TRACE(path);
        auto f = load();
        EXPECT_EQ(f->tree->pages_filled, 0u);
        const std::string_view names[] = {path};
        tool::index_names(*f, names);
        tool::target t, w;
        ASSERT_EQ(tool::resolve(*f, path, t), "");
        ASSERT_EQ(tool::resolve(*whole, path, w), "");
        EXPECT_FALSE(f->index_whole_tree);
        EXPECT_EQ(tool::target_name(*f, t), path);
        EXPECT_EQ(t.number, w.number);
        EXPECT_EQ(tool::target_text(*f, t), tool::target_text(*whole, w));
        // One fill per page above the value at most: the pages of its
        // trail, and none beside them.
        menu_page *const page = f->index.entries[static_cast<size_t>(t.entry)].page;
        EXPECT_LE(f->tree->pages_filled, page_trail(page).size());
        EXPECT_LT(f->tree->pages_filled * 10, all_pages);
    }
}

TEST(ToolWalk, TailsAndDisplayFormsAreWalkedToAndTheRestAnsweredByTheWholeIndex)
{
    const struct {
        const char *name;
        const char *path; // what it resolves to, "" for a refusal
        bool whole;       // answered by the index of every value
    } cases[] = {
        {"basic-stats-for-wizard/health", "creature-variables/basic-stats-for-wizard/health", false},
        {"Creature variables > Basic stats for Wizard > Health", "creature-variables/basic-stats-for-wizard/health",
         false},
        {"creature variables > basic stats for wizard > health", "creature-variables/basic-stats-for-wizard/health",
         false},
        {"Basic stats for Imp > Strength", "creature-variables/basic-stats-for-imp/strength", false},
        {"slap/cost-3", "keeper-spells-page-1/slap/cost-3", false},
        {"health", "", true}, // names many values
        {"creature-variables/basic-stats-for-wizard/helth", "", true},
        {"creature-variables/basic-stats-for-wizard", "", true},
        {"wizard/health", "creature-variables/basic-stats-for-wizard/health", true}, // by its last words
        {"izard/health", "", true}, // not whole words
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto f = load();
        const std::string_view names[] = {c.name};
        tool::index_names(*f, names);
        tool::target t;
        const std::string why = tool::resolve(*f, c.name, t);
        if (*c.path)
            EXPECT_EQ(tool::target_name(*f, t), c.path);
        else
            EXPECT_NE(why, "");
        EXPECT_EQ(f->index_whole_tree, c.whole);
        if (!c.whole) {
            EXPECT_LE(f->tree->pages_filled, 6u);
        }
    }
}

TEST(ToolWalk, NumbersAreAnsweredAsTheWholeIndexAnswersThem)
{
    auto whole = load();
    tool::index_whole(*whole);
    const long last = static_cast<long>(tool::numbers_named(*whole));
    // Shown by one value, job fields (a job, flags), one no page shows, past
    // the end, and the first and last.
    for (long n : {0L, 1L, 3L, 5L, 19L, 50L, 123L, 4000L, last - 1, last, last + 7}) {
        SCOPED_TRACE(n);
        auto f = load();
        const std::string name = "#" + std::to_string(n);
        const std::string_view names[] = {name};
        tool::index_names(*f, names);
        tool::target t, w;
        const std::string why = tool::resolve(*f, name, t);
        EXPECT_EQ(why, tool::resolve(*whole, name, w));
        EXPECT_FALSE(f->index_whole_tree);
        // A creature's pages only for a number of its record.
        EXPECT_LE(f->tree->pages_filled + 30, every_page());
        if (why.empty()) {
            EXPECT_EQ(tool::target_name(*f, t), tool::target_name(*whole, w));
            EXPECT_EQ(tool::target_text(*f, t), tool::target_text(*whole, w));
        }
    }
}

TEST(ToolWalk, AListingOfAPageBuildsItsPagesAndListsWhatTheWholeTreeLists)
{
    for (const char *prefix : {"creature-variables/basic-stats-for-wizard", "keeper-spells-page-2/",
                               "creature-variables/level-stats-for-dwarf", "basic-stats-for-wizard", ""}) {
        SCOPED_TRACE(prefix);
        auto f = load(), whole = load();
        tool::index_whole(*whole);
        std::string got, want;
        ASSERT_EQ(tool::list_text(*f, prefix, false, tool::list_format::lines, got), "");
        ASSERT_EQ(tool::list_text(*whole, prefix, false, tool::list_format::lines, want), "");
        EXPECT_EQ(got, want);
        EXPECT_FALSE(got.empty());
        if (std::string(prefix).find('/') != std::string::npos) {
            EXPECT_LT(f->tree->pages_filled * 10, every_page());
        }
    }
}

TEST(ToolWalk, TheWholeIndexIsOfNamesAloneAndAWriteFillsOnlyItsPage)
{
    // Every value listed, tails and display forms resolved: no page filled.
    auto f = load();
    std::string listing;
    ASSERT_EQ(tool::list_text(*f, "", false, tool::list_format::json, listing), "");
    EXPECT_NE(listing.find("\"creature-variables/basic-stats-for-wizard/health\""), std::string::npos);
    for (const char *name : {"basic-stats-for-wizard/health", "Basic stats for Imp > Strength", "#19"}) {
        SCOPED_TRACE(name);
        tool::target t;
        ASSERT_EQ(tool::resolve(*f, name, t), "");
        EXPECT_FALSE(tool::target_text(*f, t).empty());
    }
    EXPECT_TRUE(f->index_whole_tree);
    EXPECT_EQ(f->tree->pages_filled, 0u);
    // The item a write goes through is its page's own: that page is filled.
    tool::target t;
    ASSERT_EQ(tool::resolve(*f, "basic-stats-for-imp/strength", t), "");
    menu_item *it = tool::target_item(*f, t);
    ASSERT_NE(it, nullptr);
    EXPECT_NE(it->page, nullptr);
    EXPECT_EQ(it->value.slot, f->store.data.values + t.number);
    EXPECT_GT(f->tree->pages_filled, 0u);
    EXPECT_LE(f->tree->pages_filled, 6u);
}

TEST(ToolWalk, ADiffOfEqualNumbersBuildsNoPage)
{
    auto a = load(), b = load();
    EXPECT_TRUE(tool::diff_changes(*a, *b).empty());
    EXPECT_EQ(a->tree->pages_filled + b->tree->pages_filled, 0u);
}

} // namespace

namespace {

// A tree of our own: two pages of one title under the root, each holding a
// value named "x" (the second "x-2" in page order), the first page linking
// to a third holding "y"; and a page "ab" off the way, whose path starts
// with "a" but not with the segment "a".
struct small_tree {
    menu_tree tree;
    int32_t slots[4] = {};
    menu_page *root, *first, *second, *third, *other;

    static void fill_nothing(menu_page *) {}

    menu_page *page(const char *title, menu_page *back)
    {
        menu_page *m = menu_new_page(tree, title);
        m->back = back;
        m->fill = fill_nothing; // counted by the tree
        return m;
    }
    void link(menu_page *from, int y, menu_page *to)
    {
        menu_add_item(from, menu_new_item(tree, 0, y, "go", itSubmenu, menu_value_num(0), to));
    }
    void value(menu_page *on, int y, const char *name, int32_t *slot)
    {
        menu_item *it = menu_new_item(tree, 10, y, "", itNumeric, menu_value_slot(slot), nullptr);
        menu_item_limits(it, 0, 9);
        menu_item_name(it, name, nullptr);
        menu_add_item(on, it);
    }
    small_tree()
    {
        root = menu_new_page(tree, "Root");
        tree.root = root;
        first = page("A", root);
        second = page("A", root);
        third = page("C", first);
        other = page("AB", root);
        link(root, 1, first);
        link(root, 2, other);
        link(root, 3, second);
        value(first, 1, "x", &slots[0]);
        link(first, 2, third);
        value(second, 1, "x", &slots[1]);
        value(third, 1, "y", &slots[2]);
        value(other, 1, "z", &slots[3]);
    }
};

std::vector<std::string> paths_of(const std::vector<menu_page *> &pages)
{
    std::vector<value_location> values;
    for (menu_page *p : pages)
        for (int k = 0; k < p->nitems; ++k)
            if (menu_is_value(p->items[k]))
                values.push_back({p, p->items[k]});
    std::vector<std::string> out;
    for (const value_entry &e : build_value_index(values).entries)
        out.emplace_back(e.path);
    return out;
}

} // namespace

TEST(PathWalk, FillsThePagesTowardThePathsInPageOrderAndNamesTwinsAsTheWholeTree)
{
    const struct {
        std::vector<std::string_view> paths;
        bool below;
        std::vector<std::string> named; // of the pages filled, page order
        int fills;
    } cases[] = {
        {{"a/x-2"}, false, {"a/x", "a/x-2"}, 2},
        {{"a/c/y"}, false, {"a/x", "a/c/y", "a/x-2"}, 3},
        {{"ab/z"}, false, {"ab/z"}, 1},
        {{"a"}, true, {"a/x", "a/c/y", "a/x-2"}, 3},
        {{"a/c"}, true, {"a/x", "a/c/y", "a/x-2"}, 3},
        {{"abc/x"}, false, {}, 0},
        {{"ab/z", "a/c/y"}, false, {"a/x", "a/c/y", "ab/z", "a/x-2"}, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.paths[0]));
        small_tree t;
        const std::vector<menu_page *> pages = pages_toward(t.root, c.paths, c.below);
        std::vector<std::string> named = paths_of(pages);
        EXPECT_EQ(named, c.named);
        EXPECT_EQ(t.tree.pages_filled, static_cast<size_t>(c.fills));
    }
    small_tree whole;
    EXPECT_EQ(paths_of(list_pages(whole.root)), (std::vector<std::string>{"a/x", "a/c/y", "ab/z", "a/x-2"}));
}

TEST(PathWalk, APageThatTellsItsNumbersShowsNoOther)
{
    auto f = load();
    size_t told = 0;
    for (menu_page *page : list_pages(f->root)) {
        long first = 0, end = 0;
        if (!page_number_range(page, first, end))
            continue;
        ++told;
        for (int k = 0; k < page->nitems; ++k)
            if (const menu_item *it = page->items[k]; menu_is_value(it)) {
                EXPECT_GE(it->number, first) << page->title;
                EXPECT_LT(it->number, end) << page->title;
            }
    }
    EXPECT_GT(told, 100u); // every creature's four pages
}
