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

// The edits, case ignored, that take each segment of wanted (between '/')
// to the nearest last words of compared's segment in its place (the whole
// segment, or what follows one of its '-'), summed; bound + 1 when that is
// more than bound or the two have not as many segments.
size_t segment_distance(std::string_view wanted, std::string_view compared, size_t bound);

// The candidate whose compared part is nearest to wanted segment by segment
// (segment_distance, within max(2, length / 4) edits and fewer than wanted
// has bytes, each segment within a typo's edits: a third of its letters,
// one at least). Among those as near, or among all when none is, the one that
// shares the most words (the runs of letters and digits, case ignored) with
// wanted, then the most whole segments, then needs the fewest edits of its
// compared part segment by segment, then as a whole; ties to the first. A
// candidate must share at least half of wanted's words; when none does,
// closest() of the compared parts decides ("" for none).
std::string best_suggestion(std::string_view wanted, const std::vector<suggestion_candidate> &candidates);

} // namespace tool
