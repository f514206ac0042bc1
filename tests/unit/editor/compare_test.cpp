// A file held beside the open one: which values differ and the walk over
// them; one value across the creatures or a table's column; the bars.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "column_draw.h"
#include "differences.h"
#include "page_tree.h"
#include "value_column.h"

using namespace page_tree;

namespace {

// Each case writes mine and theirs at the same entry of two stores and builds an item whose slot
// lies in the first. value_differs must then find the second store's slot by itself. Yes/no values
// compare by what is shown, so 1 against 2 is no difference, while 2 against 0 is one.
TEST(Differences, AValueDiffersWhenThePagesWouldShowAnotherValue)
{
    struct differ_case {
        const char *name;
        int type;
        store_array array;
        size_t entry;
        int32_t mine, theirs;
        bool missing;
        bool differs;
    };
    const differ_case cases[] = {
        {"equal numbers", itNumeric, store_array::values, 5, 500, 500, false, false},
        {"numbers apart", itNumeric, store_array::values, 5, 500, 501, false, true},
        {"a negative and its magnitude", itNumeric, store_array::values, 9, -7, 7, false, true},
        {"the last entry of the store", itNumeric, store_array::values, VALUES_MIN - 1, 1, 2, false, true},
        {"yes as 1 and as 2", itYesNo, store_array::values, 12, 1, 2, false, false},
        {"yes against no", itYesNo, store_array::values, 12, 2, 0, false, true},
        {"a choice", itChoice, store_array::values, 50, 1, 2, false, true},
        {"a job flag", itYesNo, store_array::notdo, 17, 0, 1, false, true},
        {"an anger flag, equal", itYesNo, store_array::anger, 240, 1, 1, false, false},
        {"a value neither file holds", itNumeric, store_array::values, 3000, 1, 2, true, false},
    };
    for (const differ_case &c : cases) {
        SCOPED_TRACE(c.name);
        small_store a, b;
        // Both references must pick the same array: the match is by array and index, so entry 17
        // of notdo in one store answers to entry 17 of notdo in the other.
        auto &arr_a = c.array == store_array::values ? a.values : c.array == store_array::notdo ? a.notdo : a.anger;
        auto &arr_b = c.array == store_array::values ? b.values : c.array == store_array::notdo ? b.notdo : b.anger;
        arr_a[c.entry] = c.mine;
        arr_b[c.entry] = c.theirs;
        menu_item *it = menu_new_item(test_tree(), 0, 2, "", c.type, menu_value_slot(&arr_a[c.entry]),
                                    c.type == itChoice ? KINDS : nullptr);
        it->missing = c.missing;
        // An entry counts as held only below data.held, so setting it to the entry's own index
        // makes that entry the first one the other file lacks. The item's missing flag says the
        // same for this side. The slots still hold 1 and 2, yet two absent values are equal.
        if (c.missing)
            b.data.held = c.entry; // nor does the other file
        EXPECT_EQ(value_differs(a.data, b.data, it), c.differs);
        // The match is by position alone: it is expected even in the case where neither file holds
        // the value.
        EXPECT_EQ(matching_slot(a.data, b.data, it->value.slot), &arr_b[c.entry]);
    }
    // A value one file lacks reads "--" there, as diff writes it: it differs.
    for (const bool mine_short : {true, false}) {
        SCOPED_TRACE(mine_short ? "only mine lacks it" : "only theirs lacks it");
        small_store a, b;
        // No numbers are written here, so the expected difference comes from one side's absence:
        // through the item's flag for mine, through data.held for theirs.
        menu_item *it = menu_new_item(test_tree(), 0, 2, "", itNumeric, menu_value_slot(&a.values[3000]), nullptr);
        it->missing = mine_short;
        if (!mine_short)
            b.data.held = 3000;
        EXPECT_TRUE(value_differs(a.data, b.data, it));
    }
    // A slot outside the store has no match and never differs.
    small_store a, b;
    // A local variable lies in none of the store's arrays, so there is no index to carry over.
    // value_differs has to cope with the null match and answer false.
    int32_t elsewhere = 1;
    menu_item *loose = menu_new_item(test_tree(), 0, 2, "", itNumeric, menu_value_slot(&elsewhere), nullptr);
    EXPECT_EQ(matching_slot(a.data, b.data, &elsewhere), nullptr);
    EXPECT_FALSE(value_differs(a.data, b.data, loose));
}

TEST(Differences, TheWalkGoesInPageOrderAndStopsAtTheEnds)
{
    // Given out of order: the walk goes by position, not by list order.
    const std::vector<page_pos> at = {{2, 5}, {0, 3}, {7, 0}, {2, 1}};
    struct walk_case {
        const char *name;
        page_pos here;
        int step;
        // An index into the unsorted list, not a rank in page order, or -1 when the walk has
        // nowhere to go.
        long found;
    };
    // The walk takes the nearest position strictly beyond here, comparing the page first and then
    // the item. From {0, 3} forwards that is {2, 1}, which sits at index 3. Backwards from {5, 0},
    // where no difference lies, it is {2, 5} at index 0. It does not wrap round at either end.
    const walk_case cases[] = {
        {"from the top: the first", {0, 0}, 1, 1},
        {"on a difference: the one after it", {0, 3}, 1, 3},
        {"the next on the same page", {2, 1}, 1, 0},
        {"to a later page", {2, 5}, 1, 2},
        {"after the last: none", {7, 0}, 1, -1},
        {"past every page: none", {9, 0}, 1, -1},
        {"back from a difference", {2, 5}, -1, 3},
        {"back from between pages", {5, 0}, -1, 0},
        {"back from the last page's end", {9, 0}, -1, 2},
        {"before the first: none", {0, 3}, -1, -1},
        {"from the root: none back", {0, 0}, -1, -1},
    };
    for (const walk_case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(step_difference(at, c.here, c.step), c.found);
    }
    // An empty list gives -1 in both directions, so a caller must check the result before indexing
    // with it.
    EXPECT_EQ(step_difference({}, {0, 0}, 1), -1);
    EXPECT_EQ(step_difference({}, {0, 0}, -1), -1);
}

TEST(Differences, OverThePagesTheyComeInPageOrder)
{
    menu_page *r = root();
    const std::vector<value_location> values = list_values(r);
    Store theirs = store();
    // The data member refers to the arrays by pointer, so the copy has to be aimed at its own
    // arrays. Otherwise the changes below would not be seen through theirs.data, and the store
    // would be compared with itself.
    theirs.data = {theirs.values.data(), theirs.jobanger.data(), theirs.jobnotdo.data()};
    EXPECT_TRUE(list_differences(values, store().data, theirs.data).empty());
    // A room's cost, the Imp's health, a flag of the Wizard's daily life:
    // changed out of page order.
    menu_page *rooms = page_titled("Room costs and health values");
    const menu_item *cost = value_at(rooms, 21, 4);
    ASSERT_NE(cost, nullptr);
    // The slot's distance from the start of the array is the entry's index, which is valid in the
    // other store too because both have the same layout.
    const long cost_entry = cost->value.slot - store().values.data();
    theirs.values[cost_entry] += 5;
    // Creatures are counted from 0 with one record each, so this is entry 5, the health, in the
    // record of creature 22, the Imp. The Wizard is creature 0, which is why his flag below needs
    // no offset.
    const long imp_health = CREATURE_RECORD * 22 + 5;
    theirs.values[imp_health] = 77;
    theirs.jobnotdo[2] = 1;
    // The result holds indices into values, not items. As values is listed in page order, rising
    // indices mean page order: the Wizard's page, then the Imp's, then the rooms, though the
    // changes were made in the reverse order.
    const std::vector<size_t> d = list_differences(values, store().data, theirs.data);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0] < d[1] && d[1] < d[2], true);
    EXPECT_EQ(title_of(values[d[0]].page), "Daily life for Wizard");
    EXPECT_EQ(title_of(values[d[1]].page), "Basic stats for Imp");
    EXPECT_EQ(values[d[2]].item, cost);
}

// The length is the magnitude times the width over the largest, rounded to nearest: 149 * 10 /
// 1000 is 1.49 and gives 1 cell, while 150 gives 1.5 and so 2. A nonzero value gets at least one
// cell if there is any width, and no bar is longer than the width.
TEST(Bars, ScaledAgainstTheLargestMagnitude)
{
    struct bar_case {
        const char *name;
        int32_t v;
        // 64 bits wide because the magnitude of INT32_MIN, 2147483648, is one more than an int32_t
        // can hold. Negating the value in 32 bits would overflow.
        int64_t largest;
        int width;
        int cells;
    };
    const bar_case cases[] = {
        {"the largest fills the width", 2450, 2450, 50, 50},
        {"half", 50, 100, 10, 5},
        {"rounded to the nearest cell", 149, 1000, 10, 1},
        {"rounded up at the half", 150, 1000, 10, 2},
        {"a negative value by its magnitude", -50, 100, 10, 5},
        {"the most negative value", INT32_MIN, 2147483648LL, 40, 40},
        {"zero: no bar", 0, 100, 10, 0},
        {"all zero: no bar, no division", 0, 0, 10, 0},
        {"a small value beside a huge one still shows", 1, INT32_MAX, 50, 1},
        {"the huge one", INT32_MAX, INT32_MAX, 50, 50},
        {"no room", 100, 100, 0, 0},
        {"a value above the largest given stays in the width", 300, 100, 10, 10},
    };
    for (const bar_case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bar_cells(c.v, c.largest, c.width), c.cells);
    }
    // An empty column and one of zeros both give 0, the divisor for which bar_cells must draw
    // nothing instead of dividing.
    EXPECT_EQ(largest_magnitude({}), 0);
    EXPECT_EQ(largest_magnitude({0, 0, 0}), 0);
    EXPECT_EQ(largest_magnitude({3, -7, 5}), 7);
    EXPECT_EQ(largest_magnitude({INT32_MIN, INT32_MAX}), 2147483648LL);
}

// The health of creature c is set to 100 + c, so that each row's slot can be told from every
// other: a row that pointed at the wrong creature would show the wrong number.
TEST(ValueColumn, ACreaturesValueForEveryCreature)
{
    menu_page *r = root();
    const std::vector<value_location> values = list_values(r);
    for (int c = 0; c < CREATURE_COUNT; ++c)
        store().values[static_cast<size_t>(CREATURE_RECORD * c + 5)] = 100 + c;
    menu_page *imp = page_titled("Basic stats for Imp");
    const menu_item *health = item_showing(imp, &store().values[CREATURE_RECORD * 22 + 5]);
    ASSERT_NE(health, nullptr);
    const value_column col = column_of(values, store().data, health);
    EXPECT_TRUE(col.creatures);
    EXPECT_EQ(col.title, "Health");
    ASSERT_EQ(col.rows.size(), 31u);
    // Rows stand in creature order, so the current row's index is the creature's own number, 22
    // for the Imp.
    EXPECT_EQ(col.current, 22u);
    EXPECT_EQ(col.rows[col.current].at.item, health);
    for (int c = 0; c < CREATURE_COUNT; ++c) {
        // The names in CREATURES start at index 1, so creature c has its name at c + 1.
        EXPECT_EQ(col.rows[static_cast<size_t>(c)].name, CREATURES[c + 1]);
        EXPECT_EQ(*col.rows[static_cast<size_t>(c)].at.item->value.slot, 100 + c);
    }

    // A job flag: the same bit of every creature's mask.
    menu_page *daily = page_titled("Daily life for Wizard");
    const menu_item *flag = item_showing(daily, &store().jobnotdo[3]);
    ASSERT_NE(flag, nullptr);
    // The masks lie one after another, JOBNOTDO_FLAGS entries to a creature. Flag 3 of the Wizard
    // is entry 3, and the same flag of creature c is entry JOBNOTDO_FLAGS * c + 3. The column must
    // step by that width and not by CREATURE_RECORD.
    const value_column flags = column_of(values, store().data, flag);
    ASSERT_EQ(flags.rows.size(), 31u);
    EXPECT_EQ(flags.current, 0u);
    for (int c = 0; c < CREATURE_COUNT; ++c)
        EXPECT_EQ(flags.rows[static_cast<size_t>(c)].at.item->value.slot,
                  &store().jobnotdo[static_cast<size_t>(JOBNOTDO_FLAGS * c + 3)]);
}

// Outside the creature records a column is made of the items on one page that share an x and a
// heading. The page also holds health values, which must stay out of the costs: hence exactly 16
// rows, each checked for page, x and heading.
TEST(ValueColumn, ATableColumnOverItsRowsAndNothingElse)
{
    menu_page *r = root();
    const std::vector<value_location> values = list_values(r);
    menu_page *rooms = page_titled("Room costs and health values");
    const menu_item *cost = value_at(rooms, 21, 6); // the third room's cost
    ASSERT_NE(cost, nullptr);
    const value_column col = column_of(values, store().data, cost);
    EXPECT_FALSE(col.creatures);
    EXPECT_EQ(col.title, "Cost");
    ASSERT_EQ(col.rows.size(), 16u);
    EXPECT_EQ(col.current, 2u);
    EXPECT_EQ(col.rows[0].name, "Portal");
    EXPECT_EQ(col.rows[15].name, "Guard post");
    for (const column_row &row : col.rows) {
        EXPECT_EQ(row.at.page, rooms);
        EXPECT_EQ(row.at.item->x, cost->x);
        EXPECT_STREQ(row.at.item->heading, "Cost");
    }
    // A value with no heading outside the creatures, and a link: no column.
    for (const value_location &v : values)
        if (!v.item->heading && store_slot_of(store().data, v.item->value.slot).array == store_array::values &&
            v.item->value.slot - store().values.data() >= CREATURE_COUNT * CREATURE_RECORD) {
            // The test above picks an entry behind all the creature records and without a heading,
            // so neither way of building a column applies. Empty rows are the answer for that, as
            // they are for a link and for a null item.
            EXPECT_TRUE(column_of(values, store().data, v.item).rows.empty()) << v.item->name;
            // One such value is enough; the rest would take the same path.
            break;
        }
    EXPECT_TRUE(column_of(values, store().data, first_item(r)).rows.empty());
    EXPECT_TRUE(column_of(values, store().data, nullptr).rows.empty());
}

} // namespace
