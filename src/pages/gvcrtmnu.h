// The pages of creature.txt: named lists, row tables and the page builders.
#pragma once

#include "cfg_store.h"
#include "textmenu.h"

#include <vector>

// The pages show the numbers at indices 0 to PAGE_NUMBERS - 1 of the file.
constexpr size_t PAGE_NUMBERS = 5143;

// Named lists: LEN texts followed by a null end marker.
extern const int ROOMS_LEN;
extern const char *const ROOMS[];
extern const int CREATURES_LEN;
extern const char *const CREATURES[];
extern const int POWERS_LEN;
extern const char *const POWERS[];
extern const int SHOTS_LEN;
extern const char *const SHOTS[];
extern const int INSTANCE_LEN;
extern const char *const INSTANCE[];
extern const int SPELLS_LEN;
extern const char *const SPELLS[];
extern const int JOBS_LEN;
extern const char *const JOBS[];
extern const int ALIGN_JOBS_LEN;
extern const char *const ALIGN_JOBS[];
extern const int ANGER_JOBS_LEN;
extern const char *const ANGER_JOBS[];
extern const int SLABS_LEN;
extern const char *const SLABS[];
extern const int ATTACKS_LEN;
extern const char *const ATTACKS[];
extern const int EYES_LEN;
extern const char *const EYES[];

// Creature row tables; each _LEN is the index of the table's last row.
extern const int BASIC_STATS_LEN;
extern const char *const BASIC_STATS[];
extern const int STAT_OFF[];
extern const itemType STAT_TYPE[];
extern const label_list STAT_PARAM[];
extern const int LIVING_LEN;
extern const char *const LIVING[];
extern const int LIVING_OFF[];
extern const itemType LIVING_TYPE[];
extern const label_list LIVING_PARAM[];
extern const int ANNOY_LEN;
extern const char *const ANNOY[];
extern const int ANNOY_OFF[];

menu init_menus(gv_creature_data *crdata);

// The index of the file's number behind a value slot: the number itself, or
// for a job flag the mask it is a bit of; -1 for a slot outside the store.
long file_index(const gv_creature_data *crdata, const int32_t *slot);
// Fills every page of the tree: pages are filled only when first entered,
// so whatever walks the whole tree calls this (or list_pages) first.
void fill_all_pages(menu root);

// Every page reachable from root, filled, in page order: depth first from the root,
// each page's items in the order they were added, a linked page visited
// where its first link stands.
std::vector<menu> list_pages(menu root);

// A value item and the page that holds it. Its location is the titles of
// the pages from below the root down to that page (following `back`), then
// its name and heading.
struct value_location {
    menu page;
    menuitem item;
};
// Every value item of the tree, in page order.
std::vector<value_location> list_values(menu root);
// The titles of the pages from below the root down to page.
std::vector<const char *> page_trail(menu page);

// Marks the page's value items whose number the file does not hold.
void mark_missing_items(menu page, const gv_creature_data *crdata);

menu init_creatures_menu(menu root, gv_creature_data *crdata);
menu init_rooms_menu(menu root, gv_creature_data *crdata);
menu init_powers_menu(menu root, gv_creature_data *crdata);
menu init_misc_menu(menu root, gv_creature_data *crdata);
menu init_spelldur_menu(menu root, gv_creature_data *crdata);
menu init_shots_menu(menu root, gv_creature_data *crdata);
menu init_trapdoor_menu(menu root, gv_creature_data *crdata);
menu init_health_menu(menu root, gv_creature_data *crdata);
menu init_instances_menu(menu root, gv_creature_data *crdata);
menu init_research_menu(menu root, gv_creature_data *crdata);
