// The journal's text: a header naming the file its edits apply to, then one
// `path: old -> new` line an edit, the form `creature-tool apply` reads (the
// header is a comment to it), so a player can apply a journal by hand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct journal_entry {
    std::string path;
    std::string old_value;
    std::string value;
};

struct journal_contents {
    std::string file; // the header's file, as written (an absolute path)
    std::vector<journal_entry> entries;
};

// The first line, ending in '\n'. file is escaped as messages escape names,
// so that a line break or a control byte in it cannot break the journal.
std::string journal_header(std::string_view file);
// One edit's line, ending in '\n'.
std::string journal_line(std::string_view path, std::string_view old_value, std::string_view value);
// Reads a journal: "" and out filled, or why it is none. A last line
// without its line end is an append cut short: it is left out, since
// its new value may be cut too.
std::string read_journal(std::string_view text, journal_contents &out);
