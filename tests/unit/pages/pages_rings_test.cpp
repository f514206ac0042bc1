// Where the cursor starts and ends on each kind of page, and where the
// cursor keys lead across the page layouts.
#include "page_tree.h"

using namespace page_tree;

namespace {

std::string name_of(Cell c)
{
    return c.n < 0 ? "\"" + std::string(c.row) + "\""
                   : "cell " + std::to_string(c.n) + " of \"" + c.row + "\"";
}

} // namespace

TEST(PageEnds, FirstAndLastItemOfEveryKindOfPage)
{
    struct Case {
        const char *page;
        Cell first, last;
    };
    const Case cases[] = {
        {"Room costs and health values", {"Portal", 0}, {"Guard post", 1}},
        {"Keeper spells (page 1)", {"Hand of Evil", 0}, {"Page 2", -1}},
        {"Keeper spells (page 2)", {"Hand of Evil", 0}, {"Page 1", -1}},
        {"Miscellaneous options (page 1)", {"Gold per block          ", -1}, {"Page 2", -1}},
        {"Miscellaneous options (page 2)", {"Per imp gold dig size           ", -1}, {"Page 1", -1}},
        {"Spell durations", {"Fireball", 0}, {"Time bomb", 0}},
        // The left column is one row longer, so it holds the last item.
        {"Keeper Shot data", {"Fireball", 0}, {"Boulder", 2}},
        {"Traps and Doors", {"Boulder", 0}, {"Magic", 3}},
        {"Health and block tables", {"Hunger health loss                ", -1}, {"Magic door  ", -1}},
        {"Instance data (page 1)", {"Swing sword", 0}, {"Page 2", -1}},
        {"Instance data (page 2)", {"Slow", 0}, {"Page 3", -1}},
        {"Instance data (page 3)", {"Pretty path", 0}, {"Page 2", -1}},
        {"Research models (?) and costs", {"H of E", 0}, {"Destroy walls", 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        menu_page *m = page_titled(c.page);
        ASSERT_NE(m, nullptr);
        menu_item *first = cell(m, c.first), *last = cell(m, c.last);
        ASSERT_NE(first, nullptr) << name_of(c.first);
        ASSERT_NE(last, nullptr) << name_of(c.last);
        EXPECT_EQ(first_item(m), first) << "first is " << describe(first_item(m)) << ", wanted "
                                        << name_of(c.first);
        EXPECT_EQ(last_item(m), last) << "last is " << describe(last_item(m)) << ", wanted "
                                      << name_of(c.last);
    }
    // Entering a power page shows the level-0 cost of "Hand of Evil".
    menu_item *start = first_item(page_titled("Keeper spells (page 1)"));
    EXPECT_EQ(start->x, 14);
    EXPECT_EQ(start->y, 3);
}

TEST(PageRings, CursorKeysCrossTheLayoutsAsLaidOut)
{
    struct Case {
        const char *page;
        Cell from;
        Dir dir;
        Cell to;
    };
    const Case cases[] = {
        // Down runs each column top to bottom, then on to the next column.
        {"Spell durations", {"Fear", 0}, Down, {"Missile", 0}},
        {"Spell durations", {"Time bomb", 0}, Down, {"Fireball", 0}},
        // Right runs each row left to right, then on to the next row.
        {"Spell durations", {"Fireball", 0}, Right, {"Missile", 0}},
        {"Spell durations", {"Missile", 0}, Right, {"Fire bomb", 0}},
        {"Traps and Doors", {"Lava", 0}, Down, {"Wooden", 0}},
        {"Traps and Doors", {"Magic", 0}, Down, {"Boulder", 1}},
        {"Traps and Doors", {"Lava", 4}, Down, {"Boulder", 0}},
        {"Traps and Doors", {"Lava", 4}, Right, {"Wooden", 0}},
        {"Instance data (page 1)", {"Swing sword", 0}, Up, {"Page 2", -1}},
        {"Instance data (page 1)", {"Speed", 6}, Right, {"Page 2", -1}},
        {"Instance data (page 2)", {"Page 1", -1}, Down, {"Page 3", -1}},
        {"Instance data (page 2)", {"Page 3", -1}, Down, {"Slow", 0}},
        {"Research models (?) and costs", {"H of E", 1}, Right, {"Conceal", 0}},
        {"Research models (?) and costs", {"Conceal", 1}, Right, {"Possess", 0}},
        {"Research models (?) and costs", {"Workshop", 0}, Down, {"H of E", 1}},
        {"Research models (?) and costs", {"Destroy walls", 1}, Down, {"H of E", 0}},
        // One number per row: both rings step down the rows and skip the headers.
        {"Health and block tables", {"Game turns per torture health loss", -1}, Down, {"Rock        ", -1}},
        {"Health and block tables", {"Game turns per torture health loss", -1}, Right, {"Rock        ", -1}},
        {"Health and block tables", {"Magic door  ", -1}, Down, {"Hunger health loss                ", -1}},
        // The page link sits at the foot of the first column.
        {"Miscellaneous options (page 1)", {"Workshop time           ", -1}, Down, {"Page 2", -1}},
        {"Miscellaneous options (page 1)", {"Page 2", -1}, Down, {"Observatory time          ", -1}},
        {"Miscellaneous options (page 2)", {"Grave min dist for teleport    ", -1}, Right, {"Slab collapse time              ", -1}},
        {"Keeper spells (page 2)", {"Armageddon", 9}, Right, {"Page 1", -1}},
        {"Keeper spells (page 1)", {"Hand of Evil", 8}, Right, {"Create imp", 0}},
    };
    for (const Case &c : cases) {
        static const char *const dirs[] = {"Up", "Down", "Left", "Right"};
        SCOPED_TRACE(std::string(c.page) + ": " + dirs[c.dir] + " from " + name_of(c.from));
        menu_page *m = page_titled(c.page);
        ASSERT_NE(m, nullptr);
        menu_item *from = cell(m, c.from), *to = cell(m, c.to);
        ASSERT_NE(from, nullptr) << name_of(c.from);
        ASSERT_NE(to, nullptr) << name_of(c.to);
        menu_item *got = step(m, from, c.dir);
        EXPECT_EQ(got, to) << "went to " << describe(got) << ", wanted " << name_of(c.to) << " "
                           << describe(to);
    }
}
