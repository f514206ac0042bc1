#include "value_index.h"
#include "ascii.h"

#include <algorithm>
#include <cstring>

#include "page_builders.h"

namespace {

char lower(char c) { return ascii_lower(c); }

// Appends the slug of text to out (see slug()).
void append_slug(std::string_view text, std::vector<char> &out)
{
    // out may already hold a page's prefix, so a leading '-' is judged from here and not from the
    // start of out. A gap is written when the next letter or digit comes, which leaves none at the
    // end: "Page (1)" gives "page-1".
    const size_t start = out.size();
    bool gap = false;
    for (char ch : text) {
        const char c = lower(ch);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            if (gap && out.size() > start)
                out.push_back('-');
            out.push_back(c);
            gap = false;
        } else {
            gap = true;
        }
    }
}

void append(std::string_view text, std::vector<char> &out) { out.insert(out.end(), text.begin(), text.end()); }

// ASCII 'A'..'Z' of the eight bytes in w made lower case, other bytes kept.
uint64_t lower8(uint64_t w)
{
    constexpr uint64_t ones = 0x0101010101010101ull;
    // With the high bits cleared, the sums below stay under 0x100 in each byte, so nothing carries
    // into a neighbour. For 'A' (0x41), from_a gets 0x80 and above_z 0x66, so its high bit is kept
    // in upper; shifted right by two it is 0x20, and 0x41 becomes 0x61, 'a'. The ~w term leaves
    // out bytes from 128 up.
    const uint64_t low7 = w & (0x7f * ones);
    const uint64_t above_z = low7 + (0x7f - 'Z') * ones; // high bit set where > 'Z'
    const uint64_t from_a = low7 + (0x80 - 'A') * ones;  // high bit set where >= 'A'
    const uint64_t upper = (from_a & ~above_z) & ~w & (0x80 * ones);
    return w | (upper >> 2);
}

// Eight bytes at a time: names are hashed often while the index is built.
template <bool caseless> uint64_t hash(std::string_view s)
{
    // The length goes in first because the last word is padded with zeros: without it, a short
    // name and the same name followed by zero bytes would hash alike.
    uint64_t h = s.size() * 0x9e3779b97f4a7c15ull;
    size_t k = 0;
    auto step = [&h](uint64_t w) {
        if (caseless)
            w = lower8(w);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    };
    for (; k + 8 <= s.size(); k += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + k, 8);
        step(w);
    }
    if (k < s.size()) {
        uint64_t w = 0;
        std::memcpy(&w, s.data() + k, s.size() - k);
        step(w);
    }
    h ^= h >> 29;
    return h * 0xc4ceb9fe1a85ec53ull;
}

bool same_caseless(std::string_view a, std::string_view b) { return ascii_equal_caseless(a, b); }

std::vector<uint32_t> new_table(size_t keys)
{
    // At least two slots a key, so a free slot is left to end every probe: 20 keys need 40 and get
    // 64. No keys still give 16 slots.
    size_t n = 16;
    while (n < 2 * keys)
        n <<= 1;
    return std::vector<uint32_t>(n, 0);
}

// Linear probing: the slot that holds what matches(id) accepts, or the free
// slot where it would go.
template <class Match> size_t probe(const std::vector<uint32_t> &table, uint64_t h, Match matches)
{
    // The mask stands for a remainder because the length is a power of two. The table must not be
    // empty and must keep a free slot, or a search for an absent key would not end. matches is
    // given the id itself, without the one added in the table.
    const size_t mask = table.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask)
        if (table[i] == 0 || matches(table[i] - 1))
            return i;
}

// A name's place in the names block while it still grows.
struct name_at {
    // Offsets, not pointers: the block may move when it grows.
    uint32_t offset;
    uint32_t size;
};

// The entries that show each number: counted, placed, then filled in
// entry order, which is page order.
void index_numbers(value_index &index)
{
    // Entries with a negative number get no place here and are skipped below. Entries showing 5,
    // 3, 5 make six slots; number 3 gets the run at 0, number 5 the run at 1, and matches becomes
    // 1, 0, 2.
    long numbers = 0;
    for (const value_entry &e : index.entries)
        numbers = std::max(numbers, e.number + 1);
    index.by_number.resize(static_cast<size_t>(numbers));
    for (const value_entry &e : index.entries)
        if (e.number >= 0)
            ++index.by_number[static_cast<size_t>(e.number)].count;
    uint32_t next = 0;
    for (value_matches &m : index.by_number) {
        m.first = next;
        next += m.count;
        // The count starts again as the fill position of its run, and is back at its full value
        // after the last loop.
        m.count = 0;
    }
    index.matches.resize(next);
    for (size_t i = 0; i < index.entries.size(); ++i)
        if (const long n = index.entries[i].number; n >= 0) {
            value_matches &m = index.by_number[static_cast<size_t>(n)];
            index.matches[m.first + m.count++] = static_cast<uint32_t>(i);
        }
}

} // namespace

std::string slug(std::string_view text)
{
    std::vector<char> out;
    append_slug(text, out);
    return std::string(out.begin(), out.end());
}

std::string page_path(menu_page *page)
{
    std::vector<char> out;
    for (const char *title : page_trail(page)) {
        append_slug(title, out);
        out.push_back('/');
    }
    return std::string(out.begin(), out.end());
}

value_index build_value_index(menu_page *root) { return build_value_index(list_values(root)); }

value_index build_value_index(std::span<const value_location> values)
{
    value_index index;
    index.entries.reserve(values.size());
    index.by_path = new_table(values.size());
    std::vector<name_at> paths, displays;
    paths.reserve(values.size());
    displays.reserve(values.size());
    std::vector<char> &names = index.names;
    names.reserve(values.size() * 128); // about what the pages need: one block
    auto text = [&names](name_at n) { return std::string_view(names.data() + n.offset, n.size); };

    menu_page *page = nullptr;
    std::vector<char> prefix, page_display; // of the current page, with a separator at the end
    for (const value_location &v : values) {
        if (v.page != page) {
            page = v.page;
            const std::string path = page_path(page);
            prefix.assign(path.begin(), path.end());
            page_display.clear();
            for (const char *title : page_trail(page)) {
                append(title, page_display);
                append(" > ", page_display);
            }
        }
        const name_parts parts = value_name_parts(v.item);
        const uint32_t path_start = static_cast<uint32_t>(names.size());
        names.insert(names.end(), prefix.begin(), prefix.end());
        for (int k = 0; k < parts.count; ++k) {
            if (k)
                names.push_back('/');
            append_slug(parts.part[k], names);
        }
        name_at path{path_start, static_cast<uint32_t>(names.size() - path_start)};
        // Two values of one path are told apart in page order: "-2", "-3".
        auto slot_of = [&](name_at p) {
            const std::string_view key = text(p);
            return probe(index.by_path, hash<false>(key), [&](uint32_t e) { return text(paths[e]) == key; });
        };
        size_t slot = slot_of(path);
        if (index.by_path[slot] != 0) {
            const std::string base(text(path));
            for (int n = 2; index.by_path[slot] != 0; ++n) {
                names.resize(path_start);
                append(base + "-" + std::to_string(n), names);
                path.size = static_cast<uint32_t>(names.size() - path_start);
                slot = slot_of(path);
            }
        }
        const uint32_t display_start = static_cast<uint32_t>(names.size());
        names.insert(names.end(), page_display.begin(), page_display.end());
        for (int k = 0; k < parts.count; ++k) {
            if (k)
                append(" > ", names);
            append(parts.part[k], names);
        }
        displays.push_back({display_start, static_cast<uint32_t>(names.size() - display_start)});
        index.by_path[slot] = static_cast<uint32_t>(index.entries.size()) + 1;
        paths.push_back(path);
        index.entries.push_back({v.page, v.item, {}, {}, v.item->number});
    }
    // The block is whole now: the views can be taken.
    for (size_t i = 0; i < index.entries.size(); ++i) {
        index.entries[i].path = text(paths[i]);
        index.entries[i].display = text(displays[i]);
    }

    index_numbers(index);
    return index;
}

value_index build_value_index(const name_table &names)
{
    value_index index;
    index.entries.reserve(names.values.size());
    index.by_path = new_table(names.values.size());
    for (const named_value &v : names.values) {
        const std::string_view path = name_of(names, v.path);
        // The entries keep pointers to the table's rows, so the table of names must outlive the
        // index. Page and item stay null, and value_entry_item goes through named instead.
        const size_t slot = probe(index.by_path, hash<false>(path), [&](uint32_t e) { return index.entries[e].path == path; });
        index.by_path[slot] = static_cast<uint32_t>(index.entries.size()) + 1;
        index.entries.push_back({nullptr, nullptr, path, name_of(names, v.display), v.number, &v});
    }
    index_numbers(index);
    return index;
}

namespace {

// The display forms, case ignored; a listing or names given as paths never
// need them.
void index_displays(const value_index &index)
{
    if (index.displays_built)
        return;
    index.displays_built = true;
    index.by_display = new_table(index.entries.size());
    for (size_t i = 0; i < index.entries.size(); ++i) {
        const std::string_view d = index.entries[i].display;
        const size_t slot = probe(index.by_display, hash<true>(d),
                                  [&](uint32_t e) { return same_caseless(index.entries[e].display, d); });
        // The first entry in page order keeps a display form that several share; the later ones
        // are still reached by path or number.
        if (index.by_display[slot] == 0)
            index.by_display[slot] = static_cast<uint32_t>(i) + 1;
    }
}

// Every tail of every path, and the entries ending in each, in page order:
// about half the cost of an index, so built only when a tail is looked up.
void index_tails(const value_index &index)
{
    if (index.tails_built)
        return;
    index.tails_built = true;
    // One tail follows each '/', so this counts them with repeats, which is an upper bound on the
    // distinct ones: "a/b/c" has "b/c" and "c". The whole path is not a tail; by_path answers for
    // it.
    size_t occurrences = 0;
    for (const value_entry &e : index.entries)
        occurrences += static_cast<size_t>(std::count(e.path.begin(), e.path.end(), '/'));
    index.by_tail = new_table(occurrences);
    index.tails.clear();
    index.tails.reserve(occurrences);
    std::vector<uint32_t> tail_of, entry_of; // of each occurrence
    tail_of.reserve(occurrences);
    entry_of.reserve(occurrences);
    for (size_t i = 0; i < index.entries.size(); ++i) {
        const std::string_view path = index.entries[i].path;
        for (size_t at = path.find('/'); at != std::string_view::npos; at = path.find('/', at + 1)) {
            const std::string_view t = path.substr(at + 1);
            // A tail is kept as an entry and an offset, and its text is read back from that
            // entry's path, so no tail is copied.
            const size_t slot = probe(index.by_tail, hash<false>(t), [&](uint32_t k) {
                const value_tail &x = index.tails[k];
                return index.entries[x.entry].path.substr(x.offset) == t;
            });
            if (index.by_tail[slot] == 0) {
                index.tails.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(at + 1), {}});
                index.by_tail[slot] = static_cast<uint32_t>(index.tails.size());
            }
            const uint32_t k = index.by_tail[slot] - 1;
            ++index.tails[k].ends.count;
            // Side by side, these two record which tail each occurrence belongs to and which entry
            // it came from, for filling the runs below.
            tail_of.push_back(k);
            entry_of.push_back(static_cast<uint32_t>(i));
        }
    }
    uint32_t next = 0;
    for (value_tail &t : index.tails) {
        t.ends.first = next;
        next += t.ends.count;
        t.ends.count = 0;
    }
    index.tail_matches.resize(next);
    // Occurrences were recorded entry by entry, so every run comes out in page order. Tails of one
    // path differ in length, so no entry is twice in a run.
    for (size_t o = 0; o < tail_of.size(); ++o) {
        value_matches &m = index.tails[tail_of[o]].ends;
        index.tail_matches[m.first + m.count++] = entry_of[o];
    }
}

// Whether words are the last words of segment: all of it, or what follows
// one of its '-'.
bool ends_in_words(std::string_view segment, std::string_view words)
{
    return segment.ends_with(words) &&
           (segment.size() == words.size() || segment[segment.size() - words.size() - 1] == '-');
}

// A name of segments none empty, each as a slug may end: no '-' at either end.
bool words_tail_may_name(std::string_view name)
{
    for (size_t at = 0;;) {
        const size_t end = std::min(name.find('/', at), name.size());
        const std::string_view seg = name.substr(at, end - at);
        if (seg.empty() || seg.front() == '-' || seg.back() == '-')
            return false;
        if (end == name.size())
            return true;
        at = end + 1;
    }
}

// Whether each segment of name is the last words of the segment of path in
// the same place from the end: "dragon/health" of
// "creature-variables/basic-stats-for-dragon/health".
bool ends_in_words_of(std::string_view path, std::string_view name)
{
    size_t p = path.size(), n = name.size();
    for (;;) {
        if (p == 0)
            return false;
        // npos + 1 is 0: the first segment.
        const size_t name_from = name.rfind('/', n - 1) + 1;
        const size_t path_from = path.rfind('/', p - 1) + 1;
        if (!ends_in_words(path.substr(path_from, p - path_from), name.substr(name_from, n - name_from)))
            return false;
        if (name_from == 0)
            return true;
        if (path_from == 0)
            return false;
        n = name_from - 1;
        p = path_from - 1;
    }
}

} // namespace

std::span<const uint32_t> entries_showing(const value_index &index, long n)
{
    if (n < 0 || static_cast<size_t>(n) >= index.by_number.size())
        return {};
    const value_matches m = index.by_number[static_cast<size_t>(n)];
    return std::span<const uint32_t>(index.matches).subspan(m.first, m.count);
}

const value_tail *find_tail(const value_index &index, std::string_view tail)
{
    index_tails(index);
    if (index.by_tail.empty())
        return nullptr;
    const size_t slot = probe(index.by_tail, hash<false>(tail), [&](uint32_t k) {
        const value_tail &x = index.tails[k];
        return index.entries[x.entry].path.substr(x.offset) == tail;
    });
    return index.by_tail[slot] ? &index.tails[index.by_tail[slot] - 1] : nullptr;
}

std::span<const uint32_t> tail_ends(const value_index &index, const value_tail &tail)
{
    return std::span<const uint32_t>(index.tail_matches).subspan(tail.ends.first, tail.ends.count);
}

std::string number_name(long n)
{
    // Appended rather than "#" + ...: GCC 12 takes the insert at the front
    // of a temporary for an overlapping copy (-Wrestrict) at -O2.
    return std::string("#").append(std::to_string(n));
}

lookup find_value(const value_index &index, std::string_view name)
{
    lookup out{lookup_result::unknown, 0, {}, -1};
    if (name.size() > 1 && name[0] == '#') {
        long n = 0;
        for (size_t k = 1; k < name.size(); ++k) {
            if (name[k] < '0' || name[k] > '9' || n > 100000000)
                return out;
            n = n * 10 + (name[k] - '0');
        }
        out.result = lookup_result::number;
        out.number = n;
        const std::span<const uint32_t> shown = entries_showing(index, n);
        out.matches.assign(shown.begin(), shown.end());
        if (out.matches.size() == 1)
            out.entry = out.matches[0];
        return out;
    }
    if (index.by_path.empty())
        return out;
    const size_t p = probe(index.by_path, hash<false>(name), [&](uint32_t e) { return index.entries[e].path == name; });
    if (index.by_path[p]) {
        out.result = lookup_result::found;
        out.entry = index.by_path[p] - 1;
        return out;
    }
    index_displays(index);
    const size_t d = probe(index.by_display, hash<true>(name),
                           [&](uint32_t e) { return same_caseless(index.entries[e].display, name); });
    if (index.by_display[d]) {
        out.result = lookup_result::found;
        out.entry = index.by_display[d] - 1;
        return out;
    }
    // A display form's tail reads as a path's: each part by its slug.
    std::vector<char> as_path;
    if (name.find(" > ") != std::string_view::npos) {
        for (size_t at = 0;;) {
            const size_t sep = name.find(" > ", at);
            append_slug(name.substr(at, sep == std::string_view::npos ? std::string_view::npos : sep - at), as_path);
            if (sep == std::string_view::npos)
                break;
            as_path.push_back('/');
            at = sep + 3;
        }
        name = std::string_view(as_path.data(), as_path.size());
    }
    if (const value_tail *t = find_tail(index, name)) {
        const std::span<const uint32_t> ends = tail_ends(index, *t);
        out.matches.assign(ends.begin(), ends.end());
    } else if (words_tail_may_name(name)) {
        // Only a name no table knows comes this far: the one walk over the paths.
        for (size_t i = 0; i < index.entries.size(); ++i)
            if (ends_in_words_of(index.entries[i].path, name))
                out.matches.push_back(i);
    }
    if (out.matches.size() == 1) {
        out.result = lookup_result::found;
        out.entry = out.matches[0];
        out.matches.clear();
    } else if (out.matches.size() > 1) {
        out.result = lookup_result::ambiguous;
    }
    return out;
}
