// The section pages under the root, item by item: rooms, keeper powers,
// miscellaneous options, spell durations, shots, traps and doors, health
// and blocks, instances and research.
#include "page_tree.h"

using namespace page_tree;

namespace {

// Strips only the trailing spaces that pad a label, so names can be compared without their column
// width; spaces inside the name stay.
std::string trimmed(const char *s)
{
    std::string t = s;
    // For a string that is empty or all spaces the search returns npos, and npos + 1 wraps to 0,
    // so everything is erased and the result is empty.
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

} // namespace

TEST(RoomsPage, ShowsCostAndHealthOfTheSixteenRooms)
{
    menu_page *m = page_titled("Room costs and health values");
    std::vector<Want> want = {label(2, 2, "Room"), label(22, 2, "Cost"), label(42, 2, "Health")};
    // Each room takes three indices, of which the page shows the first two. Portal (r = 0) has
    // cost 3814 and health 3815 on row 4; Guard post (r = 15) has 3859 and 3860 on row 19. The
    // name comes from ROOMS[r + 1] to step over "None", and each number starts one column left of
    // its heading.
    for (int r = 0; r < 16; r++) {
        want.push_back(label(2, r + 4, ROOMS[r + 1]));
        want.push_back(number(21, r + 4, V(3814 + 3 * r)));
        want.push_back(number(41, r + 4, V(3815 + 3 * r)));
    }
    expect_items(m, want);
    expect_label(m, 2, 4, "Portal");
    expect_label(m, 2, 19, "Guard post");
}

// Both pages read the same block of 20 indices per power: nine costs from 3862 + 20p, the time at
// 3871 + 20p, then nine power values from 3872 + 20p. A change to the stride or to one of these
// offsets has to be made for both pages.
TEST(KeeperPowerPages, ShowCostsOnPageOneAndPowersAndTimeOnPageTwo)
{
    menu_page *p1 = page_titled("Keeper spells (page 1)");
    menu_page *p2 = page_titled("Keeper spells (page 2)");
    static const char *const levels[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8"};

    std::vector<Want> want = {label(0, 2, "Spell: Cost:")};
    for (int k = 0; k <= 8; k++)
        want.push_back(label(7 * k + 15, 2, levels[k]));
    // Rows run from 3 to 21 for the 19 powers, which keeps them clear of the page link on row 23.
    // The level numbers step seven columns, from 14 to 70.
    for (int p = 0; p < 19; p++) {
        want.push_back(label(0, p + 3, POWERS[p]));
        for (int k = 0; k <= 8; k++)
            want.push_back(number(7 * k + 14, p + 3, V(3862 + 20 * p + k)));
    }
    want.push_back(link(0, 23, "Page 2", p2));
    expect_items(p1, want);

    want = {label(0, 2, "Spell: Power:")};
    for (int k = 0; k <= 8; k++)
        want.push_back(label(6 * k + 15, 2, levels[k]));
    want.push_back(label(69, 2, "Time"));
    // Level columns are six apart here instead of seven, so level 8 starts at column 62 and the
    // time follows at column 70.
    for (int p = 0; p < 19; p++) {
        want.push_back(label(0, p + 3, POWERS[p]));
        for (int k = 0; k <= 8; k++)
            want.push_back(number(6 * k + 14, p + 3, V(3872 + 20 * p + k)));
        want.push_back(number(70, p + 3, V(3871 + 20 * p)));
    }
    want.push_back(link(0, 23, "Page 1", p1));
    expect_items(p2, want);

    // "Slap" at level 3: cost, power and time.
    EXPECT_EQ(slot_of(cell(p1, {"Slap", 3})), V(3925));
    EXPECT_EQ(slot_of(cell(p2, {"Slap", 3})), V(3935));
    // Cell numbers count along the row from 0, so 0 to 8 are the levels and 9 is the time. "Slap"
    // is power 3, which gives 3871 + 60 = 3931.
    EXPECT_EQ(slot_of(cell(p2, {"Slap", 9})), V(3931));
    expect_label(p1, 0, 21, "Armageddon");
}

TEST(MiscPages, EachColumnShowsItsOptionsAtEvenIndicesWithAlignedNumbers)
{
    // One expected column of options. The numeric items carry their own padded label, so the
    // number's position follows from x, the label width and one space: 40 + 26 + 1 = 67 for the
    // right column of page 1.
    struct Column {
        const char *page;
        int x;
        int width;        // of every label, trailing spaces included
        int number_col;   // where the numbers start
        std::vector<int> index; // by row from row 2
        const char *names;      // labels without their padding, by row
    };
    // Gives n indices two apart; even_from(4284, 3) is 4284, 4286, 4288.
    auto even_from = [](int start, int n) {
        std::vector<int> v;
        for (int k = 0; k < n; k++)
            v.push_back(start + 2 * k);
        return v;
    };
    // This is the one column whose indices are not evenly spaced: its first 15 options end at 4270
    // and the last three start again at 4284. The other columns each carry on two after the
    // previous column's last index, as 4288 leads to 4290.
    std::vector<int> page1_left = even_from(4242, 15); // rows 2..16
    for (int i : even_from(4284, 3))                   // rows 17..19 skip 4272..4282
        page1_left.push_back(i);
    const Column columns[] = {
        {"Miscellaneous options (page 1)", 0, 24, 25, page1_left,
         "Gold per block|Gold per pot|Gold pile value|Gold pile maximum|Recovery frequency|"
         "Fight maximum hate|Fight borderline|Fight maximum love|Food life from hatchery|"
         "Fight hate kill value|D/M statue reappear time|D/M object reappear time|Hits per slab|"
         "Collapse dungeon damage|Turns per collapse|Ghost convert chance|Armoury time|"
         "Workshop time"},
        {"Miscellaneous options (page 1)", 40, 26, 67, even_from(4290, 18),
         "Observatory time|Observatory generate|Improve area|Door open for|"
         "Boulder reduce health slap|Boulder reduce health wall|Boulder reduce health room|"
         "Tile strength|Gold tile strength|Armageddon count down|Armageddon duration|"
         "Minimum gold|Max gold lookup|Min gold to record|Wait for room time|Check expand time|"
         "Max distance to dig|Wait after room area"},
        {"Miscellaneous options (page 2)", 0, 32, 33, even_from(4326, 18),
         "Per imp gold dig size|Default generate speed|Barrack time|Food generation speed|"
         "Def. neutral entrance lvl|Def. max creatures gen entrance|Def. imp dig damage|"
         "Def. imp dig own damage|Prison skeleton chance|Def. sacrifice score for horny|"
         "Game turns in flee|Train cost frequency|Torture convert chance|Pay day gap|"
         "Chest gold hand|Slab collapse time|Dungeon heart health|H of E gold grab amount"},
        {"Miscellaneous options (page 2)", 40, 31, 72, even_from(4362, 15),
         "Dungeon heart heal time|Dungeon heart heal health|Hero door wait time|"
         "Disease transfer %|Disease lose % health|Disease lose health time|"
         "Hold audience time|A'g'don t/port your time gap|A'g'don t/port enemy time gap|"
         "Scavenge cost frequency|Temple scavenge protection time|Bodies for vampire|"
         "Body remains for|Graveyard convert time|Grave min dist for teleport"},
    };
    for (const Column &col : columns) {
        SCOPED_TRACE(std::string(col.page) + ", column " + std::to_string(col.x));
        menu_page *m = page_titled(col.page);
        // Names are gathered by row and compared once after the loop, so a swapped or shifted
        // option is shown against the whole column.
        std::string names;
        for (size_t r = 0; r < col.index.size(); r++) {
            int y = static_cast<int>(r) + 2;
            menu_item *it = value_at(m, col.x, y);
            ASSERT_NE(it, nullptr) << "row " << y;
            EXPECT_EQ(it->type, itNumeric) << describe(it);
            EXPECT_EQ(slot_of(it), V(col.index[r])) << describe(it);
            // The exact width matters because the number is placed straight after the label; one
            // space too few would pull that row's number out of line with the rest.
            EXPECT_EQ(strlen(it->label), static_cast<size_t>(col.width)) << describe(it);
            EXPECT_EQ(it->x + static_cast<int>(strlen(it->label)) + 1, col.number_col)
                << describe(it);
            names += (r ? "|" : "") + trimmed(it->label);
        }
        EXPECT_EQ(names, col.names);
        // Looks at the row just below the last option: row 20 for a column of 18, row 17 for the
        // column of 15. An option added to the page without extending the table fails here.
        EXPECT_EQ(value_at(m, col.x, static_cast<int>(col.index.size()) + 2), nullptr)
            << "column runs past its last option";
    }
}

TEST(MiscPages, OptionsComeColumnByColumnThenTheOtherPageLink)
{
    menu_page *p1 = page_titled("Miscellaneous options (page 1)");
    menu_page *p2 = page_titled("Miscellaneous options (page 2)");
    struct Page {
        menu_page *m;
        int left_rows, right_rows;
        const char *link_label;
        menu_page *other;
    };
    // The expected item count is both columns plus the link: 37 on page 1 and 34 on page 2.
    for (Page p : {Page{p1, 18, 18, "Page 2", p2}, Page{p2, 18, 15, "Page 1", p1}}) {
        ASSERT_EQ(p.m->nitems, p.left_rows + p.right_rows + 1) << title_of(p.m);
        for (int i = 0; i < p.m->nitems - 1; i++) {
            const menu_item *it = p.m->items[i];
            // Items are stored column by column, not row by row. On page 1 items 0 to 17 are the
            // left column, and item 18 starts the right one at x 40, row 2.
            bool left = i < p.left_rows;
            EXPECT_EQ(it->x, left ? 0 : 40) << title_of(p.m) << " " << describe(it);
            EXPECT_EQ(it->y, 2 + (left ? i : i - p.left_rows)) << title_of(p.m) << " " << describe(it);
        }
        expect_link(p.m, 0, 23, p.link_label, p.other);
        // Options end at row 19 at the latest, so row 23 for the last item shows that the link
        // comes after all of them.
        EXPECT_EQ(p.m->items[p.m->nitems - 1]->y, 23) << title_of(p.m);
    }
    // These two options are neighbours on rows 16 and 17 but lie on either side of the gap in the
    // indices, so they catch a column that simply keeps counting by two. The labels are looked up
    // with their padding.
    EXPECT_EQ(slot_of(labelled(p1, "Turns per collapse      ")), V(4270));
    EXPECT_EQ(slot_of(labelled(p1, "Ghost convert chance    ")), V(4284));
}

TEST(SpellDurationPage, ShowsOneDurationPerSpellInTwoColumns)
{
    menu_page *m = page_titled("Spell durations");
    std::vector<Want> want = {label(0, 2, "Spell"), label(20, 2, "Duration"),
                              label(40, 2, "Spell"), label(60, 2, "Duration")};
    for (int s = 0; s < 28; s++) {
        // Fourteen spells fill a column before the next begins. Spell 13, "Fear", is at x 0, row
        // 17 with index 4445; spell 14, "Missile", starts the right column at x 40, row 4 with
        // index 4447.
        int x = (s / 14) * 40, y = s % 14 + 4;
        want.push_back(label(x, y, SPELLS[s]));
        want.push_back(number(x + 19, y, V(4419 + 2 * s)));
    }
    expect_items(m, want);
    EXPECT_EQ(slot_of(cell(m, {"Fear", 0})), V(4445));
    EXPECT_EQ(slot_of(cell(m, {"Missile", 0})), V(4447));
    EXPECT_EQ(slot_of(cell(m, {"Time bomb", 0})), V(4473));
}

TEST(ShotPage, ShowsHealthDamageAndSpeedOfEveryShot)
{
    menu_page *m = page_titled("Keeper Shot data");
    std::vector<Want> want = {
        label(0, 2, "Description"),  label(18, 2, "Health"), label(25, 2, "Damage"),
        label(32, 2, "Speed"),       label(40, 2, "Description"), label(58, 2, "Health"),
        label(65, 2, "Damage"),      label(72, 2, "Speed")};
    // Each shot takes four indices and the page shows the first three. The split is after 15
    // shots, leaving 14 on the right: "Trap Lightning" is shot 28, so it goes to x 40, row 17, and
    // its speed is 4479 + 112 + 2 = 4593.
    for (int t = 0; t < 29; t++) {
        int x = (t / 15) * 40, y = t % 15 + 4;
        want.push_back(label(x, y, SHOTS[t]));
        want.push_back(number(x + 17, y, V(4479 + 4 * t)));
        want.push_back(number(x + 24, y, V(4480 + 4 * t)));
        want.push_back(number(x + 31, y, V(4481 + 4 * t)));
    }
    expect_items(m, want);
    expect_label(m, 0, 18, "Boulder");
    expect_label(m, 40, 4, "God lightning");
    expect_label(m, 40, 17, "Trap Lightning");
    EXPECT_EQ(slot_of(cell(m, {"Trap Lightning", 2})), V(4593));
}

TEST(TrapDoorPage, ShowsTrapAndDoorRecordsUnderTheirHeaders)
{
    struct Row {
        const char *name;
        int y;
        std::vector<int> index; // at x 19, 29, 39, 49, 59
    };
    // Trap records are six indices apart and the second index of each is not shown, so the row for
    // "Boulder" goes from 4600 straight to 4602. The indices are written out because a plain count
    // along the row would be wrong from the second column on.
    const Row traps[] = {
        {"Boulder", 4, {4600, 4602, 4603, 4604, 4605}},
        {"Alarm", 5, {4606, 4608, 4609, 4610, 4611}},
        {"Poison gas", 6, {4612, 4614, 4615, 4616, 4617}},
        {"Lightning", 7, {4618, 4620, 4621, 4622, 4623}},
        {"Word of power", 8, {4624, 4626, 4627, 4628, 4629}},
        {"Lava", 9, {4630, 4632, 4633, 4634, 4635}},
    };
    // Door records are five apart, with the first four indices shown without a gap. Doors
    // therefore fill only four of the five number columns and have headings of their own on row
    // 11.
    const Row doors[] = {
        {"Wooden", 13, {4637, 4638, 4639, 4640}},
        {"Braced", 14, {4642, 4643, 4644, 4645}},
        {"Steel", 15, {4647, 4648, 4649, 4650}},
        {"Magic", 16, {4652, 4653, 4654, 4655}},
    };
    menu_page *m = page_titled("Traps and Doors");
    std::vector<Want> want = {
        label(0, 2, "Description"), label(20, 2, "Man. Lvl "), label(30, 2, "Man. Req"),
        label(40, 2, "Shots"),      label(50, 2, "Reload"),    label(60, 2, "Resale value"),
        label(20, 11, "Man. Lvl "), label(30, 11, "Man. Req"), label(40, 11, "Resale"),
        label(50, 11, "Health")};
    for (const Row &r : traps)
        want.push_back(label(0, r.y, r.name));
    for (const Row &r : doors)
        want.push_back(label(0, r.y, r.name));
    // The number's place in the row decides its column: k = 0 is at x 19 and k = 4 at x 59, each
    // one left of its heading.
    for (const Row &r : traps)
        for (size_t k = 0; k < r.index.size(); k++)
            want.push_back(number(19 + 10 * static_cast<int>(k), r.y, V(r.index[k])));
    for (const Row &r : doors)
        for (size_t k = 0; k < r.index.size(); k++)
            want.push_back(number(19 + 10 * static_cast<int>(k), r.y, V(r.index[k])));
    expect_items(m, want);
}

TEST(HealthPage, ShowsRulesAndBlockHealthsWithAlignedNumbers)
{
    struct Row {
        int y;
        const char *label;
        int index;
        int number_col;
    };
    // The indices go up by two through both tables without a break, from 4661 to 4687; only the
    // rows jump, from 8 to 12, to make space for the second heading.
    const Row rows[] = {
        {4, "Hunger health loss                ", 4661, 37},
        {5, "Game turns per hunger health loss ", 4663, 37},
        {6, "Food health gain                  ", 4665, 37},
        {7, "Torture health loss               ", 4667, 37},
        {8, "Game turns per torture health loss", 4669, 37},
        {12, "Rock        ", 4671, 15},
        {13, "Gold        ", 4673, 15},
        {14, "Path        ", 4675, 15},
        {15, "Floor       ", 4677, 15},
        {16, "Room        ", 4679, 15},
        {17, "Wooden door ", 4681, 15},
        {18, "Braced door ", 4683, 15},
        {19, "Steel door  ", 4685, 15},
        {20, "Magic door  ", 4687, 15},
    };
    menu_page *m = page_titled("Health and block tables");
    std::vector<Want> want = {label(2, 2, "Health crdata->values")};
    for (const Row &r : rows) {
        // Row 12 is the first of the block rows, so the second table's headings are added once,
        // just ahead of it. Moving that row means changing this test too.
        if (r.y == 12) {
            want.push_back(label(2, 10, "Room"));
            want.push_back(label(15, 10, "Health"));
        }
        want.push_back(number(2, r.y, V(r.index), r.label));
    }
    expect_items(m, want);
    // Checks that the labels written in the table above have the width that lines the numbers up:
    // 2 + 34 + 1 = 37 for the rules and 2 + 12 + 1 = 15 for the blocks.
    for (const Row &r : rows)
        EXPECT_EQ(2 + static_cast<int>(strlen(r.label)) + 1, r.number_col)
            << "\"" << r.label << "\" has " << strlen(r.label) << " characters";
}

TEST(InstancePages, ShowSevenNumbersOfFifteenInstancesPerPage)
{
    menu_page *page[3] = {page_titled("Instance data (page 1)"), page_titled("Instance data (page 2)"),
                    page_titled("Instance data (page 3)")};
    const std::vector<Want> headings = {
        label(0, 3, "Name"),    label(15, 3, "Time"),  label(24, 2, "Action"),
        label(24, 3, "Time"),   label(33, 2, "Reset"), label(33, 3, "Time"),
        label(42, 2, "FP"),     label(42, 3, "Time"),  label(51, 2, "FP Act"),
        label(51, 3, "Time"),   label(60, 2, "FP Reset"), label(60, 3, "Time"),
        label(69, 2, "Force"),  label(69, 3, "Visibility")};
    // The middle page has two links side by side, while the outer pages each link only to the
    // middle one; page 3 has no direct way to page 1.
    const std::vector<std::vector<Want>> links = {
        {link(0, 23, "Page 2", page[1])},
        {link(0, 23, "Page 1", page[0]), link(8, 23, "Page 3", page[2])},
        {link(0, 23, "Page 2", page[1])}};
    for (int p = 0; p < 3; p++) {
        std::vector<Want> want = headings;
        for (int i = 0; i < 15; i++)
            want.push_back(label(0, i + 5, INSTANCE[15 * p + i + 1]));
        for (int i = 0; i < 15; i++)
            for (int c = 0; c < 7; c++) {
                // Instances are numbered through all three pages starting from 1, because
                // INSTANCE[0] is "None". Page p = 1 thus opens with instance 16, "Slow".
                int k = 15 * p + i + 1;
                // Each instance takes eight indices and the page shows seven of them. Instance 1
                // starts at 4689 + 8 = 4697, and the last number of instance 45 is 4689 + 360 + 6
                // = 5055.
                want.push_back(number(14 + 9 * c, i + 5, V(4689 + 8 * k + c)));
            }
        want.insert(want.end(), links[p].begin(), links[p].end());
        expect_items(page[p], want);
    }
    struct Edge {
        int page;
        const char *first_row, *last_row;
        int first_index, last_index; // the first and last shown number
    };
    // The index values are written as plain numbers so that they check the corners of every page
    // independently of the formula above.
    for (Edge e : {Edge{0, "Swing sword", "Speed", 4697, 4815},
                   Edge{1, "Slow", "Dig", 4817, 4935},
                   Edge{2, "Pretty path", "Tortured", 4937, 5055}}) {
        expect_label(page[e.page], 0, 5, e.first_row);
        expect_label(page[e.page], 0, 19, e.last_row);
        EXPECT_EQ(slot_of(cell(page[e.page], {e.first_row, 0})), V(e.first_index));
        EXPECT_EQ(slot_of(cell(page[e.page], {e.last_row, 6})), V(e.last_index));
    }
}

TEST(ResearchPage, ShowsModelAndAmountOfTheThirtyTwoEntries)
{
    // These names are spelled out here because they differ from the POWERS and ROOMS lists: "Sight
    // of evil" against "Evil Sight", "Treasure room" against "Treasure". Their order is the order
    // of the records, so position r decides both the screen place and the indices.
    static const char *const entries[] = {
        "H of E",   "Possess",  "Slap",          "Create imp", "Treasure room", "Hatchery",
        "Lair",     "Research", "Training",      "Sight of evil", "Bridge",     "Speed",
        "Must obey", "Guard post", "Call to arms", "Workshop",  "Conceal",      "Barracks",
        "Hold audience", "Prison", "Cave in",    "Torture",    "Heal",          "Temple",
        "Lightning", "Graveyard", "Protect",     "Scavenger",  "Chicken",       "Disease",
        "Armageddon", "Destroy walls"};
    menu_page *m = page_titled("Research models (?) and costs");
    std::vector<Want> want = {label(0, 2, "Description"),  label(20, 2, "Model"),
                              label(30, 2, "Amount"),      label(40, 2, "Description"),
                              label(60, 2, "Model"),       label(70, 2, "Amount")};
    for (int r = 0; r < 32; r++)
        want.push_back(label((r / 16) * 40, r % 16 + 4, entries[r]));
    // Model and amount of an entry are next to each other, at 5079 + 2r and 5080 + 2r. Entry 16,
    // "Conceal", is the first of the right column, with 5111 and 5112.
    for (int r = 0; r < 32; r++) {
        int x = (r / 16) * 40, y = r % 16 + 4;
        want.push_back(number(x + 19, y, V(5079 + 2 * r)));
        want.push_back(number(x + 29, y, V(5080 + 2 * r)));
    }
    expect_items(m, want);
    struct Spot {
        const char *name;
        int x, y, model;
    };
    // The top and bottom entries of both columns are checked with fixed numbers, so a wrong split
    // between the columns shows even if the formula above were changed along with it.
    for (Spot s : {Spot{"H of E", 0, 4, 5079}, Spot{"Workshop", 0, 19, 5109},
                   Spot{"Conceal", 40, 4, 5111}, Spot{"Destroy walls", 40, 19, 5141}}) {
        expect_label(m, s.x, s.y, s.name);
        EXPECT_EQ(slot_of(cell(m, {s.name, 0})), V(s.model)) << s.name;
        EXPECT_EQ(slot_of(cell(m, {s.name, 1})), V(s.model + 1)) << s.name;
    }
}

TEST(PageTexts, NamesAppearExactlyAsWrittenInTheirLists)
{
    struct Text {
        const char *page;
        int x, y;
        const char *text;
    };
    // Similar names are worded differently on different pages, such as "Flame breathe" for the
    // shot and "Flame breath" for the spell, so correcting one to match the other fails here. The
    // last two texts include their padding and a percent sign, which must both come through
    // unchanged.
    const Text texts[] = {
        {"Keeper Shot data", 0, 5, "Firebomb"},
        {"Keeper Shot data", 0, 8, "Poison cloud"},
        {"Keeper Shot data", 0, 10, "Flame breathe"},
        {"Keeper Shot data", 0, 16, "Hail storm"},
        {"Spell durations", 0, 5, "Fire bomb"},
        {"Spell durations", 40, 6, "Flame breath"},
        {"Spell durations", 40, 12, "Hailstorm"},
        {"Instance data (page 1)", 0, 10, "Fire bomb"},
        {"Instance data (page 1)", 0, 16, "Poision cloud"},
        {"Instance data (page 2)", 0, 10, "Flame breath"},
        {"Instance data (page 2)", 0, 16, "Hailstorm"},
        {"Instance data (page 3)", 0, 13, "1st person dig"},
        {"Miscellaneous options (page 2)", 40, 5, "Disease transfer %             "},
        {"Miscellaneous options (page 2)", 40, 6, "Disease lose % health          "},
    };
    for (const Text &t : texts) {
        menu_page *m = page_titled(t.page);
        // Most of these texts are label items, but on the miscellaneous pages the text belongs to
        // the numeric item itself, so the lookup falls back to the value at the same place.
        menu_item *it = label_at(m, t.x, t.y);
        if (!it)
            it = value_at(m, t.x, t.y);
        ASSERT_NE(it, nullptr) << t.page << " (" << t.x << ", " << t.y << ")";
        EXPECT_STREQ(it->label, t.text) << t.page << " (" << t.x << ", " << t.y << ")";
    }
}
