// The named lists and the creature row tables the pages are built from.
#include "page_builders.h"

// ---------------------------------------------------------------------------
// Named lists

const int ROOMS_LEN = 17;
// 17 texts fill indices 0 to 16 and the null sits at ROOMS[17], so a reader can stop at either the
// count or the null. The length is typed by hand and no assertion below covers the named lists:
// adding a text means raising the length as well.
const char *const ROOMS[] = {
    "None", "Portal", "Treasure", "Library", "Prison", "Torture", "Training",
    "Heart", "Workshop", "Scavenger", "Temple", "Graveyard", "Barracks",
    "Hatchery", "Lair", "Bridge", "Guard post", nullptr};

const int CREATURES_LEN = 32;
// The order is part of the data: a label is reached by its index, so a text put in the middle
// renumbers those after it. "None" holds index 0, which makes "Wizard" 1 and "Floating spirit" 31.
const char *const CREATURES[] = {
    "None", "Wizard", "Barbarian", "Archer", "Monk", "Dwarf", "Knight",
    "Avatar", "Tunneller", "Witch", "Giant", "Fairy", "Thief", "Samurai",
    "Horned Reaper", "Skeleton", "Troll", "Dragon", "Demon Spawn", "Fly",
    "Dark Mistress", "Warlock", "Bile Demon", "Imp", "Beetle", "Vampire",
    "Spider", "Hell Hound", "Ghost", "Tentacle", "Orc", "Floating spirit",
    nullptr};

const int POWERS_LEN = 19;
// There is no "None" here: index 0 is already a real entry, "Hand of Evil", and the last,
// "Armageddon", is 18.
const char *const POWERS[] = {
    "Hand of Evil", "Create imp", "Must obey", "Slap", "Evil Sight",
    "Call to arms", "Cave in", "Heal creature", "Hold audience", "Lightning",
    "Speed", "Protect", "Conceal", "Disease", "Chicken", "Destroy walls",
    "Time bomb", "Possess", "Armageddon", nullptr};

const int SHOTS_LEN = 29;
// This list also starts with a real entry at 0, so its indices can't be exchanged with those of
// the spells or instances: "Lightning" is 3 here, 4 in SPELLS and 9 in INSTANCE.
const char *const SHOTS[] = {
    "Fireball", "Firebomb", "Freeze", "Lightning", "Poison cloud",
    "Nav. Missile", "Flame breathe", "Wind", "Missile", "Slow", "Grenade",
    "Drain", "Hail storm", "Arrow", "Boulder", "God lightning", "Spike",
    "Vortex", "Alarm", "Solid boulder", "Swing sword", "Swing fist", "Dig",
    "Lightning ball", "Group", "Disease", "Chicken", "Time bomb",
    "Trap Lightning", nullptr};

const int INSTANCE_LEN = 46;
const char *const INSTANCE[] = {
    "None", "Swing sword", "Swing fist", "Escape", "Fire arrow", "Fireball",
    "Fire bomb", "Freeze", "Armour", "Lightning", "Rebound", "Heal",
    "Poision cloud", "Invisibility", "Teleport", "Speed", "Slow", "Drain",
    "Fear", "Missile", "Nav. Missile", "Flame breath", "Wind", "Light", "Fly",
    "Sight", "Grenade", "Hailstorm", "Word of Power", "Fart", "Dig",
    "Pretty path", "Destroy area", "Tunnel", "Wave", "Reinforce", "Eat",
    "Attack slab", "Damage wall", "1st person dig", "Cast group",
    "Cast disease", "Cast chicken", "Cast time bomb", "Moan", "Tortured",
    nullptr};

const int SPELLS_LEN = 28;
// Entries 0 to 23 follow the order of INSTANCE entries 5 to 28, five places lower for want of
// "None" and the four texts after it: "Freeze" is 2 here and 7 there. From 24 on the two lists
// part.
const char *const SPELLS[] = {
    "Fireball", "Fire bomb", "Freeze", "Armour", "Lightning", "Rebound",
    "Heal", "Poison cloud", "Invisibility", "Teleport", "Speed", "Slow",
    "Drain", "Fear", "Missile", "Nav. Missile", "Flame breath", "Wind",
    "Light", "Fly", "Sight", "Grenade", "Hailstorm", "Word of Power",
    "Crazy gas", "Disease", "Chicken", "Time bomb", nullptr};

const int JOBS_LEN = 16;
const char *const JOBS[] = {
    "None", "Tunnel", "Dig", "Research", "Train", "Manufacture", "Scavenge",
    "Kinky torture", "Fight", "Seek enemy", "Guard", "Group", "Barrack",
    "Temple", "Freeze prisoners", "Explore", nullptr};

// Padded to 16 characters so the yes/no values after them line up.
const int ALIGN_JOBS_LEN = 16;
// The same 16 jobs in the same order as JOBS, so one index means the same job in both; a change to
// one list has to be made in the other.
const char *const ALIGN_JOBS[] = {
    "None            ", "Tunnel          ", "Dig             ",
    "Research        ", "Train           ", "Manufacture     ",
    "Scavenge        ", "Kinky torture   ", "Fight           ",
    "Seek enemy      ", "Guard           ", "Group           ",
    "Barrack         ", "Temple          ", "Freeze prisoners",
    "Explore         ", nullptr};

const int ANGER_JOBS_LEN = 8;
const char *const ANGER_JOBS[] = {
    "Kill creatures", "Destroy rooms", "Leave dungeon", "Steal gold",
    "Damage walls", "Mad psycho", "Persuade", "Join enemy", nullptr};

const int SLABS_LEN = 14;
// The repeated "None" texts hold places open: indices 3 to 10 have no name of their own, and
// dropping them would move "Path" from 11 to 3.
const char *const SLABS[] = {
    "None", "Gold", "Rock", "None", "None", "None", "None", "None", "None",
    "None", "None", "Path", "Lava", "Water", nullptr};

const int ATTACKS_LEN = 3;
const char *const ATTACKS[] = {"None", "Melee", "Ranged", nullptr};

const int EYES_LEN = 15;
const char *const EYES[] = {
    "Normal", "Wibble", "Fish eye", "Compound", "Water", "Double Water",
    "Dark Water", "Blob", "2xSmoke", "Edge smoke", "2xshit", "Quake", "Smoke",
    "Dog", "Vampire", nullptr};

// ---------------------------------------------------------------------------
// Creature row tables: which record offset each page row shows, and how.

const int BASIC_STATS_LEN = 42;
// Row k of the page is described by entry k of this table and of the three that follow, so a row
// is added, moved or removed in all four at once. The length above is the last index, 42 for 43
// rows, unlike the named lists, where it is the count; a loop over the rows has to include it.
const char *const BASIC_STATS[] = {
    "Health", "Strength", "Armour", "Dexterity", "Fear", "Defence", "Luck",
    "Pay", "Recovery", "Visual Range", "Max Angle Change", "Eye Height",
    "Size XY", "Size YZ", "Flying",
    "Thing Size XY", "Thing Size YZ", "Hearing", "Bleeds", "Affected By Wind",
    "Can See Invisible", "Through Doors", "Humanoid", "Piss On Dead",
    "Hurt By Lava", "Base Speed", "Gold Hold", "Walk Anim Speed",
    "Immune to Gas", "Usual Attack",
    "Field Of View", "Eye Effect", "Rebirth", "Heal Requirment",
    "Heal Threshold", "Hero Vs Keeper Cost", "Real Training", "Torture Time",
    "Slaps To Kill", "Creature Loyalty", "Loyalty Level", "Entrance Force",
    "Damage To Boulder"};
// Offsets follow the order of the rows on the page, not that of the record: "Pay", row 7, is at
// 75, between 13 and 14. No offset occurs twice here or in LIVING_OFF and ANNOY_OFF, so no two
// rows of the three tables share a number of the record.
const int STAT_OFF[] = {
    5, 8, 9, 10, 11, 12, 13, 75, 14, 29, 43, 44, 45, 46, 47,
    117, 118, 78, 120, 122, 113, 114, 73, 74, 19, 24, 28, 48, 49, 50,
    51, 110, 112, 6, 7, 76, 103, 104, 106, 107, 108, 111, 116};
const itemType STAT_TYPE[] = {
    itNumeric, itNumeric, itNumeric, itNumeric, itNumeric, itNumeric,
    itNumeric, itNumeric, itNumeric, itNumeric, itNumeric, itNumeric,
    itNumeric, itNumeric, itYesNo,
    itNumeric, itNumeric, itNumeric, itYesNo, itYesNo, itYesNo, itYesNo,
    itYesNo, itYesNo, itYesNo, itNumeric, itNumeric, itNumeric, itYesNo,
    itChoice,
    itNumeric, itChoice, itYesNo, itNumeric, itNumeric, itNumeric, itNumeric,
    itNumeric, itNumeric, itNumeric, itNumeric, itNumeric, itNumeric};
// A label list stands exactly where STAT_TYPE has itChoice: row 29, "Usual Attack", takes ATTACKS
// and row 31, "Eye Effect", takes EYES. Every other row has null, so changing a row's type to or
// from itChoice means changing its entry here too.
const label_list STAT_PARAM[] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ATTACKS,
    nullptr, EYES, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr};

const int LIVING_LEN = 21;
// Last index 21, so 22 rows, matched by position with the three tables below.
const char *const LIVING[] = {
    "Primary job", "Secondary job", "Sleep experience slab",
    "Sleep experience", "Hitting experience", "Scavenge value",
    "Scavenge requirement", "Scavenge cost", "Training value",
    "Training cost", "Hunger rate",
    "Hunger fill", "Lair size", "Manufacture value", "Research value",
    "Lair enemy", "Primary entrance", "Secondary entrance",
    "Tertiary entrance", "Primary slabs", "Secondary slabs",
    "Tertiary slabs"};
const int LIVING_OFF[] = {
    1, 2, 20, 21, 25, 22, 23, 30, 26, 27, 15,
    16, 18, 77, 72, 109, 79, 80, 81, 82, 83, 84};
const itemType LIVING_TYPE[] = {
    itChoice, itChoice, itChoice, itNumeric, itNumeric, itNumeric, itNumeric,
    itNumeric, itNumeric, itNumeric, itNumeric,
    itNumeric, itNumeric, itNumeric, itNumeric, itChoice, itChoice, itChoice,
    itChoice, itNumeric, itNumeric, itNumeric};
// The seven itChoice rows are 0 to 2 and 15 to 18. The three entrance rows share ROOMS, while the
// three slab rows at the end are plain numbers and so have null.
const label_list LIVING_PARAM[] = {
    JOBS, JOBS, SLABS, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, CREATURES, ROOMS, ROOMS, ROOMS,
    nullptr, nullptr, nullptr};

const int ANNOY_LEN = 22;
const char *const ANNOY[] = {
    "In Hand", "Eat Food", "Will Not Do Job", "No Lair", "No Hatchery",
    "Woken Up", "Standing On Dead Enemy", "Sulking", "No Salary", "Slapped",
    "Standing On Dead Friend", "In Torture",
    "In Temple", "Sleeping", "Got Wage", "Win Battle", "Untrained Time",
    "Untrained", "Job Stress", "Annoyance Job Stress", "Queue",
    "Others Leaving", "Annoy Level"};
// This table has no type or label companion, only names and offsets. Offsets 85 to 102 run in step
// with rows 3 to 20; the first three rows and the last two lie elsewhere in the record.
const int ANNOY_OFF[] = {
    121, 119, 105, 85, 86, 87, 88, 89, 90, 91, 92, 93,
    94, 95, 96, 97, 98, 99, 100, 101, 102, 17, 115};

// A wrong row count in any companion table would silently shift a page.
static_assert(sizeof BASIC_STATS / sizeof *BASIC_STATS == 43);
// The check compares counts, not order: two swapped offsets still compile. It has to stand in this
// file, where the arrays are defined, since sizeof can't be applied to the unsized extern
// declarations of the header.
static_assert(sizeof STAT_OFF / sizeof *STAT_OFF == 43);
static_assert(sizeof STAT_TYPE / sizeof *STAT_TYPE == 43);
static_assert(sizeof STAT_PARAM / sizeof *STAT_PARAM == 43);
static_assert(sizeof LIVING / sizeof *LIVING == 22);
static_assert(sizeof LIVING_OFF / sizeof *LIVING_OFF == 22);
static_assert(sizeof LIVING_TYPE / sizeof *LIVING_TYPE == 22);
static_assert(sizeof LIVING_PARAM / sizeof *LIVING_PARAM == 22);
// 23 is ANNOY_LEN + 1. The assertions don't read the _LEN constants, so a new row changes the
// constant and the numbers here together.
static_assert(sizeof ANNOY / sizeof *ANNOY == 23);
static_assert(sizeof ANNOY_OFF / sizeof *ANNOY_OFF == 23);


// Every label list a choice of the pages reads, so that a list can be named
// by its place here where a pointer cannot be kept (the table of names made
// when the program is built).
const label_list CHOICE_LISTS[] = {ROOMS,      CREATURES,  POWERS, SHOTS,   INSTANCE, SPELLS,
                                   JOBS,       ALIGN_JOBS, ANGER_JOBS, SLABS, ATTACKS, EYES};
// Counted from the array, 12 at present, because this list has no null end marker. Places follow
// the order above, ROOMS 0 to EYES 11, so a new list goes at the end if the places already in use
// are to keep their meaning.
const int CHOICE_LISTS_LEN = sizeof CHOICE_LISTS / sizeof *CHOICE_LISTS;
