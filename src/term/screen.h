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
// Whether S-Lang's screen output goes to a terminal (the editor refuses to
// draw into a file or a pipe).
bool screen_output_is_terminal();
// The next refresh redraws every cell: whatever was written over the screen
// from outside disappears.
void screen_repaint();
// Gives the screen back before the process stops (Ctrl-Z): normal screen,
// cursor shown. screen_retake(true) takes it again.
void screen_suspend();
// Async-signal-safe: gives the screen back from a signal handler with one
// write of a string prepared at screen_init. S-Lang does not know of it:
// screen_retake(false) follows once the process goes on.
void screen_release_from_signal();
// Opens the screen again at the terminal's current size, after a stop or to
// set the terminal up afresh; the next refresh sets it up and draws every
// cell. given_back says whether screen_suspend gave it back (else a signal
// handler did, or nothing did).
void screen_retake(bool given_back);
void screen_done();
