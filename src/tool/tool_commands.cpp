/*
 * Turns the tool's arguments into one run of one command, with its output and messages appended to
 * strings and its result returned as an exit status. The arguments are first parsed into options,
 * then checked against a table of commands, and both steps report a mistake by throwing. A runner
 * then holds the options by reference and dispatches to a method for the command, which loads
 * creature files, works on them and prints. From there on errors travel as statuses: a helper
 * returns non-zero after its message is out, and the caller passes that status up.
 */
#include "tool/tool_commands.h"

#include "save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>

#include "file_names.h"
#include "posix_io.h"
#include "shown_text.h"
#include "text.h"
#include "tool/git_setup.h"
#include "tool/merge.h"
#include "tool/complete_command.h"
#include "tool/patch.h"
#include "tool/tool_edit.h"
#include "tool/tool_file.h"
#include "tool/tool_output.h"
#include "tool/write_file.h"

#ifndef TOOL_VERSION
#define TOOL_VERSION "unknown"
#endif

namespace tool {

namespace {

constexpr const char *NAME = "creature-tool: ";
// A patch is read whole; past this it is no patch but a mistake (a device,
// a disk image) that would fill the memory.
constexpr size_t PATCH_MAX = size_t{256} << 20;
// A creature file on standard input: as much as the store takes.
constexpr size_t FILE_MAX = INT32_MAX;
// The name of standard input in messages, as "-" is given for it.
constexpr const char *STDIN_SHOWN = "stdin";

// What parse made of the arguments, not yet checked against the command. The _given flags tell an
// option given an empty value from one left out: `--file=` sets file_given with an empty file,
// which check refuses, while no -f at all leaves both unset until run fills in the default.
struct options {
    std::string command;
    std::vector<std::string> operands;
    std::string file; // default_input() unless -f names one
    bool file_given = false;
    std::string output;
    bool output_given = false;
    bool all = false;
    bool dry_run = false;
    merge_side side = merge_side::none;
    std::string conflicts; // merge: where the patch of the conflicts goes
    bool conflicts_given = false;
    bool reverse = false;
    bool format_given = false;
    list_format format = list_format::lines;
    bool help = false;
    bool version = false;
};

// Thrown by parse and check, and caught in run around those two calls alone. A runner method must
// report through fail and a status instead, since nothing catches a throw from there.
struct usage_error {
    std::string message;
};

// What the user typed, quoted for a message.
std::string quoted(std::string_view s) { return menu_quoted(s, 80); }

// Walks the arguments once, options and words in any order. The first word that is no option
// becomes the command and the later ones its operands. An option that takes a value overwrites an
// earlier one, so the last -f counts. Whether the command takes the option is left to check,
// because the command may come after it.
options parse(const std::vector<std::string> &args)
{
    options o;
    bool options_end = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // The size test lets "-" through as a word, the name of standard input, and the empty
        // string too, for which a[0] would be no real character. After "--" even "-x" is a word.
        if (options_end || a.size() < 2 || a[0] != '-') {
            (o.command.empty() ? o.command : o.operands.emplace_back()) = a;
            continue;
        }
        if (a == "--") {
            options_end = true;
            continue;
        }
        // The value of an option: "--file=X", "-fX" or the next argument.
        std::string name = a, value;
        bool has_value = false;
        // Split at the first '=', so `--file=a=b` names the file "a=b". A short option is not
        // split there: `-f=X` falls to the next branch and names the file "=X".
        if (size_t eq = a.find('='); a.starts_with("--") && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            has_value = true;
        } else if (!a.starts_with("--") && a.size() > 2) {
            // Two bytes are the option and the rest its value, so short flags can't be run
            // together: `-Rh` is -R with the value "h", which flag refuses.
            name = a.substr(0, 2);
            value = a.substr(2);
            has_value = true;
        }
        // Advances the loop's own i when it takes the next argument, so that argument is not
        // parsed again. It is taken whatever it looks like: `-f -` names standard input, and `-f
        // --all` a file called "--all".
        auto take = [&]() -> std::string {
            if (has_value)
                return value;
            if (i + 1 == args.size())
                throw usage_error{"option " + name + " needs a value"};
            return args[++i];
        };
        auto flag = [&](bool &which) {
            if (has_value)
                throw usage_error{"option " + name + " takes no value"};
            which = true;
        };
        if (name == "-f" || name == "--file") {
            o.file = take();
            o.file_given = true;
        } else if (name == "-o" || name == "--output") {
            o.output = take();
            o.output_given = true;
        } else if (name == "--format") {
            const std::string f = take();
            if (!parse_format(f, o.format))
                throw usage_error{"unknown format " + quoted(f) + " (lines, tsv, csv, json or jsonl)"};
            o.format_given = true;
        } else if (name == "--all") {
            flag(o.all);
        } else if (name == "--dry-run") {
            flag(o.dry_run);
        } else if (name == "--ours" || name == "--theirs") {
            // Only there so that flag can refuse a value, as in `--ours=x`; the choice itself goes
            // into side. The same side given twice is accepted, the two together are not.
            bool chosen = false;
            flag(chosen);
            const merge_side side = name == "--ours" ? merge_side::ours : merge_side::theirs;
            if (o.side != merge_side::none && o.side != side)
                throw usage_error{"--ours and --theirs exclude each other"};
            o.side = side;
        } else if (name == "--conflicts") {
            o.conflicts = take();
            o.conflicts_given = true;
        } else if (name == "-R" || name == "--reverse") {
            flag(o.reverse);
        } else if (name == "-h" || name == "--help") {
            flag(o.help);
        } else if (name == "--version") {
            flag(o.version);
        } else {
            throw usage_error{"unknown option " + quoted(a)};
        }
    }
    return o;
}

// The options a command may take beside -h and --version.
enum option_bit : unsigned {
    // One bit an option, so a row of the table in check can join them. The takes of set is 1 | 8 |
    // 16 = 25; --all has bit 2, and 25 & 2 is 0, so set refuses it. A new option needs a free
    // power of two.
    opt_file = 1,
    opt_all = 2,
    opt_format = 4,
    opt_output = 8,
    opt_dry_run = 16,
    opt_side = 32,      // --ours, --theirs
    opt_conflicts = 64, // --conflicts FILE
    opt_reverse = 128,  // -R, --reverse
};

// Which options a command takes, and how many operands.
void check(const options &o)
{
    // The row found by name decides everything below it: the operand count first, then the
    // options, then the rules between options. A new command needs a row here and a branch in
    // runner::command, which sends a name it does not test for to diff.
    static const struct {
        const char *name;
        size_t min_operands, max_operands;
        unsigned takes;
    } commands[] = {
        {"list", 0, 1, opt_file | opt_all | opt_format},
        {"find", 1, SIZE_MAX, opt_file | opt_format},
        {"show", 1, SIZE_MAX, opt_file | opt_format},
        {"get", 1, SIZE_MAX, opt_file | opt_format},
        {"set", 1, SIZE_MAX, opt_file | opt_output | opt_dry_run},
        {"apply", 1, SIZE_MAX, opt_file | opt_output | opt_dry_run | opt_reverse},
        {"diff", 0, 2, opt_format},
        {"merge", 3, 3, opt_format | opt_output | opt_side | opt_conflicts},
        {"git-setup", 0, 0, 0},
    };
    if (o.command.empty())
        throw usage_error{"no command"};
    // The options found on this command line, each with its bit and the name for the message.
    // --ours and --theirs share a bit but have a row each, so the message names the one that was
    // typed.
    const struct {
        bool given;
        unsigned bit;
        const char *name;
    } given[] = {
        {o.all, opt_all, "--all"},
        {o.format_given, opt_format, "--format"},
        {o.output_given, opt_output, "-o"},
        {o.dry_run, opt_dry_run, "--dry-run"},
        {o.side == merge_side::ours, opt_side, "--ours"},
        {o.side == merge_side::theirs, opt_side, "--theirs"},
        {o.conflicts_given, opt_conflicts, "--conflicts"},
        {o.reverse, opt_reverse, "--reverse"},
    };
    for (const auto &c : commands) {
        if (o.command != c.name)
            continue;
        const std::string cmd = c.name;
        if (o.operands.size() < c.min_operands)
            throw usage_error{cmd + ": too few arguments"};
        if (o.operands.size() > c.max_operands)
            throw usage_error{cmd + ": too many arguments"};
        // The wording is derived from the operand limit: 0 is git-setup, 2 is diff, and any other
        // limit says "three", for merge. A new command without opt_file has to fit one of these or
        // change the message.
        if (o.file_given && !(c.takes & opt_file))
            throw usage_error{c.max_operands == 0 ? cmd + " takes no -f"
                                                  : cmd + " takes its " + (c.max_operands == 2 ? "two" : "three") +
                                                        " files as arguments, not -f"};
        for (const auto &g : given)
            if (g.given && !(c.takes & g.bit))
                throw usage_error{cmd + " takes no " + g.name};
        if (o.file_given && o.file.empty())
            throw usage_error{"empty file name after -f"};
        if (o.output_given && o.output.empty())
            throw usage_error{"empty file name after -o"};
        // Of the commands with opt_output only set and apply get here with "-", since merge has
        // already been refused its -f. A dry run writes nothing and so needs no OUT.
        if (o.file == "-" && (c.takes & opt_output)) {
            // No directory to put creature.new in, and one standard input.
            if (!o.output_given && !o.dry_run)
                throw usage_error{cmd + " -f - needs -o OUT"};
            if (cmd == "apply" && std::find(o.operands.begin(), o.operands.end(), "-") != o.operands.end())
                throw usage_error{"standard input is the file (-f -), so no patch can be read from it"};
        }
        // The table's range of 0 to 2 lets a single file through, so it is refused here. This has
        // to come before the next test, which reads operands[1] as soon as there is any operand.
        if (cmd == "diff" && o.operands.size() == 1)
            throw usage_error{"diff takes two files, or none for creature.txt and the tuning"};
        if (cmd == "diff" && !o.operands.empty() && o.operands[0] == "-" && o.operands[1] == "-")
            throw usage_error{"diff reads standard input once: - for one of A and B"};
        return;
    }
    throw usage_error{"unknown command " + quoted(o.command)};
}

// The whole of a file, "-" for standard input, up to most bytes. "" or why not.
std::string read_whole(const std::string &path, const std::string &shown, std::string &bytes, size_t most,
                       const std::string &too_large)
{
    // Standard input is not handed to unique_fd, which would close it; opened then holds -1 and fd
    // is set apart from it.
    const bool in = path == "-";
    const unique_fd opened(in ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const int fd = in ? STDIN_FILENO : opened.get();
    if (fd < 0)
        return "Can't read " + shown + ": " + std::strerror(errno);
    // Opening a directory for reading succeeds, so it is caught here and gets the system's usual
    // message before any read. A failing fstat is passed over, and the read reports what is wrong.
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        return "Can't read " + shown + ": " + std::strerror(EISDIR);
    const int err = read_all(fd, bytes, most);
    // EFBIG stands for passing most, and gets the caller's sentence after the name: for a patch
    // "NAME: more than 256 MiB, too large for a patch". Any other error is told by strerror.
    if (err == EFBIG)
        return shown + ": " + too_large;
    return err == 0 ? "" : "Can't read " + shown + ": " + std::strerror(err);
}

// One command's run. The first four members are references filled by position in run, so their
// order matters, and what they refer to must outlive the runner. The command methods return the
// exit status and append to out and err as they go.
struct runner {
    const options &o;
    std::string &out;
    std::string &err;
    const output_spill &spill;
    save_record saved{}; // what this run's saves put in place
    // No file was named: the files read are the tuning's default.
    bool defaulted = false;

    // Writes one message line and hands the status back, so a caller can print and return in one
    // statement. merge also calls it with status_ok, for notes that are no failure.
    int fail(int status, const std::string &message)
    {
        err.append(NAME).append(message).append("\n");
        return status;
    }

    // A creature file, "-" for standard input.
    int load(std::unique_ptr<creature_file> &f, const std::string &path)
    {
        // The longer message is for a run that named no file and whose default was the tuning: the
        // user may not know which file was read. With `-f creature.new` defaulted is false and the
        // plain reason is enough.
        std::string why = load_why(f, path);
        if (!why.empty() && path == TUNING_FILE && defaulted)
            // The tuning is never passed over for creature.txt: a set would
            // then replace it with the original's values.
            why += "; " + std::string(TUNING_FILE) + " is the file read without -f: -f FILE names the file to read "
                   "(-f creature.txt the original)";
        return why.empty() ? status_ok : fail(status_input, why);
    }

    // Standard input is read whole first and loaded from memory, where a named file is left to
    // load_creature_file. The size in the message is FILE_MAX written out and has to change with
    // it.
    std::string load_why(std::unique_ptr<creature_file> &f, const std::string &path)
    {
        std::string why;
        if (path == "-") {
            std::string bytes;
            why = read_whole(path, STDIN_SHOWN, bytes, FILE_MAX, "file too large (more than 2147483647 bytes)");
            if (why.empty())
                why = load_creature_bytes(f, bytes, STDIN_SHOWN);
        } else {
            why = load_creature_file(f, path, shown_text(path));
        }
        return why;
    }

    // Resolves every operand, a pattern to each value it matches; reports
    // each one that names no value. many: a pattern named more than one.
    int resolve_all(creature_file &f, std::vector<target> &targets, bool &many)
    {
        // Goes on after an operand that names nothing, so one run reports every bad name; a single
        // one is enough to make the result status_unknown, and the callers then print no values.
        int status = status_ok;
        many = false;
        for (const std::string &name : o.operands) {
            const size_t before = targets.size();
            if (std::string why = resolve_each(f, name, targets); !why.empty())
                status = fail(status_unknown, why);
            // Counted for each operand alone: `get a b` adds one target twice and many stays
            // false, while a pattern that adds two or more sets it for the whole run.
            many |= targets.size() - before > 1;
        }
        return status;
    }

    int list()
    {
        std::unique_ptr<creature_file> f;
        if (int s = load(f, o.file))
            return s;
        // Without an operand the prefix is empty, and list_text gets that in place of a path.
        const std::string prefix = o.operands.empty() ? "" : o.operands[0];
        if (std::string why = list_text(*f, prefix, o.all, o.format, out, spill); !why.empty())
            return fail(status_unknown, why);
        return status_ok;
    }

    int show_or_get(bool show)
    {
        std::unique_ptr<creature_file> f;
        if (int s = load(f, o.file))
            return s;
        // Views into the operands, not copies; o outlives this call, so they stay valid. The names
        // are indexed before resolve_all looks them up.
        const std::vector<std::string_view> names(o.operands.begin(), o.operands.end());
        index_names(*f, names);
        std::vector<target> targets;
        bool many = false;
        if (int s = resolve_all(*f, targets, many))
            return s;
        // A record format treats show and get alike; only the lines format below tells them apart.
        if (o.format != list_format::lines) {
            targets_text(*f, targets, o.format, out);
            return status_ok;
        }
        // show puts an empty line between values but none before the first. get prints bare
        // values, one a line, unless some pattern matched several: then every line gets its name,
        // those of plain operands too, so the output has one shape.
        for (size_t k = 0; k < targets.size(); ++k) {
            if (show)
                out.append(k ? "\n" : "").append(show_text(*f, targets[k]));
            else if (many) // which value each line is, as a patch line
                out.append(target_name(*f, targets[k])).append(" = ").append(target_text(*f, targets[k])).append("\n");
            else
                out.append(target_text(*f, targets[k])).append("\n");
        }
        return status_ok;
    }

    int find()
    {
        std::unique_ptr<creature_file> f;
        if (int s = load(f, o.file))
            return s;
        std::string query;
        // The words are joined by single spaces into one query, so `find wizard health` and `find
        // "wizard health"` ask for the same thing.
        for (const std::string &word : o.operands)
            query.append(query.empty() ? "" : " ").append(word);
        if (std::string why = find_text(*f, query, o.format, out); !why.empty())
            return fail(status_unknown, why);
        return status_ok;
    }

    int change(bool patches)
    {
        std::deque<patch> read; // the report's messages name their files
        if (patches) {
            // All patches are read, and reversed if asked, before the creature file is loaded. The
            // first that can't be read ends the run with nothing changed, even if those before it
            // were good.
            for (const std::string &name : o.operands) {
                const std::string shown = name == "-" ? STDIN_SHOWN : shown_text(name);
                std::string bytes;
                const std::string too_large = "more than " + std::to_string(PATCH_MAX >> 20) + " MiB, too large for a patch";
                if (std::string why = read_whole(name, shown, bytes, PATCH_MAX, too_large); !why.empty())
                    return fail(status_input, why);
                if (std::string why = read_patch(bytes, shown, read.emplace_back()); !why.empty())
                    return fail(status_input, why);
                if (o.reverse)
                    if (std::string why = reverse_patch(read.back()); !why.empty())
                        return fail(status_input, why);
            }
            // Backwards, the last patch is undone first.
            if (o.reverse)
                std::reverse(read.begin(), read.end());
        } else {
            // The settings of the command line: a patch without a file name.
            patch &p = read.emplace_back();
            for (const std::string &arg : o.operands) {
                // Only the first '=' splits, so a later one belongs to the value. `set =5` and
                // `set " =5"` are refused, as the path is empty after trimming; an empty value is
                // not refused here.
                const size_t eq = arg.find('=');
                if (eq == std::string::npos || trim(std::string_view(arg).substr(0, eq)).empty()) {
                    fail(status_usage, "set takes PATH=VALUE, not " + quoted(arg));
                    err += usage_text();
                    return status_usage;
                }
                patch_entry &e = p.entries.emplace_back();
                e.path = trim(std::string_view(arg).substr(0, eq));
                e.value = trim(std::string_view(arg).substr(eq + 1));
                e.line = p.entries.size();
            }
        }
        // Pointers are taken only now, when read has its final size and order. std::reverse swaps
        // the contents of the elements, so pointers taken before it would follow the old places
        // and not the patches.
        std::vector<const patch *> patches_read;
        for (const patch &p : read)
            patches_read.push_back(&p);
        std::unique_ptr<creature_file> f;
        if (int s = load(f, o.file))
            return s;
        // The messages are printed whatever the status, so notes of a run that succeeds are shown
        // too. Any status but status_ok returns before the write below, and the output file is
        // left as it was.
        const edit_report report = apply_patches(*f, patches_read, o.dry_run);
        for (const std::string &m : report.messages)
            err.append(NAME).append(m).append("\n");
        if (report.status != status_ok)
            return report.status;
        // A dry run answers as diff does: status_differ when there are changes to print, status_ok
        // when the patches would leave the values as they are.
        if (o.dry_run) {
            const std::string changes = changes_text(*f, report.touched);
            out += changes;
            return changes.empty() ? status_ok : status_differ;
        }
        return write(*f);
    }

    // OUT, or creature.new in the directory of the input.
    std::string output_path(const std::string &input) const
    {
        return o.output_given ? o.output : output_beside(input, TUNING_FILE).shown;
    }

    int write_to(const creature_store &store, const std::string &path)
    {
        // "-" means standard output only when it was given with -o; a path worked out from the
        // input is always treated as a file.
        if (o.output_given && path == "-") {
            // The result on standard output, and no file touched.
            store_save_buffer(store, out);
            return status_ok;
        }
        const output_place place = output_at(path);
        const std::string shown = shown_text(place.shown);
        // An empty name, "." or ".." can only mean a directory, so it is refused before the save
        // gets a name it can't put a file under.
        if (place.name.empty() || place.name == "." || place.name == "..")
            return fail(status_output, "Can't write " + shown + ": " + std::strerror(EISDIR));
        // saved is passed to the save so that it knows what this run has put in place, including a
        // file merge has adopted.
        if (const save_result r = store_save_file(store, saved, place.dir, place.name); !r.done())
            return fail(status_output, save_message(r, shown));
        return status_ok;
    }

    int write(const creature_file &f) { return write_to(f.store, output_path(o.file)); }

    int diff()
    {
        // Without files: the original against the tuning.
        const std::string from = o.operands.empty() ? ORIGINAL_FILE : o.operands[0];
        const std::string to = o.operands.empty() ? default_input() : o.operands[1];
        // run sets defaulted whenever -f is missing, which for diff is always. It has to be set
        // again here, or a tuning named as an operand would get the message about the default
        // file.
        defaulted = o.operands.empty();
        std::unique_ptr<creature_file> a, b;
        if (int s = load(a, from))
            return s;
        if (int s = load(b, to))
            return s;
        // Built even when another format is printed, because both the exit status and
        // diff_leftovers depend on it.
        const std::string values = diff_text(*a, *b);
        out += o.format == list_format::lines ? values : diff_records(*a, *b, o.format);
        const std::string text = text_difference(*a, *b);
        // fail is used for its message alone here and in the loop below; the status is put
        // together at the end from all three comparisons. The patch on out is therefore complete
        // even when messages follow on err.
        if (!text.empty())
            fail(status_differ, text);
        // Exit 0 says the files hold the same numbers written the same way.
        const std::vector<std::string> left = diff_leftovers(*a, *b, values);
        for (const std::string &line : left)
            fail(status_differ, line);
        return values.empty() && text.empty() && left.empty() ? status_ok : status_differ;
    }

    // A file's store alone, for a merge that needs one tree only.
    int load_store(std::unique_ptr<creature_file> &f, const std::string &path)
    {
        // Fills in the store and count but builds no names, which is enough for BASE and THEIRS;
        // OURS needs its index and goes through load.
        f = std::make_unique<creature_file>();
        f->shown = path;
        if (std::string why = store_load_file(f->store, path, path).why; !why.empty()) {
            // fail ends the message with its own line end, so those the reason already has are
            // dropped to avoid empty lines on standard error.
            while (!why.empty() && why.back() == '\n')
                why.pop_back();
            return fail(status_input, why);
        }
        f->count = store_count(f->store);
        return status_ok;
    }

    // Text for a file, "-" for standard output; "" or why not written.
    std::string write_text(const std::string &path, const std::string &text)
    {
        if (path == "-") {
            out += text;
            return "";
        }
        return write_text_file(path, text, O_TRUNC);
    }

    int merge()
    {
        const std::string &base_path = o.operands[0], &ours_path = o.operands[1], &theirs_path = o.operands[2];
        const std::string out_path = output_path(ours_path);
        // OURS as it was before it was read: an OUT that is still that very
        // file is the merge's own input, replaced without a backup (a merge
        // driver writes its result over OURS, and no OURS~ may be left).
        struct stat ours_before {};
        // Taken before OURS is loaded, so that a change made to the file while the merge runs
        // shows up in the comparison before the write. If stat fails, nothing is adopted later.
        const bool ours_known = stat(ours_path.c_str(), &ours_before) == 0;
        std::unique_ptr<creature_file> base, ours, theirs;
        if (int s = load_store(base, base_path))
            return s;
        if (int s = load(ours, ours_path))
            return s;
        if (int s = load_store(theirs, theirs_path))
            return s;
        // BASE is compared with each side in turn. A failing same_template alone does not refuse
        // the merge: text_difference must also find something to report, and its text is the
        // reason given.
        for (const creature_file *other : {ours.get(), theirs.get()})
            if (!same_template(base->store, other->store))
                if (std::string where = text_difference(*base, *other); !where.empty())
                    return fail(status_input, "cannot merge: " + where);

        // merge_values is handed the index and root of OURS, so the whole of it has to be indexed
        // first. The merged result is in the store of OURS, the one written below.
        index_whole(*ours);
        const merge_report report = merge_values(base->store, ours->store, theirs->store, ours->index, ours->root, o.side);
        const bool decided = o.side != merge_side::none;
        const size_t count = report.conflicts.size();

        // The conflicts: on standard error for a reader, or in the format
        // asked for on standard output.
        if (o.format_given && o.format != list_format::lines) {
            // One row a conflict, in the column order of the header passed to table_text. With
            // `--format lines` the plain lines go to standard output too; only without --format do
            // they go to standard error.
            std::vector<std::vector<std::string>> rows;
            for (const merge_conflict &c : report.conflicts)
                rows.push_back({c.path, c.base, c.ours, c.theirs});
            out += table_text({"path", "base", "ours", "theirs"}, rows, o.format);
        } else {
            (o.format_given ? out : err) += conflict_lines(report);
        }
        const std::string patch = conflict_patch(report, o.side);
        // This comes before the result is written: if the conflicts file can't be written, the
        // merge ends here and OUT is untouched. The file is written even without a conflict, so a
        // run does not leave an older one's patch in it.
        if (o.conflicts_given) {
            if (std::string why = write_text(o.conflicts, patch); !why.empty())
                return fail(status_output, why);
        } else if (count) {
            // The heading starts with ';', a comment in a patch, so the heading and the lines
            // after it can be copied into a patch file as they are. The side named is the one the
            // result did not take: OURS' under --theirs, else THEIRS'.
            err.append("; the patch that takes ")
                .append(o.side == merge_side::theirs ? "OURS'" : "THEIRS'")
                .append(" side:\n")
                .append(patch);
        }
        // A note, not a failure, hence status_ok with the result ignored. At most five names are
        // listed: of seven, the message gives the count 7, the first five and ", ...".
        if (!report.inexact.empty()) {
            std::string list;
            for (size_t k = 0; k < report.inexact.size() && k < 5; ++k)
                list += (k ? ", " : "") + report.inexact[k];
            fail(status_ok, std::to_string(report.inexact.size()) +
                                (report.inexact.size() == 1 ? " number takes" : " numbers take") +
                                " THEIRS' values but keeps OURS' bits that no page shows: " + list +
                                (report.inexact.size() > 5 ? ", ..." : ""));
        }

        struct stat now {};
        // All of it must hold: the same file, size and modification time to the nanosecond. lstat
        // does not follow a link, so an OUT that is a symbolic link to OURS is no regular file
        // here and is not adopted.
        if (ours_known && lstat(out_path.c_str(), &now) == 0 && S_ISREG(now.st_mode) &&
            same_file(now, ours_before) && now.st_size == ours_before.st_size && now.st_mtim.tv_sec == ours_before.st_mtim.tv_sec &&
            now.st_mtim.tv_nsec == ours_before.st_mtim.tv_nsec) {
            const output_place place = output_at(out_path);
            save_adopt_file(saved, place.dir, place.name);
        }
        if (int s = write_to(ours->store, out_path))
            return s;
        // The count is printed after the write, as the last line on standard error. With a side
        // chosen, values changed on both sides count as settled and the exit status is 0;
        // otherwise OUT is written as well, but the status is status_differ.
        if (!count)
            return status_ok;
        const std::string values = std::to_string(count) + (count == 1 ? " value" : " values");
        if (decided)
            return fail(status_ok, values + " changed on both sides: " +
                                       (o.side == merge_side::ours ? "OURS' kept" : "THEIRS' taken"));
        return fail(status_differ, std::to_string(count) + (count == 1 ? " conflict" : " conflicts"));
    }

    int git_setup()
    {
        std::string why;
        // Qualified, because inside the runner the plain name would find this method and not the
        // function.
        const int s = tool::git_setup(out, why);
        return s == status_ok ? s : fail(s, why);
    }

    int command()
    {
        // check has accepted the command by now, so the last return is reached for "diff" alone.
        // set and apply share change, and show and get share show_or_get; the flag passed tells
        // them apart.
        const std::string &c = o.command;
        if (c == "list")
            return list();
        if (c == "find")
            return find();
        if (c == "show" || c == "get")
            return show_or_get(c == "show");
        if (c == "set" || c == "apply")
            return change(c == "apply");
        if (c == "merge")
            return merge();
        if (c == "git-setup")
            return git_setup();
        return diff();
    }
};

} // namespace

std::string usage_text()
{
    // One string literal joined from its lines. Nothing ties it to parse or to the table in check,
    // so a new option or command has to be added here by hand. It goes to standard output for
    // --help and to standard error after a usage mistake.
    return "Usage: creature-tool [-f FILE] COMMAND [ARGUMENT...]\n"
           "Reads and changes the values of a creature file by their names.\n"
           "\n"
           "Commands:\n"
           "  list [PREFIX] [--all]  the values shown by the pages, in page order\n"
           "  find WORD...        the values and pages the editor's search lists for WORDs\n"
           "  show PATH...        everything about values\n"
           "  get PATH...         the values, one a line\n"
           "  set PATH=VALUE... [-o OUT] [--dry-run]\n"
           "                      sets values and writes the file\n"
           "  apply PATCH... [-R] [-o OUT] [--dry-run]\n"
           "                      applies patches (\"-\": standard input) and writes the file\n"
           "  diff [A B] [--format FORMAT]\n"
           "                      the values that differ, as a patch from A to B\n"
           "                      (\"-\" for one of them: standard input; with no files,\n"
           "                      creature.txt against the tuning)\n"
           "  merge BASE OURS THEIRS [-o OUT] [--ours|--theirs] [--conflicts FILE]\n"
           "        [--format FORMAT]\n"
           "                      merges the changes of OURS and THEIRS to BASE value by\n"
           "                      value into OUT (default: creature.new beside OURS)\n"
           "  git-setup           makes git merge and diff creature.txt by value\n"
           "  completion SHELL    the completion script for bash, zsh or fish\n"
           "\n"
           "Options:\n"
           "  -f, --file FILE     the creature file (default: the tuning, creature.new\n"
           "                      when it exists, else creature.txt; \"-\": standard\n"
           "                      input, then set and apply need -o)\n"
           "  -o, --output OUT    where set, apply and merge write (default: creature.new\n"
           "                      in the directory of FILE or OURS; \"-\": standard output)\n"
           "      --all           list also the numbers no page shows, as #N\n"
           "      --format FORMAT of list, find, show, get, diff and merge: lines (path = value),\n"
           "                      tsv, csv, json or jsonl (one JSON object a line)\n"
           "  -R, --reverse       apply `path: old -> new` lines backwards\n"
           "      --dry-run       write nothing, print the changes\n"
           "      --ours, --theirs  merge: a value both sides changed takes that side's,\n"
           "                      not counted as a conflict\n"
           "      --conflicts FILE  merge: the patch to THEIRS' side of the conflicts\n"
           "                      goes to FILE, not to standard error\n"
           "  -h, --help          this text\n"
           "      --version       the version\n"
           "\n"
           "A PATH is a value's path (creature-variables/basic-stats-for-wizard/health),\n"
           "its display form (\"Creature variables > Basic stats for Wizard > Health\"),\n"
           "a unique tail of whole segments of either (basic-stats-for-wizard/health),\n"
           "or #N, the index of the number in the file from 0. A '*' matches within\n"
           "one segment: basic-stats-for-*/health names every creature's health.\n"
           "A patch holds lines `path = value` and `path: old -> new` (set only while\n"
           "the value is old), comments starting with ';' or '#' (but #N names a\n"
           "number), or is a CSV sheet with a path and a value column. Nothing is\n"
           "written unless all of it applies.\n"
           "\n"
           "Exit status: 0 done or no difference, 1 differences (diff, --dry-run)\n"
           "or conflicts (merge, their count on the last line),\n"
           "2 usage, 3 unknown path or nothing found, 4 value refused, 5 condition failed,\n"
           "6 input file unreadable or refused, 7 output not written.\n";
}

int run(const std::vector<std::string> &args, std::string &out, std::string &err, const output_spill &spill)
{
    // The shell completion, before the options: its words are a command line.
    if (!args.empty() && (args[0] == "__complete" || args[0] == "completion")) {
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        return args[0] == "completion" ? completion_command(rest, out, err) : complete_command(rest, out, err);
    }
    options o;
    try {
        // A mistake found by parse comes before --help, as it throws before help is looked at.
        // What check would refuse does not: `creature-tool nonsense --help` prints the usage, and
        // help goes before --version when both are given.
        o = parse(args);
        if (o.help) {
            out += usage_text();
            return status_ok;
        }
        if (o.version) {
            out += "creature-tool " TOOL_VERSION "\n";
            return status_ok;
        }
        check(o);
        // Filled in after check, which therefore sees an empty file where no -f was given.
        // file_given stays false, and the runner's defaulted is taken from it below.
        if (!o.file_given)
            o.file = default_input();
    } catch (const usage_error &e) {
        err.append(NAME).append(e.message).append("\n").append(usage_text());
        return status_usage;
    }
    runner r{o, out, err, spill};
    r.defaulted = !o.file_given;
    return r.command();
}

} // namespace tool
