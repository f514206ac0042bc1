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

namespace {

// Words this long may match with one letter wrong, missing or added when
// nothing holds the words as typed; a shorter word so changed would match
// too much.
constexpr size_t NEAR_LETTERS = 5;

// A word for the pass with one edit allowed: the bit masks of the shift-and
// search with one error (Wu and Manber), bit i for the word's letter i.
struct near_word {
    std::string_view word;
    uint64_t at[256] = {};
};

near_word near_of(std::string_view word)
{
    near_word n;
    n.word = word;
    for (size_t i = 0; i < word.size(); ++i)
        n.at[static_cast<unsigned char>(word[i])] |= uint64_t{1} << i;
    return n;
}

bool may_be_near(std::string_view word) { return word.size() >= NEAR_LETTERS && word.size() <= 64; }

// The position just past the first part of text from `from` within one edit
// of the word, or npos. A line break ends every part: none spans two rows.
size_t find_near(const near_word &n, std::string_view text, size_t from)
{
    const uint64_t last = uint64_t{1} << (n.word.size() - 1);
    uint64_t exact = 0, one = 0; // bit i: the word's first i + 1 letters end here, as typed or with one edit
    for (size_t k = from; k < text.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        if (c == '\n') {
            exact = one = 0;
            continue;
        }
        const uint64_t was = exact;
        exact = ((exact << 1) | 1) & n.at[c];
        // Matched on, a letter wrong, a letter added in the text, a letter missing.
        one = ((((one << 1) | 1) & n.at[c]) | (was << 1) | 1 | was | (exact << 1)) & (last | (last - 1));
        if (one & last)
            return k + 1;
    }
    return std::string_view::npos;
}

bool holds_near(const near_word &n, std::string_view text) { return find_near(n, text, 0) != std::string_view::npos; }

// mark() for the parts within one edit of the word.
void mark_near(std::string_view text, std::span<const uint32_t> start, const near_word &n, std::vector<uint8_t> &hit)
{
    size_t part = 0;
    for (size_t end = find_near(n, text, 0); end != std::string_view::npos; end = find_near(n, text, end)) {
        while (start[part + 1] < end)
            ++part;
        hit[part] = 1;
        end = start[part + 1];
    }
}

std::string_view part_of(std::string_view text, std::span<const uint32_t> start, size_t k)
{
    return text.substr(start[k], start[k + 1] - start[k]);
}

// The pass when no row holds every word as typed: each word of NEAR_LETTERS
// or more may be one edit away. Rows that hold more of the words as typed
// come first, then those whose own name holds them all, then page order.
std::vector<size_t> near_matches(const search_index &index, std::vector<std::string> words)
{
    std::vector<size_t> out;
    // A word held in another is looked for on its own here: the other may
    // be matched with an edit that drops it.
    std::stable_sort(words.begin(), words.end(), [](const std::string &a, const std::string &b) {
        return a.size() > b.size();
    });
    words.erase(std::unique(words.begin(), words.end()), words.end());
    if (std::none_of(words.begin(), words.end(), [](const std::string &w) { return may_be_near(w); }))
        return out;
    std::vector<near_word> near;
    near.reserve(words.size());
    for (const std::string &w : words)
        near.push_back(near_of(may_be_near(w) ? std::string_view(w) : std::string_view()));

    struct candidate {
        uint32_t row;
        bool in_name;   // every word so far in the row's own name, as typed or not
        uint32_t edited; // the words so far the row holds only with an edit
    };
    const size_t n = index.rows.size(), contexts = index.context_start.size();
    std::vector<uint8_t> own(n), own_near(n), context(contexts), context_near(contexts);
    mark(index.text, index.start, words[0], own);
    mark(index.contexts, index.context_start, words[0], context);
    if (may_be_near(words[0])) {
        mark_near(index.text, index.start, near[0], own_near);
        mark_near(index.contexts, index.context_start, near[0], context_near);
    }
    std::vector<candidate> alive;
    for (size_t r = 0; r < n; ++r) {
        const uint32_t k = index.rows[r].context;
        const bool as_typed = own[r] || context[k];
        if (as_typed || own_near[r] || context_near[k])
            alive.push_back({static_cast<uint32_t>(r), own[r] || own_near[r], as_typed ? 0u : 1u});
    }
    std::vector<int8_t> context_has(contexts), context_has_near(contexts);
    for (size_t w = 1; w < words.size() && !alive.empty(); ++w) {
        const std::string_view word = words[w];
        const bool fuzz = may_be_near(word);
        std::fill(context_has.begin(), context_has.end(), -1);
        std::fill(context_has_near.begin(), context_has_near.end(), -1);
        size_t to = 0;
        for (const candidate &c : alive) {
            const uint32_t k = index.rows[c.row].context;
            const std::string_view ctx = part_of(index.contexts, index.context_start, k);
            const std::string_view name = part_of(index.text, index.start, c.row);
            if (context_has[k] < 0)
                context_has[k] = ctx.find(word) != std::string_view::npos;
            const bool in_own = name.find(word) != std::string_view::npos;
            const bool as_typed = in_own || context_has[k] == 1;
            bool own_ok = in_own, any = as_typed;
            if (fuzz && !in_own && (c.in_name || !as_typed))
                own_ok = holds_near(near[w], name);
            if (fuzz && !any) {
                if (context_has_near[k] < 0)
                    context_has_near[k] = holds_near(near[w], ctx);
                any = own_ok || context_has_near[k] == 1;
            }
            if (any)
                alive[to++] = {c.row, c.in_name && own_ok, c.edited + (as_typed ? 0u : 1u)};
        }
        alive.resize(to);
    }
    std::stable_sort(alive.begin(), alive.end(), [](const candidate &a, const candidate &b) {
        return a.edited != b.edited ? a.edited < b.edited : a.in_name > b.in_name;
    });
    out.reserve(alive.size());
    for (const candidate &c : alive)
        out.push_back(c.row);
    return out;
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
    for (const std::string &w : words)
        if (std::none_of(kept.begin(), kept.end(), [&](const std::string &k) { return k.find(w) != std::string::npos; }))
            kept.push_back(w);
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
    if (alive.empty())
        return near_matches(index, std::move(words));
    out.reserve(alive.size());
    for (const candidate &c : alive)
        if (c.in_name)
            out.push_back(c.row);
    for (const candidate &c : alive)
        if (!c.in_name)
            out.push_back(c.row);
    return out;
}
