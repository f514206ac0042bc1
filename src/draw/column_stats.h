// The numbers of a column at a glance: min, median, mean and max, and which
// values stand far from the median (the t box marks them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct column_stats {
    size_t count = 0;
    int32_t min = 0;
    int32_t max = 0;
    // Twice the median, so that the mean of the two middle values of an
    // even count stays exact: 2401 is a median of 1200.5.
    int64_t median2 = 0;
    int64_t sum = 0;
};

// Over the numbers given (the caller leaves out what the file lacks).
column_stats stats_of(std::vector<int32_t> numbers);
// "min 5  median 1200  mean 1250.4  max 9000": the mean rounded to one
// decimal, half away from zero; a median of an even count with ".5" where
// the middle values' sum is odd. "" for no numbers.
std::string stats_text(const column_stats &s);
// More than twice the median or under half of it, as a ratio to the
// median (so a negative median's far values are the more negative and the
// positive); exactly twice or half is not far. Never when the median is 0.
bool far_from_median(int32_t v, const column_stats &s);
