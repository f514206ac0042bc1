// STUB: replaced by the drawing code.
#include "textmenu.h"
void draw_menuscr(workmenu *, unsigned, unsigned) {}
void draw_menu_cursor(workmenu *, unsigned, unsigned) {}
