// Which creature file the tool reads when no -f names one: the one choice
// that every command and the shell completion share.
#pragma once

#include <string>

namespace tool {

// The file a command reads without -f.
std::string default_input_file();

} // namespace tool
