/*
 * Turns the words after the program's name into a command_line in two passes. parse_command_line
 * knows only the option table: it sorts words into the command, its operands and option values,
 * and stops at the first word it can't place. check_command_line then looks the command up and
 * holds the counts and options to its row, so it must run after parsing and before the command
 * does. Both return an empty string for success or the text of the usage error, with a suggested
 * name where one is near enough.
 */
#include "tool/command_line.h"

#include <span>

#include "shown_text.h"
#include "tool/names.h"

namespace tool {

// Parsing refuses both options together, so the order of the two tests doesn't matter for a parsed
// line.
merge_side command_line::side() const
{
    return has(option_id::ours) ? merge_side::ours : has(option_id::theirs) ? merge_side::theirs : merge_side::none;
}

std::string quoted(std::string_view s) { return menu_quoted(s, 80); }

// "--" passes this test too, so the parser has to handle it before it splits the word.
bool is_option(std::string_view word) { return word.size() >= 2 && word[0] == '-'; }

// The views point into word, which must outlive the result. "--file=" is attached with an empty
// value, which differs from "--file" with none. Short options don't combine: "-Rf" is "-R" with
// the value "f", and "-f=X" has the value "=X".
option_word split_option(std::string_view word)
{
    if (const size_t eq = word.find('='); word.starts_with("--") && eq != std::string_view::npos)
        return {word.substr(0, eq), word.substr(eq + 1), true};
    if (!word.starts_with("--") && word.size() > 2)
        return {word.substr(0, 2), word.substr(2), true};
    return {word, {}, false};
}

namespace {

// "" or "; did you mean 'x'?" for a word that names no command or option:
// the one name it is a prefix of, else the nearest within two edits (ties
// to the first), never one that shares nothing with it.
std::string did_you_mean(std::string_view word, std::span<const std::string_view> names)
{
    // "sho" begins only "show", so that is the answer. "sh" begins both "show" and "sheet", so
    // prefixes don't decide and the distance does.
    const std::string_view *only = nullptr;
    size_t prefixed = 0;
    for (const std::string_view &n : names)
        if (n != word && n.starts_with(word) && ++prefixed == 1)
            only = &n;
    if (prefixed != 1) {
        only = nullptr;
        // What is left after the dashes: "-x" is not one edit from "-f".
        const size_t letters = word.size() - std::min(word.find_first_not_of('-'), word.size());
        // The allowed distance stays below the number of letters typed, so that a match keeps
        // something of the word: one letter allows 0 edits, two allow 1, three or more allow 2.
        // With "shw" the limit is 2, and "show" is found at distance 1.
        size_t best = std::min<size_t>(2, letters == 0 ? 0 : letters - 1);
        for (const std::string_view &n : names)
            if (const size_t d = edit_distance(word, n, best); n != word && d <= best && (!only || d < best)) {
                // The first hit may equal the limit, but a later one must be strictly nearer,
                // which is what keeps ties with the first name in the table.
                only = &n;
                best = d;
            }
    }
    return only ? "; did you mean '" + std::string(*only) + "'?" : "";
}

// word is quoted as typed, value included, while name alone is compared: for "--fil=x" the message
// shows all of it and the search uses "--fil".
std::string unknown_option(std::string_view word, std::string_view name)
{
    std::vector<std::string_view> names;
    for (const option_row &o : option_rows())
        if (name.starts_with("--"))
            names.push_back(o.name);
        else if (!o.brief.empty())
            names.push_back(o.brief);
    return "unknown option " + quoted(word) + did_you_mean(name, names);
}

std::string unknown_command(std::string_view word)
{
    std::vector<std::string_view> names;
    for (const command_row &c : command_rows())
        if (!c.help.empty()) // not __complete
            names.push_back(c.name);
    return "unknown command " + quoted(word) + did_you_mean(word, names);
}

} // namespace

// On an error line keeps what was read up to that point, so it is of use only when the result is
// empty.
std::string parse_command_line(const std::vector<std::string> &args, command_line &line)
{
    bool options_end = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // The first plain word becomes the command and later ones its operands, so options may
        // stand before, between or after them. Past "--" a word such as "-x" is an operand too.
        if (options_end || !is_option(a)) {
            (line.name.empty() ? line.name : line.operands.emplace_back()) = a;
            continue;
        }
        if (a == "--") {
            options_end = true;
            continue;
        }
        const option_word w = split_option(a);
        const std::string name(w.name);
        const option_row *o = find_option(w.name);
        if (!o)
            return unknown_option(a, w.name);
        // The option's id is also its place in the given and values arrays.
        const size_t k = static_cast<size_t>(o->id);
        if (o->value == option_value::none) {
            if (w.attached)
                return "option " + name + " takes no value";
        } else if (w.attached) {
            line.values[k] = w.value;
        } else if (i + 1 == args.size()) {
            return "option " + name + " needs a value";
        } else {
            // The next word is taken whatever it looks like: "-o -" works, and "-f --help" names a
            // file "--help". An option given twice keeps its last value.
            line.values[k] = args[++i];
        }
        if (o->value == option_value::format && !parse_format(line.values[k], line.format))
            return "unknown format " + quoted(line.values[k]) + " (lines, tsv, csv, json or jsonl)";
        line.given[k] = true;
        if (line.has(option_id::ours) && line.has(option_id::theirs))
            return "--ours and --theirs exclude each other";
    }
    return "";
}

// The order of the tests decides which error is reported when several apply: the command first,
// then the operand count, the options, and the values.
std::string check_command_line(command_line &line)
{
    if (line.name.empty())
        return "no command";
    const command_row *c = find_command(line.name);
    // A command that reads its own words is one only as the first word.
    if (!c || !c->run)
        return unknown_command(line.name);
    const std::string name(c->name);
    if (line.operands.size() < c->min_operands)
        return name + ": too few arguments";
    if (line.operands.size() > c->max_operands)
        return name + ": too many arguments";
    for (const option_row &o : option_rows()) {
        // Help and version are let through with any command, since the rows don't list them.
        if (!line.has(o.id) || c->takes(o.id) || o.id == option_id::help || o.id == option_id::version)
            continue;
        if (o.id != option_id::file)
            return name + " takes no " + std::string(o.named);
        // The commands without -f read files named as their operands.
        return c->max_operands == 0 ? name + " takes no -f"
                                    : name + " takes its " + (c->max_operands == 2 ? "two" : "three") +
                                          " files as arguments, not -f";
    }
    // An option not given also has an empty value, so emptiness is an error only together with
    // has().
    const std::string &file = line.value(option_id::file);
    if (line.has(option_id::file) && file.empty())
        return "empty file name after -f";
    if (line.has(option_id::output) && line.value(option_id::output).empty())
        return "empty file name after -o";
    // No directory to put creature.new in, and one standard input.
    if (file == "-" && c->takes(option_id::output) && !line.has(option_id::output) && !line.has(option_id::dry_run))
        return name + " -f - needs -o OUT";
    // The row's own test runs last and can count on the operand number and options being right.
    if (c->refuse)
        if (std::string why = c->refuse(line); !why.empty())
            return why;
    // Set only on success, so a null command means the line was not accepted.
    line.command = c;
    return "";
}

} // namespace tool
