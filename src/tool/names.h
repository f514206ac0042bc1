// The "did you mean" suggestion for names of values (their slugs: slug()
// in value_index.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

// Levenshtein distance of a and b (bytes, ASCII case ignored), or bound + 1
// when it is larger than bound. Costs O(bound * length).
size_t edit_distance(std::string_view a, std::string_view b, size_t bound);

// The candidate nearest to wanted, ties to the first; "" when none is within
// max(2, length / 4) edits, or when reaching it takes as many edits as
// wanted has bytes (a suggestion that shares nothing).
std::string closest(std::string_view wanted, const std::vector<std::string> &candidates);

} // namespace tool
