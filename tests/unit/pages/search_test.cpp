// Finding values and pages by words: which rows match, and in what order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include "hostile_bytes.h"
#include "page_tree.h"
#include "search.h"
#include "value_index.h"

using namespace page_tree;

namespace {

std::string lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> words_of(const std::string &query)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < query.size()) {
        size_t end = query.find(' ', at);
        if (end == std::string::npos)
            end = query.size();
        if (end > at)
            out.push_back(lower(query.substr(at, end - at)));
        at = end + 1;
    }
    return out;
}

bool holds_all(const std::string &text, const std::vector<std::string> &words)
{
    const std::string t = lower(text);
    return std::all_of(words.begin(), words.end(), [&](const std::string &w) { return t.find(w) != std::string::npos; });
}

// Whether some part of text is at most one letter wrong, missing or added
// away from word: the edit distance to the nearest part, table by table.
bool holds_near(const std::string &text, const std::string &word)
{
    const std::string t = lower(text);
    std::vector<size_t> prev(t.size() + 1, 0), cur(t.size() + 1);
    for (size_t i = 1; i <= word.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= t.size(); ++j)
            cur[j] = std::min({prev[j - 1] + (word[i - 1] != t[j - 1]), prev[j] + 1, cur[j - 1] + 1});
        std::swap(prev, cur);
    }
    return *std::min_element(prev.begin(), prev.end()) <= 1;
}

// The rule written out plainly: rows whose own name holds every word, in
// page order, then the rest of the rows whose display form or the labels
// of the links that lead to their page hold them. When no row holds them
// all, a word of five letters or more may be one edit away: the rows that
// need fewer such words first, then by the same rule.
std::vector<size_t> reference(const search_index &index, const std::string &query)
{
    const std::vector<std::string> words = words_of(query);
    std::vector<size_t> names, titles;
    if (words.empty())
        return names;
    for (size_t r = 0; r < index.rows.size(); ++r) {
        const std::string display(search_display(index, r));
        if (holds_all(display.substr(index.rows[r].name_at), words))
            names.push_back(r);
        else if (holds_all(std::string(search_context(index, r)) + display, words))
            titles.push_back(r);
    }
    names.insert(names.end(), titles.begin(), titles.end());
    if (!names.empty())
        return names;
    struct near_row {
        size_t row;
        size_t edited;
        bool in_name;
    };
    std::vector<near_row> near;
    for (size_t r = 0; r < index.rows.size(); ++r) {
        const std::string display(search_display(index, r));
        const std::string own = display.substr(index.rows[r].name_at);
        const std::string all = std::string(search_context(index, r)) + display;
        size_t edited = 0;
        bool in_name = true, found = true;
        for (const std::string &w : words) {
            const bool may_edit = w.size() >= 5;
            if (!holds_all(all, {w})) {
                if (!may_edit || !holds_near(all, w)) {
                    found = false;
                    break;
                }
                ++edited;
            }
            in_name = in_name && (holds_all(own, {w}) || (may_edit && holds_near(own, w)));
        }
        if (found)
            near.push_back({r, edited, in_name});
    }
    std::stable_sort(near.begin(), near.end(), [](const near_row &a, const near_row &b) {
        return a.edited != b.edited ? a.edited < b.edited : a.in_name > b.in_name;
    });
    for (const near_row &n : near)
        names.push_back(n.row);
    return names;
}

const value_index &values_of_tree()
{
    static const value_index index = build_value_index(root());
    return index;
}

const search_index &tree_index()
{
    static const search_index index = page_search();
    return index;
}

const named_value &value_of(const search_index &index, const search_row &row)
{
    return index.names->values[static_cast<size_t>(row.value)];
}

TEST(SearchIndex, EveryValueAndEveryPageButTheRootHasOneRowInPageOrder)
{
    const search_index &index = tree_index();
    // The values in the order and with the display forms of the value index.
    const value_index &values = values_of_tree();
    const std::vector<menu_page *> pages = list_pages(root());
    ASSERT_EQ(index.rows.size(), values.entries.size() + pages.size() - 1);
    size_t value = 0, page = 1;
    for (size_t r = 0; r < index.rows.size(); ++r) {
        const search_row &row = index.rows[r];
        if (row.value >= 0) {
            ASSERT_LT(value, values.entries.size());
            EXPECT_EQ(static_cast<size_t>(row.value), value);
            EXPECT_EQ(named_item_of(root(), value_of(index, row)), values.entries[value].item);
            EXPECT_EQ(named_page_of(root(), row.page), values.entries[value].page);
            EXPECT_EQ(search_display(index, r), values.entries[value].display);
            ++value;
        } else {
            ASSERT_LT(page, pages.size());
            EXPECT_EQ(row.page, page);
            EXPECT_EQ(named_page_of(root(), row.page), pages[page]) << search_display(index, r);
            ++page;
        }
    }
    // A page's own name is its title; a value's its name and heading.
    EXPECT_EQ(search_display(index, 0), "Creature variables");
    EXPECT_EQ(index.rows[0].name_at, 0u);
    for (size_t r = 0; r < index.rows.size(); ++r) {
        if (search_display(index, r) == "Creature variables > Basic stats for Wizard > Health") {
            EXPECT_EQ(search_display(index, r).substr(index.rows[r].name_at), "Health");
        }
        if (search_display(index, r) == "Keeper spells (page 1) > Create imp > Cost 0") {
            EXPECT_EQ(search_display(index, r).substr(index.rows[r].name_at), "Create imp > Cost 0");
        }
    }
}

TEST(SearchMatches, EveryRowThatHoldsEveryWordNameMatchesFirst)
{
    const search_index &index = tree_index();
    const char *const queries[] = {
        "imp",   "IMP",       "imp health", "health IMP", "  imp   health ", "basic stats wizard",
        "e",     "research",  "page 1",     ">",          "keeper spells slap", "floating spirit",
        "zzzz",  "imp zzzz",  "",           "   ",
    };
    for (const char *q : queries) {
        SCOPED_TRACE(std::string("query '") + q + "'");
        EXPECT_EQ(search_matches(index, q), reference(index, q));
    }
}

// The longest lines the search box takes (120 characters), which ask the
// most of the search: one letter sixty times, sixty different one-letter
// words, words held in others, words across the ends of the parts.
const std::string LONG_LINES[] = {
    hostile::repeat("e ", 60),
    "e a r i s t o n l c u d h p g m b f v y w k x j q z 0 1 2 3 4 5 6 7 8 9 > - / ( ) : , . ' ! # $ % & * + ; < = ? @ [ ] ",
    "cr re ea at tu ur va ar ri ia ab bl le es ba as si ic st ta ts fo or da ai il ly li if fe he al lt th an nn oy ya nc ce ",
    "imp im i mp p health heal h e a l t > imp IMP Imp imp health > > wizard stats basic ba sic creature variables c r e",
    "s > c e > h ic > > t r e v a r i a b l e s e > b a s i c s t a t s f o r w i z a r d h e a l t h z z z z z z",
    // Long words one letter off: past its first words every key takes the
    // pass with one edit allowed.
    "helth wizzard creatre variabls basc stats requirement heal slapp costt keepr powerss imps lightnin dragn spels rooms",
};

TEST(SearchMatches, LongLinesRepeatedAndContainedWordsAsTheRuleSays)
{
    const search_index &index = tree_index();
    for (const std::string &line : LONG_LINES) {
        ASSERT_LE(line.size(), 120u);
        SCOPED_TRACE("query '" + line + "'");
        EXPECT_EQ(search_matches(index, line), reference(index, line));
        // Every prefix, as the line is typed key by key.
        for (size_t k = 1; k < line.size(); k += 7)
            EXPECT_EQ(search_matches(index, line.substr(0, k)), reference(index, line.substr(0, k))) << k;
    }
    // A word typed twice, or held in another word, changes nothing.
    EXPECT_EQ(search_matches(index, "imp imp imp"), search_matches(index, "imp"));
    EXPECT_EQ(search_matches(index, "i imp mp health heal"), search_matches(index, "imp health"));
    EXPECT_EQ(search_matches(index, "e e"), search_matches(index, "e"));
}

// Each of the longest lines typed key by key: the search for each key's line
// (the best of three tries, against a loaded machine) within 1 ms. Beside
// the fixed lines, a line built to keep as many rows alive as it can: each
// next word the piece of a display form that most rows still hold.
TEST(SearchMatches, EveryKeyOfTheLongestLinesAnswersWithinAMillisecond)
{
    if (!hostile::TIMED)
        GTEST_SKIP() << "times mean nothing in this build";
    const search_index &index = tree_index();
    std::vector<std::string> lines(std::begin(LONG_LINES), std::end(LONG_LINES));
    const std::string common = lower(std::string(search_display(index, reference(index, "basic health")[0])));
    std::vector<std::string> pieces;
    for (size_t len : {1, 2, 3})
        for (size_t at = 0; at + len <= common.size(); ++at)
            if (common.substr(at, len).find(' ') == std::string::npos)
                pieces.push_back(common.substr(at, len));
    std::string greedy;
    while (greedy.size() + 4 <= 120) {
        size_t best = 0, most = 0;
        for (size_t k = 0; k < pieces.size(); ++k)
            if (size_t n = search_matches(index, greedy + pieces[k]).size(); n > most && greedy.find(" " + pieces[k] + " ") == std::string::npos) {
                most = n;
                best = k;
            }
        greedy += pieces[best] + " ";
    }
    lines.push_back(greedy);
    for (const std::string &line : lines) {
        double slowest = 0;
        for (size_t k = 1; k <= line.size(); ++k) {
            double best = 1e9;
            for (int run = 0; run < 3; ++run) {
                const auto t0 = std::chrono::steady_clock::now();
                const std::vector<size_t> rows = search_matches(index, line.substr(0, k));
                const auto t1 = std::chrono::steady_clock::now();
                best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
                EXPECT_LE(rows.size(), index.rows.size());
            }
            slowest = std::max(slowest, best);
        }
        EXPECT_LE(slowest, 1.0) << "query '" << line << "'";
    }
}

TEST(SearchMatches, ImpFindsItsPagesAndValuesNamedForItBeforeTheValuesOfItsPages)
{
    const search_index &index = tree_index();
    const std::vector<size_t> found = search_matches(index, "imp");
    ASSERT_FALSE(found.empty());
    // The four pages of the Imp come first: their own titles name it.
    const char *const pages[] = {"Basic stats for Imp", "Daily life for Imp", "Level stats for Imp",
                                 "Annoyance levels for Imp"};
    for (size_t k = 0; k < 4; ++k) {
        const search_row &row = index.rows[found[k]];
        EXPECT_EQ(row.value, -1);
        EXPECT_STREQ(named_page_of(root(), row.page)->title, pages[k]);
    }
    // Every value of those pages is found, after every row named for the Imp.
    size_t last_name_match = 0;
    for (size_t k = 0; k < found.size(); ++k)
        if (lower(std::string(search_display(index, found[k]).substr(index.rows[found[k]].name_at))).find("imp") !=
            std::string::npos)
            last_name_match = k;
    for (const char *title : pages) {
        menu_page *page = page_titled(title);
        size_t on_page = 0;
        for (size_t k = 0; k < found.size(); ++k) {
            const search_row &row = index.rows[found[k]];
            if (row.value >= 0 && named_page_of(root(), row.page) == page) {
                ++on_page;
                EXPECT_GT(k, last_name_match) << search_display(index, found[k]);
            }
        }
        size_t values_on_page = 0;
        for (const value_entry &e : values_of_tree().entries)
            values_on_page += e.page == page;
        EXPECT_EQ(on_page, values_on_page) << title;
        EXPECT_GT(values_on_page, 0u);
    }
}

// A tree made by hand, where each rule shows on its own.
struct small_tree {
    menu_page *root = menu_new_page(test_tree(), "Root");
    int32_t v[4] = {1, 2, 3, 4};

    menu_page *page(const char *title)
    {
        menu_page *p = menu_new_page(test_tree(), title);
        p->back = root;
        menu_add_item(root, menu_new_item(test_tree(), 2, 2 + root->nitems, title, itSubmenu, menu_value_num(0), p));
        return p;
    }
    void value(menu_page *p, int slot, const char *name, const char *heading = nullptr)
    {
        menu_item *it = menu_new_item(test_tree(), 0, 2 + p->nitems, "", itNumeric, menu_value_slot(&v[slot]), nullptr);
        menu_item_name(it, name, heading);
        menu_add_item(p, it);
    }
};

TEST(SearchMatches, TheNameBeforeThePageTitlesThenPageOrder)
{
    small_tree t;
    menu_page *imp = t.page("Imp stats");
    t.value(imp, 0, "Health");
    menu_page *spells = t.page("Spells");
    t.value(spells, 1, "Create imp");
    t.value(spells, 2, "Cost");
    menu_page *other = t.page("Other");
    t.value(other, 3, "Level", "Imp");
    const search_tables tables = build_search_tables(t.root);
    const search_index index = search_over(tables);
    std::vector<std::string> rows;
    for (size_t r = 0; r < index.rows.size(); ++r)
        rows.push_back(std::string(search_display(index, r)));
    ASSERT_EQ(rows, (std::vector<std::string>{"Imp stats", "Imp stats > Health", "Spells", "Spells > Create imp",
                                              "Spells > Cost", "Other", "Other > Level > Imp"}));

    struct query_case {
        const char *query;
        std::vector<size_t> rows;
    };
    const query_case cases[] = {
        // The page, then the two values named for it, then the one whose page is.
        {"imp", {0, 3, 6, 1}},
        {"IMP HEALTH", {1}},        // needs the title: still found
        {"health imp", {1}},        // word order does not matter
        {"stats", {0, 1}},          // the page by its title, then its value
        {"spells cost", {4}},
        {"imp level", {6}},         // the heading is part of the name
        {"cost create", {}},        // two rows hold one word each: neither matches
        {"imp imp", {0, 3, 6, 1}},  // a repeated word asks nothing more
        {"e", {1, 2, 3, 5, 6, 4}},  // "Spells > Cost" only by its page's title
        {"", {}},
    };
    for (const query_case &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(search_matches(index, c.query), c.rows);
        EXPECT_EQ(search_matches(index, c.query), reference(index, c.query));
    }
}

// With one letter wrong, missing or added, only where nothing matches as
// typed, only for words of five letters or more.
TEST(SearchMatches, OneEditAwayWhenNothingMatchesAsTyped)
{
    small_tree t;
    menu_page *spells = t.page("Spells");
    t.value(spells, 0, "Heal requirement");
    t.value(spells, 1, "Heal requirment");
    t.value(spells, 2, "Heall requirment");
    t.value(spells, 3, "Cost");
    const search_tables tables = build_search_tables(t.root);
    const search_index index = search_over(tables);
    struct query_case {
        const char *query;
        std::vector<size_t> rows; // 0 is the page
    };
    const query_case cases[] = {
        {"heal requirement", {1}},      // as typed: no row needs an edit
        {"heal requirment", {2, 3}},    // as typed again, the other spelling
        {"heall requirement", {1, 3, 2}}, // one word edited before two, then page order
        {"hael requirment", {}},        // four letters: never edited
        {"requirementx", {1}},          // a letter added
        {"requirementxx", {}},          // two added
        {"requirmxnt", {2, 3}},         // a letter wrong
        {"requrment", {2, 3}},          // a letter missing
        {"reqiurement", {}},            // two letters swapped: two edits
        {"spells costs", {4}},          // by the page's title, one letter added to the value's
        {"", {}},
    };
    for (const query_case &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(search_matches(index, c.query), c.rows);
        EXPECT_EQ(search_matches(index, c.query), reference(index, c.query));
    }
}

TEST(SearchMatches, OurHealRequirmentIsFoundByItsRightSpelling)
{
    const search_index &index = tree_index();
    const std::vector<size_t> found = search_matches(index, "heal requirement");
    ASSERT_FALSE(found.empty());
    for (size_t r : found)
        EXPECT_NE(lower(std::string(search_display(index, r))).find("heal requirment"), std::string::npos)
            << search_display(index, r);
    EXPECT_EQ(found, reference(index, "heal requirement"));
    const char *const queries[] = {"heal requirement", "imp helth", "wizzard health", "basic stats wizrd", "heal reqirment zzzzz"};
    for (const char *q : queries)
        EXPECT_EQ(search_matches(index, q), reference(index, q)) << q;
}

} // namespace
