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
