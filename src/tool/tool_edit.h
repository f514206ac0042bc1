// Settings applied to a creature file by name: `set`'s arguments and the
// entries of patches, all through the editor's value rule.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tool/patch.h"
#include "tool/tool_file.h"

namespace tool {

struct touched_value {
    target t;
    std::string before; // its text before the first edit
};

struct edit_report {
    int status = status_ok; // of the first refusal
    // Refusals and warnings in the order met, each a line without the
    // program's name: "patch.txt:3: PATH: 99999999999 is outside ...".
    std::vector<std::string> messages;
    size_t refusals = 0;
    size_t warnings = 0; // values set again
    std::vector<touched_value> touched; // when asked for, in first touch order
};

// At most this many refusals are reported; the rest are not looked at.
constexpr size_t MAX_REFUSALS = 20;
// At most this many values set again are named, then how many more.
constexpr size_t MAX_WARNINGS = 20;

// Applies the entries of the patches in order to f's values; a patch with
// no file name holds settings of the command line, whose messages name no
// place. A setting stores the value
// unless the value already shows it; a condition `path: old -> new` stores
// new while the value shows old, does nothing when it shows new, and is a
// conflict otherwise. A value a later edit sets again is warned about.
// With touched, the report lists every value edited and its text before.
// On any refusal f's values are partly edited: the caller writes nothing.
// Past max_refusals refusals the rest is not looked at.
edit_report apply_patches(creature_file &f, const std::vector<const patch *> &patches, bool touched = false,
                          size_t max_refusals = MAX_REFUSALS);

// The touched values whose text changed, in page order (numbers no page
// shows after, in file order), as "path: old -> new" lines.
std::string changes_text(const creature_file &f, const std::vector<touched_value> &touched);

} // namespace tool
