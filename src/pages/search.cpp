#include "search.h"
#include "ascii.h"

#include <algorithm>
#include <cstring>

#include "gvcrtmnu.h"

namespace {

char lower_ascii(char c) { return ascii_lower(c); }

// A byte's bit in the mask of the bytes a text holds: a word can occur in a
// text only where each of its bytes' bits is in the text's mask. Lower-case
// letters and digits get a bit each, the rest share the others.
int byte_class(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    if (c >= '0' && c <= '9')
        return 26 + (c - '0');
    return 36 + c % 28;
}

uint64_t bytes_of(std::string_view s)
{
    uint64_t mask = 0;
    for (char c : s)
        mask |= uint64_t{1} << byte_class(static_cast<unsigned char>(c));
    return mask;
}

// Splits every row into its two parts. The values of a page follow one
// another and share its trail: one part for them all.
void find_parts(search_index &index)
{
    const std::string_view text(index.text);
    auto add = [&](size_t at, size_t size) {
        index.parts.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(size), bytes_of(text.substr(at, size))});
        return static_cast<uint32_t>(index.parts.size() - 1);
    };
    index.parts.reserve(2 * index.rows.size());
    index.trail_part.reserve(index.rows.size());
    index.own_part.reserve(index.rows.size());
    uint32_t trail = 0;
    std::string_view last_trail;
    for (size_t r = 0; r < index.rows.size(); ++r) {
        const size_t at = index.start[r], name_at = index.rows[r].name_at;
        const size_t end = index.start[r + 1] - 1; // before its '\n'
        const std::string_view t = text.substr(at, name_at);
        if (r == 0 || t != last_trail) {
            trail = add(at, name_at);
            last_trail = t;
        }
        index.trail_part.push_back(trail);
        index.own_part.push_back(add(at + name_at, end - at - name_at));
    }
}

std::vector<std::string> query_words(std::string_view query)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < query.size()) {
        const size_t end = std::min(query.find(' ', at), query.size());
        if (end > at) {
            std::string w(query.substr(at, end - at));
            for (char &c : w)
                c = lower_ascii(c);
            words.push_back(std::move(w));
        }
        at = end + 1;
    }
    return words;
}

bool is_value(const menu_item *it) { return menu_is_value(it); }

void append_lowered(std::string &to, std::string_view s)
{
    for (char c : s)
        to += lower_ascii(c);
}

// Appends one row: the trail of titles (already in lower case), then its own
// name and heading.
void add_row(search_index &index, menu page, menuitem item, std::string_view trail, const char *name,
             const char *heading)
{
    const size_t start = index.text.size();
    index.start.push_back(static_cast<uint32_t>(start));
    index.text += trail;
    if (!trail.empty())
        index.text += " > ";
    const size_t name_at = index.text.size() - start;
    append_lowered(index.text, name);
    if (heading) {
        index.text += " > ";
        append_lowered(index.text, heading);
    }
    index.text += '\n';
    index.rows.push_back({page, item, static_cast<uint32_t>(name_at)});
}

void append_joined(std::string &to, const char *part)
{
    if (!to.empty())
        to += " > ";
    to += part ? part : "";
}

} // namespace

search_index build_search_index(menu root)
{
    search_index index;
    const std::vector<menu> pages = list_pages(root);
    size_t items = 0;
    for (menu page : pages)
        items += static_cast<size_t>(page->nitems);
    index.rows.reserve(items + pages.size());
    index.start.reserve(items + pages.size() + 1);
    index.text.reserve((items + pages.size()) * 64);
    std::string above, trail;
    for (menu page : pages) {
        const std::vector<const char *> titles = page_trail(page);
        above.clear();
        for (size_t k = 0; k + 1 < titles.size(); ++k) {
            if (!above.empty())
                above += " > ";
            append_lowered(above, titles[k]);
        }
        trail = above;
        if (!titles.empty()) {
            add_row(index, page, nullptr, above, titles.back(), nullptr);
            if (!trail.empty())
                trail += " > ";
            append_lowered(trail, titles.back());
        }
        for (int k = 0; k < page->nitems; ++k) {
            menuitem it = page->items[k];
            if (is_value(it))
                add_row(index, page, it, trail, it->name ? it->name : "", it->heading);
        }
    }
    index.start.push_back(static_cast<uint32_t>(index.text.size()));
    find_parts(index);
    return index;
}

std::string search_display(const search_index &index, size_t row)
{
    const search_row &r = index.rows[row];
    std::string out;
    for (const char *title : page_trail(r.page))
        append_joined(out, title);
    if (r.item) {
        append_joined(out, r.item->name);
        if (r.item->heading)
            append_joined(out, r.item->heading);
    }
    return out;
}

std::vector<size_t> search_matches(const search_index &index, std::string_view query)
{
    std::vector<std::string> words = query_words(query);
    // A word typed twice, or held in another word, asks nothing more. The
    // longer words go first: they leave fewer rows for the rest.
    std::sort(words.begin(), words.end(),
              [](const std::string &a, const std::string &b) { return a.size() != b.size() ? a.size() > b.size() : a < b; });
    std::vector<std::string> asked;
    for (const std::string &w : words)
        if (std::none_of(asked.begin(), asked.end(), [&](const std::string &a) { return a.find(w) != std::string::npos; }))
            asked.push_back(w);
    std::vector<size_t> out;
    const size_t n = index.rows.size();
    if (asked.empty() || n == 0)
        return out;
    // The rows that hold every word so far, and whether in their own names.
    std::vector<uint32_t> alive(n);
    for (size_t r = 0; r < n; ++r)
        alive[r] = static_cast<uint32_t>(r);
    std::vector<uint8_t> in_name(n, 1);
    // Per part, for the word at hand: 0 not looked at, 1 holds it, 2 not.
    std::vector<uint8_t> holds(index.parts.size());
    const std::string_view text(index.text);
    for (const std::string &word : asked) {
        const uint64_t need = bytes_of(word);
        std::fill(holds.begin(), holds.end(), 0);
        auto part_holds = [&](uint32_t p) {
            if (holds[p] == 0) {
                const search_part &part = index.parts[p];
                const bool yes = (need & ~part.bytes) == 0 &&
                                 text.substr(part.at, part.size).find(word) != std::string_view::npos;
                holds[p] = yes ? 1 : 2;
            }
            return holds[p] == 1;
        };
        size_t kept = 0;
        for (const uint32_t r : alive) {
            if (part_holds(index.own_part[r])) {
                alive[kept++] = r;
            } else if (part_holds(index.trail_part[r])) {
                in_name[r] = 0;
                alive[kept++] = r;
            }
        }
        alive.resize(kept);
        if (alive.empty())
            return out;
    }
    for (const uint32_t r : alive)
        if (in_name[r])
            out.push_back(r);
    for (const uint32_t r : alive)
        if (!in_name[r])
            out.push_back(r);
    return out;
}
