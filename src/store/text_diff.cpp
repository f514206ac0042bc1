// Whether two creature files share their text around the numbers: the
// condition for comparing them value by value (creature-tool diff, the
// editor's --compare).
#include "text_diff.h"

#include <algorithm>
#include <vector>

store_text store_text_of(const creature_store &s)
{
    store_text t;
    store_save_buffer(s, t.bytes);
    const std::vector<store_place> places = store_places(s);
    std::vector<size_t> line_start{0};
    for (size_t k = 0; k < t.bytes.size(); ++k)
        if (t.bytes[k] == '\n')
            line_start.push_back(k + 1);
    for (const store_place &p : places) {
        const size_t line = std::min<size_t>(p.line, line_start.size()) - 1;
        size_t at = std::min(line_start[line] + p.column - 1, t.bytes.size());
        t.start.push_back(at);
        // A number is its sign and its digits; the byte after them is text.
        if (at < t.bytes.size() && t.bytes[at] == '-')
            ++at;
        while (at < t.bytes.size() && t.bytes[at] >= '0' && t.bytes[at] <= '9')
            ++at;
        t.end.push_back(at);
    }
    return t;
}

namespace {

std::string place_in(const std::string &shown, const std::string &bytes, size_t at)
{
    size_t line = 1, line_start = 0;
    for (size_t k = 0; k < at; ++k)
        if (bytes[k] == '\n') {
            ++line;
            line_start = k + 1;
        }
    return shown + ":" + std::to_string(line) + ":" + std::to_string(at - line_start + 1);
}

} // namespace

std::optional<std::string> store_text_difference(const creature_store &a, const std::string &shown_a,
                                                 const creature_store &b, const std::string &shown_b)
{
    // The same template is the same text: nothing to place.
    if (store_same_text(a, b))
        return std::nullopt;
    const store_text ta = store_text_of(a), tb = store_text_of(b);
    // Both texts in step, a number in each counting as one symbol whatever
    // its digits, up to the first byte or number the other lacks.
    size_t pa = 0, pb = 0, ka = 0, kb = 0;
    for (;;) {
        const bool num_a = ka < ta.start.size() && ta.start[ka] == pa;
        const bool num_b = kb < tb.start.size() && tb.start[kb] == pb;
        if (num_a && num_b) {
            pa = ta.end[ka++];
            pb = tb.end[kb++];
            continue;
        }
        const bool end_a = pa == ta.bytes.size(), end_b = pb == tb.bytes.size();
        if (end_a && end_b && !num_a && !num_b)
            return std::nullopt;
        if (num_a || num_b || end_a || end_b || ta.bytes[pa] != tb.bytes[pb])
            break;
        ++pa;
        ++pb;
    }
    std::string where = place_in(shown_a, ta.bytes, pa) + " and " + place_in(shown_b, tb.bytes, pb);
    if (const size_t na = store_count(a), nb = store_count(b); na != nb)
        return shown_a + " holds " + std::to_string(na) + " numbers, " + shown_b + " " + std::to_string(nb) +
               "; the text differs first at " + where;
    return "the text differs first at " + where;
}

