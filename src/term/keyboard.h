// Keyboard: raw terminal mode and one key code at a time.
#pragma once

#include <cstdint>

extern int16_t input_initied;

// Takes the terminal. The keypad's key table is made at the first get_key.
int16_t input_init();
int16_t input_done();
// The next key. Ctrl-Z (suspend) and Ctrl-G (terminal reset) are acted on
// here; Ctrl-G's code 7 is still returned.
unsigned get_key();
void speaker_beep();
// Bells rung so far; lets tests see a refused key without a terminal.
extern unsigned beep_count;
// Times get_key answered code 65535 for something that is no key: a window
// resize, or the terminal taken again after a stop. An unknown key sequence
// gives 65535 too; this tells the two apart. After each, the whole page must
// be drawn again.
extern unsigned screen_event_count;
// Called first by the handlers of the signals that end the program, before
// the terminal is given back; must be async-signal-safe.
extern void (*volatile signal_cleanup_hook)();
