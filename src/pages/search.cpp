#include "search.h"
#include "ascii.h"

#include <cstring>

#include "gvcrtmnu.h"

namespace {

char lower_ascii(char c) { return ascii_lower(c); }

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

// Appends one row: the labels of the links that lead to its page and the
// trail of titles (both already in lower case), then its own name: a
// page's title, or a value's name parts.
void add_row(search_index &index, menu page, menuitem item, std::string_view links, std::string_view above,
             const char *const *parts, int count)
{
    const size_t start = index.text.size();
    index.start.push_back(static_cast<uint32_t>(start));
    index.text += links;
    if (!links.empty())
        index.text += " > ";
    const size_t display_at = index.text.size() - start;
    index.text += above;
    if (!above.empty())
        index.text += " > ";
    const size_t name_at = index.text.size() - start - display_at;
    for (int k = 0; k < count; ++k) {
        if (k)
            index.text += " > ";
        append_lowered(index.text, parts[k]);
    }
    index.text += '\n';
    index.rows.push_back({page, item, static_cast<uint32_t>(name_at), static_cast<uint32_t>(display_at)});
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
    const std::vector<page_arrival> pages = list_arrivals(root);
    size_t items = 0;
    for (const page_arrival &p : pages)
        items += static_cast<size_t>(p.page->nitems);
    index.rows.reserve(items + pages.size());
    index.start.reserve(items + pages.size() + 1);
    index.text.reserve((items + pages.size()) * 80);
    // The labels of the links that led to each page, from the root down.
    std::vector<std::string> links(pages.size());
    std::string above, trail;
    for (size_t i = 0; i < pages.size(); ++i) {
        const page_arrival &arrival = pages[i];
        menu page = arrival.page;
        if (arrival.via) {
            links[i] = links[arrival.from];
            if (!links[i].empty())
                links[i] += " > ";
            append_lowered(links[i], arrival.via->label ? arrival.via->label : "");
        }
        const std::vector<const char *> titles = page_trail(page);
        above.clear();
        for (size_t k = 0; k + 1 < titles.size(); ++k) {
            if (!above.empty())
                above += " > ";
            append_lowered(above, titles[k]);
        }
        trail = above;
        if (!titles.empty()) {
            add_row(index, page, nullptr, links[i], above, &titles.back(), 1);
            if (!trail.empty())
                trail += " > ";
            append_lowered(trail, titles.back());
        }
        for (int k = 0; k < page->nitems; ++k) {
            menuitem it = page->items[k];
            if (is_value(it)) {
                const name_parts parts = value_name_parts(it);
                add_row(index, page, it, links[i], trail, parts.part, parts.count);
            }
        }
    }
    index.start.push_back(static_cast<uint32_t>(index.text.size()));
    return index;
}

std::string search_display(const search_index &index, size_t row)
{
    const search_row &r = index.rows[row];
    std::string out;
    for (const char *title : page_trail(r.page))
        append_joined(out, title);
    if (r.item) {
        const name_parts parts = value_name_parts(r.item);
        for (int k = 0; k < parts.count; ++k)
            append_joined(out, parts.part[k]);
    }
    return out;
}

std::vector<size_t> search_matches(const search_index &index, std::string_view query)
{
    const std::vector<std::string> words = query_words(query);
    std::vector<size_t> out;
    if (words.empty() || index.rows.empty())
        return out;
    const size_t n = index.rows.size();
    // Per row: how many words were seen anywhere, and in its own name.
    std::vector<uint16_t> anywhere(n, 0), in_name(n, 0);
    const std::string_view text(index.text);
    for (size_t w = 0; w < words.size(); ++w) {
        const uint16_t need = static_cast<uint16_t>(w); // rows that hold every earlier word
        size_t row = 0;
        for (size_t at = text.find(words[w]); at != std::string_view::npos; at = text.find(words[w], at + 1)) {
            while (index.start[row + 1] <= at)
                ++row;
            if (anywhere[row] == need)
                anywhere[row] = need + 1;
            if (in_name[row] == need && at >= index.start[row] + index.rows[row].display_at + index.rows[row].name_at)
                in_name[row] = need + 1;
        }
    }
    const uint16_t all = static_cast<uint16_t>(words.size());
    for (size_t r = 0; r < n; ++r)
        if (in_name[r] == all)
            out.push_back(r);
    for (size_t r = 0; r < n; ++r)
        if (anywhere[r] == all && in_name[r] != all)
            out.push_back(r);
    return out;
}
