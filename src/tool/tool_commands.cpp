#include "tool/tool_commands.h"

#include "cfg_save.h"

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

#include "shown_text.h"
#include "tool/patch.h"
#include "tool/tool_edit.h"
#include "tool/tool_file.h"
#include "tool/tool_output.h"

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

struct options {
    std::string command;
    std::vector<std::string> operands;
    std::string file = "creature.txt";
    bool file_given = false;
    std::string output;
    bool output_given = false;
    bool all = false;
    bool dry_run = false;
    bool reverse = false;
    bool format_given = false;
    list_format format = list_format::lines;
    bool help = false;
    bool version = false;
};

struct usage_error {
    std::string message;
};

// What the user typed, quoted for a message.
std::string quoted(std::string_view s) { return menu_quoted(s, 80); }

options parse(const std::vector<std::string> &args)
{
    options o;
    bool options_end = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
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
        if (size_t eq = a.find('='); a.starts_with("--") && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            has_value = true;
        } else if (!a.starts_with("--") && a.size() > 2) {
            name = a.substr(0, 2);
            value = a.substr(2);
            has_value = true;
        }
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

// Which options a command takes, and how many operands.
void check(const options &o)
{
    static const struct {
        const char *name;
        size_t min_operands, max_operands;
        bool file, all, format, output, reverse;
    } commands[] = {
        {"list", 0, 1, true, true, true, false, false},
        {"find", 1, SIZE_MAX, true, false, true, false, false},
        {"show", 1, SIZE_MAX, true, false, true, false, false},
        {"get", 1, SIZE_MAX, true, false, true, false, false},
        {"set", 1, SIZE_MAX, true, false, false, true, false},
        {"apply", 1, SIZE_MAX, true, false, false, true, true},
        {"diff", 2, 2, false, false, true, false, false},
    };
    if (o.command.empty())
        throw usage_error{"no command"};
    for (const auto &c : commands) {
        if (o.command != c.name)
            continue;
        const std::string cmd = c.name;
        if (o.operands.size() < c.min_operands)
            throw usage_error{cmd + ": too few arguments"};
        if (o.operands.size() > c.max_operands)
            throw usage_error{cmd + ": too many arguments"};
        if (o.file_given && !c.file)
            throw usage_error{cmd + " takes its two files as arguments, not -f"};
        if (o.all && !c.all)
            throw usage_error{cmd + " takes no --all"};
        if (o.format_given && !c.format)
            throw usage_error{cmd + " takes no --format"};
        if (o.reverse && !c.reverse)
            throw usage_error{cmd + " takes no --reverse"};
        if ((o.output_given || o.dry_run) && !c.output)
            throw usage_error{cmd + " takes no " + (o.dry_run ? "--dry-run" : "-o")};
        if (o.file_given && o.file.empty())
            throw usage_error{"empty file name after -f"};
        if (o.output_given && o.output.empty())
            throw usage_error{"empty file name after -o"};
        if (o.file == "-" && c.output) {
            // No directory to put creature.new in, and one standard input.
            if (!o.output_given && !o.dry_run)
                throw usage_error{cmd + " -f - needs -o OUT"};
            if (cmd == "apply" && std::find(o.operands.begin(), o.operands.end(), "-") != o.operands.end())
                throw usage_error{"standard input is the file (-f -), so no patch can be read from it"};
        }
        if (cmd == "diff" && o.operands[0] == "-" && o.operands[1] == "-")
            throw usage_error{"diff reads standard input once: - for one of A and B"};
        return;
    }
    throw usage_error{"unknown command " + quoted(o.command)};
}

std::string trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return std::string(s);
}

// The whole of a file, "-" for standard input, up to most bytes. "" or why not.
std::string read_whole(const std::string &path, const std::string &shown, std::string &bytes, size_t most,
                       const std::string &too_large)
{
    const bool in = path == "-";
    const int fd = in ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "Can't read " + shown + ": " + std::strerror(errno);
    struct closer {
        int fd;
        bool own;
        ~closer()
        {
            if (own)
                close(fd);
        }
    } c{fd, !in};
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        return "Can't read " + shown + ": " + std::strerror(EISDIR);
    bytes.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return "Can't read " + shown + ": " + std::strerror(errno);
        }
        if (n == 0)
            return "";
        if (bytes.size() + static_cast<size_t>(n) > most)
            return shown + ": " + too_large;
        bytes.append(buf, static_cast<size_t>(n));
    }
}

struct runner {
    const options &o;
    std::string &out;
    std::string &err;

    int fail(int status, const std::string &message)
    {
        err.append(NAME).append(message).append("\n");
        return status;
    }

    // A creature file, "-" for standard input.
    int load(std::unique_ptr<creature_file> &f, const std::string &path)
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
        return why.empty() ? status_ok : fail(status_input, why);
    }

    // Resolves every operand, a pattern to each value it matches; reports
    // each one that names no value. many: a pattern named more than one.
    int resolve_all(creature_file &f, std::vector<target> &targets, bool &many)
    {
        int status = status_ok;
        many = false;
        for (const std::string &name : o.operands) {
            const size_t before = targets.size();
            if (std::string why = resolve_each(f, name, targets); !why.empty())
                status = fail(status_unknown, why);
            many |= targets.size() - before > 1;
        }
        return status;
    }

    int list()
    {
        std::unique_ptr<creature_file> f;
        if (int s = load(f, o.file))
            return s;
        const std::string prefix = o.operands.empty() ? "" : o.operands[0];
        if (std::string why = list_text(*f, prefix, o.all, o.format, out); !why.empty())
            return fail(status_unknown, why);
        return status_ok;
    }

    int show_or_get(bool show)
    {
        std::unique_ptr<creature_file> f;
        if (int s = load(f, o.file))
            return s;
        std::vector<target> targets;
        bool many = false;
        if (int s = resolve_all(*f, targets, many))
            return s;
        if (o.format != list_format::lines) {
            targets_text(*f, targets, o.format, out);
            return status_ok;
        }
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
                const size_t eq = arg.find('=');
                if (eq == std::string::npos || trimmed(std::string_view(arg).substr(0, eq)).empty()) {
                    fail(status_usage, "set takes PATH=VALUE, not " + quoted(arg));
                    err += usage_text();
                    return status_usage;
                }
                patch_entry &e = p.entries.emplace_back();
                e.path = trimmed(std::string_view(arg).substr(0, eq));
                e.value = trimmed(std::string_view(arg).substr(eq + 1));
                e.line = p.entries.size();
            }
        }
        std::vector<const patch *> patches_read;
        for (const patch &p : read)
            patches_read.push_back(&p);
        std::unique_ptr<creature_file> f;
        if (int s = load(f, o.file))
            return s;
        const edit_report report = apply_patches(*f, patches_read, o.dry_run);
        for (const std::string &m : report.messages)
            err.append(NAME).append(m).append("\n");
        if (report.status != status_ok)
            return report.status;
        if (o.dry_run) {
            const std::string changes = changes_text(*f, report.touched);
            out += changes;
            return changes.empty() ? status_ok : status_differ;
        }
        return write(*f);
    }

    int write(creature_file &f)
    {
        const output_place out =
            o.output_given ? output_at(o.output) : output_beside(o.file, "creature.new");
        const std::string shown = shown_text(out.shown);
        if (out.name.empty() || out.name == "." || out.name == "..")
            return fail(status_output, "Can't write " + shown + ": " + std::strerror(EISDIR));
        if (std::string why = store_save_file(f.store, f.saved, out.dir, out.name, shown); !why.empty())
            return fail(status_output, why);
        return status_ok;
    }

    int diff()
    {
        std::unique_ptr<creature_file> a, b;
        if (int s = load(a, o.operands[0]))
            return s;
        if (int s = load(b, o.operands[1]))
            return s;
        const std::string values = diff_text(*a, *b);
        out += o.format == list_format::lines ? values : diff_records(*a, *b, o.format);
        const std::string text = text_difference(*a, *b);
        if (!text.empty())
            fail(status_differ, text);
        // Exit 0 says the files hold the same numbers written the same way.
        const std::vector<std::string> left = diff_leftovers(*a, *b, values);
        for (const std::string &line : left)
            fail(status_differ, line);
        return values.empty() && text.empty() && left.empty() ? status_ok : status_differ;
    }

    int command()
    {
        const std::string &c = o.command;
        if (c == "list")
            return list();
        if (c == "find")
            return find();
        if (c == "show" || c == "get")
            return show_or_get(c == "show");
        if (c == "set" || c == "apply")
            return change(c == "apply");
        return diff();
    }
};

} // namespace

std::string usage_text()
{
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
           "  diff A B            the values that differ, as a patch from A to B\n"
           "                      (\"-\" for one of them: standard input)\n"
           "\n"
           "Options:\n"
           "  -f, --file FILE     the creature file (default: creature.txt; \"-\": standard\n"
           "                      input, then set and apply need -o)\n"
           "  -o, --output OUT    where set and apply write (default: creature.new\n"
           "                      in the directory of FILE)\n"
           "      --all           list also the numbers no page shows, as #N\n"
           "      --format FORMAT of list, find, show, get and diff: lines (path = value),\n"
           "                      tsv, csv, json or jsonl (one JSON object a line)\n"
           "  -R, --reverse       apply `path: old -> new` lines backwards\n"
           "      --dry-run       write nothing, print the changes\n"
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
           "Exit status: 0 done or no difference, 1 differences (diff, --dry-run),\n"
           "2 usage, 3 unknown path or nothing found, 4 value refused, 5 condition failed,\n"
           "6 input file unreadable or refused, 7 output not written.\n";
}

int run(const std::vector<std::string> &args, std::string &out, std::string &err)
{
    options o;
    try {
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
    } catch (const usage_error &e) {
        err.append(NAME).append(e.message).append("\n").append(usage_text());
        return status_usage;
    }
    runner r{o, out, err};
    return r.command();
}

} // namespace tool
