#include "column_stats.h"

#include <algorithm>

namespace {

// n halves (or tenths) as text: 2401 halves is "1200.5", -3 is "-1.5".
std::string fixed(int64_t n, int64_t per_unit)
{
    const bool negative = n < 0;
    const uint64_t m = negative ? -static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    const uint64_t whole = m / static_cast<uint64_t>(per_unit), part = m % static_cast<uint64_t>(per_unit);
    std::string t = (negative ? "-" : "") + std::to_string(whole);
    if (per_unit == 10 || part != 0)
        t += "." + std::to_string(per_unit == 2 ? part * 5 : part);
    return t;
}

} // namespace

column_stats stats_of(std::vector<int32_t> numbers)
{
    column_stats s;
    s.count = numbers.size();
    if (numbers.empty())
        return s;
    const auto [lo, hi] = std::minmax_element(numbers.begin(), numbers.end());
    s.min = *lo;
    s.max = *hi;
    for (int32_t v : numbers)
        s.sum += v;
    const size_t mid = numbers.size() / 2;
    std::nth_element(numbers.begin(), numbers.begin() + static_cast<long>(mid), numbers.end());
    const int64_t upper = numbers[mid];
    if (numbers.size() % 2 == 1) {
        s.median2 = 2 * upper;
    } else {
        // The lower middle value is the largest of those below mid.
        const int64_t lower = *std::max_element(numbers.begin(), numbers.begin() + static_cast<long>(mid));
        s.median2 = lower + upper;
    }
    return s;
}

std::string stats_text(const column_stats &s)
{
    if (s.count == 0)
        return "";
    // The mean in tenths, rounded half away from zero; 128 bits hold any sum times 10.
    const __int128 n = static_cast<__int128>(s.count), tenths10 = static_cast<__int128>(s.sum) * 100;
    __int128 tenths = (tenths10 + (tenths10 < 0 ? -5 * n : 5 * n)) / (10 * n);
    return "min " + std::to_string(s.min) + "  median " + fixed(s.median2, 2) + "  mean " +
           fixed(static_cast<int64_t>(tenths), 10) + "  max " + std::to_string(s.max);
}

bool far_from_median(int32_t v, const column_stats &s)
{
    if (s.count == 0 || s.median2 == 0)
        return false;
    // v / median > 2 or < 1/2, in whole numbers: median = median2 / 2.
    const int64_t v2 = 2 * static_cast<int64_t>(v);
    if (s.median2 > 0)
        return v2 > 2 * s.median2 || 4 * v2 < 2 * s.median2;
    return v2 < 2 * s.median2 || 4 * v2 > 2 * s.median2;
}
