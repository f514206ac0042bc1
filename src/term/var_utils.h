// Program exit and the popup message box.
#pragma once

// Gives the terminal back, prints the message and a newline on stderr, exits 1.
[[noreturn]] void die(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Gives the terminal back at the end of a normal run.
void done();
// Centred message box; stays until the next full redraw.
void popup_show(const char *title, const char *format, ...) __attribute__((format(printf, 2, 3)));
