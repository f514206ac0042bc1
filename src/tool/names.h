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

// A name a suggestion may offer, and the part of it compared letter by
// letter with what was typed (as many segments as were typed).
struct suggestion_candidate {
    std::string offered;
    std::string compared;
};

// The candidate that shares the most words (the runs of letters and digits,
// case ignored) with wanted, then the most whole segments (between '/'),
// then needs the fewest edits of its compared part, ties to the first. A
// candidate must share at least half of wanted's words; when none does,
// closest() of the compared parts decides ("" for none).
std::string best_suggestion(std::string_view wanted, const std::vector<suggestion_candidate> &candidates);

} // namespace tool
