/*
 * Holds the tables of options and commands that drive parsing, checking, dispatch and the usage
 * text, so that one row serves them all. The parser finds options by name, and the checker holds a
 * line to the limits and options of its command's row, through which the command's function can
 * then be reached. The usage text joins the help of the rows, in table order, between a fixed head
 * and tail. Lookups return pointers or references into constant arrays, which stay valid for the
 * whole run.
 */
#include "tool/command_table.h"

#include <algorithm>
#include <cstdint>

#include "tool/commands.h"
#include "tool/complete_command.h"

namespace tool {

namespace {

using enum option_id;

// The order of the rows is fixed by the option_id values and is also the order of the usage text
// and of suggestions. An option without a short form has an empty second name, which lookups must
// skip. --theirs has an empty help because the text of --ours describes both.
constexpr option_row OPTIONS[] = {
    {file, "--file", "-f", option_value::file, "-f", true, "the creature file",
     "  -f, --file FILE     the creature file (default: the tuning, creature.new\n"
     "                      when it exists, else creature.txt; \"-\": standard\n"
     "                      input, then set and apply need -o)\n"},
    {output, "--output", "-o", option_value::file, "-o", false, "where set, apply and merge write",
     "  -o, --output OUT    where set, apply and merge write (default: creature.new\n"
     "                      in the directory of FILE or OURS; \"-\": standard output)\n"},
    {all, "--all", "", option_value::none, "--all", false, "list also the numbers no page shows",
     "      --all           list also the numbers no page shows, as #N\n"},
    {format, "--format", "", option_value::format, "--format", false, "lines, tsv, csv, json or jsonl",
     "      --format FORMAT\n"
     "                      of list, find, show, get, sheet, diff and merge: lines\n"
     "                      (path = value; not for sheet), tsv, csv, json or\n"
     "                      jsonl (one JSON object a line)\n"},
    {reverse, "--reverse", "-R", option_value::none, "--reverse", false, "apply the patches backwards",
     "  -R, --reverse       apply `path: old -> new` lines backwards\n"},
    {dry_run, "--dry-run", "", option_value::none, "--dry-run", false, "write nothing, print the changes",
     "      --dry-run       write nothing, print the changes\n"},
    {ours, "--ours", "", option_value::none, "--ours", false, "a conflict keeps OURS' value",
     "      --ours, --theirs\n"
     "                      merge: a value both sides changed takes that side's,\n"
     "                      not counted as a conflict\n"},
    {theirs, "--theirs", "", option_value::none, "--theirs", false, "a conflict takes THEIRS' value", ""},
    {conflicts, "--conflicts", "", option_value::file, "--conflicts", false,
     "where merge writes the patch of its conflicts",
     "      --conflicts FILE\n"
     "                      merge: the patch to THEIRS' side of the conflicts\n"
     "                      goes to FILE, not to standard error\n"},
    {name, "--name", "", option_value::file, "--name", false, "the name merge's messages give OURS",
     "      --name NAME     merge: the name its messages give OURS (git's %P)\n"},
    {check, "--check", "", option_value::none, "--check", false, "say what this clone lacks",
     "      --check         git-setup: say what this clone lacks for merges by value,\n"
     "                      each with the command that mends it\n"},
    {help, "--help", "-h", option_value::none, "--help", true, "the usage", "  -h, --help          this text\n"},
    {version, "--version", "", option_value::none, "--version", true, "the version",
     "      --version       the version\n"},
};

// option() finds a row by its place.
static_assert([] {
    // Compares each row's id with its index, so that a row added, moved or left out without the
    // same change to the enum stops the build instead of making option() return another option's
    // row.
    for (size_t k = 0; k < std::size(OPTIONS); ++k)
        if (OPTIONS[k].id != static_cast<option_id>(k))
            return false;
    // Catches enum values at the end that have no row, which the loop alone would miss.
    return std::size(OPTIONS) == OPTION_COUNT;
}());

// The two numbers are the least and the most operands, SIZE_MAX meaning no upper limit. Command
// functions rely on them: run_sheet reads its first operand without a test because its row demands
// one, while run_list has a minimum of 0 and tests for none. A row with a null run function is
// refused by check_command_line, so completion and __complete have to be recognised before that
// check. A row that leaves out `file` and takes operands gets a message saying "two" or "three"
// files, chosen by whether its maximum is 2, so a new row of that kind with another maximum needs
// new wording there.
constexpr command_row COMMANDS[] = {
    {"list", operand_kind::prefix, 0, 1, {file, all, format}, "the values shown by the pages",
     "  list [PREFIX] [--all]\n"
     "                      the values shown by the pages, in page order\n", run_list, nullptr, nullptr},
    {"find", operand_kind::words, 1, SIZE_MAX, {file, format}, "the values and pages the editor's search lists",
     "  find WORD...        the values and pages the editor's search lists for WORDs\n", run_find, nullptr, nullptr},
    {"show", operand_kind::paths, 1, SIZE_MAX, {file, format}, "everything about values",
     "  show PATH...        everything about values\n", run_show, nullptr, nullptr},
    {"get", operand_kind::paths, 1, SIZE_MAX, {file, format}, "the values, one a line",
     "  get PATH...         the values, one a line\n", run_get, nullptr, nullptr},
    {"set", operand_kind::settings, 1, SIZE_MAX, {file, output, dry_run}, "sets values and writes the file",
     "  set PATH=VALUE... [-o OUT] [--dry-run]\n"
     "                      sets values and writes the file\n",
     run_set, nullptr, nullptr},
    {"apply", operand_kind::files, 1, SIZE_MAX, {file, output, dry_run, reverse}, "applies patches and writes the file",
     "  apply PATCH... [-R] [-o OUT] [--dry-run]\n"
     "                      applies patches (\"-\": standard input) and writes the file\n",
     run_apply, nullptr, refuse_apply},
    {"sheet", operand_kind::prefix, 1, 1, {file, format}, "a creature or table page as a spreadsheet",
     "  sheet PAGE [--format FORMAT]\n"
     "                      a creature page (basic-stats) or a table page as rows\n"
     "                      and columns: csv (default), tsv, json or jsonl; apply\n"
     "                      reads the csv back\n",
     run_sheet, nullptr, nullptr},
    {"diff", operand_kind::files, 0, 2, {format}, "the values that differ, as a patch",
     "  diff [A B] [--format FORMAT]\n"
     "                      the values that differ, as a patch from A to B\n"
     "                      (\"-\" for one of them: standard input; with no files,\n"
     "                      creature.txt against the tuning)\n",
     run_diff, nullptr, refuse_diff},
    {"merge", operand_kind::files, 3, 3, {output, ours, theirs, conflicts, format, name}, "merges two tunings by value",
     "  merge BASE OURS THEIRS [-o OUT] [--ours|--theirs] [--conflicts FILE]\n"
     "        [--format FORMAT] [--name NAME]\n"
     "                      merges the changes of OURS and THEIRS to BASE value by\n"
     "                      value into OUT (default: creature.new beside OURS)\n",
     run_merge, nullptr, refuse_merge},
    {"adopt", operand_kind::none, 0, 0, {}, "makes the tuning the tracked creature.txt",
     "  adopt               creature.new replaces creature.txt and is removed\n", run_adopt, nullptr, nullptr},
    {"git-setup", operand_kind::none, 0, 0, {check}, "makes git merge and diff creature files by value",
     "  git-setup [--check] makes git merge and diff creature.txt by value\n", run_git_setup, nullptr, nullptr},
    {"completion", operand_kind::shells, 1, 1, {}, "the shell completion script",
     "  completion SHELL    the completion script for bash, zsh or fish\n", nullptr, completion_command, nullptr},
    // What the completion scripts run on every Tab: not for a user.
    {"__complete", operand_kind::none, 0, SIZE_MAX, {}, "", "", nullptr, complete_command, nullptr},
};

// Ends with the heading that the commands' help follows directly in usage_text.
constexpr std::string_view USAGE_HEAD = "Usage: creature-tool [-f FILE] COMMAND [ARGUMENT...]\n"
                                        "Reads and changes the values of a creature file by their names.\n"
                                        "\n"
                                        "Commands:\n";

// Written by hand, unlike the lists of commands and options before it: a change to the path
// syntax, the setting operators, the patch forms or the exit statuses has to be repeated here. The
// last example shows why the space matters: in `PATTERN* =5` the byte before '=' is a space, so
// the '*' stays part of the pattern, whereas `health*=1.1` multiplies.
constexpr std::string_view USAGE_TAIL =
    "\n"
    "A PATH is a value's path (creature-variables/basic-stats-for-wizard/health),\n"
    "its display form (\"Creature variables > Basic stats for Wizard > Health\"),\n"
    "a unique tail of whole segments of either (basic-stats-for-wizard/health),\n"
    "or #N, the index of the number in the file from 0. A '*' matches within\n"
    "one segment: basic-stats-for-*/health names every creature's health.\n"
    "A setting PATH=VALUE may be PATH+=N, PATH-=N, PATH*=N or PATH/=N: N a\n"
    "decimal (-1.5) or a percentage (+=10% adds a tenth of the value), the result\n"
    "rounded half away from zero; a yes/no, a choice and /=0 are refused. The\n"
    "operator is the byte just before '=', so PATH*=2 multiplies even after a\n"
    "pattern's '*': basic-stats-for-*/health*=1.1; PATTERN* =5 (a space) sets.\n"
    "A patch holds lines `path = value` and `path: old -> new` (set only while\n"
    "the value is old), comments starting with ';' or '#' (but #N names a\n"
    "number), or is a CSV sheet with a path and a value column, or a sheet as\n"
    "sheet writes it (the rows' pattern, then the columns). Nothing is written\n"
    "unless all of it applies.\n"
    "\n"
    "Exit status: 0 done or no difference, 1 differences (diff, --dry-run)\n"
    "or conflicts (merge, their count on the last line),\n"
    "2 usage, 3 unknown path or nothing found, 4 value refused, 5 condition failed,\n"
    "6 input file unreadable or refused, 7 output not written.\n";

} // namespace

// True only for options the row lists. No row lists help or version, so a caller that accepts them
// everywhere has to exempt them itself.
bool command_row::takes(option_id id) const { return std::ranges::find(options, id) != options.end(); }

// A view of the whole table, in option_id order, with nothing copied.
std::span<const option_row> option_rows() { return OPTIONS; }
// Includes __complete, which is not meant for users; a caller that lists commands for them skips
// rows with an empty help, as unknown_command does.
std::span<const command_row> command_rows() { return COMMANDS; }

// Indexes without a search or a range test: the assertion on the table makes the place right for
// each real option, and id must be one of those.
const option_row &option(option_id id) { return OPTIONS[static_cast<size_t>(id)]; }

// Takes the name with its dashes and without an attached value, as split_option leaves it. Only a
// whole name matches: "--rev" finds nothing and becomes an unknown option with a suggestion, so
// adding an option can't change what an existing command line means.
const option_row *find_option(std::string_view name)
{
    // The test for an empty short form keeps an empty name from matching the first option that has
    // none.
    for (const option_row &o : OPTIONS)
        if (name == o.name || (!o.brief.empty() && name == o.brief))
            return &o;
    return nullptr;
}

// Matches the whole word and returns null for an unknown one. A row found here may still have no
// run function, so a caller must test both before it calls run.
const command_row *find_command(std::string_view name)
{
    for (const command_row &c : COMMANDS)
        if (name == c.name)
            return &c;
    return nullptr;
}

// Puts the tool's name before the reason and the usage hint on the next line. why comes without a
// newline, as the parser and the checker return it.
std::string usage_error(std::string_view why)
{
    return TOOL_NAME + std::string(why) + "\n" + std::string(USAGE_HINT);
}

std::string usage_text()
{
    // Starts from a copy of the head, to which the rest is appended in the order it is printed.
    std::string text(USAGE_HEAD);
    // No separator is added, so each help text must end with its own newline. An empty one adds
    // nothing, which keeps __complete out of the list.
    for (const command_row &c : COMMANDS)
        text += c.help;
    text += "\nOptions:\n";
    // The same holds here: the row of --theirs adds no line, as its text stands with --ours.
    for (const option_row &o : OPTIONS)
        text += o.help;
    // The tail begins with a newline of its own, which sets it off from the options.
    text += USAGE_TAIL;
    return text;
}

} // namespace tool
