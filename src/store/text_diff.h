// Where two creature files first differ outside their numbers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "creature_store.h"

// The file's bytes as a save would write them now, and where each of its
// numbers starts and ends in them.
struct store_text {
    std::string bytes;
    std::vector<size_t> start, end;
};
store_text store_text_of(const creature_store &s);

// Nothing when a and b have the same text around their numbers and as many
// of them, else one line saying where they first differ, naming the files
// as shown ("the text differs first at a.txt:12:3 and b.txt:12:3").
[[nodiscard]] std::optional<std::string> store_text_difference(const creature_store &a, const std::string &shown_a,
                                                               const creature_store &b, const std::string &shown_b);
