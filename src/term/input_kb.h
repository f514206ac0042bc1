// Keyboard: raw terminal mode and one key code at a time.
#pragma once

#include <cstdint>

extern int16_t input_initied;

int16_t input_init();
int16_t input_done();
unsigned get_key();
void speaker_beep();
// Bells rung so far; lets tests see a refused key without a terminal.
extern unsigned beep_count;
// Window resizes taken so far. get_key answers each with code 65535, as it
// does a sequence the keypad layer does not know; this tells the two apart.
extern unsigned resize_count;
