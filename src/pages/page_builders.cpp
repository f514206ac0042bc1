// The page tree over the value store: the ten section builders. Every
// layout is a table walked by one loop.
#include "page_builders.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fatal.h"

// ---------------------------------------------------------------------------
// Helpers

namespace {

const char *tree_copy(menu_page *page, const char *text) { return menu_tree_text(*page->tree, text); }

// A formatted text that lives as long as page's tree.
__attribute__((format(printf, 2, 3))) const char *format_copy(menu_page *page, const char *format, ...)
{
    char text[160];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    return tree_copy(page, text);
}

// The pages of one topic, created when first linked to and filled when first
// entered. A creature's four pages are one topic and are filled together.
struct topic {
    gv_creature_data *crdata;
    menu_page *back;                  // the parent of every page of the topic
    const char *const *titles;  // one per page, or null: titles made by the filler
    void (*filler)(menu_page *page);  // fills one page (or, for a creature, all four)
    int pages;
    menu_page *page[4];
    int index; // the creature, for a creature's pages
};

const gv_creature_data *store_of(menu_page *page) { return static_cast<const topic *>(page->fill_data)->crdata; }

menu_item *add(menu_page *page, int x, int y, const char *label, int type, int32_t *slot, const void *param)
{
    menu_item *item = menu_new_item(*page->tree, x, y, label, type, menu_value_slot(slot), param);
    menu_add_item(page, item);
    return item;
}

// A label without the padding that aligns the values after it; the text
// itself where it has none.
const char *trimmed(menu_page *page, const char *label)
{
    size_t n = strlen(label);
    while (n > 0 && label[n - 1] == ' ')
        --n;
    if (label[n] == '\0')
        return label;
    return menu_tree_text(*page->tree, std::string_view(label, n));
}

// A value item with its name: the label beside it, under the headings it
// stands under on its page: the section heading above its group, if any,
// and, where its row holds several values, the column's heading (with a
// table's corner heading where the corner names what the columns hold).
void add_value(menu_page *page, int x, int y, const char *label, int type, int32_t *slot, const void *param,
               const char *name, const char *heading = nullptr, const char *section = nullptr)
{
    menu_item *it = add(page, x, y, label, type, slot, param);
    menu_item_name(it, trimmed(page, name), heading ? trimmed(page, heading) : nullptr);
    if (section)
        menu_item_section(it, trimmed(page, section));
    it->number = store_slot_number(*store_of(page), slot);
}

void add_label(menu_page *page, int x, int y, const char *label)
{
    add(page, x, y, label, itLabel, nullptr, nullptr);
}

void add_number(menu_page *page, int x, int y, int32_t *slot, const char *name, const char *heading = nullptr,
                const char *section = nullptr)
{
    add_value(page, x, y, "", itNumeric, slot, nullptr, name, heading, section);
}

void add_link(menu_page *page, int x, int y, const char *label, menu_page *target)
{
    add(page, x, y, label, itSubmenu, nullptr, target);
}

struct place {
    int x;
    int y;
    const char *label;
};

template <size_t N> void add_labels(menu_page *page, const place (&table)[N])
{
    for (const place &p : table)
        add_label(page, p.x, p.y, p.label);
}


// Page k of the topic, created empty the first time it is asked for.
menu_page *topic_page(topic *t, int k, const char *title = nullptr)
{
    if (!t->page[k]) {
        menu_page *m = menu_new_page(*t->back->tree, title ? title : t->titles[k]);
        m->back = t->back;
        m->fill = t->filler;
        m->fill_data = t;
        t->page[k] = m;
    }
    return t->page[k];
}

topic *new_topic(gv_creature_data *crdata, menu_page *back, const char *const *titles, int pages, void (*filler)(menu_page *))
{
    return menu_tree_keep(*back->tree, std::make_shared<topic>(topic{crdata, back, titles, filler, pages, {}, 0}));
}

topic *topic_of(menu_page *page) { return static_cast<topic *>(page->fill_data); }

int page_number(menu_page *page)
{
    const topic *t = topic_of(page);
    for (int k = 0; k < t->pages; ++k)
        if (t->page[k] == page)
            return k;
    return 0;
}

// The fillers of the sections' pages, defined with their tables below.
void fill_creature_list(menu_page *page);
void fill_rooms(menu_page *page);
void fill_powers(menu_page *page);
void fill_misc(menu_page *page);
void fill_spelldur(menu_page *page);
void fill_shots(menu_page *page);
void fill_trapdoor(menu_page *page);
void fill_health(menu_page *page);
void fill_instances(menu_page *page);
void fill_research(menu_page *page);

// The sections of the root, in its order: section k is linked from row
// k + 2, with its label, and opens a topic of its pages' titles.
enum section_id {
    SEC_CREATURES, SEC_ROOMS, SEC_POWERS, SEC_MISC, SEC_SPELLDUR,
    SEC_SHOTS, SEC_TRAPDOOR, SEC_HEALTH, SEC_INSTANCES, SEC_RESEARCH,
};

struct section_spec {
    const char *label;
    int pages;
    const char *titles[3];
    void (*filler)(menu_page *);
};

const section_spec SECTIONS[] = {
    {"Creatures", 1, {"Creature variables"}, fill_creature_list},
    {"Rooms", 1, {"Room costs and health values"}, fill_rooms},
    {"Keeper powers", 2, {"Keeper spells (page 1)", "Keeper spells (page 2)"}, fill_powers},
    {"Miscellaneous", 2, {"Miscellaneous options (page 1)", "Miscellaneous options (page 2)"}, fill_misc},
    {"Spell durations", 1, {"Spell durations"}, fill_spelldur},
    {"Shots", 1, {"Keeper Shot data"}, fill_shots},
    {"Traps and Doors", 1, {"Traps and Doors"}, fill_trapdoor},
    {"Health / blocks", 1, {"Health and block tables"}, fill_health},
    {"Instances", 3, {"Instance data (page 1)", "Instance data (page 2)", "Instance data (page 3)"},
     fill_instances},
    {"Research", 1, {"Research models (?) and costs"}, fill_research},
};

// A section's entry page, linked from the root; filled when entered.
menu_page *section(menu_page *root, gv_creature_data *crdata, section_id k)
{
    const section_spec &sec = SECTIONS[k];
    menu_page *first = topic_page(new_topic(crdata, root, sec.titles, sec.pages, sec.filler), 0);
    add_link(root, 2, 2 + k, sec.label, first);
    return first;
}

// Marks the values of a short file's missing numbers on a page just filled.
void finish(menu_page *page, const gv_creature_data *crdata)
{
    if (crdata->held < VALUES_MIN)
        mark_missing_items(page, crdata);
}

} // namespace

// ---------------------------------------------------------------------------
// Root

std::unique_ptr<menu_tree> init_menus(gv_creature_data *crdata)
{
    auto tree = std::make_unique<menu_tree>();
    // The root and its sections' first pages, with room for the rest of a
    // start-up: growing these at start costs page faults.
    tree->pages.reserve(32);
    tree->kept.reserve(16);
    menu_page *root = menu_new_page(*tree, "Gravomir creatures.txt editor");
    tree->root = root;
    // The order fixes the root's item indices, which follow its rows 2..11.
    static menu_page *(*const builders[])(menu_page *, gv_creature_data *) = {
        init_creatures_menu, init_rooms_menu,     init_powers_menu,
        init_misc_menu,      init_spelldur_menu,  init_shots_menu,
        init_trapdoor_menu,  init_health_menu,    init_instances_menu,
        init_research_menu,
    };
    for (auto build : builders)
        build(root, crdata);
    return tree;
}

void mark_missing_items(menu_page *page, const gv_creature_data *crdata)
{
    for (int k = 0; k < page->nitems; ++k) {
        menu_item *it = page->items[k];
        if (menu_is_value(it))
            it->missing = it->number >= 0 && static_cast<size_t>(it->number) >= crdata->held;
    }
}

std::vector<menu_page *> topic_pages(menu_page *page)
{
    std::vector<menu_page *> out;
    topic *t = page ? topic_of(page) : nullptr;
    if (!t)
        return out;
    for (int k = 0; k < t->pages; ++k)
        if (t->page[k] || t->titles)
            out.push_back(topic_page(t, k));
    return out;
}

// ---------------------------------------------------------------------------
// Creatures

namespace {

// The sibling row: every page offers the other three in this order.
enum { BASIC, DAILY, LEVEL, ANNOYANCE, CREATURE_PAGES };

// The four pages of one creature, filled together.
void fill_creature(menu_page *any)
{
    static const int lx[] = {0, 23, 47};
    static const int sx[] = {16, 40, 66};
    static const char *const sibling_label[CREATURE_PAGES] = {
        "Basic stats", "Daily life", "Level stats", "Annoyance levels"};
    static const int sibling_x[] = {0, 26, 52};

    topic *t = topic_of(any);
    menu_page **page = t->page;
    for (int p = 0; p < CREATURE_PAGES; p++)
        page[p]->fill = nullptr;
    const int c = t->index;
    int32_t *rec = t->crdata->values + CREATURE_RECORD * c;
    int32_t *notdo = t->crdata->jobnotdo + JOBNOTDO_FLAGS * c;
    int32_t *anger = t->crdata->jobanger + JOBANGER_FLAGS * c;

    for (int p = 0; p < CREATURE_PAGES; p++) {
        int col = 0;
        for (int q = 0; q < CREATURE_PAGES; q++)
            if (q != p)
                add_link(page[p], sibling_x[col++], 23, sibling_label[q], page[q]);
    }

    menu_page *basic = page[BASIC];
    for (int j = 0; j <= BASIC_STATS_LEN; j++) {
        int y = (j % 15) + 2;
        add_label(basic, lx[j / 15], y, BASIC_STATS[j]);
        add_value(basic, sx[j / 15], y, "", STAT_TYPE[j], rec + STAT_OFF[j], STAT_PARAM[j], BASIC_STATS[j]);
    }

    menu_page *annoy = page[ANNOYANCE];
    for (int j = 0; j <= ANNOY_LEN; j++) {
        int x = 40 * (j / 12), y = (j % 12) + 2;
        add_label(annoy, x, y, ANNOY[j]);
        add_number(annoy, x + 30, y, rec + ANNOY_OFF[j], ANNOY[j]);
    }
    static const char *const angry = "Behaviour when angry";
    add_label(annoy, 0, 15, angry);
    for (int j = 0; j < JOBANGER_FLAGS; j++) {
        int x = 40 * (j / 4), y = (j % 4) + 17;
        add_label(annoy, x, y, ANGER_JOBS[j]);
        add_value(annoy, x + 30, y, "", itYesNo, anger + j, nullptr, ANGER_JOBS[j], nullptr, angry);
    }

    menu_page *daily = page[DAILY];
    for (int j = 0; j <= LIVING_LEN; j++) {
        int x = 40 * (j / 11), y = (j % 11) + 2;
        add_label(daily, x, y, LIVING[j]);
        add_value(daily, x + 22, y, "", LIVING_TYPE[j], rec + LIVING_OFF[j], LIVING_PARAM[j], LIVING[j]);
    }
    // The flags say which jobs the creature refuses: their heading is part
    // of their names, or "dig = yes" would read as the opposite.
    static const char *const not_do = "\"Not do\" jobs";
    add_label(daily, 0, 14, not_do);
    for (int j = 0; j < JOBNOTDO_FLAGS; j++)
        add_value(daily, 26 * (j / 5), (j % 5) + 16, ALIGN_JOBS[j + 1], itYesNo, notdo + j, nullptr,
                  ALIGN_JOBS[j + 1], nullptr, not_do);

    // The same for every creature, so not formatted at each fill.
    static const char *const level_row[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "Grow"};
    static const char *const power_label[] = {"Power 1", "Power 2", "Power 3", "Power 4", "Power 5",
                                              "Power 6", "Power 7", "Power 8", "Power 9", "Power 10"};
    static const char *const power_level[] = {
        "Level req. for power 1", "Level req. for power 2", "Level req. for power 3", "Level req. for power 4",
        "Level req. for power 5", "Level req. for power 6", "Level req. for power 7", "Level req. for power 8",
        "Level req. for power 9", "Level req. for power 10"};
    menu_page *level = page[LEVEL];
    add_label(level, 0, 2, "Level");
    add_label(level, 5, 2, "Exp");
    for (int k = 0; k < 10; k++) {
        int y = k + 4;
        const char *row = level_row[k];
        const char *power = power_label[k];
        const char *requirement = power_level[k];
        add_label(level, 0, y, row);
        add_label(level, 15, y, power);
        add_label(level, 40, y, requirement);
        add_number(level, 6, y, rec + 31 + k, row, "Exp");
        add_value(level, 25, y, "", itChoice, rec + 52 + k, INSTANCE, power);
        add_number(level, 65, y, rec + 62 + k, requirement);
    }
    // "Grow up" is padded to the width of "Grow level" so both values align.
    add_value(level, 0, 15, "Grow up   ", itChoice, rec + 41, CREATURES, "Grow up   ");
    add_value(level, 0, 16, "Grow level", itNumeric, rec + 42, nullptr, "Grow level");

    for (menu_page *m : t->page)
        finish(m, t->crdata);
}

// The list of creatures: one link per creature to its basic stats, the four
// pages of each created here, still empty.
void fill_creature_list(menu_page *list)
{
    gv_creature_data *crdata = topic_of(list)->crdata;
    for (int c = 0; CREATURES[c + 1]; c++) {
        const char *name = CREATURES[c + 1];
        topic *t = new_topic(crdata, list, nullptr, CREATURE_PAGES, fill_creature);
        t->index = c;
        // Made in the order the titles were always made in.
        topic_page(t, BASIC, format_copy(list, "Basic stats for %s", name));
        topic_page(t, ANNOYANCE, format_copy(list, "Annoyance levels for %s", name));
        topic_page(t, LEVEL, format_copy(list, "Level stats for %s", name));
        topic_page(t, DAILY, format_copy(list, "Daily life for %s", name));
        add_link(list, 40 * (c / 16) + 2, (c % 16) + 2, name, t->page[BASIC]);
    }
}

} // namespace

bool page_number_range(menu_page *page, long &first, long &end)
{
    const topic *t = page ? topic_of(page) : nullptr;
    if (!t || t->filler != fill_creature)
        return false;
    first = long{t->index} * CREATURE_RECORD;
    end = first + CREATURE_RECORD;
    return true;
}

menu_page *init_creatures_menu(menu_page *root, gv_creature_data *crdata)
{
    return section(root, crdata, SEC_CREATURES);
}

// ---------------------------------------------------------------------------
// Rooms and keeper powers

namespace {

void fill_rooms(menu_page *page)
{
    static const place headings[] = {{2, 2, "Room"}, {22, 2, "Cost"}, {42, 2, "Health"}};
    gv_creature_data *crdata = topic_of(page)->crdata;
    add_labels(page, headings);
    for (int r = 0; ROOMS[r + 1]; r++) {
        add_label(page, 2, r + 4, ROOMS[r + 1]);
        add_number(page, 21, r + 4, crdata->values + 3814 + 3 * r, ROOMS[r + 1], "Cost");
        add_number(page, 41, r + 4, crdata->values + 3815 + 3 * r, ROOMS[r + 1], "Health");
    }
    finish(page, crdata);
}

// Page 1 holds the costs, page 2 the powers and, since six columns per level
// leave room at the right edge, the time.
void fill_powers(menu_page *page)
{
    // The corner heading names both the rows and what the level columns
    // hold; the latter goes with each level into the values' headings, so
    // that a cost and a power of one level are told apart by name.
    static const struct {
        const char *corner;
        const char *columns;
    } corners[] = {{"Spell: Cost:", "Cost"}, {"Spell: Power:", "Power"}};
    topic *t = topic_of(page);
    const int n = page_number(page);
    int32_t *v = t->crdata->values;
    const int step = n == 0 ? 7 : 6;
    const char *level[9];
    add_label(page, 0, 2, corners[n].corner);
    for (int k = 0; k <= 8; k++)
        add_label(page, step * k + 15, 2, format_copy(page, "%d", k));
    for (int k = 0; k <= 8; k++)
        level[k] = format_copy(page, "%s %d", corners[n].columns, k);
    if (n == 1)
        add_label(page, 69, 2, "Time");
    for (int p = 0; POWERS[p]; p++) {
        add_label(page, 0, p + 3, POWERS[p]);
        for (int k = 0; k <= 8; k++)
            add_number(page, step * k + 14, p + 3, v + (n == 0 ? 3862 : 3872) + 20 * p + k, POWERS[p], level[k]);
        if (n == 1)
            add_number(page, 70, p + 3, v + 3871 + 20 * p, POWERS[p], "Time");
    }
    add_link(page, 0, 23, n == 0 ? "Page 2" : "Page 1", topic_page(t, 1 - n));
    finish(page, t->crdata);
}

} // namespace

menu_page *init_rooms_menu(menu_page *root, gv_creature_data *crdata)
{
    return section(root, crdata, SEC_ROOMS);
}

menu_page *init_powers_menu(menu_page *root, gv_creature_data *crdata)
{
    return section(root, crdata, SEC_POWERS);
}

// ---------------------------------------------------------------------------
// Miscellaneous options

namespace {

struct option {
    int page; // 0 or 1
    int x;
    int y;
    const char *label; // padded to its column's width so the numbers align
    int index;
};

// Widths: page 1 columns 24 and 26, page 2 columns 32 and 31 characters.
const option MISC_OPTIONS[] = {
    {0, 0, 2, "Gold per block          ", 4242},
    {0, 0, 3, "Gold per pot            ", 4244},
    {0, 0, 4, "Gold pile value         ", 4246},
    {0, 0, 5, "Gold pile maximum       ", 4248},
    {0, 0, 6, "Recovery frequency      ", 4250},
    {0, 0, 7, "Fight maximum hate      ", 4252},
    {0, 0, 8, "Fight borderline        ", 4254},
    {0, 0, 9, "Fight maximum love      ", 4256},
    {0, 0, 10, "Food life from hatchery ", 4258},
    {0, 0, 11, "Fight hate kill value   ", 4260},
    {0, 0, 12, "D/M statue reappear time", 4262},
    {0, 0, 13, "D/M object reappear time", 4264},
    {0, 0, 14, "Hits per slab           ", 4266},
    {0, 0, 15, "Collapse dungeon damage ", 4268},
    {0, 0, 16, "Turns per collapse      ", 4270},
    // 4272..4282 belong to no option.
    {0, 0, 17, "Ghost convert chance    ", 4284},
    {0, 0, 18, "Armoury time            ", 4286},
    {0, 0, 19, "Workshop time           ", 4288},
    {0, 40, 2, "Observatory time          ", 4290},
    {0, 40, 3, "Observatory generate      ", 4292},
    {0, 40, 4, "Improve area              ", 4294},
    {0, 40, 5, "Door open for             ", 4296},
    {0, 40, 6, "Boulder reduce health slap", 4298},
    {0, 40, 7, "Boulder reduce health wall", 4300},
    {0, 40, 8, "Boulder reduce health room", 4302},
    {0, 40, 9, "Tile strength             ", 4304},
    {0, 40, 10, "Gold tile strength        ", 4306},
    {0, 40, 11, "Armageddon count down     ", 4308},
    {0, 40, 12, "Armageddon duration       ", 4310},
    {0, 40, 13, "Minimum gold              ", 4312},
    {0, 40, 14, "Max gold lookup           ", 4314},
    {0, 40, 15, "Min gold to record        ", 4316},
    {0, 40, 16, "Wait for room time        ", 4318},
    {0, 40, 17, "Check expand time         ", 4320},
    {0, 40, 18, "Max distance to dig       ", 4322},
    {0, 40, 19, "Wait after room area      ", 4324},

    {1, 0, 2, "Per imp gold dig size           ", 4326},
    {1, 0, 3, "Default generate speed          ", 4328},
    {1, 0, 4, "Barrack time                    ", 4330},
    {1, 0, 5, "Food generation speed           ", 4332},
    {1, 0, 6, "Def. neutral entrance lvl       ", 4334},
    {1, 0, 7, "Def. max creatures gen entrance ", 4336},
    {1, 0, 8, "Def. imp dig damage             ", 4338},
    {1, 0, 9, "Def. imp dig own damage         ", 4340},
    {1, 0, 10, "Prison skeleton chance          ", 4342},
    {1, 0, 11, "Def. sacrifice score for horny  ", 4344},
    {1, 0, 12, "Game turns in flee              ", 4346},
    {1, 0, 13, "Train cost frequency            ", 4348},
    {1, 0, 14, "Torture convert chance          ", 4350},
    {1, 0, 15, "Pay day gap                     ", 4352},
    {1, 0, 16, "Chest gold hand                 ", 4354},
    {1, 0, 17, "Slab collapse time              ", 4356},
    {1, 0, 18, "Dungeon heart health            ", 4358},
    {1, 0, 19, "H of E gold grab amount         ", 4360},
    {1, 40, 2, "Dungeon heart heal time        ", 4362},
    {1, 40, 3, "Dungeon heart heal health      ", 4364},
    {1, 40, 4, "Hero door wait time            ", 4366},
    {1, 40, 5, "Disease transfer %             ", 4368},
    {1, 40, 6, "Disease lose % health          ", 4370},
    {1, 40, 7, "Disease lose health time       ", 4372},
    {1, 40, 8, "Hold audience time             ", 4374},
    {1, 40, 9, "A'g'don t/port your time gap   ", 4376},
    {1, 40, 10, "A'g'don t/port enemy time gap  ", 4378},
    {1, 40, 11, "Scavenge cost frequency        ", 4380},
    {1, 40, 12, "Temple scavenge protection time", 4382},
    {1, 40, 13, "Bodies for vampire             ", 4384},
    {1, 40, 14, "Body remains for               ", 4386},
    {1, 40, 15, "Graveyard convert time         ", 4388},
    {1, 40, 16, "Grave min dist for teleport    ", 4390},
};


void fill_misc(menu_page *page)
{
    topic *t = topic_of(page);
    const int n = page_number(page);
    for (const option &o : MISC_OPTIONS)
        if (o.page == n)
            add_value(page, o.x, o.y, o.label, itNumeric, t->crdata->values + o.index, nullptr, o.label);
    add_link(page, 0, 23, n == 0 ? "Page 2" : "Page 1", topic_page(t, 1 - n));
    finish(page, t->crdata);
}

} // namespace

menu_page *init_misc_menu(menu_page *root, gv_creature_data *crdata)
{
    return section(root, crdata, SEC_MISC);
}

// ---------------------------------------------------------------------------
// Spell durations and shots

namespace {

void fill_spelldur(menu_page *page)
{
    static const place headings[] = {
        {0, 2, "Spell"}, {20, 2, "Duration"}, {40, 2, "Spell"}, {60, 2, "Duration"}};
    gv_creature_data *crdata = topic_of(page)->crdata;
    add_labels(page, headings);
    for (int s = 0; s < SPELLS_LEN; s++) {
        int x = (s / 14) * 40, y = (s % 14) + 4;
        add_label(page, x, y, SPELLS[s]);
        add_number(page, x + 19, y, crdata->values + 4419 + 2 * s, SPELLS[s]);
    }
    finish(page, crdata);
}

void fill_shots(menu_page *page)
{
    static const place headings[] = {
        {0, 2, "Description"},  {18, 2, "Health"}, {25, 2, "Damage"}, {32, 2, "Speed"},
        {40, 2, "Description"}, {58, 2, "Health"}, {65, 2, "Damage"}, {72, 2, "Speed"}};
    static const int column_dx[] = {17, 24, 31};
    static const char *const column[] = {"Health", "Damage", "Speed"};
    gv_creature_data *crdata = topic_of(page)->crdata;
    add_labels(page, headings);
    for (int t = 0; t < SHOTS_LEN; t++) {
        int x = (t / 15) * 40, y = (t % 15) + 4;
        add_label(page, x, y, SHOTS[t]);
        for (int k = 0; k < 3; k++)
            add_number(page, x + column_dx[k], y, crdata->values + 4479 + 4 * t + k, SHOTS[t], column[k]);
    }
    finish(page, crdata);
}

} // namespace

menu_page *init_spelldur_menu(menu_page *root, gv_creature_data *crdata)
{
    return section(root, crdata, SEC_SPELLDUR);
}

menu_page *init_shots_menu(menu_page *root, gv_creature_data *crdata)
{
    return section(root, crdata, SEC_SHOTS);
}

// ---------------------------------------------------------------------------
// Traps, doors and health

namespace {

void fill_trapdoor(menu_page *page)
{
    static const place headings[] = {
        {0, 2, "Description"}, {20, 2, "Man. Lvl "}, {30, 2, "Man. Req"},
        {40, 2, "Shots"},      {50, 2, "Reload"},    {60, 2, "Resale value"},
        {20, 11, "Man. Lvl "}, {30, 11, "Man. Req"}, {40, 11, "Resale"},
        {50, 11, "Health"},
    };
    static const char *const traps[] = {
        "Boulder", "Alarm", "Poison gas", "Lightning", "Word of power", "Lava"};
    static const char *const doors[] = {"Wooden", "Braced", "Steel", "Magic"};
    // Record offsets of the shown numbers, one per column from x 19 on.
    static const int trap_off[] = {0, 2, 3, 4, 5}; // offset 1 is not shown
    static const int door_off[] = {0, 1, 2, 3};
    // The headings over those columns, for the values' names.
    static const char *const trap_heading[] = {"Man. Lvl", "Man. Req", "Shots", "Reload", "Resale value"};
    static const char *const door_heading[] = {"Man. Lvl", "Man. Req", "Resale", "Health"};

    gv_creature_data *crdata = topic_of(page)->crdata;
    add_labels(page, headings);
    for (int t = 0; t < 6; t++)
        add_label(page, 0, t + 4, traps[t]);
    for (int d = 0; d < 4; d++)
        add_label(page, 0, d + 13, doors[d]);
    for (int t = 0; t < 6; t++)
        for (int k = 0; k < 5; k++)
            add_number(page, 19 + 10 * k, t + 4, crdata->values + 4600 + 6 * t + trap_off[k], traps[t],
                       trap_heading[k]);
    for (int d = 0; d < 4; d++)
        for (int k = 0; k < 4; k++)
            add_number(page, 19 + 10 * k, d + 13, crdata->values + 4637 + 5 * d + door_off[k], doors[d],
                       door_heading[k]);
    finish(page, crdata);
}

void fill_health(menu_page *page)
{
    // Rule labels are 34 characters and block labels 12, so that each
    // group's numbers start in one column (37, and 15 under "Health").
    static const place rules[] = {
        {2, 4, "Hunger health loss                "},
        {2, 5, "Game turns per hunger health loss "},
        {2, 6, "Food health gain                  "},
        {2, 7, "Torture health loss               "},
        {2, 8, "Game turns per torture health loss"},
    };
    static const place headings[] = {{2, 10, "Room"}, {15, 10, "Health"}};
    static const place blocks[] = {
        {2, 12, "Rock        "}, {2, 13, "Gold        "}, {2, 14, "Path        "},
        {2, 15, "Floor       "}, {2, 16, "Room        "}, {2, 17, "Wooden door "},
        {2, 18, "Braced door "}, {2, 19, "Steel door  "}, {2, 20, "Magic door  "},
    };

    static const char *const rules_heading = "Health crdata->values";
    gv_creature_data *crdata = topic_of(page)->crdata;
    add_label(page, 2, 2, rules_heading);
    int32_t *slot = crdata->values + 4661;
    for (const place &p : rules) {
        add_value(page, p.x, p.y, p.label, itNumeric, slot, nullptr, p.label, nullptr, rules_heading);
        slot += 2;
    }
    add_labels(page, headings);
    for (const place &p : blocks) {
        add_value(page, p.x, p.y, p.label, itNumeric, slot, nullptr, p.label);
        slot += 2;
    }
    finish(page, crdata);
}

} // namespace

menu_page *init_trapdoor_menu(menu_page *root, gv_creature_data *crdata)
{
    return section(root, crdata, SEC_TRAPDOOR);
}

menu_page *init_health_menu(menu_page *root, gv_creature_data *crdata)
{
    return section(root, crdata, SEC_HEALTH);
}

// ---------------------------------------------------------------------------
// Instances

namespace {

void fill_instances(menu_page *page)
{
    static const place headings[] = {
        {0, 3, "Name"},    {15, 3, "Time"},     {24, 2, "Action"},  {24, 3, "Time"},
        {33, 2, "Reset"},  {33, 3, "Time"},     {42, 2, "FP"},      {42, 3, "Time"},
        {51, 2, "FP Act"}, {51, 3, "Time"},     {60, 2, "FP Reset"}, {60, 3, "Time"},
        {69, 2, "Force"},  {69, 3, "Visibility"},
    };
    constexpr int ROWS = 15, SHOWN = 7, RECORD = 8;
    // The two-line headings over the value columns, read as one.
    static const char *const column[SHOWN] = {"Time", "Action Time", "Reset Time", "FP Time",
                                              "FP Act Time", "FP Reset Time", "Force Visibility"};
    // The links at the foot of each page: to the page before and after.
    static const struct {
        int x;
        const char *label;
        int to;
    } links[3][2] = {
        {{0, "Page 2", 1}, {-1, nullptr, 0}},
        {{0, "Page 1", 0}, {8, "Page 3", 2}},
        {{0, "Page 2", 1}, {-1, nullptr, 0}},
    };

    topic *t = topic_of(page);
    const int p = page_number(page);
    add_labels(page, headings);
    for (int i = 0; i < ROWS; i++)
        add_label(page, 0, i + 5, INSTANCE[ROWS * p + i + 1]);
    for (int i = 0; i < ROWS; i++)
        for (int c = 0; c < SHOWN; c++) {
            int k = ROWS * p + i + 1; // the row's INSTANCE entry
            add_number(page, 14 + 9 * c, i + 5, t->crdata->values + 4689 + RECORD * k + c, INSTANCE[k], column[c]);
        }
    for (const auto &l : links[p])
        if (l.label)
            add_link(page, l.x, 23, l.label, topic_page(t, l.to));
    finish(page, t->crdata);
}

// ---------------------------------------------------------------------------
// Research

void fill_research(menu_page *page)
{
    static const place headings[] = {
        {0, 2, "Description"},  {20, 2, "Model"}, {30, 2, "Amount"},
        {40, 2, "Description"}, {60, 2, "Model"}, {70, 2, "Amount"}};
    // In the order of the file's research records.
    static const char *const entries[] = {
        "H of E", "Possess", "Slap", "Create imp", "Treasure room", "Hatchery",
        "Lair", "Research", "Training", "Sight of evil", "Bridge", "Speed",
        "Must obey", "Guard post", "Call to arms", "Workshop",
        "Conceal", "Barracks", "Hold audience", "Prison", "Cave in", "Torture",
        "Heal", "Temple", "Lightning", "Graveyard", "Protect", "Scavenger",
        "Chicken", "Disease", "Armageddon", "Destroy walls"};
    constexpr int N = sizeof entries / sizeof *entries;

    gv_creature_data *crdata = topic_of(page)->crdata;
    add_labels(page, headings);
    for (int r = 0; r < N; r++)
        add_label(page, (r / 16) * 40, (r % 16) + 4, entries[r]);
    for (int r = 0; r < N; r++) {
        int x = (r / 16) * 40, y = (r % 16) + 4;
        add_number(page, x + 19, y, crdata->values + 5079 + 2 * r, entries[r], "Model");
        add_number(page, x + 29, y, crdata->values + 5080 + 2 * r, entries[r], "Amount");
    }
    finish(page, crdata);
}

} // namespace

menu_page *init_instances_menu(menu_page *root, gv_creature_data *crdata)
{
    return section(root, crdata, SEC_INSTANCES);
}

menu_page *init_research_menu(menu_page *root, gv_creature_data *crdata)
{
    return section(root, crdata, SEC_RESEARCH);
}
