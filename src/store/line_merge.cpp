// diff3 over lines: the changes of OURS and of THEIRS to BASE found by a
// diff of lines each, then the file walked between the lines all three
// keep, each stretch taken from the side that changed it.
#include "line_merge.h"

#include <algorithm>
#include <deque>
#include <string_view>


namespace {

// Past this many edits the diff stops looking for a shorter one and takes
// what is left as changed whole: its memory grows with their square.
constexpr long EDITS_MOST = 2000;

constexpr unsigned char MARKER = 255; // the template's byte for a number

// A file cut into the lines of its template, each with its numbers and its
// key: the line without its numbers and without its line end ("\r\n" is
// "\n"), and whether it has one (a last line may lack it).
struct line_key {
    std::string_view text;
    bool ended;
    bool operator==(const line_key &) const = default;
};
struct file_lines {
    const creature_store *store;
    std::string_view text;            // the template
    std::vector<size_t> start;        // each line's first byte in text, then the end
    std::vector<size_t> first_number; // each line's first number, then the count
    std::vector<line_key> key;
};

// Whether a template holds a byte 255 that is text, which could pass for a
// number's marker.
bool holds_text_255(const creature_store &s)
{
    const unsigned char *t = s.template_buf.get();
    return static_cast<size_t>(std::count(t, t + s.size, MARKER)) != s.marker_at.size();
}

// A key is the template's own bytes, but where a byte 255 is text: then
// every 255 is escaped (a number "\xff\x02", the byte "\xff\x01") in a key
// written out.
file_lines lines_of(const creature_store &s, bool escape, std::deque<std::string> &written)
{
    file_lines f{&s, {}, {}, {}, {}};
    f.text = std::string_view(reinterpret_cast<const char *>(s.template_buf.get()), static_cast<size_t>(s.size));
    size_t k = 0;
    for (size_t at = 0; at < f.text.size();) {
        const size_t nl = f.text.find('\n', at);
        const size_t end = nl == std::string_view::npos ? f.text.size() : nl + 1;
        f.start.push_back(at);
        f.first_number.push_back(k);
        const size_t first = k;
        while (k < s.marker_at.size() && s.marker_at[k] < end)
            ++k;
        const bool ended = nl != std::string_view::npos;
        size_t content = end - ended;
        if (ended && content > at && f.text[content - 1] == '\r')
            --content;
        std::string_view key = f.text.substr(at, content - at);
        if (escape) {
            std::string &w = written.emplace_back();
            for (size_t b = at, j = first; b < content; ++b) {
                w += f.text[b];
                if (static_cast<unsigned char>(f.text[b]) == MARKER)
                    w += j < k && s.marker_at[j] == b ? (++j, '\x02') : '\x01';
            }
            key = w;
        }
        f.key.push_back({key, ended});
        at = end;
    }
    f.start.push_back(f.text.size());
    f.first_number.push_back(k);
    return f;
}

// Line `line` of f with the numbers of `numbers` from its number `first`
// on: f's own, or another file's on a line of the same key.
void append_line(std::string &out, const file_lines &f, size_t line, const creature_store &numbers, size_t first)
{
    size_t at = f.start[line];
    for (size_t k = f.first_number[line]; k < f.first_number[line + 1]; ++k, ++first) {
        const size_t marker = f.store->marker_at[k];
        out.append(f.text, at, marker - at);
        store_append_number(numbers, first, out);
        at = marker + 1;
    }
    out.append(f.text, at, f.start[line + 1] - at);
}

void append_own(std::string &out, const file_lines &f, size_t line)
{
    append_line(out, f, line, *f.store, f.first_number[line]);
}

bool same_keys(const file_lines &a, size_t a0, size_t a1, const file_lines &b, size_t b0, size_t b1)
{
    return a1 - a0 == b1 - b0 && std::equal(a.key.begin() + static_cast<long>(a0), a.key.begin() + static_cast<long>(a1),
                                            b.key.begin() + static_cast<long>(b0));
}

template <typename Line>
std::vector<long> match_by(const std::vector<Line> &a, const std::vector<Line> &b)
{
    std::vector<long> match(a.size(), -1);
    // The common head and tail, which is most of a file, outside the diff.
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) {
        match[head] = static_cast<long>(head);
        ++head;
    }
    size_t ea = a.size(), eb = b.size();
    while (ea > head && eb > head && a[ea - 1] == b[eb - 1]) {
        --ea;
        --eb;
        match[ea] = static_cast<long>(eb);
    }
    const long n = static_cast<long>(ea - head), m = static_cast<long>(eb - head);
    if (n == 0 || m == 0)
        return match;
    const auto same = [&](long x, long y) { return a[head + static_cast<size_t>(x)] == b[head + static_cast<size_t>(y)]; };
    // Myers' greedy diff: trace[d] holds the furthest x on each diagonal
    // k in [-d, d] after d edits.
    const long most = std::min(n + m, EDITS_MOST);
    std::vector<std::vector<long>> trace;
    std::vector<long> v(static_cast<size_t>(2 * most + 3), 0);
    const long off = most + 1;
    long found = -1;
    for (long d = 0; d <= most && found < 0; ++d) {
        for (long k = -d; k <= d; k += 2) {
            long x = k == -d || (k != d && v[static_cast<size_t>(off + k - 1)] < v[static_cast<size_t>(off + k + 1)])
                         ? v[static_cast<size_t>(off + k + 1)]
                         : v[static_cast<size_t>(off + k - 1)] + 1;
            long y = x - k;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            v[static_cast<size_t>(off + k)] = x;
            if (x >= n && y >= m)
                found = d;
        }
        trace.emplace_back(v.begin() + (off - d), v.begin() + (off + d + 1));
    }
    if (found < 0)
        return match; // too different: the middle changed whole
    long x = n, y = m;
    for (long d = found; d > 0; --d) {
        const std::vector<long> &prev = trace[static_cast<size_t>(d - 1)];
        const auto at = [&](long k) { return prev[static_cast<size_t>(k + d - 1)]; };
        const long k = x - y;
        const bool down = k == -d || (k != d && at(k - 1) < at(k + 1)); // a line of b added
        const long pk = down ? k + 1 : k - 1;
        const long px = at(pk), py = px - pk;
        // The lines both keep after the edit, back to it.
        for (const long sx = down ? px : px + 1; x > sx;) {
            --x;
            --y;
            match[head + static_cast<size_t>(x)] = static_cast<long>(head) + y;
        }
        x = px;
        y = py;
    }
    while (x > 0 && y > 0) {
        --x;
        --y;
        match[head + static_cast<size_t>(x)] = static_cast<long>(head) + y;
    }
    return match;
}

} // namespace

std::vector<long> match_lines(const std::vector<unsigned> &a, const std::vector<unsigned> &b)
{
    return match_by(a, b);
}

line_merge merge_lines(const creature_store &base, const creature_store &ours, const creature_store &theirs,
                       bool theirs_win)
{
    const bool escape = holds_text_255(base) || holds_text_255(ours) || holds_text_255(theirs);
    std::deque<std::string> written;
    const file_lines b = lines_of(base, escape, written), o = lines_of(ours, escape, written),
                     t = lines_of(theirs, escape, written);
    const std::vector<long> to_ours = match_by(b.key, o.key), to_theirs = match_by(b.key, t.key);
    line_merge out;
    // Room for all of either side: no text is copied again as it grows.
    const size_t most = std::max(ours.template_cap, theirs.template_cap) + 12 * std::max(o.store->marker_at.size(), t.store->marker_at.size());
    for (std::string *text : {&out.merged, &out.base_aligned, &out.theirs_aligned})
        text->reserve(most);
    size_t lines_out = 0;
    const auto take = [&](const file_lines &f, size_t from, size_t to) {
        const size_t begin = out.merged.size();
        for (size_t l = from; l < to; ++l)
            append_own(out.merged, f, l);
        out.base_aligned.append(out.merged, begin, std::string::npos);
        out.theirs_aligned.append(out.merged, begin, std::string::npos);
        lines_out += to - from;
    };
    const size_t nb = b.key.size(), no = o.key.size(), nt = t.key.size();
    size_t ib = 0, io = 0, it = 0;
    for (;;) {
        // Lines all three keep: OURS' text, each side's numbers.
        while (ib < nb && to_ours[ib] == static_cast<long>(io) && to_theirs[ib] == static_cast<long>(it)) {
            append_own(out.merged, o, io);
            append_line(out.base_aligned, o, io, base, b.first_number[ib]);
            append_line(out.theirs_aligned, o, io, theirs, t.first_number[it]);
            ++lines_out;
            ++ib;
            ++io;
            ++it;
        }
        if (ib == nb && io == no && it == nt)
            break;
        // Up to the next line both sides keep.
        size_t jb = ib;
        while (jb < nb && (to_ours[jb] < 0 || to_theirs[jb] < 0))
            ++jb;
        const size_t jo = jb < nb ? static_cast<size_t>(to_ours[jb]) : no;
        const size_t jt = jb < nb ? static_cast<size_t>(to_theirs[jb]) : nt;
        if (same_keys(o, io, jo, b, ib, jb)) {
            take(t, it, jt);
        } else if (same_keys(t, it, jt, b, ib, jb) || same_keys(o, io, jo, t, it, jt)) {
            take(o, io, jo);
        } else {
            out.conflicts.push_back(lines_out + 1);
            if (theirs_win)
                take(t, it, jt);
            else
                take(o, io, jo);
        }
        ib = jb;
        io = jo;
        it = jt;
    }
    return out;
}
