// Screen output over S-Lang's screen management.
#pragma once

#include <cstdint>

enum borderStyle {
    bsSingle = 0,
    bsDouble = 1,
    bsSolid = 2,
};

extern int16_t screen_initied;
// The cursor state last sent to the terminal: 1 shown, 0 hidden, -1 unknown
// (nothing sent since the screen was opened). An unchanged state is not sent
// again. The terminal's state cannot be read back, so tests look here.
extern int screen_cursor_visible;

void screen_init();
int get_screen_rows();
int get_screen_cols();
void set_cursor_visibility(int val);
void set_cursor_pos(int row, int col);
void screen_setcolor(int idx);
void screen_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void screen_printf_toeol(const char *format, ...) __attribute__((format(printf, 1, 2)));
void screen_printchr(int dst);
void screen_clear();
void screen_refresh();
void screen_draw_vline(int posy, int posx, int length, int border_style);
void screen_draw_hline(int posy, int posx, int length, int border_style);
void screen_draw_window(int posy, int posx, int sizey, int sizex, int border_size, int border_style);
// Fills a rectangle with c in the current colour (clipped to the screen);
// an empty or negative size fills nothing.
void screen_fill_region(int row, int col, int nrows, int ncols, int c);
// Measures the terminal again and re-initialises the screen for its new size
// (after SIGWINCH); the next full redraw then fits the new size.
void screen_resize();
void screen_done();
