#include "tool/tool_file.h"
#include "ascii.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_set>

#include "page_builders.h"
#include "name_table.h"
#include "path_walk.h"
#include "tool/names.h"

namespace tool {

namespace {

std::string quoted(std::string_view s) { return menu_quoted(s, 80); }

// "a, b, c" of the entries' paths; past `most`, "and N more".
std::string path_list(const creature_file &f, const std::vector<size_t> &entries, size_t most)
{
    std::string out;
    for (size_t k = 0; k < entries.size() && k < most; ++k) {
        if (k)
            out += ", ";
        out += f.index.entries[entries[k]].path;
    }
    if (entries.size() > most)
        out += " and " + std::to_string(entries.size() - most) + " more";
    return out;
}

size_t segments(std::string_view s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '/')) + 1; }

// The last n segments of path, or "" when it has fewer.
std::string_view tail(std::string_view path, size_t n)
{
    size_t at = path.size();
    for (size_t k = 0; k < n; ++k) {
        if (at == 0)
            return {};
        const size_t slash = path.rfind('/', at - 1);
        if (slash == std::string_view::npos)
            return k + 1 == n ? path : std::string_view();
        at = slash;
    }
    return path.substr(at + 1);
}

// The last n parts of a display form, or "" when it has fewer.
std::string_view display_tail(std::string_view display, size_t n)
{
    size_t at = display.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t sep = at == 0 ? std::string_view::npos : display.rfind(" > ", at - 1);
        if (sep == std::string_view::npos)
            return k + 1 == n ? display : std::string_view();
        at = sep;
    }
    return display.substr(at + 3);
}

// A display form read as a path: each part's slug, joined by '/'.
std::string as_path(std::string_view display)
{
    std::string out;
    for (size_t at = 0;;) {
        const size_t sep = display.find(" > ", at);
        out += slug(display.substr(at, sep == std::string_view::npos ? std::string_view::npos : sep - at));
        if (sep == std::string_view::npos)
            return out;
        out += '/';
        at = sep + 3;
    }
}

// The nearest name of the form typed (a display form's tail is read as a
// path's): of each value, its shortest unique tail of at least as many
// segments as were typed, ranked by best_suggestion.
std::string suggestion(const creature_file &f, std::string_view typed)
{
    const bool display = typed.find(" > ") != std::string_view::npos;
    const std::string wanted = display ? as_path(typed) : std::string(typed);
    const size_t n = segments(wanted);
    std::vector<suggestion_candidate> candidates;
    candidates.reserve(f.index.entries.size());
    for (const value_entry &e : f.index.entries) {
        const size_t all = segments(e.path);
        for (size_t m = n; m <= all; ++m) {
            const std::string_view t = tail(e.path, m);
            const value_tail *whole = m < all ? find_tail(f.index, t) : nullptr;
            if (m < all && !(whole && whole->ends.count == 1))
                continue;
            const std::string_view offered = display ? display_tail(e.display, m) : t;
            if (offered.empty())
                break;
            candidates.push_back({std::string(offered), std::string(tail(e.path, std::min(n, all)))});
            break;
        }
    }
    return best_suggestion(wanted, candidates);
}

} // namespace

namespace {

// The page tree over a file just loaded: its root only, the pages are
// filled by what a command needs.
void index_file(creature_file &f)
{
    f.count = store_count(f.store);
    f.tree = init_menus(&f.store.data);
    f.root = f.tree->root;
}

// More names than this are looked up in the whole index: their walks would
// fill about as much.
constexpr size_t FEW_NAMES = 16;

// Whether name is a path given in full, the form the walk follows.
bool walkable(std::string_view name)
{
    return !name.empty() && name[0] != '#' && name.find(" > ") == std::string_view::npos &&
           name.find_first_of(" \t") == std::string_view::npos;
}

bool has_path(const value_index &index, std::string_view path)
{
    const lookup l = find_value(index, path);
    return l.result == lookup_result::found && index.entries[l.entry].path == path;
}

// Whether a path of a partial index may be named otherwise in the whole
// one: two values of one path are told apart by "-2", "-3" in page order,
// which only the whole tree settles.
bool may_be_twin(const value_index &index, std::string_view path)
{
    if (has_path(index, std::string(path) + "-2"))
        return true;
    size_t digits = path.size();
    while (digits > 0 && path[digits - 1] >= '0' && path[digits - 1] <= '9')
        --digits;
    return digits < path.size() && digits > 1 && path[digits - 1] == '-' && has_path(index, path.substr(0, digits - 1));
}

// The path of the one value a name names, by the table of names: a path,
// a display form (case ignored) or a tail of whole segments of a path or,
// read as the path of its parts' slugs, of a display form; in find_value's
// order. "" for none or several, which the whole index answers with its
// message.
std::string named_path(std::string_view name)
{
    if (name.empty() || name[0] == '#')
        return "";
    const name_table &t = page_names();
    const bool display = name.find(" > ") != std::string_view::npos;
    for (const named_value &v : t.values)
        if (name_of(t, v.path) == name)
            return std::string(name);
    // Every display form has a page's title and a name: a " > " at least.
    for (const named_value &v : t.values)
        if (display && ascii_equal_caseless(name_of(t, v.display), name))
            return std::string(name_of(t, v.path));
    const std::string tail = "/" + (display ? as_path(name) : std::string(name));
    std::string_view found;
    for (const named_value &v : t.values)
        if (const std::string_view path = name_of(t, v.path); path.ends_with(tail)) {
            if (!found.empty())
                return "";
            found = path;
        }
    return std::string(found);
}

// The index of the values of the pages toward paths.
value_index index_toward(creature_file &f, std::span<const std::string_view> paths, bool below)
{
    std::vector<value_location> values;
    for (menu_page *page : pages_toward(f.root, paths, below))
        for (int k = 0; k < page->nitems; ++k)
            if (menu_item *it = page->items[k]; menu_is_value(it))
                values.push_back({page, it});
    return build_value_index(values);
}

} // namespace

void index_whole(creature_file &f)
{
    if (f.index_whole_tree || !f.root)
        return;
    // The names made with the program: no page is filled until a value's
    // own item is needed (target_item).
    f.index = build_value_index(page_names());
    f.index_whole_tree = true;
}

void index_names(creature_file &f, std::span<const std::string_view> names)
{
    if (f.index_whole_tree || !f.root)
        return;
    if (names.size() > FEW_NAMES)
        return index_whole(f);
    // "#N" alone: every page filled, those showing the numbers indexed.
    std::vector<long> numbers;
    for (std::string_view name : names) {
        const lookup l = find_value(value_index{}, name);
        if (l.result == lookup_result::number)
            numbers.push_back(l.number);
    }
    if (!numbers.empty() && numbers.size() == names.size()) {
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        std::vector<bool> shown;
        index_numbers(f, numbers, shown);
        f.index_answers.assign(names.begin(), names.end());
        return;
    }
    // Paths are walked to as given; a tail or a display form, or a path the
    // walk does not find, by the path of the value the table says it names.
    auto walk_to = [&](std::span<const std::string_view> paths) {
        value_index part = index_toward(f, paths, false);
        for (std::string_view path : paths)
            if (!has_path(part, path) || may_be_twin(part, path))
                return false;
        f.index = std::move(part);
        f.index_answers.assign(names.begin(), names.end());
        return true;
    };
    if (std::all_of(names.begin(), names.end(), walkable) && walk_to(names))
        return;
    std::vector<std::string> paths;
    for (std::string_view name : names)
        if (paths.push_back(named_path(name)); paths.back().empty())
            return index_whole(f);
    const std::vector<std::string_view> named(paths.begin(), paths.end());
    if (!walk_to(named))
        index_whole(f);
}

void index_numbers(creature_file &f, std::span<const long> numbers, std::vector<bool> &shown)
{
    shown.assign(numbers.size(), false);
    auto position = [&](long n) {
        const auto at = std::lower_bound(numbers.begin(), numbers.end(), n);
        return at != numbers.end() && *at == n ? static_cast<size_t>(at - numbers.begin()) : numbers.size();
    };
    if (!f.index_whole_tree && f.root) {
        // A page that tells its numbers is filled only when it may show one.
        auto may_show = [&](menu_page *page) {
            long first = 0, end = 0;
            if (!page_number_range(page, first, end))
                return true;
            const auto at = std::lower_bound(numbers.begin(), numbers.end(), first);
            return at != numbers.end() && *at < end;
        };
        std::vector<value_location> values;
        for (menu_page *page : list_pages(f.root, may_show)) {
            bool wanted = false;
            for (int k = 0; k < page->nitems && !wanted; ++k)
                wanted = menu_is_value(page->items[k]) && position(page->items[k]->number) < numbers.size();
            for (int k = 0; k < page->nitems && wanted; ++k)
                if (menu_item *it = page->items[k]; menu_is_value(it))
                    values.push_back({page, it});
        }
        value_index part = build_value_index(values);
        bool twins = false;
        for (const value_entry &e : part.entries)
            twins = twins || may_be_twin(part, e.path);
        if (twins)
            index_whole(f);
        else
            f.index = std::move(part);
    }
    for (size_t k = 0; k < numbers.size(); ++k)
        shown[k] = !entries_showing(f.index, numbers[k]).empty();
}

void index_listing(creature_file &f, std::string_view prefix)
{
    while (!prefix.empty() && prefix.back() == '/')
        prefix.remove_suffix(1);
    if (f.index_whole_tree || !f.root)
        return;
    if (!walkable(prefix))
        return index_whole(f);
    const std::string_view paths[] = {prefix};
    value_index part = index_toward(f, paths, true);
    const std::string under = std::string(prefix) + "/";
    bool any = false;
    for (const value_entry &e : part.entries) {
        if (e.path != prefix && !e.path.starts_with(under))
            continue;
        if (may_be_twin(part, e.path))
            return index_whole(f);
        any = true;
    }
    // Nothing under it from the start: a tail or a display form, which the
    // whole index answers.
    if (!any)
        return index_whole(f);
    f.index = std::move(part);
}

std::string load_creature_bytes(std::unique_ptr<creature_file> &f, std::string_view bytes, const std::string &shown)
{
    f = std::make_unique<creature_file>();
    f->shown = shown;
    std::string why;
    if (!store_load_buffer(f->store, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), why))
        return shown + ":" + (why[0] >= '0' && why[0] <= '9' ? "" : " ") + why;
    if (std::string refused = count_refusal(store_count(f->store), shown); !refused.empty())
        return refused;
    index_file(*f);
    return "";
}

std::string default_input() { return tuning_input(); }

std::string load_creature_file(std::unique_ptr<creature_file> &f, const std::string &path, const std::string &shown)
{
    f = std::make_unique<creature_file>();
    f->shown = shown;
    if (const load_outcome r = store_load_file(f->store, path, shown); !r.done())
        return load_failure(r, shown);
    if (std::string refused = count_refusal(store_count(f->store), shown); !refused.empty())
        return refused;
    index_file(*f);
    return "";
}

std::string load_failure(const load_outcome &r, const std::string &shown)
{
    if (r.open_error != 0)
        return "Can't open " + shown + ": " + std::strerror(r.open_error);
    std::string why = r.why;
    while (!why.empty() && why.back() == '\n')
        why.pop_back();
    return why;
}

std::string count_refusal(size_t count, const std::string &shown)
{
    if (count > 0)
        return "";
    return shown + " is not a creature file: it holds 0 of the " + std::to_string(VALUES_MIN) + " numbers";
}

std::string short_warning(size_t count, const std::string &shown)
{
    if (count == 0 || count >= static_cast<size_t>(VALUES_MIN))
        return "";
    return shown + " holds " + std::to_string(count) + " of the " + std::to_string(VALUES_MIN) +
           " numbers; values past them are missing";
}

const std::vector<store_place> &file_places(creature_file &f)
{
    if (f.places.size() != f.count)
        f.places = store_places(f.store);
    return f.places;
}

bool page_shows(const creature_file &f, long n) { return !entries_showing(f.index, n).empty(); }

size_t numbers_named(const creature_file &f) { return std::max(f.count, f.store.values.size()); }

const menu_item *target_item(const creature_file &f, const target &t)
{
    return t.entry >= 0 ? value_entry_item(f.root, f.index.entries[static_cast<size_t>(t.entry)]) : &t.raw;
}

menu_item *target_item(creature_file &f, target &t)
{
    if (t.entry < 0)
        return &t.raw;
    // Found once: a patch may name a value many times.
    value_entry &e = f.index.entries[static_cast<size_t>(t.entry)];
    if (!e.item) {
        e.item = value_entry_item(f.root, e);
        e.page = e.item->page;
    }
    return e.item;
}

menu_item entry_reading(const creature_file &f, size_t entry)
{
    return value_entry_reading(f.index.entries[entry], f.store.data);
}

std::string target_name(const creature_file &f, const target &t)
{
    return t.entry >= 0 ? std::string(f.index.entries[static_cast<size_t>(t.entry)].path)
                        : number_name(t.number);
}

bool target_missing(const creature_file &f, const target &t)
{
    if (t.entry < 0)
        return t.number < 0 || static_cast<size_t>(t.number) >= f.count;
    const value_entry &e = f.index.entries[static_cast<size_t>(t.entry)];
    return e.item ? e.item->missing : entry_reading(f, static_cast<size_t>(t.entry)).missing;
}

std::string target_text(const creature_file &f, const target &t)
{
    if (target_missing(f, t))
        return "--";
    if (t.entry < 0)
        return menu_value_text(&t.raw);
    const menu_item it = entry_reading(f, static_cast<size_t>(t.entry));
    return menu_value_text(&it);
}

target number_target(creature_file &f, long n)
{
    target t;
    t.number = n;
    t.raw.type = itNumeric;
    t.raw.limit = {INT32_MIN, INT32_MAX};
    t.raw.value.slot = f.store.data.values + n;
    return t;
}

std::string resolve(creature_file &f, std::string_view name, target &out)
{
    // A name index_names did not see, or one it left to the whole index.
    if (!f.index_whole_tree &&
        std::find(f.index_answers.begin(), f.index_answers.end(), name) == f.index_answers.end())
        index_whole(f);
    const lookup l = find_value(f.index, name);
    switch (l.result) {
    case lookup_result::found:
        out = target{};
        out.entry = static_cast<long>(l.entry);
        out.number = f.index.entries[l.entry].number;
        return "";
    case lookup_result::ambiguous:
        return quoted(name) + " names " + std::to_string(l.matches.size()) + " values: " + path_list(f, l.matches, 4) +
               "; give more of the path";
    case lookup_result::number: {
        const std::string hash = number_name(l.number);
        // A job field holds a mask in the file and a job or flags on the
        // pages: a number for it would be read in the one form or the other.
        if (is_job_field(l.number) && !l.matches.empty())
            return hash + " is a job field, shown only through " +
                   (l.matches.size() == 1 ? "its job: " : "its flags: ") + path_list(f, l.matches, 15);
        if (!l.matches.empty()) {
            out = target{};
            out.entry = static_cast<long>(l.matches[0]);
            out.number = l.number;
            return "";
        }
        // Past the end of a short file but within what a whole file holds:
        // a value not in the file, as the pages show theirs.
        if (l.number < 0 || static_cast<size_t>(l.number) >= numbers_named(f))
            return "no number " + hash + " (the file holds " + std::to_string(f.count) + ")";
        out = number_target(f, l.number);
        return "";
    }
    case lookup_result::unknown:
        break;
    }
    std::string why = "unknown path " + quoted(name);
    if (std::string near = suggestion(f, name); !near.empty())
        why += " (did you mean '" + near + "'?)";
    return why;
}

namespace {

bool same_caseless(std::string_view a, std::string_view b) { return ascii_equal_caseless(a, b); }

// The entries whose names, split at sep, hold the parts of prefix: from the
// first part on, or else from a later one.
std::vector<size_t> named_under(const creature_file &f, std::string_view prefix, bool display)
{
    const std::string_view sep = display ? " > " : "/";
    auto name_of = [&](size_t i) { return display ? f.index.entries[i].display : f.index.entries[i].path; };
    auto starts_with_parts = [&](std::string_view name) {
        if (name.size() < prefix.size())
            return false;
        const std::string_view head = name.substr(0, prefix.size()), rest = name.substr(prefix.size());
        return (display ? same_caseless(head, prefix) : head == prefix) && (rest.empty() || rest.starts_with(sep));
    };
    std::vector<size_t> out;
    for (size_t i = 0; i < f.index.entries.size(); ++i)
        if (starts_with_parts(name_of(i)))
            out.push_back(i);
    if (!out.empty())
        return out;
    for (size_t i = 0; i < f.index.entries.size(); ++i) {
        const std::string_view name = name_of(i);
        for (size_t at = name.find(sep); at != std::string_view::npos; at = name.find(sep, at + 1))
            if (starts_with_parts(name.substr(at + sep.size()))) {
                out.push_back(i);
                break;
            }
    }
    return out;
}

} // namespace

bool is_pattern(std::string_view name) { return name.find('*') != std::string_view::npos; }

namespace {

// Whether text matches pattern, where '*' stands for any run of bytes; both
// are one segment. The last '*' met is where a mismatch takes up again.
bool glob(std::string_view pattern, std::string_view text, bool caseless)
{
    auto same = [caseless](char a, char b) { return caseless ? ascii_lower(a) == ascii_lower(b) : a == b; };
    size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && same(pattern[p], text[t])) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string_view> split(std::string_view s, std::string_view sep)
{
    std::vector<std::string_view> parts;
    for (size_t at = 0;;) {
        const size_t end = s.find(sep, at);
        parts.push_back(s.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos)
            return parts;
        at = end + sep.size();
    }
}

} // namespace

std::vector<size_t> entries_matching(const creature_file &f, std::string_view pattern, pattern_place place)
{
    // A display form's parts are joined by " > " and read with case ignored.
    const bool display = pattern.find(" > ") != std::string_view::npos;
    const std::vector<std::string_view> want = split(pattern, display ? " > " : "/");
    std::vector<size_t> out;
    auto runs_at = [&](const std::vector<std::string_view> &have, size_t from) {
        if (from + want.size() > have.size())
            return false;
        for (size_t k = 0; k < want.size(); ++k)
            if (!glob(want[k], have[from + k], display))
                return false;
        return true;
    };
    for (int pass = 0; pass < 2 && out.empty(); ++pass) {
        for (size_t i = 0; i < f.index.entries.size(); ++i) {
            const value_entry &e = f.index.entries[i];
            const std::vector<std::string_view> have = split(display ? e.display : e.path, display ? " > " : "/");
            if (want.size() > have.size())
                continue;
            bool hit = false;
            if (place == pattern_place::tail) {
                hit = pass == 0 && runs_at(have, have.size() - want.size());
            } else if (pass == 0) {
                hit = runs_at(have, 0); // from the first segment
            } else {
                for (size_t from = 1; !hit && from + want.size() <= have.size(); ++from)
                    hit = runs_at(have, from);
            }
            if (hit)
                out.push_back(i);
        }
    }
    return out;
}

std::string resolve_each(creature_file &f, std::string_view name, std::vector<target> &out)
{
    if (!is_pattern(name)) {
        target t;
        std::string why = resolve(f, name, t);
        if (why.empty())
            out.push_back(t);
        return why;
    }
    const std::vector<size_t> entries = entries_matching(f, name, pattern_place::tail);
    if (entries.empty())
        return "no value matches " + quoted(name);
    for (size_t i : entries) {
        target t;
        t.entry = static_cast<long>(i);
        t.number = f.index.entries[i].number;
        out.push_back(t);
    }
    return "";
}

std::vector<size_t> entries_under(const creature_file &f, std::string_view prefix)
{
    while (!prefix.empty() && (prefix.back() == '/' || prefix.back() == ' ' || prefix.back() == '>'))
        prefix.remove_suffix(1);
    std::vector<size_t> out;
    if (prefix.empty()) {
        for (size_t i = 0; i < f.index.entries.size(); ++i)
            out.push_back(i);
        return out;
    }
    if (is_pattern(prefix))
        return entries_matching(f, prefix, pattern_place::under);
    out = named_under(f, prefix, false);
    if (out.empty())
        out = named_under(f, prefix, true);
    return out;
}

} // namespace tool
