// The root page, the named lists and the parent links of every page.
#include <set>

#include "page_tree.h"

using namespace page_tree;

namespace {

// Joining a whole list into one string lets a test compare it in a single check, and a failure
// then shows which entry is missing, extra or out of place. The three ATTACKS entries come out as
// "None|Melee|Ranged"; a count of 0 gives an empty string.
std::string joined(const char *const *list, int n)
{
    std::string s;
    // The separator goes before every entry but the first, so none trails at the end. A null entry
    // is written as "(null)" because building a std::string from a null pointer is undefined
    // behaviour; a length that runs over the end marker therefore shows up as text in the failed
    // comparison.
    for (int i = 0; i < n; i++)
        s += (i ? "|" : "") + std::string(list[i] ? list[i] : "(null)");
    return s;
}

struct ListCase {
    const char *name;
    const char *const *list;
    // Counts the entries without the closing null pointer, so list[len] is the end marker itself.
    int len;
    const char *entries; // every entry in order, joined by '|'
};

// Order matters as much as spelling, since the other page tests pick names by position: ROOMS[1]
// has to be "Portal" and CREATURES[1] "Wizard", with "None" at index 0. Similar entries are
// spelled differently from list to list, such as "Firebomb" in SHOTS and "Fire bomb" in SPELLS, so
// each list has its own full text here.
const ListCase LISTS[] = {
    {"ROOMS", ROOMS, ROOMS_LEN,
     "None|Portal|Treasure|Library|Prison|Torture|Training|Heart|Workshop|Scavenger|Temple|"
     "Graveyard|Barracks|Hatchery|Lair|Bridge|Guard post"},
    {"CREATURES", CREATURES, CREATURES_LEN,
     "None|Wizard|Barbarian|Archer|Monk|Dwarf|Knight|Avatar|Tunneller|Witch|Giant|Fairy|Thief|"
     "Samurai|Horned Reaper|Skeleton|Troll|Dragon|Demon Spawn|Fly|Dark Mistress|Warlock|"
     "Bile Demon|Imp|Beetle|Vampire|Spider|Hell Hound|Ghost|Tentacle|Orc|Floating spirit"},
    {"POWERS", POWERS, POWERS_LEN,
     "Hand of Evil|Create imp|Must obey|Slap|Evil Sight|Call to arms|Cave in|Heal creature|"
     "Hold audience|Lightning|Speed|Protect|Conceal|Disease|Chicken|Destroy walls|Time bomb|"
     "Possess|Armageddon"},
    {"SHOTS", SHOTS, SHOTS_LEN,
     "Fireball|Firebomb|Freeze|Lightning|Poison cloud|Nav. Missile|Flame breathe|Wind|Missile|"
     "Slow|Grenade|Drain|Hail storm|Arrow|Boulder|God lightning|Spike|Vortex|Alarm|"
     "Solid boulder|Swing sword|Swing fist|Dig|Lightning ball|Group|Disease|Chicken|Time bomb|"
     "Trap Lightning"},
    {"INSTANCE", INSTANCE, INSTANCE_LEN,
     "None|Swing sword|Swing fist|Escape|Fire arrow|Fireball|Fire bomb|Freeze|Armour|Lightning|"
     "Rebound|Heal|Poision cloud|Invisibility|Teleport|Speed|Slow|Drain|Fear|Missile|"
     "Nav. Missile|Flame breath|Wind|Light|Fly|Sight|Grenade|Hailstorm|Word of Power|Fart|Dig|"
     "Pretty path|Destroy area|Tunnel|Wave|Reinforce|Eat|Attack slab|Damage wall|"
     "1st person dig|Cast group|Cast disease|Cast chicken|Cast time bomb|Moan|Tortured"},
    {"SPELLS", SPELLS, SPELLS_LEN,
     "Fireball|Fire bomb|Freeze|Armour|Lightning|Rebound|Heal|Poison cloud|Invisibility|"
     "Teleport|Speed|Slow|Drain|Fear|Missile|Nav. Missile|Flame breath|Wind|Light|Fly|Sight|"
     "Grenade|Hailstorm|Word of Power|Crazy gas|Disease|Chicken|Time bomb"},
    {"JOBS", JOBS, JOBS_LEN,
     "None|Tunnel|Dig|Research|Train|Manufacture|Scavenge|Kinky torture|Fight|Seek enemy|Guard|"
     "Group|Barrack|Temple|Freeze prisoners|Explore"},
    {"ALIGN_JOBS", ALIGN_JOBS, ALIGN_JOBS_LEN,
     "None            |Tunnel          |Dig             |Research        |Train           |"
     "Manufacture     |Scavenge        |Kinky torture   |Fight           |Seek enemy      |"
     "Guard           |Group           |Barrack         |Temple          |Freeze prisoners|"
     "Explore         "},
    {"ANGER_JOBS", ANGER_JOBS, ANGER_JOBS_LEN,
     "Kill creatures|Destroy rooms|Leave dungeon|Steal gold|Damage walls|Mad psycho|Persuade|"
     "Join enemy"},
    {"SLABS", SLABS, SLABS_LEN,
     "None|Gold|Rock|None|None|None|None|None|None|None|None|Path|Lava|Water"},
    {"ATTACKS", ATTACKS, ATTACKS_LEN, "None|Melee|Ranged"},
    {"EYES", EYES, EYES_LEN,
     "Normal|Wibble|Fish eye|Compound|Water|Double Water|Dark Water|Blob|2xSmoke|Edge smoke|"
     "2xshit|Quake|Smoke|Dog|Vampire"},
};

} // namespace

// The two checks together pin the length. If ATTACKS_LEN were 2, the joined text would stop at
// "None|Melee" and list[2] would be "Ranged" instead of null, so both would fail.
TEST(NamedLists, HoldExactlyTheirEntriesThenTheEndMarker)
{
    for (const ListCase &c : LISTS) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(joined(c.list, c.len), c.entries);
        EXPECT_EQ(c.list[c.len], nullptr) << "end marker missing after entry " << c.len - 1;
    }
}

// Entry i of ALIGN_JOBS must be entry i of JOBS followed only by spaces, so a job added to or
// moved in one list needs the same change in the other. "Dig" takes 13 spaces, while "Freeze
// prisoners" already has 16 characters and takes none.
TEST(NamedLists, AlignJobsArePaddedToSixteenCharactersOfTheSameJobs)
{
    for (int i = 0; i < ALIGN_JOBS_LEN; i++) {
        std::string padded = ALIGN_JOBS[i];
        EXPECT_EQ(padded.size(), 16u) << "\"" << padded << "\"";
        EXPECT_EQ(padded.substr(0, strlen(JOBS[i])), JOBS[i]);
        // The search starts just behind the job name. For a name that fills all 16 characters it
        // starts at the end of the string and finds nothing, which is the wanted result.
        EXPECT_EQ(padded.find_first_not_of(' ', strlen(JOBS[i])), std::string::npos)
            << "\"" << padded << "\" is not \"" << JOBS[i] << "\" plus spaces";
    }
}

TEST(RootPage, ListsTheTenSectionsDownColumnTwo)
{
    struct Entry {
        const char *label;
        const char *opens;
    };
    // Array order is both item order and screen order: entry i is expected as item i on row i + 2,
    // so "Creatures" sits on row 2 and "Research" on row 11.
    const Entry entries[] = {
        {"Creatures", "Creature variables"},
        {"Rooms", "Room costs and health values"},
        {"Keeper powers", "Keeper spells (page 1)"},
        {"Miscellaneous", "Miscellaneous options (page 1)"},
        {"Spell durations", "Spell durations"},
        {"Shots", "Keeper Shot data"},
        {"Traps and Doors", "Traps and Doors"},
        {"Health / blocks", "Health and block tables"},
        {"Instances", "Instance data (page 1)"},
        {"Research", "Research models (?) and costs"},
    };
    menu_page *r = root();
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->title, "Gravomir creatures.txt editor");
    EXPECT_EQ(r->back, nullptr);
    // Stops the test on a wrong count, because the loop below indexes both arrays up to 9.
    ASSERT_EQ(r->nitems, 10);
    for (int i = 0; i < 10; i++) {
        SCOPED_TRACE(entries[i].label);
        const menu_item *it = r->items[i];
        EXPECT_STREQ(it->label, entries[i].label);
        EXPECT_EQ(it->type, itSubmenu);
        EXPECT_EQ(it->x, 2);
        EXPECT_EQ(it->y, i + 2);
        EXPECT_EQ(it->value.slot, nullptr);
        EXPECT_EQ(title_of(it->target), entries[i].opens);
    }
    EXPECT_STREQ(first_item(r)->label, "Creatures");
    EXPECT_STREQ(last_item(r)->label, "Research");
}

// Each builder gets a new root of its own, so exactly one item may appear there. The row is fixed
// by the builder and does not depend on what the root already holds: "Research" lands on row 11
// even when it is the only entry.
TEST(PageBuilders, EachAddsItsOneRootEntryAndReturnsThePageItOpens)
{
    struct Builder {
        menu_page *(*build)(menu_page *, gv_creature_data *);
        const char *label;
        int row;
        const char *returns;
    };
    const Builder builders[] = {
        {init_creatures_menu, "Creatures", 2, "Creature variables"},
        {init_rooms_menu, "Rooms", 3, "Room costs and health values"},
        {init_powers_menu, "Keeper powers", 4, "Keeper spells (page 1)"},
        {init_misc_menu, "Miscellaneous", 5, "Miscellaneous options (page 1)"},
        {init_spelldur_menu, "Spell durations", 6, "Spell durations"},
        {init_shots_menu, "Shots", 7, "Keeper Shot data"},
        {init_trapdoor_menu, "Traps and Doors", 8, "Traps and Doors"},
        {init_health_menu, "Health / blocks", 9, "Health and block tables"},
        {init_instances_menu, "Instances", 10, "Instance data (page 1)"},
        {init_research_menu, "Research", 11, "Research models (?) and costs"},
    };
    // Kept reachable, as the editor keeps its one tree.
    static std::vector<menu_page *> roots;
    for (const Builder &b : builders) {
        SCOPED_TRACE(b.label);
        menu_page *r = menu_new_page(test_tree(), "root");
        roots.push_back(r);
        menu_page *first = b.build(r, &store().data);
        // Must end the test on null, since first->back is read right after.
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(title_of(first), b.returns);
        EXPECT_EQ(first->back, r);
        ASSERT_EQ(r->nitems, 1);
        const menu_item *it = r->items[0];
        EXPECT_STREQ(it->label, b.label);
        EXPECT_EQ(it->type, itSubmenu);
        EXPECT_EQ(it->x, 2);
        EXPECT_EQ(it->y, b.row);
        // The page returned to the caller has to be the very page the entry opens, not just one
        // with an equal title.
        EXPECT_EQ(menu_item_param(it), first);
    }
}

TEST(PageTree, EveryPageGoesBackToItsParent)
{
    const char *const creature_titles[] = {"Basic stats for %s", "Daily life for %s",
                                           "Level stats for %s", "Annoyance levels for %s"};
    // Expected titles are the four patterns filled in for creatures 1 to 31, which makes 124
    // pages. Index 0 is "None" and has no pages.
    std::set<std::string> creature_pages;
    for (int c = 1; c <= 31; c++)
        for (const char *t : creature_titles) {
            char title[160];
            snprintf(title, sizeof title, t, CREATURES[c]);
            creature_pages.insert(title);
        }
    // Every section page, second and third pages included, returns to the root.
    const std::set<std::string> section_pages = {
        "Creature variables",
        "Room costs and health values",
        "Keeper spells (page 1)",
        "Keeper spells (page 2)",
        "Miscellaneous options (page 1)",
        "Miscellaneous options (page 2)",
        "Spell durations",
        "Keeper Shot data",
        "Traps and Doors",
        "Health and block tables",
        "Instance data (page 1)",
        "Instance data (page 2)",
        "Instance data (page 3)",
        "Research models (?) and costs",
    };
    menu_page *creatures = page_titled("Creature variables");
    // Collects the titles seen on the walk. The walk itself reports pages that belong to neither
    // set, and the two loops after it report expected pages that never turned up.
    std::set<std::string> met;
    for (menu_page *m : all_pages()) {
        std::string title = title_of(m);
        met.insert(title);
        // The root is recognised by pointer before any title lookup, because its title is in
        // neither set and it alone has no parent.
        if (m == root())
            EXPECT_EQ(m->back, nullptr);
        else if (creature_pages.count(title))
            EXPECT_EQ(m->back, creatures) << title << " goes back to " << title_of(m->back);
        else if (section_pages.count(title))
            EXPECT_EQ(m->back, root()) << title << " goes back to " << title_of(m->back);
        else
            ADD_FAILURE() << "unexpected page \"" << title << "\"";
    }
    for (const std::string &t : creature_pages)
        EXPECT_TRUE(met.count(t)) << "missing page \"" << t << "\"";
    for (const std::string &t : section_pages)
        EXPECT_TRUE(met.count(t)) << "missing page \"" << t << "\"";
}

// Start-up builds only the root and the empty pages it links to; a page is
// filled when it is first entered, a creature's four pages together.
TEST(PageTree, PagesAreFilledWhenFirstEntered)
{
    // The test needs a tree whose pages nobody has entered yet, so it builds its own instead of
    // using the shared one. The store is declared first so that its data stays valid while the
    // tree is in use.
    page_tree::Store fresh;
    const auto tree = init_menus(&fresh.data);
    menu_page *r = tree->root;
    ASSERT_EQ(r->nitems, 10);
    for (int k = 0; k < r->nitems; k++) {
        menu_page *section = r->items[k]->target;
        EXPECT_EQ(section->nitems, 0) << title_of(section);
        // A page still waiting to be filled has no items but a non-null fill; once filled, its
        // fill is null, as the sibling pages show further down.
        EXPECT_NE(section->fill, nullptr) << title_of(section);
    }
    page_cursor w{};
    w.page = r;
    w.item = r->first;
    ASSERT_EQ(menu_key(&w, 13), 1); // Enter on "Creatures"
    menu_page *list = w.page;
    EXPECT_EQ(title_of(list), "Creature variables");
    ASSERT_EQ(list->nitems, 31);
    EXPECT_EQ(w.item, list->first);
    // Item 1 of the list is creature 2, because the list leaves out "None". Filling the list
    // creates the link to this page but must not fill the page behind it.
    menu_page *barbarian = list->items[1]->target;
    EXPECT_EQ(barbarian->nitems, 0);

    ASSERT_EQ(menu_key(&w, 13), 1); // Enter on "Wizard"
    EXPECT_EQ(title_of(w.page), "Basic stats for Wizard");
    EXPECT_EQ(w.item, w.page->first);
    // The first three items of the basic stats page lead to the creature's other three pages. None
    // of them has been entered, so their items can only come from the fill of the page the cursor
    // is on.
    for (int k = 0; k < 3; k++) {
        menu_page *sibling = w.page->items[k]->target;
        EXPECT_GT(sibling->nitems, 3) << title_of(sibling) << " is filled with the basic stats";
        EXPECT_EQ(sibling->fill, nullptr) << title_of(sibling);
    }
    EXPECT_EQ(barbarian->nitems, 0) << "another creature's pages wait for their turn";

    // A page filled later is the same page a whole-tree walk fills.
    fill_all_pages(r);
    // The pointer was taken before the page was filled, so seeing items through it proves that
    // filling works in place. A replacement page would leave existing links pointing at an empty
    // one.
    EXPECT_GT(barbarian->nitems, 3);
    EXPECT_EQ(list_pages(r).size(), all_pages().size());
}
