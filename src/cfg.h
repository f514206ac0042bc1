// Editor core: the creature file store and the driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "textmenu.h"

// Creature records at the start of the store.
constexpr int CREATURE_COUNT = 31;
constexpr int CREATURE_RECORD = 123;
constexpr int JOBNOTDO_FLAGS = 15;
constexpr int JOBANGER_FLAGS = 8;
// The store always has at least this many entries; a longer file gets more.
constexpr int VALUES_MIN = 5144;

struct gv_creature_data {
    int32_t *values;
    int32_t *jobanger;
    int32_t *jobnotdo;
};

extern gv_creature_data crdata;
extern unsigned char *txtfile;
extern int32_t size;

// Store (cfg_store.cpp). load() reads creature.txt; fatal errors go to die().
void load();
// Writes creature.new. Returns "" on success, else the reason; the store and
// any existing creature.new are left as they were on failure.
std::string save();

// The in-memory core beneath load() and save().
// Replaces the store with the contents of data. On a refused input returns
// false and sets error to "LINE: number out of range" (or another reason).
bool store_load_buffer(const unsigned char *data, size_t len, std::string &error);
// Packs, renders the template with the current values, unpacks again.
void store_save_buffer(std::string &out);
// How many numbers the loaded file held (the store may be longer).
size_t store_count();
// Entries in crdata.values (at least VALUES_MIN).
size_t store_capacity();
// Bytes allocated for the template (txtfile): the file size rounded up to
// whole 64 KiB steps, one step at least.
size_t store_template_capacity();

// Driver (cfg.cpp).
extern int finished;
extern workmenu currmnu;
void draw_scr();
void proc_key();
int16_t action_key(int key);
// Opens the popups due at start (a file too short for the pages); the first
// frame shows them.
void show_start_notices();
