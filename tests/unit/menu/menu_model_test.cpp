// Pages, items and the neighbour rings laid out by menu_add_item.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "menu_test_util.h"
#include "menu.h"

using menu_test::column_key;
using menu_test::item_at;
using menu_test::page_of;
using menu_test::row_key;
using menu_test::walk;

namespace {

struct links {
    int up, down, left, right;
    bool operator==(const links &) const = default;
};

links links_of(const menu_item *it) { return {it->up, it->down, it->left, it->right}; }

void PrintTo(const links &l, std::ostream *os)
{
    *os << "{up " << l.up << ", down " << l.down << ", left " << l.left << ", right " << l.right << "}";
}

TEST(MenuItems, NewItemCarriesItsFieldsAndTheLimitOfItsType)
{
    struct {
        int type;
        int32_t min, max;
    } const cases[] = {
        {itNumeric, INT32_MIN, INT32_MAX},
        {itYesNo, 0, 1},
        {itChoice, 0, INT32_MAX},
        {itSubmenu, 0, INT32_MAX},
        {itSpecial, 0, INT32_MAX},
        {itLabel, 0, INT32_MAX},
    };
    int32_t target = 7;
    int param = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        menu_item *it = menu_new_item(test_tree(), 3, 9, "Health", c.type, menu_value_slot(&target), &param);
        EXPECT_EQ(it->type, c.type);
        EXPECT_EQ(it->x, 3);
        EXPECT_EQ(it->y, 9);
        EXPECT_STREQ(it->label, "Health");
        EXPECT_EQ(it->value.slot, &target);
        EXPECT_EQ(menu_item_param(it), &param);
        EXPECT_EQ(it->limit.min, c.min);
        EXPECT_EQ(it->limit.max, c.max);
    }
}

TEST(MenuItems, LimitsCanBeNarrowedAfterCreation)
{
    menu_item *it = menu_new_item(test_tree(), 0, 0, "", itNumeric, menu_value_num(-5), nullptr);
    EXPECT_EQ(it->value.num, -5);
    menu_item_limits(it, -10, 250);
    EXPECT_EQ(it->limit.min, -10);
    EXPECT_EQ(it->limit.max, 250);
}

TEST(MenuPages, NewPageIsEmptyWithoutParent)
{
    menu_page *page = menu_new_page(test_tree(), "Rooms");
    EXPECT_EQ(page->back, nullptr);
    EXPECT_EQ(page->nitems, 0);
    EXPECT_STREQ(page->title, "Rooms");
    EXPECT_EQ(page->first, -1);
    EXPECT_EQ(page->last, -1);
}

// A label, a column of three numbers and one number to the right of the top.
TEST(MenuRings, WorkedExampleGivesTheDocumentedLinks)
{
    menu_page *page = page_of({{itLabel, 2, 2}, {itNumeric, 21, 4}, {itNumeric, 21, 5},
                         {itNumeric, 21, 6}, {itNumeric, 41, 4}});
    const links expected[] = {
        {-1, -1, -1, -1},
        {4, 2, 3, 4},
        {1, 3, 4, 3},
        {2, 4, 2, 1},
        {3, 1, 1, 2},
    };
    ASSERT_EQ(page->nitems, 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(page->items[i]->num, i);
        EXPECT_EQ(links_of(page->items[i]), expected[i]);
    }
    EXPECT_EQ(page->first, 1);
    EXPECT_EQ(page->last, 3);
}

TEST(MenuRings, SmallPagesLinkToThemselvesOrEachOther)
{
    struct {
        const char *name;
        std::vector<item_at> items;
        std::vector<links> expected;
        int first, last;
    } const cases[] = {
        {"labels only", {{itLabel, 5, 1}, {itLabel, 5, 1}, {itLabel, 0, 9}},
         {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}}, -1, -1},
        {"one item after a label", {{itLabel, 0, 0}, {itYesNo, 10, 3}},
         {{-1, -1, -1, -1}, {1, 1, 1, 1}}, 1, 1},
        {"two items in reading order", {{itNumeric, 4, 2}, {itChoice, 30, 8}},
         {{1, 1, 1, 1}, {0, 0, 0, 0}}, 0, 1},
        {"two items added bottom first", {{itNumeric, 30, 8}, {itLabel, 1, 1}, {itSubmenu, 4, 2}},
         {{2, 2, 2, 2}, {-1, -1, -1, -1}, {0, 0, 0, 0}}, 2, 0},
        {"ties in a row keep the earlier item", {{itNumeric, 9, 4}, {itNumeric, 9, 4}},
         {{1, 1, 1, 1}, {0, 0, 0, 0}}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        menu_page *page = page_of(c.items);
        ASSERT_EQ(page->nitems, static_cast<int>(c.expected.size()));
        for (int i = 0; i < page->nitems; ++i)
            EXPECT_EQ(links_of(page->items[i]), c.expected[i]) << "item " << i;
        EXPECT_EQ(page->first, c.first);
        EXPECT_EQ(page->last, c.last);
    }
}

TEST(MenuRings, ColumnAndRowRingsWrap)
{
    struct {
        const char *name;
        std::vector<item_at> items;
        std::vector<int> down_from_first, right_from_first;
    } const cases[] = {
        {"one column added out of order",
         {{itNumeric, 6, 7}, {itNumeric, 6, 3}, {itNumeric, 6, 5}, {itNumeric, 6, 4}},
         {1, 3, 2, 0, 1}, {1, 3, 2, 0, 1}},
        {"one row added out of order",
         {{itNumeric, 40, 2}, {itNumeric, 10, 2}, {itNumeric, 70, 2}, {itNumeric, 25, 2}},
         {1, 3, 0, 2, 1}, {1, 3, 0, 2, 1}},
        {"a column's foot comes before the next column's top",
         {{itNumeric, 4, 0}, {itNumeric, 3, 255}, {itNumeric, 3, 0}},
         {2, 1, 0, 2}, {2, 0, 1, 2}},
        {"a row's right end comes before the next row's start",
         {{itNumeric, 0, 4}, {itNumeric, 255, 3}, {itNumeric, 0, 3}},
         {2, 0, 1, 2}, {2, 1, 0, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        menu_page *page = page_of(c.items);
        const int n = page->nitems;
        EXPECT_EQ(walk(page, page->first, &menu_item::down, n), c.down_from_first);
        EXPECT_EQ(walk(page, page->first, &menu_item::right, n), c.right_from_first);
    }
}

// The rings must not depend on the order of adding: over many random
// pages, Down walks the column order, Right the reading order, Up and Left
// undo them, and first/last are the ends of the reading order.
TEST(MenuRings, RandomLayoutsFollowColumnAndReadingOrder)
{
    std::mt19937 rng(20240517);
    const int selectable_types[] = {itNumeric, itYesNo, itChoice, itSubmenu, itSpecial};
    for (int round = 0; round < 400; ++round) {
        std::uniform_int_distribution<int> count_dist(0, round < 50 ? 3 : 40);
        const int nsel = count_dist(rng);
        std::uniform_int_distribution<int> coord(0, 255);
        std::set<std::pair<int, int>> used;
        std::vector<item_at> items;
        while (static_cast<int>(items.size()) < nsel) {
            const int x = coord(rng), y = coord(rng);
            if (used.insert({x, y}).second)
                items.push_back({selectable_types[rng() % 5], x, y});
        }
        // Labels anywhere, some on top of items; then a random order of adding.
        const int nlabels = static_cast<int>(rng() % 8);
        for (int i = 0; i < nlabels; ++i) {
            if (!items.empty() && rng() % 2) {
                const item_at under = items[rng() % items.size()];
                items.push_back({itLabel, under.x, under.y});
            } else
                items.push_back({itLabel, coord(rng), coord(rng)});
        }
        std::shuffle(items.begin(), items.end(), rng);

        SCOPED_TRACE("round " + std::to_string(round));
        menu_page *page = page_of(items);
        std::vector<int> selectable;
        for (int i = 0; i < page->nitems; ++i) {
            const menu_item *it = page->items[i];
            EXPECT_EQ(it->num, i);
            if (it->type == itLabel) {
                EXPECT_EQ(links_of(it), (links{-1, -1, -1, -1}));
            } else {
                selectable.push_back(i);
            }
        }
        if (selectable.empty()) {
            EXPECT_EQ(page->first, -1);
            EXPECT_EQ(page->last, -1);
            continue;
        }

        const int n = static_cast<int>(selectable.size());
        auto ring_in = [&](auto key) {
            std::vector<int> order = selectable;
            std::sort(order.begin(), order.end(),
                      [&](int a, int b) { return key(page->items[a]) < key(page->items[b]); });
            return order;
        };
        const std::vector<int> by_column = ring_in(column_key);
        const std::vector<int> by_row = ring_in(row_key);

        std::vector<int> closed_column = by_column;
        closed_column.push_back(by_column.front());
        EXPECT_EQ(walk(page, by_column.front(), &menu_item::down, n), closed_column);
        std::vector<int> closed_row = by_row;
        closed_row.push_back(by_row.front());
        EXPECT_EQ(walk(page, by_row.front(), &menu_item::right, n), closed_row);
        for (int i : selectable) {
            const menu_item *it = page->items[i];
            EXPECT_EQ(page->items[it->down]->up, i);
            EXPECT_EQ(page->items[it->right]->left, i);
        }
        EXPECT_EQ(page->first, by_row.front());
        EXPECT_EQ(page->last, by_row.back());
    }
}

// Builds a page from the items, then adds one more; the death tests run it.
void add_after(const std::vector<item_at> &before, item_at extra)
{
    menu_page *page = page_of(before);
    menu_add_item(page, menu_new_item(test_tree(), extra.x, extra.y, "", extra.type, menu_value_slot(nullptr), nullptr));
}

TEST(MenuRingsDeathTest, FatalLayoutsEndTheProgramWithTheirMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct {
        const char *name;
        std::vector<item_at> before;
        item_at extra;
        const char *message;
    } const cases[] = {
        {"third item on an earlier item's place",
         {{itNumeric, 5, 5}, {itNumeric, 5, 6}}, {itYesNo, 5, 6},
         "add_item_to_menu: Two items at same place!"},
        {"a label between does not hide the clash",
         {{itNumeric, 5, 5}, {itLabel, 0, 0}, {itNumeric, 9, 2}}, {itNumeric, 5, 5},
         "add_item_to_menu: Two items at same place!"},
        {"an item after an accepted pair and its unlinked follower",
         {{itNumeric, 5, 5}, {itNumeric, 5, 5}, {itNumeric, 8, 8}}, {itNumeric, 12, 1},
         "add_item_to_menu: This shouldn't happen - no up"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(add_after(c.before, c.extra), ::testing::ExitedWithCode(1),
                    std::string("^") + c.message + "\n$");
    }
}

TEST(MenuRingsDeathTest, AVisitedItemWithoutLeftLinkIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    menu_page *page = page_of({{itNumeric, 1, 1}, {itNumeric, 1, 2}, {itNumeric, 1, 3}});
    page->items[0]->left = -1;
    EXPECT_EXIT(menu_add_item(page, menu_new_item(test_tree(), 2, 9, "", itNumeric, menu_value_slot(nullptr), nullptr)),
                ::testing::ExitedWithCode(1), "^add_item_to_menu: This shouldn't happen - no left\n$");
}

// Two items on one place are taken as a pair; the next item fits no gap and
// stays unlinked, which is what makes the following add fatal.
TEST(MenuRings, SecondItemOnTheFirstItemsPlaceIsAccepted)
{
    menu_page *page = page_of({{itNumeric, 5, 5}, {itNumeric, 5, 5}});
    EXPECT_EQ(links_of(page->items[0]), (links{1, 1, 1, 1}));
    EXPECT_EQ(links_of(page->items[1]), (links{0, 0, 0, 0}));
    EXPECT_EQ(page->first, 0);
    EXPECT_EQ(page->last, 0);

    menu_add_item(page, menu_new_item(test_tree(), 8, 8, "", itNumeric, menu_value_slot(nullptr), nullptr));
    EXPECT_EQ(links_of(page->items[2]), (links{-1, -1, -1, -1}));
    EXPECT_EQ(links_of(page->items[0]), (links{1, 1, 1, 1}));
    EXPECT_EQ(page->last, 2);
}

TEST(MenuRings, LabelsShareAnyPlaceWithoutComplaint)
{
    menu_page *page = page_of({{itNumeric, 5, 5}, {itNumeric, 5, 6}, {itLabel, 5, 5},
                         {itLabel, 5, 6}, {itNumeric, 9, 9}, {itLabel, 9, 9}});
    EXPECT_EQ(page->nitems, 6);
    EXPECT_EQ(walk(page, 0, &menu_item::down, 3), (std::vector<int>{0, 1, 4, 0}));
}

}  // namespace
