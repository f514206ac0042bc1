// STUB: replaced by the screen layer.
#include "output_scr.h"
int16_t screen_initied = 0;
void screen_init() {}
// The screen is a fixed 25 by 80 grid and the drawing calls discard their arguments, so a caller
// can lay out and draw a page in full without anything reaching a terminal.
int get_screen_rows() { return 25; }
int get_screen_cols() { return 80; }
void set_cursor_visibility(int) {}
void set_cursor_pos(int, int) {}
void screen_setcolor(int) {}
void screen_printf(const char *, ...) {}
void screen_printf_toeol(const char *, ...) {}
void screen_printchr(int) {}
void screen_clear() {}
void screen_refresh() {}
void screen_draw_vline(int, int, int, int) {}
void screen_draw_hline(int, int, int, int) {}
void screen_draw_window(int, int, int, int, int, int) {}
void screen_fill_region(int, int, int, int, int) {}
void screen_resize() {}
void screen_done() {}
