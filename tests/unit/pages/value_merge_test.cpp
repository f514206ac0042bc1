// The one merge by value of creature-tool merge and of the editor's save,
// over three small files of our own: who changed what, flags and job bits,
// numbers no page shows, short files, and a conflict given THEIRS' value.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "name_table.h"
#include "page_builders.h"
#include "value_merge.h"

namespace {

using numbers = std::map<long, int32_t>;

constexpr long JOB = 1;    // creature 0's primary job: a mask of one job's bit
constexpr long NOTDO = 3;  // creature 0's flags of jobs it will not do
constexpr long HEALTH = 5; // a plain number of creature 0's basic stats
constexpr long FIRST = 0;  // a number no page shows
constexpr int32_t HIGH = 1 << 20; // a bit of a job mask that no page shows

// count numbers: 1000 + k, the job fields of creature 0 a mask of job 3
// (bit 2) and no flags; then changes on top.
std::string file_with(const numbers &changes, long count = VALUES_MIN)
{
    std::string text;
    for (long k = 0; k < count; ++k) {
        int32_t v = k == JOB || k == 2 ? 4 : k == NOTDO || k == 4 ? 0 : static_cast<int32_t>(1000 + k);
        if (auto c = changes.find(k); c != changes.end())
            v = c->second;
        text += "n" + std::to_string(k) + "\t" + std::to_string(v) + "\n";
    }
    return text;
}

bool load(creature_store &s, const std::string &text)
{
    std::string error;
    return store_load_buffer(s, reinterpret_cast<const unsigned char *>(text.data()), text.size(), error);
}

// Base, ours and theirs, ours with its tree, and the merge of them.
struct trio {
    creature_store base, ours, theirs;
    std::unique_ptr<menu_tree> tree;
    value_index index = build_value_index(page_names());
    merge_report report;

    trio(const numbers &b, const numbers &o, const numbers &t, long count = VALUES_MIN)
    {
        EXPECT_TRUE(load(base, file_with(b, count)));
        EXPECT_TRUE(load(ours, file_with(o, count)));
        EXPECT_TRUE(load(theirs, file_with(t, count)));
        tree = init_menus(&ours.data);
    }
    void merge(merge_side side = merge_side::none)
    {
        report = merge_values(base, ours, theirs, index, tree->root, side);
    }
    int32_t at(long n) const { return store_file_value(ours, static_cast<size_t>(n)); }
};

struct rule_case {
    const char *what;
    numbers base, ours, theirs;
    numbers merged; // the numbers of the result that differ from ours
    size_t taken, conflicts, inexact;
};

TEST(ValueMerge, TheRuleNumberByNumberAndValueByValue)
{
    const rule_case cases[] = {
        {"ours alone", {}, {{HEALTH, 600}}, {}, {}, 0, 0, 0},
        {"theirs alone", {}, {}, {{HEALTH, 600}}, {{HEALTH, 600}}, 1, 0, 0},
        {"both alike", {}, {{HEALTH, 600}}, {{HEALTH, 600}}, {}, 0, 0, 0},
        {"both apart", {}, {{HEALTH, 600}}, {{HEALTH + 1, 7}}, {{HEALTH + 1, 7}}, 1, 0, 0},
        {"both differently", {}, {{HEALTH, 600}}, {{HEALTH, 700}}, {}, 0, 1, 0},
        {"theirs back to base's", {{HEALTH, 600}}, {{HEALTH, 700}}, {{HEALTH, 600}}, {}, 0, 0, 0},
        // Each flag of a mask merges alone: ours sets one, theirs another.
        {"two flags of one mask", {}, {{NOTDO, 1}}, {{NOTDO, 2}}, {{NOTDO, 3}}, 1, 0, 0},
        {"one flag both ways", {}, {{NOTDO, 1}}, {{NOTDO, 1 | 4}}, {{NOTDO, 1 | 4}}, 1, 0, 0},
        // A job changed by theirs alone takes their whole mask.
        {"a job theirs alone", {}, {}, {{JOB, 8}}, {{JOB, 8}}, 1, 0, 0},
        {"a job both differently", {}, {{JOB, 8}}, {{JOB, 16}}, {}, 0, 1, 0},
        // Ours changed the job, theirs a bit no page shows: ours' job, and
        // the merge keeps theirs' bit out (ours' whole bits).
        {"a job and a hidden bit", {}, {{JOB, 8}}, {{JOB, 4 | HIGH}}, {}, 0, 0, 0},
        // A job field ours left alone merges by what its values show: a bit
        // none shows stays ours', and the report says so.
        {"a hidden bit theirs alone", {}, {}, {{JOB, 4 | HIGH}}, {}, 0, 0, 1},
        {"a number no page shows, theirs", {}, {}, {{FIRST, 7}}, {{FIRST, 7}}, 1, 0, 0},
        {"a number no page shows, both", {}, {{FIRST, 6}}, {{FIRST, 7}}, {}, 0, 1, 0},
    };
    for (const rule_case &c : cases) {
        SCOPED_TRACE(c.what);
        numbers o = c.base, t = c.base;
        for (auto [n, v] : c.ours)
            o[n] = v;
        for (auto [n, v] : c.theirs)
            t[n] = v;
        trio m(c.base, o, t);
        m.merge();
        for (long n : {FIRST, JOB, NOTDO, HEALTH, HEALTH + 1}) {
            const auto want = c.merged.count(n) ? c.merged.at(n) : o.count(n) ? o.at(n) : store_file_value(m.base, static_cast<size_t>(n));
            EXPECT_EQ(m.at(n), want) << "#" << n;
        }
        EXPECT_EQ(m.report.taken, c.taken);
        EXPECT_EQ(m.report.conflicts.size(), c.conflicts);
        EXPECT_EQ(m.report.inexact.size(), c.inexact);
    }
}

TEST(ValueMerge, AConflictNamesItsValueAndItsThreeTexts)
{
    trio m({}, {{HEALTH, 600}, {FIRST, 6}}, {{HEALTH, 700}, {FIRST, 7}});
    m.merge();
    ASSERT_EQ(m.report.conflicts.size(), 2u);
    const merge_conflict &health = m.report.conflicts[0], &first = m.report.conflicts[1];
    EXPECT_GE(health.entry, 0); // page order first, then the numbers no page shows
    EXPECT_EQ(health.number, HEALTH);
    EXPECT_EQ(std::string(m.index.entries[static_cast<size_t>(health.entry)].path), health.path);
    EXPECT_EQ(health.base + " " + health.ours + " " + health.theirs, "1005 600 700");
    EXPECT_EQ(first.entry, -1);
    EXPECT_EQ(first.path, "#0");
    EXPECT_EQ(first.base + " " + first.ours + " " + first.theirs, "1000 6 7");
}

// Each side chosen beforehand, and each conflict given THEIRS' value after
// a merge that chose none: the same numbers.
TEST(ValueMerge, SidesAndTakingTheirsOneByOne)
{
    const numbers ours{{HEALTH, 600}, {FIRST, 6}, {JOB, 8}, {NOTDO, 1}};
    const numbers theirs{{HEALTH, 700}, {FIRST, 7}, {JOB, 16}, {NOTDO, 0 | 2}, {HEALTH + 1, 9}};
    trio by_theirs({}, ours, theirs), by_ours({}, ours, theirs), one_by_one({}, ours, theirs);
    by_theirs.merge(merge_side::theirs);
    by_ours.merge(merge_side::ours);
    one_by_one.merge();
    ASSERT_EQ(one_by_one.report.conflicts.size(), 3u);
    for (const merge_conflict &c : one_by_one.report.conflicts)
        merge_take_theirs(c, one_by_one.ours, one_by_one.theirs, one_by_one.index, one_by_one.tree->root);
    for (long n : {FIRST, JOB, NOTDO, HEALTH, HEALTH + 1}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(one_by_one.at(n), by_theirs.at(n));
        EXPECT_EQ(by_theirs.at(n), n == NOTDO ? 3 : theirs.at(n)); // ours' own flag stays: no conflict there
        EXPECT_EQ(by_ours.at(n), n == HEALTH + 1 ? 9 : n == NOTDO ? 3 : ours.at(n));
    }
}

// A short file: the values past its end hold no number and merge nothing;
// those it holds merge as in a whole file.
TEST(ValueMerge, ShortFilesMergeTheNumbersTheyHold)
{
    trio m({}, {{HEALTH + 1, 1}}, {{HEALTH, 600}}, 20);
    ASSERT_EQ(store_count(m.ours), 20u);
    m.merge();
    EXPECT_EQ(m.at(HEALTH), 600);
    EXPECT_EQ(m.at(HEALTH + 1), 1);
    EXPECT_EQ(m.report.taken, 1u);
    EXPECT_TRUE(m.report.conflicts.empty());
    std::string text;
    store_save_buffer(m.ours, text);
    EXPECT_EQ(text, file_with({{HEALTH, 600}, {HEALTH + 1, 1}}, 20));
}

TEST(ValueMerge, SameTemplateComparesTheTextAndTheCount)
{
    creature_store a, b, shorter, other_text;
    ASSERT_TRUE(load(a, file_with({})));
    ASSERT_TRUE(load(b, file_with({{HEALTH, 1}})));
    ASSERT_TRUE(load(shorter, file_with({}, 20)));
    std::string renamed = file_with({});
    renamed[0] = 'm';
    ASSERT_TRUE(load(other_text, renamed));
    EXPECT_TRUE(same_template(a, b));
    EXPECT_FALSE(same_template(a, shorter));
    EXPECT_FALSE(same_template(a, other_text));
}

} // namespace
