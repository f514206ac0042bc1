// The pages of creature.txt: named lists, row tables and the page builders.
#pragma once

#include "creature_store.h"
#include "page_walk.h"
#include "menu.h"

#include <memory>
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

// The label lists of the choices, CHOICE_LISTS_LEN of them.
extern const int CHOICE_LISTS_LEN;
extern const label_list CHOICE_LISTS[];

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

// The whole tree over crdata: the root built, its sections' pages made and
// filled when first entered. The tree owns every page and item; it lives
// as long as its owner keeps it and must not outlive the store.
std::unique_ptr<menu_tree> init_menus(gv_creature_data *crdata);

// Marks the page's value items whose number the file does not hold.
void mark_missing_items(menu_page *page, const gv_creature_data *crdata);
// The pages of page's topic, page order (a topic's later pages are linked
// from its first, not from its parent); those not yet linked are created,
// empty, with their titles. Empty for a page of no topic. Only for the
// pages of a tree init_menus built: their fill_data is their topic.
std::vector<menu_page *> topic_pages(menu_page *page);
// The numbers a page can show before it is filled, [first, end): a
// creature's pages show its record alone. False where the page does not
// tell.
bool page_number_range(menu_page *page, long &first, long &end);

menu_page *init_creatures_menu(menu_page *root, gv_creature_data *crdata);
menu_page *init_rooms_menu(menu_page *root, gv_creature_data *crdata);
menu_page *init_powers_menu(menu_page *root, gv_creature_data *crdata);
menu_page *init_misc_menu(menu_page *root, gv_creature_data *crdata);
menu_page *init_spelldur_menu(menu_page *root, gv_creature_data *crdata);
menu_page *init_shots_menu(menu_page *root, gv_creature_data *crdata);
menu_page *init_trapdoor_menu(menu_page *root, gv_creature_data *crdata);
menu_page *init_health_menu(menu_page *root, gv_creature_data *crdata);
menu_page *init_instances_menu(menu_page *root, gv_creature_data *crdata);
menu_page *init_research_menu(menu_page *root, gv_creature_data *crdata);
