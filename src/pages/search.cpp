#include "search.h"
#include "ascii.h"

#include <algorithm>
#include <cstring>

#include "page_builders.h"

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
    const size_t at = to.size();
    to.append(s);
    // Without a branch, through a plain pointer, so that the loop is
    // vectorised: the rows are most of what a first search builds.
    auto *p = reinterpret_cast<unsigned char *>(to.data() + at);
    for (size_t k = 0; k < s.size(); ++k)
        p[k] = static_cast<unsigned char>(p[k] | (static_cast<unsigned char>(p[k] - 'A') < 26 ? 0x20 : 0));
}

// Appends one row: its own name (a page's title, or a value's name parts)
// and the context that finds it too.
void add_row(search_tables &index, uint16_t page, int32_t value, uint32_t name_at, uint32_t context,
             std::string display, const char *const *parts, int count)
{
    index.start.push_back(static_cast<uint32_t>(index.text.size()));
    for (int k = 0; k < count; ++k) {
        if (k)
            index.text += " > ";
        append_lowered(index.text, parts[k]);
    }
    index.text += '\n';
    index.rows.push_back({page, value, name_at, context});
    index.displays.push_back(std::move(display));
}

// Starts a context: the number it has.
uint32_t add_context(search_tables &index, std::string_view text)
{
    index.context_start.push_back(static_cast<uint32_t>(index.contexts.size()));
    index.contexts += text;
    index.contexts += '\n';
    return static_cast<uint32_t>(index.context_start.size() - 1);
}

void append_joined(std::string &to, const char *part)
{
    if (!to.empty())
        to += " > ";
    to += part ? part : "";
}

} // namespace

search_tables build_search_tables(menu_page *root)
{
    search_tables index;
    const std::vector<page_arrival> pages = list_arrivals(root);
    size_t items = 0;
    for (const page_arrival &p : pages)
        items += static_cast<size_t>(p.page->nitems);
    index.rows.reserve(items + pages.size());
    index.start.reserve(items + pages.size() + 1);
    index.text.reserve((items + pages.size()) * 24);
    index.context_start.reserve(2 * pages.size() + 1);
    index.contexts.reserve(pages.size() * 160);
    // The labels of the links that led to each page, from the root down,
    // each followed by " > ".
    std::vector<std::string> links(pages.size());
    std::string context;
    int32_t values = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        const page_arrival &arrival = pages[i];
        menu_page *page = arrival.page;
        if (arrival.via) {
            links[i] = links[arrival.from];
            append_lowered(links[i], arrival.via->label ? arrival.via->label : "");
            links[i] += " > ";
        }
        const std::vector<const char *> titles = page_trail(page);
        if (titles.empty())
            continue; // the root: no row, and no value of its own
        context = links[i];
        uint32_t name_at = 0; // in the display form: past the titles above
        for (size_t k = 0; k + 1 < titles.size(); ++k) {
            append_lowered(context, titles[k]);
            context += " > ";
            name_at += static_cast<uint32_t>(std::strlen(titles[k]) + 3);
        }
        const auto ordinal = static_cast<uint16_t>(i);
        std::string page_display;
        for (const char *title : titles)
            append_joined(page_display, title);
        add_row(index, ordinal, -1, name_at, add_context(index, context), page_display, &titles.back(), 1);
        append_lowered(context, titles.back());
        context += " > ";
        name_at += static_cast<uint32_t>(std::strlen(titles.back()) + 3);
        const uint32_t of_values = add_context(index, context);
        for (int k = 0; k < page->nitems; ++k) {
            menu_item *it = page->items[k];
            if (is_value(it)) {
                const name_parts parts = value_name_parts(it);
                std::string display = page_display;
                for (int p = 0; p < parts.count; ++p)
                    append_joined(display, parts.part[p]);
                add_row(index, ordinal, values++, name_at, of_values, std::move(display), parts.part, parts.count);
            }
        }
    }
    index.start.push_back(static_cast<uint32_t>(index.text.size()));
    index.context_start.push_back(static_cast<uint32_t>(index.contexts.size()));
    return index;
}

search_index search_over(const search_tables &t)
{
    return {t.rows, t.text, t.start, t.contexts, t.context_start, nullptr, &t.displays};
}

std::string_view search_display(const search_index &index, size_t row)
{
    if (index.displays)
        return (*index.displays)[row];
    const search_row &r = index.rows[row];
    const name_table &t = *index.names;
    return name_of(t, r.value >= 0 ? t.values[static_cast<size_t>(r.value)].display : t.pages[r.page].display);
}

std::string_view search_context(const search_index &index, size_t row)
{
    const uint32_t c = index.rows[row].context;
    return index.contexts.substr(index.context_start[c], index.context_start[c + 1] - index.context_start[c] - 1);
}

namespace {

// Marks in hit the parts of text (each ended by '\n', starting at start[k])
// that hold word.
void mark(std::string_view text, std::span<const uint32_t> start, std::string_view word, std::vector<uint8_t> &hit)
{
    size_t part = 0;
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        while (start[part + 1] <= at)
            ++part;
        hit[part] = 1;
        // The rest of this part can add nothing.
        at = start[part + 1] - 1;
    }
}

} // namespace

std::vector<size_t> search_matches(const search_index &index, std::string_view query)
{
    std::vector<std::string> words = query_words(query);
    std::vector<size_t> out;
    if (words.empty() || index.rows.empty())
        return out;
    // No name holds a line break: a word with one finds nothing.
    for (const std::string &w : words)
        if (w.find('\n') != std::string::npos)
            return out;
    // A word typed twice, or held in another word, asks nothing more: each
    // is looked for once, the longest (the rarest, most likely) first.
    std::stable_sort(words.begin(), words.end(), [](const std::string &a, const std::string &b) {
        return a.size() > b.size();
    });
    std::vector<std::string> kept;
    for (std::string &w : words)
        if (std::none_of(kept.begin(), kept.end(), [&](const std::string &k) { return k.find(w) != std::string::npos; }))
            kept.push_back(std::move(w));
    const size_t n = index.rows.size();
    // The first word over the whole text at once; every later one only over
    // the rows that still hold every earlier word, so that a long line of
    // words costs little more than its most selective one.
    std::vector<uint8_t> own(n), context(index.context_start.size());
    mark(index.text, index.start, kept[0], own);
    mark(index.contexts, index.context_start, kept[0], context);
    struct candidate {
        uint32_t row;
        bool in_name; // every word so far in the row's own name
    };
    // Sized once: a short first word keeps most rows, and a vector grown
    // by doubling would touch twice the memory on the first search of a run.
    size_t kept_rows = 0;
    for (size_t r = 0; r < n; ++r)
        kept_rows += own[r] || context[index.rows[r].context];
    std::vector<candidate> alive;
    alive.reserve(kept_rows);
    for (size_t r = 0; r < n; ++r)
        if (own[r] || context[index.rows[r].context])
            alive.push_back({static_cast<uint32_t>(r), own[r] != 0});
    std::vector<int8_t> context_has(index.context_start.size());
    for (size_t w = 1; w < kept.size() && !alive.empty(); ++w) {
        const std::string_view word = kept[w];
        std::fill(context_has.begin(), context_has.end(), -1); // not looked at yet
        size_t to = 0;
        for (const candidate &c : alive) {
            // The page's context first: it is shared, looked at once a page.
            const uint32_t k = index.rows[c.row].context;
            if (context_has[k] < 0)
                context_has[k] = index.contexts
                                         .substr(index.context_start[k],
                                                 index.context_start[k + 1] - index.context_start[k])
                                         .find(word) != std::string_view::npos;
            const bool in_context = context_has[k] == 1;
            // The row's own name only where it still decides something.
            bool in_own = false;
            if (c.in_name || !in_context) {
                const std::string_view name = index.text.substr(
                    index.start[c.row], index.start[c.row + 1] - index.start[c.row]);
                in_own = name.find(word) != std::string_view::npos;
            }
            if (in_own || in_context)
                alive[to++] = {c.row, c.in_name && in_own};
        }
        alive.resize(to);
    }
    out.reserve(alive.size());
    for (const candidate &c : alive)
        if (c.in_name)
            out.push_back(c.row);
    for (const candidate &c : alive)
        if (!c.in_name)
            out.push_back(c.row);
    return out;
}
