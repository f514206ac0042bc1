// What creature-tool offers for the word being typed on its command line:
// its commands, options, formats and shells, and the paths and values of
// the file the command would read. The shells' side is complete_command.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tool {

struct candidate {
    std::string word;        // the whole word, as the command reads it
    std::string description; // "" or a few words: a value, a page's title, what a command does
};

struct completion {
    // The word names a file, which the shell completes itself; the file's
    // name starts at file_from ("--file=" or "-f" before it).
    bool files = false;
    size_t file_from = 0;
    // Otherwise these, each starting with the word typed. A path that goes
    // on ("creature-variables/") and a setting waiting for its value
    // ("...flying=") are partial: the scripts add no space after a word
    // ending in '/' or '='.
    std::vector<candidate> words;
    // The words are in the order to show them (a value's current one
    // first), not to be sorted by the shell.
    bool ordered = false;
};

// before: the words after the program's name up to the one being typed;
// current: that word so far. The file is the one the command would read
// (-f FILE among before, else the default); one that cannot be read offers
// no paths. describe: fill in the descriptions, the values among them.
completion complete(const std::vector<std::string> &before, std::string_view current, bool describe);

} // namespace tool
