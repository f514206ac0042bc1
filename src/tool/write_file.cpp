/*
 * Resolves the path to a directory and a name, hands the text to the save code, and turns the
 * result into the returned message.
 */
#include "tool/write_file.h"

#include <cerrno>
#include <cstring>

#include "shown_text.h"

namespace tool {

std::string write_text_file(const std::string &path, const std::string &text, const save_lock &held)
{
    const output_place place = output_at(path);
    const std::string shown = shown_text(place.shown);
    // None of these can name a regular file, so they fail here with EISDIR's text, before any save
    // starts.
    if (place.name.empty() || place.name == "." || place.name == "..")
        return "Can't write " + shown + ": " + std::strerror(EISDIR);
    save_record none;
    save_method how;
    how.keep_backup = false;
    const save_result r = save_lock_covers(held, place.dir) ? save_text_file(text, none, held, place.name, how)
                                                             : save_text_file(text, none, place.dir, place.name, how);
    return save_message(r, shown);
}

} // namespace tool
