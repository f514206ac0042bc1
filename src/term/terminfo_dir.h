// Where the compiled description of a terminal type lives. S-Lang tries a
// dozen directories of its own in turn, each in two spellings, before the
// one Debian uses; told the right one first, it opens the file at once.
#pragma once

#include <string>

// Where the search starts, from the environment (null: not set).
struct terminfo_places {
    const char *terminfo = nullptr;      // TERMINFO
    const char *home = nullptr;          // HOME, for ~/.terminfo
    const char *terminfo_dirs = nullptr; // TERMINFO_DIRS, ':'-separated
};

// The directory holding term's description, searched in the order ncurses
// reads them (TERMINFO, ~/.terminfo, TERMINFO_DIRS, /etc/terminfo,
// /lib/terminfo, /usr/share/terminfo; an empty element of TERMINFO_DIRS is
// /usr/share/terminfo), each as DIR/x/NAME or DIR/78/NAME; empty when none
// holds it or the name cannot be a file's.
std::string terminfo_dir(const std::string &term, const terminfo_places &places);
// The places of this process's environment.
terminfo_places terminfo_places_from_environment();
