#include "tool/names.h"
#include "ascii.h"

#include <algorithm>

namespace tool {

namespace {

char lower(char c) { return ascii_lower(c); }

// Row buffers reused across the candidates of one query.
struct rows {
    std::vector<size_t> prev, cur;
};

// Only cells within bound of the diagonal can end at a distance <= bound, so
// each row computes those alone; a cell outside the band reads as bound + 1.
size_t banded_distance(std::string_view a, std::string_view b, size_t bound, rows &r)
{
    const size_t n = a.size(), m = b.size();
    const size_t over = bound + 1;
    if ((n > m ? n - m : m - n) > bound)
        return over;
    r.prev.assign(m + 1, over);
    r.cur.assign(m + 1, over);
    for (size_t j = 0; j <= std::min(m, bound); ++j)
        r.prev[j] = j;
    for (size_t i = 1; i <= n; ++i) {
        const size_t lo = i > bound ? i - bound : 1;
        const size_t hi = std::min(m, i + bound);
        r.cur[lo - 1] = lo == 1 && i <= bound ? i : over;
        size_t row_min = r.cur[lo - 1];
        const char ai = lower(a[i - 1]);
        for (size_t j = lo; j <= hi; ++j) {
            size_t v = r.prev[j - 1] + (ai == lower(b[j - 1]) ? 0 : 1);
            v = std::min({v, r.prev[j] + 1, r.cur[j - 1] + 1, over});
            r.cur[j] = v;
            row_min = std::min(row_min, v);
        }
        if (hi < m)
            r.cur[hi + 1] = over; // the next row reads this as its upper neighbour
        if (row_min > bound)
            return over;
        std::swap(r.prev, r.cur);
    }
    return r.prev[m];
}

} // namespace

size_t edit_distance(std::string_view a, std::string_view b, size_t bound)
{
    rows r;
    return banded_distance(a, b, bound, r);
}

std::string closest(std::string_view wanted, const std::vector<std::string> &candidates)
{
    if (wanted.empty())
        return {};
    size_t limit = std::min(std::max<size_t>(2, wanted.size() / 4), wanted.size() - 1);
    rows r;
    const std::string *best = nullptr;
    for (const std::string &c : candidates) {
        size_t d = banded_distance(wanted, c, limit, r);
        if (d > limit)
            continue;
        best = &c;
        if (d == 0)
            break;
        limit = d - 1; // a later candidate must be strictly nearer
    }
    return best ? *best : std::string();
}

} // namespace tool
