// The completion scripts of completion/, built into the tool so that
// `creature-tool completion SHELL` prints what `cmake --install` installs.
#pragma once

#include <span>
#include <string_view>

namespace tool {

struct embedded_text {
    std::string_view name; // the file's name in completion/
    std::string_view text;
};

// Defined in the source cmake/embed-text.cmake writes.
std::span<const embedded_text> completion_scripts();

} // namespace tool
