// STUB: replaced by the store implementation.
#include "cfg.h"
gv_creature_data crdata{};
unsigned char *txtfile = nullptr;
int32_t size = 0;
void load() {}
// Any text but "" means failure to the caller, so each call here reports that nothing was saved.
std::string save() { return "not implemented"; }
bool store_load_buffer(const unsigned char *, size_t, std::string &) { return false; }
void store_save_buffer(std::string &) {}
size_t store_count() { return 0; }
size_t store_capacity() { return 0; }
