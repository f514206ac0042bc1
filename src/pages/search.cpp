#include "search.h"

#include <cstring>

#include "gvcrtmnu.h"

namespace {

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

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

void add_row(search_index &index, search_row row)
{
    index.start.push_back(static_cast<uint32_t>(index.text.size()));
    for (char c : row.display)
        index.text += c == '\n' ? ' ' : lower_ascii(c);
    index.text += '\n';
    index.rows.push_back(std::move(row));
}

} // namespace

search_index build_search_index(const value_index &values, menu root)
{
    search_index index;
    index.rows.reserve(values.entries.size() + 160);
    size_t next = 0;
    for (menu page : list_pages(root)) {
        if (page != root) {
            std::string display;
            for (const char *title : page_trail(page)) {
                if (!display.empty())
                    display += " > ";
                display += title;
            }
            const size_t own = strlen(page->title ? page->title : "");
            const size_t at = display.size() - std::min(own, display.size());
            add_row(index, {page, nullptr, std::move(display), at});
        }
        // The value entries are in the same page order, page by page.
        for (; next < values.entries.size() && values.entries[next].page == page; ++next) {
            const value_entry &e = values.entries[next];
            const menu_item *it = e.item;
            size_t own = strlen(it->name ? it->name : "");
            if (it->heading)
                own += 3 + strlen(it->heading);
            const size_t at = e.display.size() - std::min(own, e.display.size());
            add_row(index, {e.page, e.item, e.display, at});
        }
    }
    // Entries of pages list_pages did not reach (none in a well-formed tree)
    // still get their rows.
    for (; next < values.entries.size(); ++next) {
        const value_entry &e = values.entries[next];
        add_row(index, {e.page, e.item, e.display, 0});
    }
    index.start.push_back(static_cast<uint32_t>(index.text.size()));
    return index;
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
            if (in_name[row] == need && at >= index.start[row] + index.rows[row].name_at)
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
