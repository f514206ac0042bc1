// The commands of creature-tool and its command line.
#pragma once

#include <string>

#include "tool/tool_output.h"
#include <vector>

namespace tool {

// The usage text of --help.
std::string usage_text();

// Runs the tool with args (the program's name left out). What it prints to
// standard output is appended to out, its messages (each a line starting
// with "creature-tool: ") to err. Returns the exit status. Reads standard
// input only for a patch named "-". With spill, a long listing hands out
// to it piece by piece (see list_text).
int run(const std::vector<std::string> &args, std::string &out, std::string &err, const output_spill &spill = {});

} // namespace tool
