#include "tool/complete.h"

#include "ascii.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "tool/command_line.h"
#include "tool/command_table.h"
#include "tool/tool_file.h"

namespace tool {

namespace {

const candidate FORMATS[] = {
    {"lines", "path = value"},
    {"tsv", "tab-separated, with the type, limits and place"},
    {"csv", "comma-separated, with the type, limits and place"},
    {"json", "an array of objects"},
    {"jsonl", "one object a line"},
};
const candidate SHELLS[] = {{"bash", ""}, {"zsh", ""}, {"fish", ""}};

char lower(char c) { return ascii_lower(c); }

// Ignores the case of ASCII letters only. An empty prefix matches everything, and the size test
// comes first so that the comparison can't run past the end of s.
bool starts_caseless(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) { return lower(a) == lower(b); });
}

// The command line read as parse_command_line() reads it, up to the word
// being typed; what it cannot read is passed over.
struct line_state {
    std::string command;
    std::vector<std::string> operands;
    std::string file;
    bool file_given = false;
    bool options_end = false;
    const option_row *pending = nullptr; // the word typed is this option's value
    // Views of the names in OPTIONS, not of the words on the line, so "-f" and "--file" count as
    // the same option.
    std::unordered_set<std::string_view> used; // long forms given
};

line_state read_line(const std::vector<std::string> &before)
{
    line_state s;
    for (size_t i = 0; i < before.size(); ++i) {
        const std::string &w = before[i];
        if (s.options_end || !is_option(w)) {
            (s.command.empty() ? s.command : s.operands.emplace_back()) = w;
            continue;
        }
        if (w == "--") {
            s.options_end = true;
            continue;
        }
        const option_word word = split_option(w);
        const option_row *o = find_option(word.name);
        if (!o)
            continue;
        s.used.insert(o->name);
        std::string_view value = word.value;
        if (o->value != option_value::none && !word.attached) {
            if (i + 1 == before.size()) {
                s.pending = o;
                break;
            }
            value = before[++i];
        }
        if (o->id == option_id::file) {
            s.file = value;
            s.file_given = true;
        }
    }
    return s;
}

// The file the command would read, loaded on first use; null when it
// cannot be read.
struct lazy_file {
    // A reference, so the line_state must outlive this object.
    const line_state &line;
    std::unique_ptr<creature_file> f;
    // Set before the load, so a file that failed is not tried again and get() goes on returning
    // null.
    bool tried = false;

    creature_file *get()
    {
        if (!tried) {
            tried = true;
            // Tests file_given and not whether the name is empty: "--file=" asks for the empty
            // name, not for the default file.
            const std::string path = line.file_given ? line.file : default_input();
            // A non-empty result is an error. f is then cleared, so that get() can't hand out a
            // file that did not load.
            if (!load_creature_file(f, path, path).empty())
                f.reset();
        }
        return f.get();
    }
};

// Part k of a display form ("A > B > C"), or "".
std::string_view display_part(std::string_view display, size_t k)
{
    // k counts down as separators are passed. For "A > B > C" and k = 1, the first pass moves at
    // to 4 and the second returns "B"; k = 3 runs out of separators and gives "".
    for (size_t at = 0;; --k) {
        const size_t end = display.find(" > ", at);
        if (k == 0)
            return display.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (end == std::string_view::npos)
            return {};
        at = end + 3;
    }
}

std::string entry_value(const creature_file &f, const value_entry &e)
{
    const menu_item it = value_entry_reading(e, f.store.data);
    return it.missing ? "--" : menu_value_text(&it);
}

// The paths that go on from typed by one segment: a page's
// ("creature-variables/") or a value's, which for set ends in "=". Names
// are read from the start of the paths, or, when none starts so, as a tail
// of whole segments, the form resolve() takes too; a value's tail only when
// it names one value.
void add_paths(const creature_file &f, std::string_view typed, bool settings, bool describe,
               std::vector<candidate> &out)
{
    // Many values lie under one page, and each of them would offer that page again.
    std::unordered_set<std::string_view> seen;
    // name: a path or a tail of one, from segment `depth` on.
    auto offer = [&](const value_entry &e, std::string_view name, size_t depth) {
        // The search starts where the typed text ends, so the word grows by one segment at most.
        // With "a/b" typed, "a/bc/d" gives "a/bc/"; with "a/bc/" typed, no slash is left and the
        // whole path is offered.
        const size_t slash = name.find('/', typed.size());
        const bool page = slash != std::string_view::npos;
        const std::string_view word = page ? name.substr(0, slash + 1) : name;
        if (!seen.insert(word).second)
            return;
        // Only a value's tail has to be unique. A page's tail may stand for several pages, as more
        // segments can still be typed.
        if (!page && depth > 0) {
            const value_tail *t = find_tail(f.index, name);
            if (!t || t->ends.count != 1)
                return;
        }
        candidate &c = out.emplace_back();
        c.word = word;
        if (!page && settings)
            c.word += '=';
        if (describe) {
            // The number of the word's last segment, counted from 0 in the full path. A page's
            // closing slash starts no new segment, hence the minus page: "a/bc/" at depth 0 gives
            // 2 - 1 = 1, the second part of the display form.
            const size_t segment = depth + static_cast<size_t>(std::count(word.begin(), word.end(), '/')) - page;
            c.description = page ? std::string(display_part(e.display, segment)) : entry_value(f, e);
        }
    };
    for (const value_entry &e : f.index.entries)
        if (e.path.starts_with(typed))
            offer(e, e.path, 0);
    if (!out.empty() || typed.empty())
        return;
    for (const value_entry &e : f.index.entries) {
        size_t depth = 0;
        // Each slash begins a shorter tail: "a/b/c" is tried as "b/c" at depth 1, then as "c" at
        // depth 2.
        for (size_t at = e.path.find('/'); at != std::string_view::npos; at = e.path.find('/', at + 1)) {
            ++depth;
            const std::string_view name = e.path.substr(at + 1);
            if (name.starts_with(typed))
                offer(e, name, depth);
        }
    }
}

// After "PATH=": the current value first, then the other labels of a
// yes/no or a choice, as set reads them.
void add_values(creature_file &f, std::string_view typed, bool describe, std::vector<candidate> &out)
{
    const size_t eq = typed.find('=');
    std::string_view name = typed.substr(0, eq);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.remove_suffix(1);
    target t;
    if (!resolve(f, name, t).empty())
        return;
    const menu_item *item = target_item(f, t);
    const std::string current = target_missing(f, t) ? "" : menu_value_text(item);
    const std::string head(typed.substr(0, eq + 1));
    const std::string_view value = typed.substr(eq + 1);
    // What set takes, each word with the label it stands for.
    std::vector<std::pair<std::string, std::string>> takes;
    if (item->type == itYesNo) {
        takes = {{"yes", "yes"}, {"no", "no"}};
    } else if (item->type == itChoice) {
        const value_kind k = kind_of(item);
        for (size_t i = 0; i < k.labels.size(); ++i) {
            const std::string &label = k.labels[i];
            const bool unique = std::none_of(k.labels.begin(), k.labels.end(), [&](const std::string &other) {
                return &other != &label && other.size() == label.size() && starts_caseless(other, label);
            });
            // A label that is not unique in its list is set by its index.
            takes.emplace_back(unique ? label : std::to_string(k.min + static_cast<long>(i)), label);
        }
    }
    // The current value is written as set takes it: a label, the index of
    // a label that reads as no value, or the number.
    auto offer = [&](const std::string &word, std::string_view label) {
        if (!starts_caseless(word, value))
            return;
        candidate &c = out.emplace_back();
        if (describe)
            c.description = word == current ? "the current value" : "";
        if (describe && label != word)
            c.description = std::string(label) + (c.description.empty() ? "" : ", " + c.description);
        c.word = head + word;
    };
    const auto held = std::ranges::find_if(takes, [&](const auto &t) { return t.first == current; });
    if (!current.empty())
        offer(current, held != takes.end() ? held->second : current);
    for (const auto &[word, label] : takes)
        if (word != current)
            offer(word, label);
}

void add_options(const line_state &s, const command_row *c, std::string_view typed, bool describe,
                 std::vector<candidate> &out)
{
    auto offer = [&](const option_row &o) {
        if (o.name.starts_with(typed) && !s.used.count(o.name))
            out.push_back({std::string(o.name), describe ? std::string(o.about) : ""});
    };
    if (c) {
        for (option_id id : c->options)
            offer(option(id));
        return;
    }
    for (const option_row &o : option_rows())
        if (o.before_command)
            offer(o);
}

// typed is matched against the table's word alone, and head is put in front afterwards. With head
// "--format=" and typed "js", the results are "--format=json" and "--format=jsonl".
template <size_t N>
void add_fixed(const candidate (&table)[N], std::string_view head, std::string_view typed, bool describe,
               std::vector<candidate> &out)
{
    for (const candidate &c : table)
        if (c.word.starts_with(typed))
            out.push_back({std::string(head) + c.word, describe ? c.description : ""});
}

} // namespace

completion complete(const std::vector<std::string> &before, std::string_view current, bool describe)
{
    completion r;
    const line_state s = read_line(before);
    lazy_file file{s, {}, false};
    if (s.pending) {
        if (s.pending->value == option_value::file)
            r.files = true;
        else
            add_fixed(FORMATS, "", current, describe, r.words);
        return r;
    }
    const command_row *c = find_command(s.command);
    if (c && c->help.empty())
        c = nullptr; // not a command a user types
    if (!s.options_end && current.starts_with('-')) {
        // The value of an option in the same word: "--file=x", "-fx".
        const option_word word = split_option(current);
        const option_row *o = word.attached ? find_option(word.name) : nullptr;
        if (o && o->value != option_value::none) {
            const size_t from = word.name.size() + (current.starts_with("--") ? 1 : 0);
            if (o->value == option_value::file) {
                r.files = true;
                r.file_from = from;
            } else {
                add_fixed(FORMATS, current.substr(0, from), current.substr(from), describe, r.words);
            }
            return r;
        }
        if (s.command.empty() || c)
            add_options(s, c, current, describe, r.words);
        return r;
    }
    if (s.command.empty()) {
        for (const command_row &k : command_rows()) {
            // Not shown, or read as a command only as the first word.
            if (k.help.empty() || (k.run_words && !before.empty()))
                continue;
            if (k.name.starts_with(current))
                r.words.push_back({std::string(k.name), describe ? std::string(k.about) : ""});
        }
        return r;
    }
    if (!c || s.operands.size() >= c->max_operands)
        return r;
    switch (c->operands) {
    case operand_kind::none:
    case operand_kind::words: // free words: nothing to offer
        break;
    case operand_kind::files:
        r.files = true;
        break;
    case operand_kind::shells:
        add_fixed(SHELLS, "", current, describe, r.words);
        break;
    case operand_kind::settings:
        if (current.find('=') != std::string_view::npos) {
            if (creature_file *f = file.get())
                add_values(*f, current, describe, r.words);
            r.ordered = true;
            break;
        }
        [[fallthrough]];
    case operand_kind::prefix:
    case operand_kind::paths:
        if (creature_file *f = file.get()) {
            index_whole(*f);
            add_paths(*f, current, c->operands == operand_kind::settings, describe, r.words);
        }
        break;
    }
    return r;
}

} // namespace tool
