/*
 * Works out what can stand at the cursor of a command line. complete() has read_line() turn the
 * finished words into a line_state, then uses that state and the word being typed to choose
 * between an option's value, an option, a command name and an operand. The option and command
 * tables drive both the reading and the choice. The creature file is loaded through lazy_file only
 * when paths or values are wanted, and the add_ functions append what matches to the result.
 */
#include "tool/complete.h"

#include "ascii.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "tool/tool_file.h"
#include "tool/tool_file.h"

namespace tool {

namespace {

// Decides two things: whether read_line() takes the next word as the option's value, and whether
// complete() then offers file names or formats.
enum class takes { nothing, file, format };

struct option_info {
    const char *name;  // long form
    const char *brief; // short form, or null
    takes value;
    const char *about;
};

// As --help lists them; a unit test holds the two together.
const option_info OPTIONS[] = {
    {"--file", "-f", takes::file, "the creature file"},
    {"--output", "-o", takes::file, "where set, apply and merge write"},
    {"--all", nullptr, takes::nothing, "list also the numbers no page shows"},
    {"--format", nullptr, takes::format, "lines, tsv, csv, json or jsonl"},
    {"--dry-run", nullptr, takes::nothing, "write nothing, print the changes"},
    {"--ours", nullptr, takes::nothing, "a conflict keeps OURS' value"},
    {"--theirs", nullptr, takes::nothing, "a conflict takes THEIRS' value"},
    {"--conflicts", nullptr, takes::file, "where merge writes the patch of its conflicts"},
    {"--reverse", "-R", takes::nothing, "apply the patches backwards"},
    {"--help", "-h", takes::nothing, "the usage"},
    {"--version", nullptr, takes::nothing, "the version"},
};

// How operands are completed. prefix and paths are handled alike; settings differs by ending a
// value's path in "=" and by offering values once the "=" is typed.
enum class operand { prefix, paths, settings, files, shells, words };

struct command_info {
    const char *name;
    const char *about;
    operand operands;
    // Nothing is offered once this many operands stand before the cursor: 0 offers none at all,
    // SIZE_MAX sets no limit.
    size_t max_operands;
    // Each name must also be in OPTIONS, since add_options() uses the result of find_option()
    // without a null test.
    std::vector<std::string_view> options; // long forms
};

const command_info COMMANDS[] = {
    {"list", "the values shown by the pages", operand::prefix, 1, {"--file", "--all", "--format"}},
    {"find", "the values and pages the editor's search lists", operand::words, SIZE_MAX, {"--file", "--format"}},
    {"show", "everything about values", operand::paths, SIZE_MAX, {"--file", "--format"}},
    {"get", "the values, one a line", operand::paths, SIZE_MAX, {"--file", "--format"}},
    {"set", "sets values and writes the file", operand::settings, SIZE_MAX, {"--file", "--output", "--dry-run"}},
    {"apply", "applies patches and writes the file", operand::files, SIZE_MAX,
     {"--file", "--output", "--dry-run", "--reverse"}},
    {"diff", "the values that differ, as a patch", operand::files, 2, {"--format"}},
    {"merge", "merges two tunings by value", operand::files, 3,
     {"--output", "--ours", "--theirs", "--conflicts", "--format"}},
    {"git-setup", "makes git merge and diff creature files by value", operand::files, 0, {}},
    {"completion", "the shell completion script", operand::shells, 1, {}},
};
// Before a command.
const std::vector<std::string_view> FIRST_OPTIONS = {"--file", "--help", "--version"};

const candidate FORMATS[] = {
    {"lines", "path = value"},
    {"tsv", "tab-separated, with the type, limits and place"},
    {"csv", "comma-separated, with the type, limits and place"},
    {"json", "an array of objects"},
    {"jsonl", "one object a line"},
};
const candidate SHELLS[] = {{"bash", ""}, {"zsh", ""}, {"fish", ""}};

// Takes the long or the short form. The result points into the static table, so its name may be
// kept as a view for as long as the program runs.
const option_info *find_option(std::string_view name)
{
    for (const option_info &o : OPTIONS)
        if (name == o.name || (o.brief && name == o.brief))
            return &o;
    return nullptr;
}

const command_info *find_command(std::string_view name)
{
    for (const command_info &c : COMMANDS)
        if (name == c.name)
            return &c;
    return nullptr;
}

char lower(char c) { return ascii_lower(c); }

// Ignores the case of ASCII letters only. An empty prefix matches everything, and the size test
// comes first so that the comparison can't run past the end of s.
bool starts_caseless(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) { return lower(a) == lower(b); });
}

// The command line read as parse() reads it, up to the word being typed.
struct line_state {
    std::string command;
    std::vector<std::string> operands;
    std::string file;
    bool file_given = false;
    bool options_end = false;
    const option_info *pending = nullptr; // the word typed is this option's value
    // Views of the names in OPTIONS, not of the words on the line, so "-f" and "--file" count as
    // the same option.
    std::unordered_set<std::string_view> used; // long forms given
};

// Goes through the finished words once, left to right. The first word that isn't an option becomes
// the command and the later ones its operands, so options may stand before, between or after them.
line_state read_line(const std::vector<std::string> &before)
{
    line_state s;
    for (size_t i = 0; i < before.size(); ++i) {
        const std::string &w = before[i];
        // A lone "-" is shorter than two characters and counts as an operand, as does everything
        // after "--".
        if (s.options_end || w.size() < 2 || w[0] != '-') {
            (s.command.empty() ? s.command : s.operands.emplace_back()) = w;
            continue;
        }
        if (w == "--") {
            s.options_end = true;
            continue;
        }
        // Both attached forms are split here: "--file=a" gives "--file" and "a", "-fa" gives "-f"
        // and "a". Without an attached value, name stays the whole word.
        std::string_view name = w, value;
        bool attached = false;
        if (size_t eq = w.find('='); w.starts_with("--") && eq != std::string::npos) {
            name = std::string_view(w).substr(0, eq);
            value = std::string_view(w).substr(eq + 1);
            attached = true;
        } else if (!w.starts_with("--") && w.size() > 2) {
            name = std::string_view(w).substr(0, 2);
            value = std::string_view(w).substr(2);
            attached = true;
        }
        const option_info *o = find_option(name);
        // An unknown option is taken to have no value, so the word after it is read on its own.
        if (!o)
            continue;
        s.used.insert(o->name);
        if (o->value == takes::nothing || attached) {
            if (o->value == takes::file && o->name == std::string_view("--file")) {
                s.file = value;
                s.file_given = true;
            }
            continue;
        }
        // The option is the last finished word, so its value is the word being typed. The value
        // isn't known yet and file stays as it was.
        if (i + 1 == before.size()) {
            s.pending = o;
            break;
        }
        // The value is stepped over whatever it looks like; one that starts with '-' must not be
        // read as an option. When --file is repeated, the last one wins.
        ++i;
        if (o->name == std::string_view("--file")) {
            s.file = before[i];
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

// After "PATH=": the labels of a yes/no or a choice, as set reads them.
void add_values(creature_file &f, std::string_view typed, bool describe, std::vector<candidate> &out)
{
    // The caller has checked that typed holds a '='. The first one ends the path, and later ones
    // belong to the value.
    const size_t eq = typed.find('=');
    std::string_view name = typed.substr(0, eq);
    // Blanks before the '=' are dropped for the lookup only. head keeps them, so a candidate still
    // begins with what was typed.
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.remove_suffix(1);
    target t;
    if (!resolve(f, name, t).empty())
        return;
    const menu_item *item = target_item(f, t);
    const std::string current = target_missing(f, t) ? "" : menu_value_text(item);
    const std::string head(typed.substr(0, eq + 1));
    const std::string_view value = typed.substr(eq + 1);
    auto offer = [&](std::string word, std::string_view label) {
        // Case is ignored, and the candidate has the label's own spelling: "x=Y" becomes "x=yes".
        if (!starts_caseless(word, value))
            return;
        candidate &c = out.emplace_back();
        if (describe)
            c.description = word == current ? "the current value" : "";
        // When the word is an index, the description has to begin with the label, or the number
        // alone would not tell what it selects.
        if (describe && label != word)
            c.description = std::string(label) + (c.description.empty() ? "" : ", " + c.description);
        c.word = head + word;
    };
    if (item->type == itYesNo) {
        offer("yes", "yes");
        offer("no", "no");
    } else if (item->type == itChoice) {
        const value_kind k = kind_of(item);
        for (size_t i = 0; i < k.labels.size(); ++i) {
            const std::string &label = k.labels[i];
            // Equal length together with a caseless prefix means equal but for case, so "Fire" and
            // "FIRE" clash. The address test keeps a label from clashing with itself.
            const bool unique = std::none_of(k.labels.begin(), k.labels.end(), [&](const std::string &other) {
                return &other != &label && other.size() == label.size() && starts_caseless(other, label);
            });
            // A label that is not unique in its list is set by its index.
            offer(unique ? label : std::to_string(k.min + static_cast<long>(i)), label);
        }
    }
}

// A null c means no command has been typed yet. Only long forms are offered, and an option already
// on the line is left out, even if it was given in its short form.
void add_options(const line_state &s, const command_info *c, std::string_view typed, bool describe,
                 std::vector<candidate> &out)
{
    for (std::string_view name : c ? c->options : FIRST_OPTIONS) {
        const option_info *o = find_option(name);
        if (!name.starts_with(typed) || s.used.count(o->name))
            continue;
        out.push_back({o->name, describe ? o->about : ""});
    }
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

// The order of the tests matters: a pending option claims the word even if it starts with '-', and
// options are tried before commands and operands because they may stand anywhere until "--".
completion complete(const std::vector<std::string> &before, std::string_view current, bool describe)
{
    completion r;
    const line_state s = read_line(before);
    lazy_file file{s, {}, false};
    if (s.pending) {
        if (s.pending->value == takes::file)
            r.files = true;
        else
            add_fixed(FORMATS, "", current, describe, r.words);
        return r;
    }
    // Null both when there is no command and when it is unknown; s.command being empty tells the
    // two apart. An unknown command gets neither options nor operands.
    const command_info *c = find_command(s.command);
    if (!s.options_end && current.starts_with('-')) {
        // The value of an option in the same word: "--file=x", "-fx".
        const size_t eq = current.find('=');
        const option_info *o = nullptr;
        if (current.starts_with("--") && eq != std::string_view::npos)
            o = find_option(current.substr(0, eq));
        else if (!current.starts_with("--") && current.size() > 2)
            o = find_option(current.substr(0, 2));
        if (o && o->value != takes::nothing) {
            const size_t from = eq != std::string_view::npos ? eq + 1 : 2;
            if (o->value == takes::file) {
                r.files = true;
                r.file_from = from;
            } else if (o->value == takes::format) {
                add_fixed(FORMATS, current.substr(0, from), current.substr(from), describe, r.words);
            }
            return r;
        }
        if (s.command.empty() || c)
            add_options(s, c, current, describe, r.words);
        return r;
    }
    if (s.command.empty()) {
        for (const command_info &k : COMMANDS) {
            // The tool reads `completion` only as its first word.
            if (k.operands == operand::shells && !before.empty())
                continue;
            if (std::string_view(k.name).starts_with(current))
                r.words.push_back({k.name, describe ? k.about : ""});
        }
        return r;
    }
    // operands leaves out the word being typed: after "diff a b" both places are taken and a third
    // word gets nothing.
    if (!c || s.operands.size() >= c->max_operands)
        return r;
    switch (c->operands) {
    case operand::words: // free words: nothing to offer
        break;
    case operand::files:
        r.files = true;
        break;
    case operand::shells:
        add_fixed(SHELLS, "", current, describe, r.words);
        break;
    case operand::settings:
        // With a '=' the path is finished and only its values are offered. Without one, the case
        // falls through and completes the path.
        if (current.find('=') != std::string_view::npos) {
            if (creature_file *f = file.get())
                add_values(*f, current, describe, r.words);
            break;
        }
        [[fallthrough]];
    case operand::prefix:
    case operand::paths:
        if (creature_file *f = file.get()) {
            // Has to come before add_paths(), which goes through the entries of f.index and looks
            // tails up in it.
            index_whole(*f);
            add_paths(*f, current, c->operands == operand::settings, describe, r.words);
        }
        break;
    }
    return r;
}

} // namespace tool
