/*
 * Returns a fixed relative name, the same whatever the current directory is.
 */
#include "tool/input_file.h"

namespace tool {

std::string default_input_file() { return "creature.txt"; }

} // namespace tool
