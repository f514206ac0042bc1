// The creature section: the creature list and the four pages of every
// creature, checked item by item against the record's field map.
#include "page_tree.h"

using namespace page_tree;

namespace {

// One labelled value of a creature page. The order of rows in a table is the order on the page,
// and the tests work out coordinates from the index, so inserting a row moves every row after it.
struct Row {
    const char *label;
    // Counted from the start of one creature's record, and independent of page order: "Pay" at 75
    // stands between "Luck" at 13 and "Recovery" at 14.
    int offset;
    int type;
    // The labels of a choice; null for numbers and flags.
    const char *const *list;
};

// The field map of a creature record, row by row as the pages show it.
const Row BASIC[] = {
    {"Health", 5, itNumeric, nullptr},
    {"Strength", 8, itNumeric, nullptr},
    {"Armour", 9, itNumeric, nullptr},
    {"Dexterity", 10, itNumeric, nullptr},
    {"Fear", 11, itNumeric, nullptr},
    {"Defence", 12, itNumeric, nullptr},
    {"Luck", 13, itNumeric, nullptr},
    {"Pay", 75, itNumeric, nullptr},
    {"Recovery", 14, itNumeric, nullptr},
    {"Visual Range", 29, itNumeric, nullptr},
    {"Max Angle Change", 43, itNumeric, nullptr},
    {"Eye Height", 44, itNumeric, nullptr},
    {"Size XY", 45, itNumeric, nullptr},
    {"Size YZ", 46, itNumeric, nullptr},
    {"Flying", 47, itYesNo, nullptr},
    {"Thing Size XY", 117, itNumeric, nullptr},
    {"Thing Size YZ", 118, itNumeric, nullptr},
    {"Hearing", 78, itNumeric, nullptr},
    {"Bleeds", 120, itYesNo, nullptr},
    {"Affected By Wind", 122, itYesNo, nullptr},
    {"Can See Invisible", 113, itYesNo, nullptr},
    {"Through Doors", 114, itYesNo, nullptr},
    {"Humanoid", 73, itYesNo, nullptr},
    {"Piss On Dead", 74, itYesNo, nullptr},
    {"Hurt By Lava", 19, itYesNo, nullptr},
    {"Base Speed", 24, itNumeric, nullptr},
    {"Gold Hold", 28, itNumeric, nullptr},
    {"Walk Anim Speed", 48, itNumeric, nullptr},
    {"Immune to Gas", 49, itYesNo, nullptr},
    {"Usual Attack", 50, itChoice, ATTACKS},
    {"Field Of View", 51, itNumeric, nullptr},
    {"Eye Effect", 110, itChoice, EYES},
    {"Rebirth", 112, itYesNo, nullptr},
    {"Heal Requirment", 6, itNumeric, nullptr},
    {"Heal Threshold", 7, itNumeric, nullptr},
    {"Hero Vs Keeper Cost", 76, itNumeric, nullptr},
    {"Real Training", 103, itNumeric, nullptr},
    {"Torture Time", 104, itNumeric, nullptr},
    {"Slaps To Kill", 106, itNumeric, nullptr},
    {"Creature Loyalty", 107, itNumeric, nullptr},
    {"Loyalty Level", 108, itNumeric, nullptr},
    {"Entrance Force", 111, itNumeric, nullptr},
    {"Damage To Boulder", 116, itNumeric, nullptr},
};

// Twenty-two rows shown in two columns of eleven, so "Hunger fill", index 11, opens the second
// column. The loop in the daily life test repeats both counts.
const Row DAILY[] = {
    {"Primary job", 1, itChoice, JOBS},
    {"Secondary job", 2, itChoice, JOBS},
    {"Sleep experience slab", 20, itChoice, SLABS},
    {"Sleep experience", 21, itNumeric, nullptr},
    {"Hitting experience", 25, itNumeric, nullptr},
    {"Scavenge value", 22, itNumeric, nullptr},
    {"Scavenge requirement", 23, itNumeric, nullptr},
    {"Scavenge cost", 30, itNumeric, nullptr},
    {"Training value", 26, itNumeric, nullptr},
    {"Training cost", 27, itNumeric, nullptr},
    {"Hunger rate", 15, itNumeric, nullptr},
    {"Hunger fill", 16, itNumeric, nullptr},
    {"Lair size", 18, itNumeric, nullptr},
    {"Manufacture value", 77, itNumeric, nullptr},
    {"Research value", 72, itNumeric, nullptr},
    {"Lair enemy", 109, itChoice, CREATURES},
    {"Primary entrance", 79, itChoice, ROOMS},
    {"Secondary entrance", 80, itChoice, ROOMS},
    {"Tertiary entrance", 81, itChoice, ROOMS},
    {"Primary slabs", 82, itNumeric, nullptr},
    {"Secondary slabs", 83, itNumeric, nullptr},
    {"Tertiary slabs", 84, itNumeric, nullptr},
};

// Twenty-three rows split twelve and eleven, so "In Temple", index 12, opens the second column.
const Row ANNOYANCE[] = {
    {"In Hand", 121, itNumeric, nullptr},
    {"Eat Food", 119, itNumeric, nullptr},
    {"Will Not Do Job", 105, itNumeric, nullptr},
    {"No Lair", 85, itNumeric, nullptr},
    {"No Hatchery", 86, itNumeric, nullptr},
    {"Woken Up", 87, itNumeric, nullptr},
    {"Standing On Dead Enemy", 88, itNumeric, nullptr},
    {"Sulking", 89, itNumeric, nullptr},
    {"No Salary", 90, itNumeric, nullptr},
    {"Slapped", 91, itNumeric, nullptr},
    {"Standing On Dead Friend", 92, itNumeric, nullptr},
    {"In Torture", 93, itNumeric, nullptr},
    {"In Temple", 94, itNumeric, nullptr},
    {"Sleeping", 95, itNumeric, nullptr},
    {"Got Wage", 96, itNumeric, nullptr},
    {"Win Battle", 97, itNumeric, nullptr},
    {"Untrained Time", 98, itNumeric, nullptr},
    {"Untrained", 99, itNumeric, nullptr},
    {"Job Stress", 100, itNumeric, nullptr},
    {"Annoyance Job Stress", 101, itNumeric, nullptr},
    {"Queue", 102, itNumeric, nullptr},
    {"Others Leaving", 17, itNumeric, nullptr},
    {"Annoy Level", 115, itNumeric, nullptr},
};

// Padded to sixteen characters, the length of "Freeze prisoners", because here the label belongs
// to the flag item itself. The index is also the flag's place in a creature's group of fifteen.
const char *const FLAGS_NOT_DO[] = {
    "Tunnel          ", "Dig             ", "Research        ", "Train           ",
    "Manufacture     ", "Scavenge        ", "Kinky torture   ", "Fight           ",
    "Seek enemy      ", "Guard           ", "Group           ", "Barrack         ",
    "Temple          ", "Freeze prisoners", "Explore         "};
// No padding here: these labels are separate items and the flags stand at a fixed distance of 30.
// The index is the flag's place in a creature's group of eight.
const char *const FLAGS_ANGRY[] = {"Kill creatures", "Destroy rooms", "Leave dungeon",
                                   "Steal gold",     "Damage walls",  "Mad psycho",
                                   "Persuade",       "Join enemy"};

// The four pages of creature c, found by their titles.
struct Pages {
    menu_page *basic, *daily, *level, *annoy;
};

// Takes a format with exactly one %s and a creature counted from 0. Creature 0 is entry 1 of
// CREATURES, hence the + 1.
std::string titled(const char *format, int c)
{
    char buf[160];
    // An overlong title would be cut rather than overrun the buffer, and the lookup by title would
    // then miss its page.
    snprintf(buf, sizeof buf, format, CREATURES[c + 1]);
    return buf;
}

// The tests compare link targets with these pointers, so a link to the right kind of page but the
// wrong creature fails.
Pages pages_of(int c)
{
    return {page_titled(titled("Basic stats for %s", c)), page_titled(titled("Daily life for %s", c)),
            page_titled(titled("Level stats for %s", c)),
            page_titled(titled("Annoyance levels for %s", c))};
}

// The label is empty because these pages show a row's name as an item of its own. Records lie one
// after another, so the slot is creature c's record start plus the row's offset.
Want row_value(int x, int y, const Row &r, int c)
{
    return {x, y, r.type, "", V(CREATURE_RECORD * c + r.offset), r.list};
}

} // namespace

// Creatures fill the left column first, sixteen to a column: number 15 lands at (2, 17), 16 at
// (42, 2) and the last, 30, at (42, 16). Every entry must link to that creature's basic stats.
TEST(CreatureList, ShowsTheThirtyOneCreaturesInTwoColumns)
{
    menu_page *list = page_titled("Creature variables");
    ASSERT_NE(list, nullptr);
    std::vector<Want> want;
    for (int c = 0; c < 31; c++)
        want.push_back(link(40 * (c / 16) + 2, c % 16 + 2, CREATURES[c + 1],
                            page_titled(titled("Basic stats for %s", c))));
    expect_items(list, want);

    // Names with literal places, worked out without the formula or CREATURES, so a slip shared by
    // the loop and the page would still show.
    struct Corner {
        const char *name;
        int x, y;
    };
    for (Corner k : {Corner{"Wizard", 2, 2}, Corner{"Troll", 2, 17}, Corner{"Dragon", 42, 2},
                     Corner{"Floating spirit", 42, 16}}) {
        menu_item *it = labelled(list, k.name);
        ASSERT_NE(it, nullptr) << k.name;
        EXPECT_EQ(it->x, k.x) << k.name;
        EXPECT_EQ(it->y, k.y) << k.name;
    }
    EXPECT_EQ(labelled(list, "None"), nullptr);
    EXPECT_STREQ(first_item(list)->label, "Wizard");
    // Troll is only the sixteenth creature but the last item: the second column ends on row 16,
    // which leaves row 17 to Troll alone.
    EXPECT_STREQ(last_item(list)->label, "Troll");
}

// The 43 rows fill columns of fifteen, fifteen and thirteen.
TEST(CreaturePages, BasicStatsShowEveryRowOfTheRecord)
{
    // Left edges of the labels and of the values, by column. "Hearing", index 17, is in column 1
    // on row 4: label at (23, 4), value at (40, 4).
    static const int lx[] = {0, 23, 47}, sx[] = {16, 40, 66};
    for (int c = 0; c < 31; c++) {
        Pages p = pages_of(c);
        // Row 23 links to the three sibling pages and leaves out the page itself, so the names at
        // x 0, 26 and 52 differ from page to page.
        std::vector<Want> want = {link(0, 23, "Daily life", p.daily),
                                  link(26, 23, "Level stats", p.level),
                                  link(52, 23, "Annoyance levels", p.annoy)};
        for (int j = 0; j < 43; j++) {
            want.push_back(label(lx[j / 15], j % 15 + 2, BASIC[j].label));
            want.push_back(row_value(sx[j / 15], j % 15 + 2, BASIC[j], c));
        }
        expect_items(p.basic, want);
    }
}

TEST(CreaturePages, DailyLifeShowsTheRowsAndTheFifteenNotDoFlags)
{
    for (int c = 0; c < 31; c++) {
        Pages p = pages_of(c);
        std::vector<Want> want = {link(0, 23, "Basic stats", p.basic),
                                  link(26, 23, "Level stats", p.level),
                                  link(52, 23, "Annoyance levels", p.annoy)};
        // Labels start at x 0 or 40 with the value 22 further on. Rows 2 to 12 are used, which
        // leaves row 14 free for the heading.
        for (int j = 0; j < 22; j++) {
            int x = 40 * (j / 11), y = j % 11 + 2;
            want.push_back(label(x, y, DAILY[j].label));
            want.push_back(row_value(x + 22, y, DAILY[j], c));
        }
        want.push_back(label(0, 14, "\"Not do\" jobs"));
        // Three columns of five from row 16. Flag 7, "Fight", is at (26, 18), and for creature 2
        // it is entry 15 * 2 + 7 = 37 of the not-do flags.
        for (int j = 0; j < 15; j++)
            want.push_back({26 * (j / 5), j % 5 + 16, itYesNo, FLAGS_NOT_DO[j], NotDo(15 * c + j)});
        expect_items(p.daily, want);
    }
}

TEST(CreaturePages, AnnoyanceShowsTheLevelsAndTheEightAngryBehaviours)
{
    for (int c = 0; c < 31; c++) {
        Pages p = pages_of(c);
        std::vector<Want> want = {link(0, 23, "Basic stats", p.basic),
                                  link(26, 23, "Daily life", p.daily),
                                  link(52, 23, "Level stats", p.level)};
        // Twelve rows to a column from row 2, the value 30 right of its label: index 12 has its
        // label at (40, 2) and its value at (70, 2).
        for (int j = 0; j < 23; j++) {
            int x = 40 * (j / 12), y = j % 12 + 2;
            want.push_back(label(x, y, ANNOYANCE[j].label));
            want.push_back(row_value(x + 30, y, ANNOYANCE[j], c));
        }
        want.push_back(label(0, 15, "Behaviour when angry"));
        // Two columns of four from row 17. Flag 5, "Mad psycho", has its label at (40, 18) and its
        // value at (70, 18), and is entry 8 * c + 5 of the anger flags.
        for (int j = 0; j < 8; j++) {
            int x = 40 * (j / 4), y = j % 4 + 17;
            want.push_back(label(x, y, FLAGS_ANGRY[j]));
            want.push_back({x + 30, y, itYesNo, "", Anger(8 * c + j)});
        }
        expect_items(p.annoy, want);
    }
}

TEST(CreaturePages, LevelStatsShowExperiencePowersAndGrowth)
{
    // Row labels for k from 0 to 9: the level is k + 2 up to "10", and the tenth row is "Grow"
    // instead of a level.
    static const char *const levels[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "Grow"};
    for (int c = 0; c < 31; c++) {
        Pages p = pages_of(c);
        int rec = CREATURE_RECORD * c;
        std::vector<Want> want = {link(0, 23, "Basic stats", p.basic),
                                  link(26, 23, "Daily life", p.daily),
                                  link(52, 23, "Annoyance levels", p.annoy),
                                  label(0, 2, "Level"), label(5, 2, "Exp")};
        std::vector<std::string> texts; // keeps the formatted labels alive
        // Room for all twenty strings up front. If the vector grew, its strings would move and the
        // c_str() pointers already handed out could dangle; more rows need a larger reserve.
        texts.reserve(20);
        // Three runs of ten numbers from the record share a row. For k = 3, on row 7, they are
        // experience at offset 34, the power at 55 and its required level at 65. Even entries of
        // `texts` name the power, odd ones its level.
        for (int k = 0; k < 10; k++) {
            texts.push_back("Power " + std::to_string(k + 1));
            texts.push_back("Level req. for power " + std::to_string(k + 1));
            want.push_back(label(0, k + 4, levels[k]));
            want.push_back(label(15, k + 4, texts[2 * k].c_str()));
            want.push_back(label(40, k + 4, texts[2 * k + 1].c_str()));
            want.push_back(number(6, k + 4, V(rec + 31 + k)));
            want.push_back({25, k + 4, itChoice, "", V(rec + 52 + k), INSTANCE});
            want.push_back(number(65, k + 4, V(rec + 62 + k)));
        }
        // Padded to the ten characters of "Grow level" below it, so both values start in the same
        // column. The choice is made among creature names.
        want.push_back({0, 15, itChoice, "Grow up   ", V(rec + 41), CREATURES});
        want.push_back(number(0, 16, V(rec + 42), "Grow level"));
        expect_items(p.level, want);
    }
}

// Plain labels do not count as first item: the level page has "Level" at (0, 2) and "Exp" at (5,
// 2), yet it starts on the experience value at (6, 4).
TEST(CreaturePages, StartOnTheTopLeftValueAndEndOnTheLastSiblingLink)
{
    struct Case {
        // A title format for titled(), not a finished title.
        const char *page;
        int x, y, offset; // first item: its place and record offset
        const char *last; // last item: the rightmost sibling link
    };
    const Case cases[] = {
        {"Basic stats for %s", 16, 2, 5, "Annoyance levels"},     // "Health"
        {"Daily life for %s", 22, 2, 1, "Annoyance levels"},      // "Primary job"
        {"Level stats for %s", 6, 4, 31, "Annoyance levels"},     // experience for level 2
        {"Annoyance levels for %s", 30, 2, 121, "Level stats"},   // "In Hand"
    };
    for (int c = 0; c < 31; c++)
        for (const Case &k : cases) {
            menu_page *m = page_titled(titled(k.page, c));
            ASSERT_NE(m, nullptr);
            menu_item *first = first_item(m), *last = last_item(m);
            ASSERT_NE(first, nullptr) << title_of(m);
            EXPECT_EQ(first->x, k.x) << title_of(m);
            EXPECT_EQ(first->y, k.y) << title_of(m);
            // The place is the same for all creatures, so only the slot shows that the page edits
            // creature c's own record.
            EXPECT_EQ(slot_of(first), V(CREATURE_RECORD * c + k.offset)) << title_of(m);
            ASSERT_NE(last, nullptr) << title_of(m);
            EXPECT_STREQ(last->label, k.last) << title_of(m);
            EXPECT_EQ(last->x, 52) << title_of(m);
            EXPECT_EQ(last->y, 23) << title_of(m);
        }
}

TEST(CreaturePages, TitlesNameTheCreature)
{
    // The longest title must survive formatting whole.
    EXPECT_NE(page_titled("Annoyance levels for Floating spirit"), nullptr);
    menu_page *reaper = page_titled("Basic stats for Horned Reaper");
    ASSERT_NE(reaper, nullptr);
    // Compares page pointers, so the list entry must lead to the very page found by title, not to
    // one that looks like it.
    EXPECT_EQ(labelled(page_titled("Creature variables"), "Horned Reaper")->target, reaper);
}
