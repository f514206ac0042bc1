// STUB: replaced by the menu model.
#include "textmenu.h"
_value menu_value_num(int32_t num) { _value v; v.num = num; return v; }
_value menu_value_longptr(int32_t *p) { _value v; v.longptr = p; return v; }
menuitem menu_new_item(int, int, const char *, int, _value, void *) { return nullptr; }
void menu_item_limits(menuitem, int32_t, int32_t) {}
menu new_menu(const char *) { return nullptr; }
void add_item_to_menu(menu, menuitem) {}
