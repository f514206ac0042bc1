// What a step that can fail did, as a type a caller cannot drop unread:
// done, or why not in the words a user reads.
#pragma once

#include <string>

struct [[nodiscard]] outcome {
    std::string why; // empty when done

    bool done() const { return why.empty(); }
};
