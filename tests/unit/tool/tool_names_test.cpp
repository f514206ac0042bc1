// The "did you mean" suggestion.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "hostile_bytes.h"
#include "tool/names.h"

namespace {

// The plain edit distance with case ignored, to check the faster one against. Cell d[i][j] is the
// number of edits that turn the first i bytes of a into the first j bytes of b. An edit inserts,
// deletes or replaces one byte, so two swapped letters cost 2.
size_t reference_distance(const std::string &a, const std::string &b)
{
    // One row and one column more than the lengths, for the empty beginnings.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    // Reaching the empty text from i bytes takes i deletions; the loop below has the matching j
    // insertions.
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    // std::tolower is undefined for negative values other than EOF, which a plain char above 0x7F
    // may be; hence the cast.
    auto low = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    // Each cell uses the one above, the one to the left and the one between them, so the rows must
    // be filled from the top and from the left.
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (low(a[i - 1]) != low(b[j - 1]))});
    return d[a.size()][b.size()];
}

// The band must never cut off a path that stays within the bound.
TEST(EditDistance, MatchesTheFullTableWithinTheBound)
{
    // A fixed seed gives the same words in each run, so a failure can be repeated.
    std::mt19937 rng(11);
    // Six characters, two letters in both cases, make chance matches and pairs that differ only in
    // case frequent.
    auto word = [&](size_t len) {
        std::string s(len, ' ');
        for (char &c : s)
            c = "abAB-/"[rng() % 6];
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string a = word(rng() % 14);
        // About half the pairs start as equal texts. Two unrelated words are often further apart
        // than the bound and would seldom test the exact count.
        std::string b = rng() % 2 ? word(rng() % 14) : a;
        // Up to three bytes become x, which the words don't contain. An empty b is skipped, as the
        // remainder by its size would divide by zero.
        for (int edits = static_cast<int>(rng() % 4); edits > 0 && !b.empty(); --edits)
            b[rng() % b.size()] = 'x';
        size_t bound = rng() % 8;
        // Beyond the bound the exact distance is not asked for: the answer is bound + 1. A
        // distance of 9 with bound 3 must give 4.
        size_t want = std::min(reference_distance(a, b), bound + 1);
        ASSERT_EQ(tool::edit_distance(a, b, bound), want) << "'" << a << "' '" << b << "' bound " << bound;
    }
}

// An empty `closest` means that nothing is suggested.
struct ClosestCase {
    const char *name;
    const char *wanted;
    std::vector<std::string> candidates;
    const char *closest;
};

TEST(Closest, PicksTheNearestWithinTheLimit)
{
    const std::vector<std::string> paths = {"basic-stats-for-wizard/health", "basic-stats-for-wizard/height",
                                            "basic-stats-for-wizard/heal", "basic-stats-for-archer/health"};
    // The limit is a quarter of the wanted length but at least 2. Being within it is not enough:
    // "ab" to "cd" is 2 edits and "a" to "b" is 1, but with every byte replaced nothing is shared
    // and nothing is offered. "abc" to "abcdef" needs 3 insertions, one over the limit. An empty
    // wanted text gets no suggestion even when an empty candidate equals it.
    const ClosestCase cases[] = {
        {"one_letter_dropped", "basic-stats-for-wizard/helth", paths, "basic-stats-for-wizard/health"},
        {"swapped_letters", "basic-stats-for-wizard/haelth", paths, "basic-stats-for-wizard/health"},
        {"case_ignored", "Basic-Stats-For-Wizard/Helth", paths, "basic-stats-for-wizard/health"},
        {"exact_wins_over_earlier_near", "basic-stats-for-wizard/heal", paths, "basic-stats-for-wizard/heal"},
        {"tie_goes_to_the_first", "ab", {"xb", "ax"}, "xb"},
        {"nearer_later_candidate_wins", "abcdefgh", {"abcdefXY", "abcdefgX"}, "abcdefgX"},
        {"nothing_close", "creature-variables/speed", paths, ""},
        // max(2, 28 / 4) = 7 edits for 28 bytes; 8 is too many.
        {"seven_edits_allowed", "aaaaaaaaaaaaaaaaaaaaaaaaaaaa", {"aaaaaaaaaaaaaaaaaaaaabbbbbbb"},
         "aaaaaaaaaaaaaaaaaaaaabbbbbbb"},
        {"eight_edits_too_many", "aaaaaaaaaaaaaaaaaaaaaaaaaaaa", {"aaaaaaaaaaaaaaaaaaaabbbbbbbb"}, ""},
        {"short_word_two_edits", "hp", {"ab", "hx"}, "hx"},
        {"nothing_shared", "ab", {"cd"}, ""},
        {"single_byte_needs_exact", "a", {"b", "a"}, "a"},
        {"length_gap_too_wide", "abc", {"abcdef"}, ""},
        {"empty_wanted", "", {"", "a"}, ""},
        {"no_candidates", "abc", {}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tool::closest(c.wanted, c.candidates), c.closest) << c.name;
}

// Shared words, then shared segments, then edits: each decides only where
// the one before ties.
TEST(BestSuggestion, RanksByWordsThenSegmentsThenEdits)
{
    using tool::suggestion_candidate;
    // Makes candidates whose offered text and compared text are the same. The two differ in the
    // rows that build a pair by hand: the first is returned, the second is measured.
    auto same = [](std::vector<std::string> names) {
        std::vector<suggestion_candidate> out;
        for (std::string &n : names)
            out.push_back({n, n});
        return out;
    };
    // "wizard/health" is only a few edits from "wind/health" but shares one word with it and two
    // with the longer path, so the longer path wins. "health/imp" shares both words with either
    // candidate; only "imp/health" has them as whole segments.
    const struct {
        const char *name;
        const char *wanted;
        std::vector<suggestion_candidate> candidates;
        const char *best;
    } cases[] = {
        {"words_before_edits", "wizard/health", same({"wind/health", "basic-stats-for-wizard/health"}),
         "basic-stats-for-wizard/health"},
        {"segments_before_edits", "health/imp", same({"health-imp/x", "imp/health"}), "imp/health"},
        {"edits_break_the_tie", "basic-stats-for-wizrd/health",
         same({"basic-stats-for-archer/health", "basic-stats-for-wizard/health"}), "basic-stats-for-wizard/health"},
        {"first_of_equals", "x/health", same({"a/health", "b/health"}), "a/health"},
        {"case_ignored", "WIZARD/Health", same({"wind/health", "basic-stats-for-wizard/health"}),
         "basic-stats-for-wizard/health"},
        // Fewer than half the words shared: letters alone decide.
        {"too_few_words_shared", "alpha-beta-gamma-delta/x", same({"alpha-q"}), ""},
        {"letters_when_no_word_is_shared", "helth", {{"basic-stats-for-wizard/health", "health"}},
         "basic-stats-for-wizard/health"},
        {"offered_is_not_compared", "helth", {{"long/name", "hxxxx"}, {"other", "health"}}, "other"},
        {"nothing", "xyzzy", same({"abc", "def"}), ""},
        {"empty", "", same({"a"}), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tool::best_suggestion(c.wanted, c.candidates), c.best) << c.name;
}

// The result is the sum over the segments, or bound + 1 when it is over the bound or the numbers
// of segments differ.
TEST(SegmentDistance, EachSegmentAgainstTheLastWordsInItsPlace)
{
    // For "wizard/helth", "wizard" equals the last word of the first segment and costs 0, and
    // "helth" to "health" costs 1. "izard" costs 1 and not 0, because the part compared must begin
    // at a word, not inside it.
    const struct {
        const char *wanted, *compared;
        size_t bound, distance;
    } cases[] = {
        {"wizard/helth", "basic-stats-for-wizard/health", 3, 1},
        {"wizard/helth", "2/exp", 3, 4},                  // over the bound
        {"wizard/health", "basic-stats-for-wizard/health", 3, 0},
        {"for-wizrd/health", "basic-stats-for-wizard/health", 3, 1},
        {"izard/health", "basic-stats-for-wizard/health", 3, 1}, // a whole word from a '-' on
        {"WIZARD/Helth", "basic-stats-for-wizard/health", 3, 1},
        {"wizard/helth", "health", 3, 4},                 // not as many segments
        {"health", "wizard/health", 3, 4},
        {"helth", "health", 0, 1},
        {"", "", 2, 0},
        {"a//b", "a//b", 2, 0},
        {"/", "x/y", 2, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tool::segment_distance(c.wanted, c.compared, c.bound), c.distance)
            << c.wanted << " ~ " << c.compared;
}

TEST(BestSuggestion, TheNameNearestSegmentBySegmentFirst)
{
    // Each candidate compared as many segments as were typed, as the tool
    // offers them.
    const std::vector<tool::suggestion_candidate> paths = {
        {"level-stats-for-wizard/2/exp", "2/exp"},
        {"basic-stats-for-wizard/health", "basic-stats-for-wizard/health"},
        {"basic-stats-for-dragon/health", "basic-stats-for-dragon/health"},
        {"daily-life-for-wizard/lair-enemy", "daily-life-for-wizard/lair-enemy"},
    };
    // "wizrd/enemy" is 1 edit away: one letter is missing from "wizard", and "enemy" is the last
    // word of "lair-enemy".
    const struct {
        const char *wanted, *best;
    } cases[] = {
        {"wizard/helth", "basic-stats-for-wizard/health"},
        {"dragon/helth", "basic-stats-for-dragon/health"},
        {"wizrd/enemy", "daily-life-for-wizard/lair-enemy"},
        {"wizard/hxxxx", "basic-stats-for-wizard/health"}, // too far segment by segment: by words
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tool::best_suggestion(c.wanted, paths), c.best) << c.wanted;
    // Two edits in a three-letter segment are no typo: the words decide.
    const std::vector<tool::suggestion_candidate> jobs = {
        {"basic-stats-for-wizard/bag", "basic-stats-for-wizard/bag"},
        {"daily-life-for-wizard/not-do-jobs/dig", "not-do-jobs/dig"},
    };
    // "dig" to "bag" is 2 edits. By words each path shares one, but "dig" is a whole segment of
    // the second, which decides. The answer is the full path, not the shorter text it was compared
    // by.
    EXPECT_EQ(tool::best_suggestion("wizard/dig", jobs), "daily-life-for-wizard/not-do-jobs/dig");
    // One edit from "bag" still counts as a typo, so here the segments decide.
    EXPECT_EQ(tool::best_suggestion("wizard/bog", jobs), "basic-stats-for-wizard/bag");
}

// A suggestion follows an unknown path at once, among every path of a file.
TEST(Closest, TenThousandCandidatesAnswerQuickly)
{
    // 400 pages of 25 values make 10,000 paths that differ only in their digits.
    std::vector<std::string> candidates;
    for (int page = 0; page < 400; ++page)
        for (int value = 0; value < 25; ++value)
            candidates.push_back("creature-variables/basic-stats-for-creature-" + std::to_string(page) + "/value-" +
                                 std::to_string(value));
    const int queries = 100;
    auto start = std::chrono::steady_clock::now();
    for (int q = 0; q < queries; ++q) {
        // The highest index is 99 * 97 = 9603, inside the list; the step spreads the queries over
        // the pages.
        std::string wanted = candidates[q * 97];
        // Removes the "a" of the last "value". The original is then 1 edit away and its neighbours
        // at least 2, so there is a single right answer.
        wanted.erase(wanted.rfind("value") + 1, 1); // "vlue"
        ASSERT_EQ(tool::closest(wanted, candidates), candidates[q * 97]) << wanted;
    }
    double per_query = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / queries;
    // The limit of 20 ms is checked only where the build asks for timing; elsewhere the time is
    // just printed.
    if (hostile::TIMED) {
        EXPECT_LT(per_query, 0.02);
    }
    std::printf("%.2f ms a query\n", per_query * 1000);
}

} // namespace
