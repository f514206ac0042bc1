// What the rows of the command table run: one function a command, each in
// its file cmd_*.cpp, over the context of the run (command_context.h).
#pragma once

#include <string>

#include "tool/command_context.h"

namespace tool {

// cmd_read.cpp
int run_list(command_context &c);
int run_find(command_context &c);
int run_show(command_context &c);
int run_get(command_context &c);

// cmd_change.cpp
int run_set(command_context &c);
int run_apply(command_context &c);
std::string refuse_apply(const command_line &line);

// cmd_sheet.cpp
int run_sheet(command_context &c);

// cmd_diff.cpp
int run_diff(command_context &c);
std::string refuse_diff(const command_line &line);

// cmd_merge.cpp
int run_merge(command_context &c);
std::string refuse_merge(const command_line &line);

// cmd_git_setup.cpp
int run_git_setup(command_context &c);

} // namespace tool
