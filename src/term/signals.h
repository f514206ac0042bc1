// The terminal's signal handlers: whatever ends the program gives the
// terminal back first; a stop gives it back until the process goes on; a
// resize or a continue is left to get_key as a flag. What a handler reaches
// is at file scope, since a handler can reach nothing else.
#pragma once

#include <csignal>

// Set by the SIGWINCH handler, cleared by get_key once the screen is
// re-measured.
extern volatile sig_atomic_t resize_pending;
// Set once the process went on after a stop (SIGCONT, or a stop signal that
// the kernel dropped): get_key then takes the terminal again.
extern volatile sig_atomic_t retake_pending;
// Whether a stop signal is ours to handle: one ignored at start stays so.
extern bool stops_allowed;
// The handler of SIGTSTP, put back after a suspend.
extern struct sigaction stop_action;

// Installs the handlers, after S-Lang's own, so that ours are the ones that run.
void install_signal_handlers();
// Async-signal-safe: the terminal's screen and modes as they were at start
// (keyboard.cpp, which holds them).
void give_terminal_back_now();
