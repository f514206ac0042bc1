// The editor's boxes through its keys: search, the box about an item, the
// list of changes, undo and redo, the line a save leaves, and the box of one
// value across the creatures (t).
#include <gtest/gtest.h>
#include <slang.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "codes.h"
#include "driver_fixture.h"
#include "editor.h"
#include "page_builders.h"
#include "search.h"
#include "value_index.h"
#include "vscreen.h"

namespace fs = std::filesystem;

namespace {

constexpr int ENTER = 13, ESC = 27, DEL = 127, CTRL_Q = 17, CTRL_S = 19, CTRL_R = 18;

using driver_test::saved_number;

class Boxes : public driver_test::EditorFixture {
protected:
    Boxes() : EditorFixture("boxes_test_") {}

    void type(const std::string &text)
    {
        for (char c : text)
            editor_key(*ed, static_cast<unsigned char>(c));
    }
    const menu_item *current() const { return ed->cursor.page->items[ed->cursor.item]; }
    std::string title() const { return ed->cursor.page->title; }
    // From a number's value: its text replaced by digits, committed.
    void retype(const std::string &digits)
    {
        keys({ENTER, DEL, DEL, DEL, DEL, DEL, DEL, DEL, DEL, DEL, DEL, DEL});
        type(digits);
        keys({ENTER});
    }
    void to_root()
    {
        for (int i = 0; i < 4 && ed->cursor.page != root; ++i)
            keys({ESC});
        ASSERT_EQ(ed->cursor.page, root);
    }
    // The screen as the main loop draws it, at 80 x 25.
    std::string screen_row(int row)
    {
        vscreen::Screen s(25, 80);
        editor_draw(*ed);
        return vscreen::text(row, 0, 80);
    }
    std::string screen_text()
    {
        vscreen::Screen s(25, 80);
        editor_draw(*ed);
        std::string all;
        for (int r = 0; r < 25; ++r)
            all += vscreen::text(r, 0, 80) + "\n";
        return all;
    }
    // The rows of the open column box at 80 x 25 (rows 2 to 22 of the
    // screen): name, value and whether it is the chosen, highlighted row.
    struct box_line {
        std::string name, value;
        bool chosen;
        bool operator==(const box_line &) const = default;
        friend std::ostream &operator<<(std::ostream &out, const box_line &l)
        {
            return out << l.name << " | " << l.value << (l.chosen ? " (chosen)" : "");
        }
    };
    std::vector<box_line> column_box()
    {
        vscreen::Screen s(25, 80);
        editor_draw(*ed);
        std::vector<box_line> lines;
        for (int y = 2; y <= 22; ++y) {
            std::istringstream words(vscreen::text(y, 2, 76));
            std::vector<std::string> w;
            for (std::string word; words >> word;)
                w.push_back(word);
            if (!w.empty() && w.back().find_first_not_of('#') == std::string::npos)
                w.pop_back(); // the bar of a positive value
            if (w.size() < 2)
                continue;
            // The mark of a value far from the median is no part of it.
            const std::string value = w.back().starts_with('!') ? w.back().substr(1) : w.back();
            box_line l{w[0], value, vscreen::colour_at(y, 2) == colour::HIGHLIGHT};
            for (size_t k = 1; k + 1 < w.size(); ++k)
                l.name += " " + w[k];
            lines.push_back(l);
        }
        return lines;
    }
    void last_row_is(const std::string &text)
    {
        const std::string want = text + std::string(80 - text.size(), ' ');
        EXPECT_EQ(screen_row(24), want);
    }
    static std::string health_of(int creature) { return std::to_string(1000 + CREATURE_RECORD * creature + 5); }
};

TEST_F(Boxes, SearchJumpsToTheValueAndEscFromThereGoesToItsParent)
{
    keys({'/'});
    ASSERT_EQ(open_box(), "search_box");
    type("imp healtx");
    keys({DEL});
    type("h");
    EXPECT_NE(screen_row(24).find("/imp health"), std::string::npos) << screen_row(24);
    EXPECT_NE(screen_text().find("Creature variables > Basic stats for Imp > Health"), std::string::npos);
    keys({ENTER});
    EXPECT_EQ(open_box(), "");
    EXPECT_EQ(title(), "Basic stats for Imp");
    EXPECT_EQ(current()->value.slot, &ed->file.store.data.values[CREATURE_RECORD * 22 + 5]);
    keys({ESC});
    EXPECT_EQ(title(), "Creature variables");
}

TEST_F(Boxes, InTheSearchLetterKeysAreTextAndOnlyCtrlQAndCtrlSAreGlobal)
{
    keys({'/'});
    type("qsQS?cun/");
    EXPECT_FALSE(ed->finished);
    EXPECT_FALSE(fs::exists("creature.new"));
    EXPECT_NE(screen_row(24).find("/qsQS?cun/"), std::string::npos);
    EXPECT_NE(screen_text().find("No match"), std::string::npos);
    keys({ENTER}); // nothing to jump to
    EXPECT_EQ(open_box(), "search_box");
    EXPECT_EQ(ed->file.tree->beeps, 1u);
    keys({CTRL_S});
    EXPECT_TRUE(fs::exists("creature.new"));
    EXPECT_EQ(open_box(), "search_box");
    keys({CTRL_Q});
    EXPECT_TRUE(ed->finished);
}

TEST_F(Boxes, EscClosesTheSearchWithNothingChanged)
{
    open_health();
    keys({SL_KEY_DOWN});
    menu_page *const page = ed->cursor.page;
    const int item = ed->cursor.item;
    keys({'/'});
    type("troll");
    keys({SL_KEY_DOWN, SL_KEY_NPAGE, ESC});
    EXPECT_EQ(open_box(), "");
    EXPECT_EQ(ed->cursor.page, page);
    EXPECT_EQ(ed->cursor.item, item);
    // n and N have no search to follow.
    keys({'n', 'N'});
    EXPECT_EQ(ed->cursor.page, page);
    EXPECT_EQ(ed->file.tree->beeps, 2u);
}

TEST_F(Boxes, PageKeysInTheSearchTurnAWholePageOfRows)
{
    const search_index index = page_search();
    const std::vector<size_t> found = search_matches(index, "imp");
    // 80 x 25: the box fills rows 1 to 23, its rows of matches 2 to 22.
    constexpr int SHOWN = 21;
    ASSERT_GT(found.size(), static_cast<size_t>(2 * SHOWN));
    keys({'/'});
    type("imp");
    const auto first_row = [&] { return screen_row(2); };
    EXPECT_NE(first_row().find(search_display(index, found[0])), std::string::npos);
    keys({SL_KEY_NPAGE});
    EXPECT_NE(first_row().find(search_display(index, found[SHOWN])), std::string::npos) << first_row();
    keys({SL_KEY_NPAGE, SL_KEY_PPAGE});
    EXPECT_NE(first_row().find(search_display(index, found[SHOWN])), std::string::npos) << first_row();
    keys({SL_KEY_PPAGE});
    EXPECT_NE(first_row().find(search_display(index, found[0])), std::string::npos) << first_row();
    // The chosen row turned with the page: Enter opens the 22nd match.
    keys({SL_KEY_NPAGE, ENTER});
    EXPECT_EQ(ed->cursor.page, named_page_of(root, index.rows[found[SHOWN]].page));
}

TEST_F(Boxes, NAndShiftNWalkTheMatchesOfTheLastSearch)
{
    keys({'/'});
    type("strength");
    keys({ENTER});
    const menu_item *first = current();
    const std::string first_page = title();
    keys({'n'});
    const menu_item *second = current();
    EXPECT_NE(second, first);
    keys({'N'});
    EXPECT_EQ(current(), first);
    EXPECT_EQ(title(), first_page);
    keys({'N'}); // from the first match round to the last
    const menu_item *last = current();
    keys({'n'});
    EXPECT_EQ(current(), first);
    EXPECT_NE(last, first);
}

TEST_F(Boxes, TheNewKeysActOnlyWithNoEditOpen)
{
    open_health();
    keys({ENTER}); // typing "1005"
    type("/?cunN");
    keys({CTRL_R});
    EXPECT_EQ(open_box(), "");
    EXPECT_STREQ(ed->cursor.edit_value, "1005");
    keys({ESC, SL_KEY_UP, ENTER, ENTER}); // Daily life, list of jobs open
    ASSERT_EQ(title(), "Daily life for Wizard");
    ASSERT_TRUE(ed->cursor.item_open);
    type("/?cunN");
    EXPECT_EQ(open_box(), "");
    EXPECT_TRUE(ed->cursor.item_open);
    EXPECT_EQ(ed->cursor.choicen, 0);
}

TEST_F(Boxes, TheBoxAboutAValueClosesOnAnyKeyThatDoesNothingElse)
{
    open_health();
    const size_t filled = ed->file.tree->pages_filled;
    keys({'?'});
    ASSERT_EQ(open_box(), "about_box");
    EXPECT_EQ(ed->file.tree->pages_filled, filled) << "the box read the names, not the other pages";
    const std::string shown = screen_text();
    for (const char *line : {"Creature variables > Basic stats for Wizard > Health",
                             "Path: creature-variables/basic-stats-for-wizard/health",
                             "Value: 1005    as loaded: 1005", "Limits: -2147483648..2147483647",
                             "#5  creature.txt line 6, column 4",
                             "creature-tool set creature-variables/basic-stats-for-wizard/health=1005"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
    keys({'q'});
    EXPECT_FALSE(ed->finished);
    EXPECT_EQ(open_box(), "");
    keys({'?', SL_KEY_DOWN});
    EXPECT_EQ(current()->value.slot, &ed->file.store.data.values[5]) << "the key only closed the box";
    keys({'q'});
    EXPECT_TRUE(ed->finished);
}

TEST_F(Boxes, EachBoxKeepsOrPassesTheQuitKeys)
{
    // The search takes letters as text; the lists leave quit and save to the
    // keymap; the box about an item closes on any key.
    struct pass_case {
        int opener;
        int key;
        const char *box;
        bool quits;
    };
    const pass_case cases[] = {
        {'/', 'q', "search_box", false}, {'/', CTRL_Q, "search_box", true},
        {'c', 'q', "changes_box", true}, {'c', 'Q', "changes_box", true},
        {'t', 'q', "table_box", true},   {'t', CTRL_Q, "table_box", true},
        {'?', 'q', "about_box", false},  {'?', CTRL_Q, "about_box", false},
    };
    for (const pass_case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + ", key " + std::to_string(c.key));
        reset();
        open_health();
        keys({c.opener});
        ASSERT_EQ(open_box(), c.box);
        keys({c.key});
        EXPECT_EQ(ed->finished, c.quits);
    }
}

TEST_F(Boxes, TheQuestionAtStartTakesOnlyItsAnswersAndTheQuitKeys)
{
    // creature.new beside creature.txt with one value of its own: the
    // question over the first frame, until Enter or Esc answers it.
    std::string tuning = driver_test::sample_file();
    tuning.replace(tuning.find("\t1005\r"), 6, "\t42\r");
    struct answer_case {
        int key;
        bool asked_after, quits;
        int32_t health; // the Wizard's, once answered
    };
    const answer_case cases[] = {
        {'s', true, false, 0},    {'x', true, false, 0},     {DEL, true, false, 0},
        {'q', true, true, 0},     {CTRL_Q, true, true, 0},   {ENTER, false, false, 42},
        {ESC, false, false, 1005},
    };
    for (const answer_case &c : cases) {
        SCOPED_TRACE(c.key);
        {
            std::ofstream("creature.txt", std::ios::binary) << driver_test::sample_file();
            std::ofstream("creature.new", std::ios::binary) << tuning;
        }
        ed = std::make_unique<editor>();
        editor_load(*ed);
        start_editing(*ed);
        show_start_notices(*ed);
        ASSERT_TRUE(ed->popup);
        keys({c.key});
        EXPECT_EQ(static_cast<bool>(ed->popup), c.asked_after);
        EXPECT_EQ(ed->finished, c.quits);
        EXPECT_EQ(driver_test::read_file("creature.new"), tuning) << "nothing saved";
        if (!c.asked_after) {
            EXPECT_EQ(ed->file.store.data.values[5], c.health);
        }
    }
}

TEST_F(Boxes, TheBoxAboutAFlagNamesThatFlagOfItsMask)
{
    open_health();
    keys({SL_KEY_UP, ENTER}); // Daily life
    ASSERT_EQ(title(), "Daily life for Wizard");
    menu_page *const page = ed->cursor.page;
    // The third and the last "Not do" flag: each of the mask's 15 flags
    // shows the same number, the box names the one under the ed->cursor.
    for (int flag : {2, JOBNOTDO_FLAGS - 1}) {
        SCOPED_TRACE(flag);
        for (int k = 0; k < page->nitems; ++k)
            if (page->items[k]->value.slot == &ed->file.store.data.jobnotdo[flag])
                ed->cursor.item = k;
        ASSERT_EQ(current()->value.slot, &ed->file.store.data.jobnotdo[flag]);
        keys({'?'});
        ASSERT_EQ(open_box(), "about_box");
        const std::string shown = screen_text();
        const std::string name = current()->name;
        EXPECT_NE(shown.find("Not do\" jobs > " + name), std::string::npos) << shown;
        EXPECT_NE(shown.find("Path: creature-variables/daily-life-for-wizard/not-do-jobs/" + slug(name)),
                  std::string::npos)
            << shown;
        keys({'q'});
    }
}

TEST_F(Boxes, TheBoxAboutAChoiceListsItsLabelsWithTheirIndices)
{
    open_health();
    menu_page *const page = ed->cursor.page;
    for (int k = 0; k < page->nitems; ++k)
        if (page->items[k]->value.slot == &ed->file.store.data.values[50]) // Usual Attack
            ed->cursor.item = k;
    ASSERT_EQ(current()->type, itChoice);
    keys({'?'});
    ASSERT_EQ(open_box(), "about_box");
    const std::string shown = screen_text();
    EXPECT_NE(shown.find("Labels: 0 None, 1 Melee, 2 Ranged"), std::string::npos) << shown;
}

TEST_F(Boxes, UndoAndRedoAcrossPages)
{
    open_health();
    retype("42");
    to_root();
    keys({SL_KEY_DOWN, ENTER});
    menu_page *const rooms = ed->cursor.page;
    const menu_item *room = current();
    ASSERT_EQ(room->type, itNumeric);
    const int32_t room_was = *room->value.slot;
    retype("7");
    to_root();
    ASSERT_EQ(*room->value.slot, 7);

    keys({'u'});
    EXPECT_EQ(ed->cursor.page, rooms);
    EXPECT_EQ(current(), room);
    EXPECT_EQ(*room->value.slot, room_was);
    keys({'u'});
    EXPECT_EQ(title(), "Basic stats for Wizard");
    EXPECT_EQ(current()->value.slot, &ed->file.store.data.values[5]);
    EXPECT_EQ(ed->file.store.data.values[5], 1005);
    keys({'u'});
    EXPECT_EQ(ed->file.tree->beeps, 1u) << "back at the file as loaded";
    EXPECT_EQ(change_count(*ed), 0u);

    keys({CTRL_R});
    EXPECT_EQ(ed->file.store.data.values[5], 42);
    keys({CTRL_R});
    EXPECT_EQ(ed->cursor.page, rooms);
    EXPECT_EQ(*room->value.slot, 7);
    keys({CTRL_R});
    EXPECT_EQ(ed->file.tree->beeps, 2u);

    // A new edit after an undo: nothing is left to redo.
    keys({'u', SL_KEY_END, ESC, ENTER, ENTER});
    ASSERT_EQ(title(), "Basic stats for Wizard");
    retype("9");
    keys({CTRL_R});
    EXPECT_EQ(ed->file.tree->beeps, 3u);
    EXPECT_EQ(*room->value.slot, room_was);
}

TEST_F(Boxes, TheListOfChangesPutsALoadedValueBackAsAnEditUndoTakesBack)
{
    open_health();
    retype("42");
    keys({SL_KEY_UP, ENTER, ENTER, SL_KEY_DOWN, ENTER}); // Daily life: primary job 3 -> 1
    ASSERT_EQ(title(), "Daily life for Wizard");
    ASSERT_EQ(ed->file.store.data.values[1], 1);
    to_root();
    keys({SL_KEY_DOWN, ENTER});
    const menu_item *room = current();
    retype("7");
    to_root();

    keys({'c'});
    ASSERT_EQ(open_box(), "changes_box");
    const std::string shown = screen_text();
    const size_t health = shown.find("Basic stats for Wizard > Health");
    const size_t job = shown.find("Daily life for Wizard > Primary job");
    ASSERT_NE(health, std::string::npos) << shown;
    ASSERT_NE(job, std::string::npos) << shown;
    EXPECT_LT(health, job) << "page order";
    EXPECT_NE(shown.find("1005 -> 42"), std::string::npos);
    EXPECT_NE(shown.find("Research -> Tunnel"), std::string::npos);
    EXPECT_EQ(change_count(*ed), 3u);

    keys({SL_KEY_DOWN, 'u'});
    EXPECT_EQ(ed->file.store.data.values[1], 3);
    EXPECT_EQ(change_count(*ed), 2u);
    EXPECT_EQ(screen_text().find("Primary job"), std::string::npos);
    keys({'s'}); // global in the list
    EXPECT_EQ(saved_number(1), "4");
    EXPECT_EQ(saved_number(5), "42");
    EXPECT_EQ(open_box(), "changes_box");
    keys({ENTER}); // the second row now: the room
    EXPECT_EQ(open_box(), "");
    EXPECT_EQ(current(), room);

    keys({'u'}); // takes back the revert
    EXPECT_EQ(title(), "Daily life for Wizard");
    EXPECT_EQ(ed->file.store.data.values[1], 1);
    keys({'u', 'u', 'u', 'c'});
    EXPECT_NE(screen_text().find("No changes"), std::string::npos);
    keys({ESC});
    EXPECT_EQ(open_box(), "");
}

TEST_F(Boxes, ASaveSaysWhatItWroteUntilTheNextKey)
{
    keys({'s'});
    last_row_is("Saved creature.new: 0 changes");
    keys({'x'});
    last_row_is("");
    open_health();
    retype("42");
    keys({SL_KEY_DOWN, ENTER, '9'}); // typing into Strength
    const long strength = current()->value.slot - ed->file.store.data.values;
    const std::string was = std::to_string(1000 + strength);
    keys({'S'});
    last_row_is("Saved creature.new: 1 change; the number being typed is not saved yet");
    EXPECT_EQ(saved_number(static_cast<int>(strength)), was);
    keys({ENTER, CTRL_S});
    last_row_is("Saved creature.new: 2 changes");
    EXPECT_EQ(saved_number(static_cast<int>(strength)), was + "9");
}

// The t box over the Wizard's health: 31 creatures in 21 rows of box.
TEST_F(Boxes, TheColumnBoxScrollsOneRowAtATimePastTheLastInView)
{
    open_health();
    keys({'t'});
    ASSERT_EQ(open_box(), "table_box");
    std::vector<box_line> rows = column_box();
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[0].value, health_of(0));
    EXPECT_TRUE(rows[0].chosen);
    for (int k = 0; k < 20; ++k)
        keys({SL_KEY_DOWN});
    rows = column_box();
    EXPECT_EQ(rows.front().value, health_of(0));
    EXPECT_TRUE(rows.back().chosen);
    // One more: the view moves by one and the chosen row stays in it.
    keys({SL_KEY_DOWN});
    rows = column_box();
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows.front().value, health_of(1));
    EXPECT_EQ(rows.back().value, health_of(21));
    EXPECT_TRUE(rows.back().chosen);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const box_line &l) { return l.chosen; }), 1);
}

// Ordered by value the row chosen stays chosen: after moving to it, and
// after an edit that moves it to its place.
TEST_F(Boxes, TheColumnBoxByValueKeepsTheChosenRowAndSortsAnEditIn)
{
    open_health();
    keys({'t', SL_KEY_DOWN, SL_KEY_DOWN, SL_KEY_DOWN});
    const auto chosen = [this] {
        for (const box_line &l : column_box())
            if (l.chosen)
                return l;
        return box_line{"none", "", false};
    };
    const box_line third = chosen();
    ASSERT_EQ(third.value, health_of(3));
    keys({'o'});
    EXPECT_NE(screen_row(1).find("by value"), std::string::npos) << screen_row(1);
    EXPECT_EQ(chosen(), third);
    keys({'o'});
    EXPECT_EQ(screen_row(1).find("by value"), std::string::npos) << screen_row(1);
    EXPECT_EQ(chosen(), third);

    // By value, the healths of creatures 30 down to 0; creature 3 near the
    // end. Typed larger than all, it goes first, still chosen.
    keys({'o', ENTER, DEL, DEL, DEL, DEL, DEL});
    type("99999");
    keys({ENTER});
    const std::vector<box_line> rows = column_box();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (box_line{third.name, "99999", true}));
    EXPECT_EQ(rows[1].value, health_of(30));
    EXPECT_EQ(ed->file.store.data.values[CREATURE_RECORD * 3 + 5], 99999);
}

// A short file whose last creatures are missing, three creatures of one
// health: by value the equal ones keep page order, the missing come last.
TEST_F(Boxes, TheColumnBoxByValueKeepsPageOrderAmongEqualsAndMissingValuesLast)
{
    std::istringstream lines(driver_test::sample_file());
    std::string text, line;
    for (int k = 0; k < CREATURE_RECORD * 29 && std::getline(lines, line); ++k) {
        for (int c : {2, 5, 9})
            if (k == CREATURE_RECORD * c + 5)
                line = "n" + std::to_string(k) + "\t5000\r";
        text += line + "\n";
    }
    open_file_name(ed->file, "creature.txt");
    ASSERT_EQ(open_file_load_text(ed->file, text), "");
    start_editing(*ed);
    open_health();
    keys({'t'});
    // The names in page order: the first 21 rows, then the last 21.
    std::vector<std::string> names(31);
    std::vector<box_line> rows = column_box();
    ASSERT_EQ(rows.size(), 21u);
    for (size_t c = 0; c < rows.size(); ++c)
        names[c] = rows[c].name;
    keys({SL_KEY_END});
    rows = column_box();
    ASSERT_EQ(rows.size(), 21u);
    for (size_t k = 0; k < rows.size(); ++k)
        names[10 + k] = rows[k].name;
    EXPECT_EQ(rows[19].value, "--");
    EXPECT_EQ(rows[20], (box_line{names[30], "--", true}));

    keys({'o'});
    rows = column_box();
    EXPECT_EQ(rows[19], (box_line{names[29], "--", false}));
    EXPECT_EQ(rows[20], (box_line{names[30], "--", true}));
    EXPECT_EQ(rows[18].value, health_of(0));
    keys({SL_KEY_HOME});
    rows = column_box();
    const std::vector<box_line> top(rows.begin(), rows.begin() + 4);
    EXPECT_EQ(top, (std::vector<box_line>{{names[2], "5000", true}, {names[5], "5000", false},
                                           {names[9], "5000", false}, {names[28], health_of(28), false}}));
}

// = over a file too short for the last two creatures' health: the held
// rows are set as one edit, the missing ones left out and not counted; the
// listener (the journal's) hears each value, of the undo and redo too; the
// stats in the bottom edge are of the held numbers only.
TEST_F(Boxes, AnExpressionSetsTheHeldRowsAsOneEditEachValueTold)
{
    std::istringstream lines(driver_test::sample_file());
    std::string text, line;
    for (int k = 0; k < CREATURE_RECORD * 29 && std::getline(lines, line); ++k)
        text += line + "\n";
    open_file_name(ed->file, "creature.txt");
    ASSERT_EQ(open_file_load_text(ed->file, text), "");
    start_editing(*ed);
    std::vector<std::string> told;
    ed->file.on_change = [&told](const menu_item *, int32_t before, int32_t after) {
        told.push_back(std::to_string(before) + " -> " + std::to_string(after));
    };
    open_health();
    keys({'t'});
    {
        vscreen::Screen s(25, 80);
        editor_draw(*ed);
        // 29 held: 1005 + 123 c for c < 29; median c = 14, mean c = 14.
        EXPECT_NE(vscreen::text(23, 0, 80).find(" min 1005  median 2727  mean 2727.0  max 4449 "), std::string::npos)
            << vscreen::text(23, 0, 80);
    }
    keys({'=', '*', '2', ENTER});
    last_row_is("Set 29 values of Health; u takes them back");
    ASSERT_EQ(told.size(), 29u);
    EXPECT_EQ(told.front(), "1005 -> 2010");
    keys({SL_KEY_END});
    std::vector<box_line> rows = column_box();
    EXPECT_EQ(rows[20].value, "--") << "a missing value is left as it is";
    EXPECT_EQ(rows[18].value, std::to_string(2 * std::stoi(health_of(28))));
    keys({key::ESC, 'u'});
    last_row_is("Undone: 29 values of Health");
    ASSERT_EQ(told.size(), 58u);
    EXPECT_EQ(told.back(), "2010 -> 1005");
    keys({CTRL_R});
    last_row_is("Redone: 29 values of Health");
    EXPECT_EQ(told.size(), 87u);
    keys({'s'});
    last_row_is("Saved creature.new: 29 changes");
}

} // namespace
