#include "tool/names.h"
#include "ascii.h"

#include <algorithm>
#include <set>
#include <string>

namespace tool {

namespace {

char lower(char c) { return ascii_lower(c); }

// Row buffers reused across the candidates of one query.
struct rows {
    // Each query refills both rows, so only their capacity carries over, which saves allocations.
    std::vector<size_t> prev, cur;
};

// Only cells within bound of the diagonal can end at a distance <= bound, so
// each row computes those alone; a cell outside the band reads as bound + 1.
size_t banded_distance(std::string_view a, std::string_view b, size_t bound, rows &r)
{
    const size_t n = a.size(), m = b.size();
    // Stands for any distance that is too large. The bound must be below SIZE_MAX, or this wraps
    // to 0.
    const size_t over = bound + 1;
    // Each byte of difference in length costs at least one edit.
    if ((n > m ? n - m : m - n) > bound)
        return over;
    r.prev.assign(m + 1, over);
    r.cur.assign(m + 1, over);
    // Row 0: making the first j bytes of b out of nothing takes j insertions.
    for (size_t j = 0; j <= std::min(m, bound); ++j)
        r.prev[j] = j;
    for (size_t i = 1; i <= n; ++i) {
        // With bound 2, row 5 covers columns 3 to 7. The test keeps the unsigned subtraction from
        // wrapping.
        const size_t lo = i > bound ? i - bound : 1;
        const size_t hi = std::min(m, i + bound);
        // The cell left of the band. In column 0 it is a real distance, i deletions; further right
        // it must read as too large, not as a leftover of an earlier row.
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
        // Values never drop below the minimum of the row before, so no later row can come back
        // within the bound.
        if (row_min > bound)
            return over;
        std::swap(r.prev, r.cur);
    }
    // After the swap prev is the last row computed, or still row 0 when a is empty.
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
    // Also keeps size() - 1 below from wrapping.
    if (wanted.empty())
        return {};
    // 12 bytes allow 3 edits, 2 bytes allow 1, and a single byte allows none, so it must match
    // apart from case.
    size_t limit = std::min(std::max<size_t>(2, wanted.size() / 4), wanted.size() - 1);
    rows r;
    const std::string *best = nullptr;
    for (const std::string &c : candidates) {
        size_t d = banded_distance(wanted, c, limit, r);
        if (d > limit)
            continue;
        best = &c;
        // Nothing can be nearer, and d - 1 would wrap.
        if (d == 0)
            break;
        limit = d - 1; // a later candidate must be strictly nearer
    }
    return best ? *best : std::string();
}

namespace {

// The words of a name in lower case: its runs of ASCII letters and digits.
std::set<std::string> words_of(std::string_view s)
{
    // A set, so a repeated word counts once: "Max-Speed/max" gives max and speed.
    std::set<std::string> words;
    std::string w;
    for (char ch : s) {
        const char c = lower(ch);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            w += c;
        } else if (!w.empty()) {
            words.insert(w);
            w.clear();
        }
    }
    // The last run has no separator after it to store it.
    if (!w.empty())
        words.insert(w);
    return words;
}

std::vector<std::string_view> split_segments(std::string_view s)
{
    std::vector<std::string_view> out;
    for (size_t at = 0;;) {
        const size_t end = std::min(s.find('/', at), s.size());
        out.push_back(s.substr(at, end - at));
        if (end == s.size())
            return out;
        at = end + 1;
    }
}

std::set<std::string> segments_of(std::string_view s)
{
    std::set<std::string> out;
    for (std::string_view part : split_segments(s)) {
        std::string seg(part);
        for (char &c : seg)
            c = lower(c);
        out.insert(seg);
    }
    return out;
}

size_t shared(const std::set<std::string> &a, const std::set<std::string> &b)
{
    size_t n = 0;
    for (const std::string &x : a)
        n += b.count(x);
    return n;
}

} // namespace

namespace {

// The edits from typed to the nearest last words of segment (all of it, or
// what follows one of its '-'), or bound + 1.
size_t words_distance(std::string_view typed, std::string_view segment, size_t bound, rows &r)
{
    size_t best = bound + 1;
    for (size_t from = 0;;) {
        best = std::min(best, banded_distance(typed, segment.substr(from), std::min(bound, best), r));
        const size_t dash = segment.find('-', from);
        if (dash == std::string_view::npos)
            return best;
        from = dash + 1;
    }
}

// segment_distance; with typos, a segment may take only the edits of a
// typo in it (a third of its letters, one at least), or it counts as over.
size_t distance_by_segments(std::string_view wanted, std::string_view compared, size_t bound, bool typos)
{
    const std::vector<std::string_view> typed = split_segments(wanted), has = split_segments(compared);
    if (typed.size() != has.size())
        return bound + 1;
    rows r;
    size_t sum = 0;
    for (size_t k = 0; k < typed.size() && sum <= bound; ++k) {
        const size_t own = typos ? std::max<size_t>(1, typed[k].size() / 3) : bound;
        const size_t d = words_distance(typed[k], has[k], std::min(own, bound - sum), r);
        if (d > own)
            return bound + 1;
        sum += d;
    }
    return std::min(sum, bound + 1);
}

} // namespace

size_t segment_distance(std::string_view wanted, std::string_view compared, size_t bound)
{
    return distance_by_segments(wanted, compared, bound, false);
}

namespace {

std::string best_by_words(std::string_view wanted, const std::vector<suggestion_candidate> &candidates)
{
    const std::set<std::string> words = words_of(wanted), segments = segments_of(wanted);
    const size_t need = std::max<size_t>(1, (words.size() + 1) / 2);
    // By words and segments first; the edit distance only among the best.
    size_t best_words = 0, best_segments = 0;
    std::vector<size_t> best;
    for (size_t k = 0; k < candidates.size(); ++k) {
        const size_t w = shared(words, words_of(candidates[k].offered));
        if (w < need || w < best_words)
            continue;
        const size_t g = shared(segments, segments_of(candidates[k].offered));
        if (w > best_words || g > best_segments) {
            best.clear();
            best_words = w;
            best_segments = g;
        } else if (g < best_segments) {
            continue;
        }
        best.push_back(k);
    }
    if (best.empty()) {
        std::vector<std::string> compared;
        compared.reserve(candidates.size());
        for (const suggestion_candidate &c : candidates)
            compared.push_back(c.compared);
        const std::string near = closest(wanted, compared);
        for (const suggestion_candidate &c : candidates)
            if (!near.empty() && c.compared == near)
                return c.offered;
        return {};
    }
    // The fewest edits segment by segment, then as a whole.
    size_t pick = best[0], fewest = SIZE_MAX, fewest_whole = SIZE_MAX;
    for (size_t k : best) {
        const std::string &c = candidates[k].compared;
        const size_t most = std::max(wanted.size(), c.size());
        const size_t by_segment = segment_distance(wanted, c, most);
        const size_t whole = edit_distance(wanted, c, most);
        if (by_segment < fewest || (by_segment == fewest && whole < fewest_whole)) {
            fewest = by_segment;
            fewest_whole = whole;
            pick = k;
        }
    }
    return candidates[pick].offered;
}

} // namespace

std::string best_suggestion(std::string_view wanted, const std::vector<suggestion_candidate> &candidates)
{
    // Typos segment by segment first: a typo in one segment costs its own
    // edits, not the length of the segments it is compared with.
    if (!wanted.empty()) {
        size_t limit = std::min(std::max<size_t>(2, wanted.size() / 4), wanted.size() - 1);
        std::vector<suggestion_candidate> nearest;
        for (const suggestion_candidate &c : candidates) {
            const size_t d = distance_by_segments(wanted, c.compared, limit, true);
            if (d > limit)
                continue;
            if (d < limit || nearest.empty()) {
                nearest.clear();
                limit = d;
            }
            nearest.push_back(c);
        }
        if (!nearest.empty())
            return best_by_words(wanted, nearest);
    }
    return best_by_words(wanted, candidates);
}

} // namespace tool
