// The shells' side of completion: `creature-tool __complete SHELL ...`,
// which the completion scripts run on every Tab, and `creature-tool
// completion SHELL`, which prints those scripts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tool {

// `__complete bash BREAKS LINE`: LINE is the command line up to the cursor
// and BREAKS the characters at which bash starts the text it replaces
// ($COMP_WORDBREAKS). `__complete zsh|fish WORD...`: the words after the
// program's name, the last one being typed ("" for a new one). Prints
// "words", then one candidate a line ("word\tdescription" for zsh and fish;
// zsh's without what comes up to the word's last '/' or '=', bash's
// without the text bash keeps, unquoted); or "files N" when the shell
// completes a file name from byte N of the word. Never a message: a Tab
// must not print over the command line. args start after "__complete".
int complete_command(const std::vector<std::string> &args, std::string &out, std::string &err);

// `completion bash|zsh|fish`: the completion scripts of both programs for
// that shell. args start after "completion".
int completion_command(const std::vector<std::string> &args, std::string &out, std::string &err);

// A command line split as bash reads it: words at unquoted blanks, quotes
// and backslashes taken away. The last word is the one being typed.
struct split_words {
    std::vector<std::string> words;
    size_t kept = 0; // bytes of the last word before the text bash replaces
};
split_words split_line(std::string_view line, std::string_view breaks);

} // namespace tool
