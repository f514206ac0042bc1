// The driver: main loop state and the global keys.
#pragma once

#include <cstdint>

#include "cfg_store.h"
#include "textmenu.h"

// Driver (cfg.cpp).
extern int finished;
extern workmenu currmnu;
void draw_scr();
void proc_key();
int16_t action_key(int key);
// The hook for itSpecial items; the pages of this editor create none.
int16_t process_special(menu_value val, void *param);
