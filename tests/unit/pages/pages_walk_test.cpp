// Walks the whole tree: every number of the file is shown by exactly one
// item unless it is one of the known hidden slots, every page is sound to
// move around in, and no text runs into its neighbour.
#include <map>
#include <set>

#include "page_tree.h"

using namespace page_tree;

namespace {

// The value slots that no page shows (read and written back unchanged).
std::set<int> hidden_values()
{
    std::set<int> h;
    // Both ends are included, so range(4656, 4660) adds five numbers. In an end written as start
    // plus step times n, n is the index of the last record and not the count: range(3813, 3813 + 3
    // * 16, 3) adds 17 numbers, 3813 to 3861.
    auto range = [&h](int from, int to, int step = 1) {
        for (int i = from; i <= to; i += step)
            h.insert(i);
    };
    // A creature's record is 123 numbers long, so this adds 0, 3, 4, then 123, 126, 127, and so on
    // up to 3690, 3693, 3694 for the last of the 31.
    for (int c = 0; c < 31; c++)
        for (int off : {0, 3, 4}) // 3 and 4 are shown through the flag arrays
            h.insert(123 * c + off);
    range(3813, 3813 + 3 * 16, 3); // room records' first number
    range(3881, 3881 + 20 * 18, 20); // last number of every keeper power
    range(4243, 4389, 2);
    // The odd numbers here are already in from the range before, so the even ones close the gaps
    // and 4271 to 4283 are hidden without a break.
    range(4272, 4282, 2);
    range(4391, 4418);
    range(4420, 4420 + 2 * 27, 2);
    range(4475, 4478);
    range(4482, 4482 + 4 * 28, 4);
    // Carries on from 4594, the last step of the range above. The next number, 4600, is shown
    // again.
    range(4595, 4599);
    range(4601, 4601 + 6 * 5, 6);
    h.insert(4636);
    // Adds 4641, 4646 and 4651, which keep the distance of five from 4631 and 4636 above.
    range(4641, 4641 + 5 * 2, 5);
    range(4656, 4660);
    range(4662, 4662 + 2 * 13, 2);
    // The first record of eight is hidden whole. Of the 45 records after it only the last number
    // is, from 4704 to 5056.
    range(4689, 4696);
    range(4696 + 8, 4696 + 8 * 45, 8);
    range(5057, 5078);
    return h;
}

} // namespace

// Works in two passes: the first gathers, for each slot, the places that show it; the second goes
// through the numbers and holds that map against the hidden list. A new item on a page therefore
// needs its number taken out of hidden_values().
TEST(PageTreeWalk, EveryShownSlotIsShownOnceAndTheHiddenOnesNever)
{
    // The comparison is a function pointer type, so the lambda has to be handed to the
    // constructor; a map built without it would call a null pointer.
    std::map<Slot, std::vector<std::string>, bool (*)(const Slot &, const Slot &)> shown(
        [](const Slot &a, const Slot &b) {
            return a.arr != b.arr ? a.arr < b.arr : a.index < b.index;
        });
    for (menu_page *m : all_pages())
        for (int k = 0; k < m->nitems; k++) {
            const menu_item *it = m->items[k];
            Slot s = slot_of(it);
            if (it->type == itNumeric || it->type == itYesNo || it->type == itChoice) {
                EXPECT_NE(s.arr, Arr::none) << title_of(m) << ": " << describe(it) << " has no slot";
            } else {
                // Labels and links to other pages must not carry a slot, or they would count as
                // showing a number.
                EXPECT_EQ(s, NoSlot) << title_of(m) << ": " << describe(it);
            }
            EXPECT_NE(s.arr, Arr::elsewhere) << title_of(m) << ": " << describe(it)
                                             << " points outside the store";
            if (s.arr != Arr::none)
                shown[s].push_back(title_of(m) + ": " + describe(it));
        }

    for (const auto &[slot, where] : shown) {
        if (where.size() > 1) {
            std::string list;
            for (const std::string &w : where)
                list += "\n  " + w;
            // Two items on one slot would let the user edit the same number in two places, so the
            // message lists each of them.
            ADD_FAILURE() << slot << " is shown " << where.size() << " times:" << list;
        }
        EXPECT_TRUE(slot.arr != Arr::values || slot.index <= 5142) << slot << ": " << where[0];
    }

    const std::set<int> hidden = hidden_values();
    for (int i = 0; i <= 5142; i++) {
        // Uses count() because shown[...] would add an empty entry for a slot that no page shows.
        bool is_shown = shown.count(V(i)) > 0;
        if (hidden.count(i)) {
            // The message is built only on failure, when the slot is known to be shown, so its
            // list has a first element.
            EXPECT_FALSE(is_shown) << "values[" << i << "] should be hidden but is shown by "
                                   << shown[V(i)][0];
        } else {
            EXPECT_TRUE(is_shown) << "values[" << i << "] is shown by no page";
        }
    }
    // The flag arrays have no hidden entries. They stand in for offsets 3 and 4 of each creature's
    // record, which hidden_values() leaves out.
    for (int i = 0; i < NOTDO; i++)
        EXPECT_TRUE(shown.count(NotDo(i))) << "jobnotdo[" << i << "] is shown by no page";
    for (int i = 0; i < ANGER; i++)
        EXPECT_TRUE(shown.count(Anger(i))) << "jobanger[" << i << "] is shown by no page";
}

TEST(PageTreeWalk, CreatureSectionHasTheListAndFourPagesPerCreature)
{
    menu_page *list = page_titled("Creature variables");
    int section = 0;
    for (menu_page *m : all_pages())
        section += (m == list || m->back == list);
    // The list itself and four pages for each of 31 creatures: 1 + 4 * 31 = 125.
    EXPECT_EQ(section, 125);
}

TEST(PageTreeWalk, EveryPageIsSoundToMoveAround)
{
    for (menu_page *m : all_pages()) {
        SCOPED_TRACE(title_of(m));
        int n = count_selectable(m);
        ASSERT_GT(n, 0);
        for (int k = 0; k < m->nitems; k++) {
            const menu_item *it = m->items[k];
            // An item's number must equal its place in the page's array.
            EXPECT_EQ(it->num, k);
            if (!selectable(it)) {
                EXPECT_TRUE(it->up == -1 && it->down == -1 && it->left == -1 && it->right == -1)
                    << describe(it) << " is a label but has links";
                continue;
            }
            for (Dir d : {Up, Down, Left, Right}) {
                menu_item *to = step(m, it, d);
                // Has to stop the test here, since the checks below use the item that the step
                // leads to.
                ASSERT_NE(to, nullptr) << describe(it) << " leads off its page";
                EXPECT_TRUE(selectable(to)) << describe(it) << " leads to label " << describe(to);
            }
            // Going back must undo each move, which also means that no two items can lead Down, or
            // Right, to the same one.
            EXPECT_EQ(step(m, step(m, it, Down), Up), it) << describe(it);
            EXPECT_EQ(step(m, step(m, it, Right), Left), it) << describe(it);
            // Looking only at earlier items compares each pair once and keeps an item from being
            // compared with itself.
            for (int j = 0; j < k; j++) {
                const menu_item *o = m->items[j];
                EXPECT_FALSE(selectable(o) && o->x == it->x && o->y == it->y)
                    << describe(it) << " shares its place with " << describe(o);
            }
        }
        // Both rings visit every selectable item once before closing.
        for (Dir d : {Down, Right}) {
            std::set<const menu_item *> seen;
            menu_item *it = first_item(m);
            ASSERT_NE(it, nullptr);
            // Takes exactly n steps. On a page of three items where A leads to B and B back to A,
            // only two are seen and the size check fails; a full ring sees three and ends on A
            // again.
            for (int i = 0; i < n && it; i++) {
                seen.insert(it);
                it = step(m, it, d);
            }
            EXPECT_EQ(static_cast<int>(seen.size()), n) << (d == Down ? "Down" : "Right")
                                                        << " ring misses items";
            EXPECT_EQ(it, first_item(m)) << (d == Down ? "Down" : "Right") << " ring does not close";
        }
    }
}

TEST(PageTreeWalk, TextsFitTheScreenAndNeverRunIntoTheNextItem)
{
    for (menu_page *m : all_pages()) {
        SCOPED_TRACE(title_of(m));
        ASSERT_NE(m->title, nullptr);
        EXPECT_LE(strlen(m->title), 80u);
        for (int k = 0; k < m->nitems; k++) {
            const menu_item *a = m->items[k];
            ASSERT_NE(a->label, nullptr) << describe(a);
            // The column is exclusive: a text of 10 letters at column 70 ends at 80 and still
            // fits.
            int end = a->x + static_cast<int>(strlen(a->label)); // first column after the text
            EXPECT_GE(a->x, 0) << describe(a);
            EXPECT_LE(end, 80) << describe(a);
            EXPECT_GE(a->y, 1) << describe(a) << " is on the title row";
            EXPECT_LE(a->y, 23) << describe(a);
            for (int j = 0; j < m->nitems; j++) {
                const menu_item *b = m->items[j];
                // Only items further right on the same row count. Since j runs over the whole
                // page, each such pair is checked once, from its left item. Texts may touch, as
                // b->x may equal end.
                bool after = j != k && b->y == a->y && b->x > a->x;
                EXPECT_TRUE(!after || b->x >= end) << describe(a) << " runs into " << describe(b);
            }
        }
    }
}

TEST(PageTreeWalk, EveryItemKeepsTheDefaultLimitsOfItsType)
{
    // No page narrows a range: any signed 32-bit number can be typed.
    struct Range {
        int type;
        int32_t min, max;
    };
    const Range ranges[] = {
        {itNumeric, INT32_MIN, INT32_MAX}, {itYesNo, 0, 1},   {itChoice, 0, INT32_MAX},
        {itSubmenu, 0, INT32_MAX},         {itLabel, 0, INT32_MAX},
    };
    for (menu_page *m : all_pages())
        for (int k = 0; k < m->nitems; k++) {
            const menu_item *it = m->items[k];
            const Range *want = nullptr;
            for (const Range &r : ranges)
                if (r.type == it->type)
                    want = &r;
            // A type without a row in the table stops the test, so a new item type needs its
            // default range added above.
            ASSERT_NE(want, nullptr) << title_of(m) << ": " << describe(it) << " has type "
                                     << it->type;
            EXPECT_EQ(it->limit.min, want->min) << title_of(m) << ": " << describe(it);
            EXPECT_EQ(it->limit.max, want->max) << title_of(m) << ": " << describe(it);
        }
}

// A short file: exactly the items whose number lies past the file's last one
// are marked, a job flag by the mask at offset 3 or 4 of its record.
TEST(PageTreeWalk, ItemsPastTheEndOfAShortFileAreMarkedMissing)
{
    // The sizes sit on the edges. Numbers 126 and 127 are the two flag masks of the second
    // creature: with 126 held both are missing, with 127 only the second is. With 5142 held just
    // the last number is missing, with 5143 none.
    for (size_t held : {size_t{0}, size_t{126}, size_t{127}, size_t{200}, size_t{5142}, size_t{5143}}) {
        SCOPED_TRACE("the file holds " + std::to_string(held) + " numbers");
        Store short_store;
        gv_creature_data data = short_store.data;
        // Shortens only the copied header; the arrays keep their full size, so the slots can still
        // be told apart by address below.
        data.held = held;
        const auto tree = init_menus(&data);
        std::vector<menu_page *> pages{tree->root};
        fill_all_pages(pages[0]);
        size_t missing = 0, present = 0;
        // The list grows during the walk, so it is read by index: push_back may move its storage
        // and break iterators. Each page is queued once, which ends the walk even if links form a
        // circle.
        for (size_t i = 0; i < pages.size(); i++)
            for (int k = 0; k < pages[i]->nitems; k++) {
                const menu_item *it = pages[i]->items[k];
                if (it->type == itSubmenu) {
                    menu_page *target = it->target;
                    if (std::find(pages.begin(), pages.end(), target) == pages.end())
                        pages.push_back(target);
                }
                if (it->type != itNumeric && it->type != itYesNo && it->type != itChoice) {
                    EXPECT_FALSE(it->missing);
                    continue;
                }
                const int32_t *p = it->value.slot;
                // Stays -1 if the slot lies in none of the three arrays, which fails the check
                // below.
                long index = -1;
                if (p >= short_store.values.data() && p < short_store.values.data() + VALUES)
                    index = p - short_store.values.data();
                else if (p >= short_store.jobnotdo.data() && p < short_store.jobnotdo.data() + NOTDO)
                    index = 123 * ((p - short_store.jobnotdo.data()) / 15) + 3;
                else if (p >= short_store.jobanger.data() && p < short_store.jobanger.data() + ANGER)
                    index = 123 * ((p - short_store.jobanger.data()) / 8) + 4;
                ASSERT_GE(index, 0) << title_of(pages[i]) << ": " << describe(it);
                // Numbers count from 0, so a file holding 126 ends at number 125 and number 126 is
                // the first one missing.
                EXPECT_EQ(it->missing, static_cast<size_t>(index) >= held)
                    << title_of(pages[i]) << ": " << describe(it) << " shows number " << index;
                (it->missing ? missing : present)++;
            }
        if (held == 5143) {
            EXPECT_EQ(missing, 0u);
        }
        if (held == 0) {
            EXPECT_EQ(present, 0u);
        }
    }
}

namespace {

// Joins page titles, section, name and heading with " > ". Section and heading may be null and are
// then left out together with their separator.
std::string location_of(const value_location &v)
{
    std::string text;
    for (const char *title : page_trail(v.page))
        text += std::string(title) + " > ";
    if (v.item->section)
        text += std::string(v.item->section) + " > ";
    text += v.item->name ? v.item->name : "";
    if (v.item->heading)
        text += std::string(" > ") + v.item->heading;
    return text;
}

} // namespace

// Every value has a location of its own, made from what the user sees.
TEST(ValueLocations, EveryShownNumberIsListedOnceUnderANameOfItsOwn)
{
    const std::vector<value_location> values = list_values(root());
    std::map<std::string, int> seen_location;
    std::set<const menu_item *> seen_item;
    size_t selectable_values = 0;
    for (menu_page *m : all_pages())
        for (int k = 0; k < m->nitems; k++) {
            const menu_item *it = m->items[k];
            if (it->type == itNumeric || it->type == itYesNo || it->type == itChoice)
                ++selectable_values;
            else
                EXPECT_EQ(it->name, nullptr) << title_of(m) << ": " << describe(it);
        }
    // Equal counts, together with the checks below that no item comes twice and each has a name,
    // mean that no value is left out: the loop above found no name on other items.
    EXPECT_EQ(values.size(), selectable_values);
    for (const value_location &v : values) {
        ASSERT_NE(v.item->name, nullptr) << title_of(v.page) << ": " << describe(v.item);
        EXPECT_STRNE(v.item->name, "") << title_of(v.page) << ": " << describe(v.item);
        EXPECT_NE(v.item->name[strlen(v.item->name) - 1], ' ') << "padding kept in " << location_of(v);
        EXPECT_TRUE(seen_item.insert(v.item).second) << location_of(v) << " listed twice";
        // A new key starts at 0, so the first use of a location gives 1 and a second one fails.
        EXPECT_EQ(++seen_location[location_of(v)], 1) << location_of(v) << " is not unique";
    }

    struct {
        const char *location;
        // Worked out from the record layout, not read from the tree: the Imp is creature 22, so
        // its Flying is 123 * 22 + 47 = 2753.
        Slot slot;
    } const spots[] = {
        {"Keeper spells (page 1) > Slap > Cost 3", V(3925)},
        {"Keeper spells (page 2) > Slap > Power 3", V(3935)},
        {"Keeper spells (page 2) > Possess > Time", V(3871 + 20 * 17)},
        {"Creature variables > Basic stats for Wizard > Health", V(5)},
        {"Creature variables > Basic stats for Imp > Flying", V(123 * 22 + 47)},
        {"Creature variables > Level stats for Wizard > Power 3", V(54)},
        {"Creature variables > Level stats for Wizard > 4 > Exp", V(33)},
        {"Creature variables > Level stats for Wizard > Grow up", V(41)},
        {"Creature variables > Daily life for Barbarian > \"Not do\" jobs > Freeze prisoners", NotDo(15 + 13)},
        {"Creature variables > Daily life for Wizard > Hunger rate", V(15)},
        {"Creature variables > Annoyance levels for Wizard > Behaviour when angry > Join enemy", Anger(7)},
        {"Creature variables > Annoyance levels for Wizard > In Hand", V(121)},
        {"Room costs and health values > Portal > Health", V(3815)},
        {"Miscellaneous options (page 2) > Disease transfer %", V(4368)},
        {"Instance data (page 1) > Swing sword > Action Time", V(4689 + 8 + 1)},
        {"Traps and Doors > Boulder > Man. Lvl", V(4600)},
        {"Health and block tables > Rock", V(4671)},
        {"Health and block tables > Health crdata->values > Food health gain", V(4665)},
        {"Research models (?) and costs > Destroy walls > Amount", V(5080 + 2 * 31)},
    };
    for (const auto &spot : spots) {
        auto found = std::find_if(values.begin(), values.end(),
                                  [&](const value_location &v) { return location_of(v) == spot.location; });
        ASSERT_NE(found, values.end()) << spot.location;
        EXPECT_EQ(slot_of(found->item), spot.slot) << spot.location;
    }
    // Page order: the root's sections in turn, a creature's four pages together.
    EXPECT_EQ(location_of(values.front()), "Creature variables > Basic stats for Wizard > Health");
    // Adding or removing a value ahead of this one shifts the index 43.
    EXPECT_EQ(location_of(values[43]), "Creature variables > Daily life for Wizard > Primary job");
    EXPECT_EQ(location_of(values.back()), "Research models (?) and costs > Destroy walls > Amount");
}
