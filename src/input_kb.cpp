// STUB: replaced by the keyboard layer.
#include "input_kb.h"
int16_t input_initied = 0;
int16_t input_init() { return 0; }
int16_t input_done() { return 1; }
unsigned get_key() { return 'q'; }
unsigned beep_count = 0;
void speaker_beep() { ++beep_count; }
