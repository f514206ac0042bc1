/*
 * Picks the name nearest to a mistyped one. Candidates are first ranked by the words and then the
 * whole segments they share with the input, and the edit distance only separates those that tie.
 * When no candidate shares enough words, the nearest compared part within a small limit decides.
 * Both routes end in the same banded distance, which gives up as soon as its bound is out of
 * reach.
 */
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

std::set<std::string> segments_of(std::string_view s)
{
    // Holds at least one segment; an empty name or a doubled '/' gives an empty one.
    std::set<std::string> out;
    for (size_t at = 0;;) {
        const size_t end = s.find('/', at);
        std::string seg(s.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        for (char &c : seg)
            c = lower(c);
        out.insert(seg);
        if (end == std::string_view::npos)
            return out;
        at = end + 1;
    }
}

size_t shared(const std::set<std::string> &a, const std::set<std::string> &b)
{
    size_t n = 0;
    for (const std::string &x : a)
        n += b.count(x);
    return n;
}

} // namespace

std::string best_suggestion(std::string_view wanted, const std::vector<suggestion_candidate> &candidates)
{
    const std::set<std::string> words = words_of(wanted), segments = segments_of(wanted);
    // Half, rounded up: 3 words need 2. A name without words still needs 1, which none can share,
    // so it goes to the edit distance.
    const size_t need = std::max<size_t>(1, (words.size() + 1) / 2);
    // By words and segments first; the edit distance only among the best.
    size_t best_words = 0, best_segments = 0;
    std::vector<size_t> best;
    for (size_t k = 0; k < candidates.size(); ++k) {
        const size_t w = shared(words, words_of(candidates[k].offered));
        if (w < need || w < best_words)
            continue;
        const size_t g = shared(segments, segments_of(candidates[k].offered));
        // More shared words win even with fewer shared segments, so both records are replaced
        // together.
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
        // closest() returns the compared text, so the loop below looks up the first candidate that
        // has it and returns its full name.
        const std::string near = closest(wanted, compared);
        for (const suggestion_candidate &c : candidates)
            if (!near.empty() && c.compared == near)
                return c.offered;
        return {};
    }
    size_t pick = best[0], fewest = SIZE_MAX;
    for (size_t k : best) {
        const std::string &c = candidates[k].compared;
        // No distance exceeds the longer length, so this bound always yields the exact number.
        const size_t d = edit_distance(wanted, c, std::max(wanted.size(), c.size()));
        // Strictly fewer, so a tie keeps the earlier candidate.
        if (d < fewest) {
            fewest = d;
            pick = k;
        }
    }
    return candidates[pick].offered;
}

} // namespace tool
