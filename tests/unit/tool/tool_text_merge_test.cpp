// creature-tool merge of files whose text differs: the text merged by line
// with the numbers held apart, the values by value on the lines all three
// keep, and the rules for lines one side changed, removed or added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "first_difference.h"
#include "line_merge.h"
#include "tool_fixture.h"

namespace {

using tool_test::BASE;
using tool_test::creature_file;
using tool_test::HEALTH;
using tool_test::ran;
using ToolTextMerge = tool_test::ToolDir;

// text with its first `from` replaced by `to`.
std::string edited(std::string text, const std::string &from, const std::string &to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Line 8 is number 5 (the Wizard's health), named as in a real file: lines
// that read alike but for their numbers ("v\t0") cannot tell which of them
// a side removed.
const std::string HEALTH_LINE = "health\t500\n";

std::string named_file(const char *eol = "\n")
{
    // A byte 255 of text after a TAB too, where a number's marker could be.
    std::string text = edited(creature_file(BASE), "v\t500\n", "v\t\xff\n" + HEALTH_LINE);
    if (std::string(eol) != "\n")
        for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
            text.replace(at, 1, eol);
    return text;
}

struct text_case {
    const char *what;
    std::string ours, theirs, merged;
    int status;
    std::string err;
};

TEST_F(ToolTextMerge, TextMergesByLineValuesByValue)
{
    const std::string base = named_file();
    const std::string comment = edited(base, "; a creature file\n", "; a tuned creature file\n");
    const std::string health_600 = edited(base, HEALTH_LINE, "health\t600\n");
    const std::string count_note = [](size_t now) {
        return "creature-tool: creature.new holds " + std::to_string(now) +
               " numbers, BASE 5144: the numbers after a line added or removed are named by their new places\n";
    }(5145);
    const std::string conflict_1 = "creature-tool: creature.new:1: both sides changed this text; OURS' kept\n"
                                   "creature-tool: 1 text conflict\n";
    const std::string crlf = named_file("\r\n");
    const text_case cases[] = {
        {"comment_by_ours_value_by_theirs", comment, health_600, edited(comment, HEALTH_LINE, "health\t600\n"), 0, ""},
        {"value_by_ours_comment_by_theirs", health_600, comment, edited(comment, HEALTH_LINE, "health\t600\n"), 0, ""},
        // Digits in a comment are text (no TAB before them): a change of
        // them is a text change, and the numbers still merge by value.
        {"comment_with_digits", edited(base, "; a creature file", "; a creature file 2027, take 3"), health_600,
         edited(edited(base, "; a creature file", "; a creature file 2027, take 3"), HEALTH_LINE, "health\t600\n"), 0,
         ""},
        {"both_rewrite_one_comment", comment, edited(health_600, "; a creature file", "; our creature file"),
         edited(comment, HEALTH_LINE, "health\t600\n"), 1, conflict_1},
        {"both_change_digits_of_one_comment", edited(base, "file\n", "file 1\n"), edited(base, "file\n", "file 2\n"),
         edited(base, "file\n", "file 1\n"), 1, conflict_1},
        {"both_rewrite_alike", comment, edited(comment, HEALTH_LINE, "health\t600\n"),
         edited(comment, HEALTH_LINE, "health\t600\n"), 0, ""},
        {"both_add_different_lines_at_one_place", edited(base, "file\n", "file\n; ours\n"),
         edited(health_600, "file\n", "file\n; theirs\n"), edited(edited(base, "file\n", "file\n; ours\n"), HEALTH_LINE, "health\t600\n"), 1,
         "creature-tool: creature.new:2: both sides changed this text; OURS' kept\ncreature-tool: 1 text conflict\n"},
        // A value changed by both sides differently is a conflict of values,
        // whatever the text around it.
        {"value_conflict_beside_a_text_change", edited(comment, HEALTH_LINE, "health\t650\n"),
         edited(base, HEALTH_LINE, "health\t700\n"), edited(comment, HEALTH_LINE, "health\t650\n"), 1,
         HEALTH + ": 500 -> 650 | 700\n; the patch that takes THEIRS' side:\n" + HEALTH +
             ": 650 -> 700\ncreature-tool: 1 conflict\n"},
        // A line one side rewrote or removed takes its numbers with it.
        {"theirs_rewrites_the_line_ours_value_changed", health_600, edited(base, HEALTH_LINE, "hp:\t500\n"),
         edited(base, HEALTH_LINE, "hp:\t500\n"), 0, ""},
        {"ours_removes_the_line_theirs_value_changed", edited(base, "\xff\n" + HEALTH_LINE, "\xff\n"),
         health_600, edited(base, "\xff\n" + HEALTH_LINE, "\xff\n"), 0,
         "creature-tool: warning: ours.txt holds 5143 of the 5144 numbers; values past them are missing\n"
         "creature-tool: creature.new holds 5143 numbers, BASE 5144: the numbers after a line added or removed are "
         "named by their new places\n"},
        // A line added with numbers brings the adding side's numbers.
        {"theirs_adds_a_line_of_two_numbers", comment, base + "pair\t7\t-8\n",
         comment + "pair\t7\t-8\n", 0,
         "creature-tool: creature.new holds 5146 numbers, BASE 5144: the numbers after a line added or removed are "
         "named by their new places\n"},
        {"ours_adds_a_line_theirs_a_value", edited(base, "file\n", "file\nnew\t42\n"), health_600,
         edited(edited(base, "file\n", "file\nnew\t42\n"), HEALTH_LINE, "health\t600\n"), 0, count_note},
        // Line ends are no text: OURS' stay, THEIRS' values come in.
        {"theirs_in_crlf", comment, edited(crlf, "health\t500\r\n", "health\t600\r\n"), edited(comment, HEALTH_LINE, "health\t600\n"),
         0, ""},
        {"ours_in_crlf", crlf, health_600, edited(crlf, "health\t500\r\n", "health\t600\r\n"), 0, ""},
        // A file cut short, in the middle of a line: its last lines removed.
        {"ours_cut_short", base.substr(0, base.find(HEALTH_LINE) + 8), health_600,
         base.substr(0, base.find(HEALTH_LINE) + 8), 0,
         "creature-tool: warning: ours.txt holds 6 of the 5144 numbers; values past them are missing\n"
         "creature-tool: creature.new holds 6 numbers, BASE 5144: the numbers after a line added or removed are "
         "named by their new places\n"},
        // A byte 255 of text where OURS now has a number: a text change,
        // though the template writes a number as a byte 255 too.
        {"a_byte_255_of_text_becomes_a_number", edited(base, "v\t\xff\n", "v\t7\n"), health_600,
         edited(health_600, "v\t\xff\n", "v\t7\n"), 0, count_note},
        {"theirs_spaced", health_600, edited(base, "v\t6\n", "v \t6\n"),
         edited(health_600, "v\t6\n", "v \t6\n"), 0, ""},
    };
    write("base.txt", base);
    for (const text_case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.ours, base);
        write("ours.txt", c.ours);
        write("theirs.txt", c.theirs);
        std::filesystem::remove("creature.new");
        const ran r = run({"merge", "base.txt", "ours.txt", "theirs.txt"});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(test_support::first_difference(read("creature.new"), c.merged), "");
    }
}

// A text conflict decided for a side takes that side's lines and counts as
// none; --name names the file in every message.
TEST_F(ToolTextMerge, SidesAndNames)
{
    const std::string base = creature_file(BASE);
    write("base.txt", base);
    write("ours.txt", edited(base, "file\n", "file (ours)\n"));
    write("theirs.txt", edited(base, "file\n", "file (theirs)\n"));
    ran r = run({"merge", "base.txt", "ours.txt", "theirs.txt", "--theirs", "-o", "out.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "creature-tool: out.txt:1: both sides changed this text; THEIRS' taken\n");
    EXPECT_EQ(read("out.txt"), edited(base, "file\n", "file (theirs)\n"));

    r = run({"merge", "--name", "mods/creature.txt", "base.txt", "ours.txt", "theirs.txt", "-o", "out.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "creature-tool: mods/creature.txt:1: both sides changed this text; OURS' kept\n"
                     "creature-tool: 1 text conflict\n");
    // git's %A may be unwritable: the message still names the file.
    r = run({"merge", "--name", "mods/creature.txt", "base.txt", "ours.txt", "theirs.txt", "-o", "gone/out.txt"});
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.err, "creature-tool: Can't write mods/creature.txt: No such file or directory\n");
    write("theirs.txt", "v\t99999999999\n");
    r = run({"merge", "--name", "creature.txt", "base.txt", "ours.txt", "theirs.txt", "-o", "out.txt"});
    EXPECT_EQ(r.status, 6);
    EXPECT_EQ(r.err, "creature-tool: creature.txt (THEIRS):1: number out of range\n");
}

// The diff of lines under the merge: what it matches is a common
// subsequence, as long as any, of lines in order.
TEST(LineMatch, MatchesALongestCommonSubsequence)
{
    const struct {
        const char *what;
        std::vector<unsigned> a, b;
        size_t kept;
    } cases[] = {
        {"equal", {1, 2, 3}, {1, 2, 3}, 3},
        {"one_added_in_the_middle", {1, 2, 3}, {1, 9, 2, 3}, 3},
        {"one_removed", {1, 2, 3, 4}, {1, 3, 4}, 3},
        {"all_new", {1, 2}, {3, 4, 5}, 0},
        {"empty_a", {}, {1}, 0},
        {"empty_b", {1, 2}, {}, 0},
        {"repeated_lines", {1, 1, 2, 1, 1}, {1, 2, 1, 1, 1}, 4},
        {"moved_block", {1, 2, 3, 4, 5, 6}, {4, 5, 6, 1, 2, 3}, 3},
        {"interleaved", {1, 2, 3, 4, 5, 6, 7}, {2, 9, 4, 9, 6, 9}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<long> m = match_lines(c.a, c.b);
        ASSERT_EQ(m.size(), c.a.size());
        size_t kept = 0;
        long last = -1;
        for (size_t i = 0; i < m.size(); ++i) {
            if (m[i] < 0)
                continue;
            EXPECT_GT(m[i], last);
            last = m[i];
            EXPECT_EQ(c.a[i], c.b[static_cast<size_t>(m[i])]);
            ++kept;
        }
        EXPECT_EQ(kept, c.kept);
    }
}

} // namespace
