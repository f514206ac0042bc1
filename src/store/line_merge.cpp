// diff3 over lines: the changes of OURS and of THEIRS to BASE found by a
// diff of lines each, then the file walked between the lines all three
// keep, each stretch taken from the side that changed it.
#include "line_merge.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "text_diff.h"

namespace {

// Past this many edits the diff stops looking for a shorter one and takes
// what is left as changed whole: its memory grows with their square.
constexpr long EDITS_MOST = 2000;

// A file cut into lines, each with its numbers and its key.
struct file_lines {
    store_text text;
    std::vector<size_t> start;        // each line's first byte in text.bytes, then the end
    std::vector<size_t> first_number; // each line's first number, then the count
    std::vector<unsigned> key;        // the line's text without its numbers, as an id
};

// A line's text with each number as a placeholder and its line end as
// "\n" whatever it was ("\r\n"): the byte 255 marks a number, an escaped
// 255 the byte itself, so no text reads as a number.
std::string key_of(const file_lines &f, size_t line)
{
    const std::string &bytes = f.text.bytes;
    size_t at = f.start[line], end = f.start[line + 1];
    if (end - at >= 2 && bytes[end - 1] == '\n' && bytes[end - 2] == '\r')
        end -= 2;
    std::string key;
    key.reserve(end - at + 2);
    size_t k = f.first_number[line];
    while (at < end) {
        if (k < f.first_number[line + 1] && f.text.start[k] == at) {
            key += "\xff\x02";
            at = f.text.end[k++];
            continue;
        }
        key += bytes[at];
        if (static_cast<unsigned char>(bytes[at]) == 0xff)
            key += '\x01';
        ++at;
    }
    if (end < f.start[line + 1])
        key += '\n';
    return key;
}

file_lines lines_of(const creature_store &s, std::unordered_map<std::string, unsigned> &ids)
{
    file_lines f;
    f.text = store_text_of(s);
    const std::string &bytes = f.text.bytes;
    f.start.push_back(0);
    for (size_t k = 0; k < bytes.size(); ++k)
        if (bytes[k] == '\n' && k + 1 < bytes.size())
            f.start.push_back(k + 1);
    if (bytes.empty())
        f.start.clear();
    f.start.push_back(bytes.size());
    const size_t lines = f.start.size() - 1;
    size_t k = 0;
    for (size_t line = 0; line < lines; ++line) {
        f.first_number.push_back(k);
        while (k < f.text.start.size() && f.text.start[k] < f.start[line + 1])
            ++k;
    }
    f.first_number.push_back(k);
    for (size_t line = 0; line < lines; ++line)
        f.key.push_back(ids.try_emplace(key_of(f, line), static_cast<unsigned>(ids.size())).first->second);
    return f;
}

std::string_view line_text(const file_lines &f, size_t line)
{
    return std::string_view(f.text.bytes).substr(f.start[line], f.start[line + 1] - f.start[line]);
}

// OURS' line with the numbers of another file's line of the same key.
void append_with_numbers(std::string &out, const file_lines &ours, size_t line, const creature_store &other_store,
                         const file_lines &other, size_t other_line)
{
    const std::string &bytes = ours.text.bytes;
    size_t at = ours.start[line];
    size_t j = other.first_number[other_line];
    for (size_t k = ours.first_number[line]; k < ours.first_number[line + 1]; ++k, ++j) {
        out.append(bytes, at, ours.text.start[k] - at);
        out += store_number_text(other_store, j);
        at = ours.text.end[k];
    }
    out.append(bytes, at, ours.start[line + 1] - at);
}

bool same_keys(const file_lines &a, size_t a0, size_t a1, const file_lines &b, size_t b0, size_t b1)
{
    return a1 - a0 == b1 - b0 && std::equal(a.key.begin() + static_cast<long>(a0), a.key.begin() + static_cast<long>(a1),
                                            b.key.begin() + static_cast<long>(b0));
}

} // namespace

std::vector<long> match_lines(const std::vector<unsigned> &a, const std::vector<unsigned> &b)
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

line_merge merge_lines(const creature_store &base, const creature_store &ours, const creature_store &theirs,
                       bool theirs_win)
{
    std::unordered_map<std::string, unsigned> ids;
    const file_lines b = lines_of(base, ids), o = lines_of(ours, ids), t = lines_of(theirs, ids);
    const std::vector<long> to_ours = match_lines(b.key, o.key), to_theirs = match_lines(b.key, t.key);
    line_merge out;
    size_t lines_out = 0;
    const auto take = [&](const file_lines &f, size_t from, size_t to) {
        for (size_t l = from; l < to; ++l) {
            const std::string_view text = line_text(f, l);
            out.merged += text;
            out.base_aligned += text;
            out.theirs_aligned += text;
        }
        lines_out += to - from;
    };
    const size_t nb = b.key.size(), no = o.key.size(), nt = t.key.size();
    size_t ib = 0, io = 0, it = 0;
    for (;;) {
        // Lines all three keep: OURS' text, each side's numbers.
        while (ib < nb && to_ours[ib] == static_cast<long>(io) && to_theirs[ib] == static_cast<long>(it)) {
            out.merged += line_text(o, io);
            append_with_numbers(out.base_aligned, o, io, base, b, ib);
            append_with_numbers(out.theirs_aligned, o, io, theirs, t, it);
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
