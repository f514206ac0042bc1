// STUB: replaced by the page builders.
#include "gvcrtmnu.h"
menu init_menus(gv_creature_data *) { return nullptr; }
