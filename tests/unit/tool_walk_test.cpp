// creature-tool builds what a command names: the pages on a path, found by
// their own paths, and names there as the whole tree's index names them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
    const size_t every_page = whole->tree->pages_filled;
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
        const menu page = f->index.entries[static_cast<size_t>(t.entry)].page;
        EXPECT_LE(f->tree->pages_filled, page_trail(page).size());
        EXPECT_LT(f->tree->pages_filled * 10, every_page);
    }
}

TEST(ToolWalk, NamesTheWalkCannotFollowFallBackToTheWholeIndex)
{
    const struct {
        const char *name;
        const char *path; // what it resolves to, "" for a refusal
    } cases[] = {
        {"basic-stats-for-wizard/health", "creature-variables/basic-stats-for-wizard/health"},
        {"Creature variables > Basic stats for Wizard > Health", "creature-variables/basic-stats-for-wizard/health"},
        {"creature-variables/basic-stats-for-wizard/helth", ""},
        {"creature-variables/basic-stats-for-wizard", ""},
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
            EXPECT_LT(f->tree->pages_filled * 10, whole->tree->pages_filled);
        }
    }
}

TEST(ToolWalk, ADiffOfEqualNumbersBuildsNoPage)
{
    auto a = load(), b = load();
    EXPECT_TRUE(tool::diff_changes(*a, *b).empty());
    EXPECT_EQ(a->tree->pages_filled + b->tree->pages_filled, 0u);
}

} // namespace
