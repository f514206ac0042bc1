// The one fatal exit, at the bottom of every part: the model calls it
// without knowing the terminal, which registers its restore as a clean-up.
#pragma once

// Runs the clean-up (the terminal gives the screen and the keyboard back),
// prints the message and a newline on stderr, and exits with status 1.
[[noreturn]] void die(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The clean-up die runs before its message; null for none. The terminal
// sets it when it takes the terminal.
void set_fatal_cleanup(void (*cleanup)());
