// `creature-tool git-setup`: the settings that make git merge creature
// files by value and show their diffs by name.
#pragma once

#include <string>
#include <vector>

#include "file_names.h"

namespace tool {

// The name of the merge and diff drivers, and the file they are for.
constexpr const char *GIT_DRIVER = "creature";
constexpr const char *GIT_PATTERN = ORIGINAL_FILE;

// How the settings call this program, as main got it in argv[0]: a name
// found through PATH stays "creature-tool"; a program started by its path
// (build/creature-tool) is named by its absolute path, so that git finds it
// from any directory. Quoted for the shell git runs the drivers with.
void set_program_name(const char *argv0);
const std::string &program_name();

// One setting of the repository's configuration.
struct git_setting {
    std::string key, value;
};
// The configuration git-setup writes: the merge driver's name and command,
// and the diff's text conversion.
std::vector<git_setting> git_settings();

// The merge tool git mergetool runs: the editor's --merge, found beside this
// program when it was started by its path, else on PATH.
constexpr const char *GIT_MERGE_TOOL = "creature";
std::vector<git_setting> mergetool_settings();
// What the programs leave beside the tracked file, for .gitignore.
std::vector<std::string> ignored_names();
// The words after the settings: what to commit, and that every clone runs it.
extern const char *const GIT_SETUP_ADVICE;

struct git_result {
    int status = -1;    // git's exit status; -1: it did not run
    std::string output; // its standard output and error
};
// Runs git with args (no shell), its standard input closed.
git_result run_git(const std::vector<std::string> &args);

// git-setup --check: what this clone lacks for creature files (the
// attributes, the merge driver, the merge tool, the program on PATH as git
// runs it), each with the command that mends it; 0 when nothing is missing
// and a test merge in a scratch repository merges by value, else 1 (7 when
// git or the repository cannot be had, with why).
int git_check(std::string &out, std::string &why);

// Whether the current directory is inside a git work tree.
bool in_git_work_tree();

// Writes git_settings() into the configuration of the repository of the
// current directory and names the file in the .gitattributes at its top,
// each only where it is not set so already. Appends a line for each to out,
// "KEY = VALUE" and "(already set)" or "(was OLD)" after it; returns 0, or
// 7 with the reason in why (no git, no repository, a file not written).
int git_setup(std::string &out, std::string &why);

} // namespace tool
