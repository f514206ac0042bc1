/*
 * Builds a list of candidate directories from the environment's places and the fixed system ones,
 * then probes them in order and returns the first with a readable entry for the terminal name. The
 * environment is read apart from the search, which works only on the places passed in.
 */
#include "terminfo_dir.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

const char *const SYSTEM_DIRS[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};

// Whether dir holds the description, in the letter or the hexadecimal
// spelling of its subdirectory (the latter for file systems that fold case).
bool holds(const std::string &dir, const std::string &term)
{
    // An empty TERMINFO is put on the list, since only null is ruled out there; its path would
    // otherwise start at the root, as in "/x/xterm".
    if (dir.empty())
        return false;
    const std::string letter = dir + "/" + term[0] + "/" + term;
    if (access(letter.c_str(), R_OK) == 0)
        return true;
    char hex[3];
    // 'x' gives "78". Without the cast, a negative char would widen to eight digits and be cut to
    // "ff".
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
    return access((dir + "/" + hex + "/" + term).c_str(), R_OK) == 0;
}

} // namespace

std::string terminfo_dir(const std::string &term, const terminfo_places &places)
{
    // A name with a '/' or a leading '.' would reach outside the directories.
    if (term.empty() || term.find('/') != std::string::npos || term[0] == '.')
        return "";
    std::vector<std::string> dirs;
    if (places.terminfo != nullptr)
        dirs.emplace_back(places.terminfo);
    if (places.home != nullptr && *places.home != '\0')
        dirs.push_back(std::string(places.home) + "/.terminfo");
    if (places.terminfo_dirs != nullptr) {
        std::string_view list = places.terminfo_dirs;
        // "/a::/b" adds /a, /usr/share/terminfo and /b; a variable set but empty adds
        // /usr/share/terminfo once.
        for (;;) {
            const size_t colon = list.find(':');
            const std::string_view d = list.substr(0, colon);
            dirs.emplace_back(d.empty() ? std::string_view("/usr/share/terminfo") : d);
            if (colon == std::string_view::npos)
                break;
            list.remove_prefix(colon + 1);
        }
    }
    for (const char *d : SYSTEM_DIRS)
        dirs.emplace_back(d);
    for (const std::string &d : dirs)
        if (holds(d, term))
            return d;
    return "";
}

terminfo_places terminfo_places_from_environment()
{
    // The pointers refer to the environment itself, so they must be used before it is changed.
    return {std::getenv("TERMINFO"), std::getenv("HOME"), std::getenv("TERMINFO_DIRS")};
}
