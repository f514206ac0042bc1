// creature-tool's command line run: read, checked and dispatched by the
// table of commands (command_table.h).
#pragma once

#include <string>
#include <vector>

#include "tool/tool_output.h"

namespace tool {

// Runs the tool with args (the program's name left out). What it prints to
// standard output is appended to out, its messages (each a line starting
// with "creature-tool: ") to err. Returns the exit status. Reads standard
// input only for a file or patch named "-". With spill, a long listing
// hands out to it piece by piece (see list_text).
int run(const std::vector<std::string> &args, std::string &out, std::string &err, const output_spill &spill = {});

} // namespace tool
