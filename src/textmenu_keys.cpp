// STUB: replaced by the key handling.
#include "textmenu.h"
int16_t action_menukey(workmenu *, int) { return 0; }
int16_t action_menukey_treemove(workmenu *, int) { return 0; }
int16_t action_menukey_numeric(workmenu *, int) { return 0; }
int16_t action_menukey_choice(workmenu *, int) { return 0; }
