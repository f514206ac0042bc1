// Program entry: the command line, then load, build the pages, take the
// terminal, run the loop.
#include <cerrno>
#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor.h"
#include "keymap.h"
#include "keyboard.h"
#include "screen.h"
#include "startup_phases.h"
#include "fatal.h"

namespace {

constexpr const char *PROGRAM = "creature-editor";

constexpr const char *USAGE = "Usage: creature-editor [--compare OTHER] [FILE]\n"
                              "       creature-editor --merge BASE OURS THEIRS [-o OUT]\n"
                              "       creature-editor --help | --version\n";

constexpr const char *FILES = "Files:\n"
                              "  creature.txt   the original: the file edited when no FILE is given,\n"
                              "                 read once at start\n"
                              "  creature.new   the tuning: written on every save, in the directory of\n"
                              "                 FILE; without FILE, when it holds other values than\n"
                              "                 creature.txt, a question at start offers to go on from it\n"
                              "  creature.new~  the creature.new a save replaced when this run had not\n"
                              "                 written it (another session's or another program's)\n"
                              "  creature.new.unsaved  the edits not saved yet, one line each as\n"
                              "                 creature-tool apply reads them; removed by a save, offered\n"
                              "                 at the next start (in $XDG_STATE_HOME/creature-editor/\n"
                              "                 where the directory cannot be written)\n";

std::string help_text()
{
    std::string text = USAGE;
    text += "\nEdits the numbers of a creature file on menu pages: creature.txt in the\n"
            "current directory, or FILE. Saves go to creature.new in the directory of\n"
            "FILE; FILE itself is never written, unless it is that creature.new.\n"
            "\nOptions:\n"
            "  -h, --help       print this text\n"
            "  --version        print the version\n"
            "  --compare OTHER  hold the creature file OTHER beside FILE, read-only\n"
            "  --merge BASE OURS THEIRS\n"
            "                   merge by value, each conflict decided on the pages\n"
            "  -o, --output OUT\n"
            "                   where the saves of a merge go (default: OURS)\n"
            "  --               end of the options: FILE may then start with '-'\n"
            "\nKeys:\n";
    text += keymap_help();
    text += std::string("\n") + FILES +
            "\nNO_COLOR set and not empty: no colours, as on a terminal without them.\n"
            "\nExit status: 0 after the quit key, 1 when FILE or OTHER cannot be read,\n"
            "OTHER differs from FILE outside its numbers, or on a fatal error, 2 for\n"
            "a wrong command line. With --merge: 0 after the quit key once every\n"
            "conflict is decided and saved, else 1 (THEIRS or BASE of another text\n"
            "than OURS included).\n";
    return text;
}

// --help and --version go to standard output, which may be a pipe or a
// full disk: a failed write is an error, not a silent success.
[[noreturn]] void print_and_exit(const std::string &text)
{
    if (fputs(text.c_str(), stdout) == EOF || fflush(stdout) != 0) {
        fprintf(stderr, "%s: write error: %s\n", PROGRAM, strerror(errno));
        exit(1);
    }
    exit(0);
}

[[noreturn]] void usage_error(const std::string &why)
{
    // One line naming the fault, not the usage: the fault stays in sight.
    fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", PROGRAM, why.c_str(), PROGRAM);
    exit(2);
}

// Reads the command line before anything else runs, so that --help and
// --version answer without a terminal and a wrong option touches nothing.
void parse_command_line(editor &ed, int argc, char **argv)
{
    const char *file = nullptr;
    const char *other = nullptr;
    const char *merge[3] = {};
    const char *out = nullptr;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "--help" || arg == "-h")) {
            print_and_exit(help_text());
        } else if (options && arg == "--version") {
            print_and_exit(std::string(PROGRAM) + " " + CREATURE_EDITOR_VERSION + "\n");
        } else if (options && (arg == "--compare" || arg.starts_with("--compare="))) {
            const char *name = arg == "--compare" ? (i + 1 < argc ? argv[++i] : nullptr) : argv[i] + 10;
            if (!name)
                usage_error("--compare needs a file (OTHER)");
            if (!*name)
                usage_error("empty file name after --compare");
            if (other)
                usage_error("one --compare at most");
            other = name;
        } else if (options && arg == "--merge") {
            if (merge[0])
                usage_error("one --merge at most");
            if (i + 3 >= argc)
                usage_error("--merge needs three files (BASE OURS THEIRS)");
            for (const char *&m : merge)
                if (!*(m = argv[++i]))
                    usage_error("empty file name after --merge");
        } else if (options && (arg == "-o" || arg == "--output")) {
            if (i + 1 >= argc || !*argv[i + 1])
                usage_error(arg + " needs a file (OUT)");
            if (out)
                usage_error("one " + arg + " at most");
            out = argv[++i];
        } else if (options && arg == "-") {
            // The editor saves beside the file it reads, so it needs a file.
            usage_error("standard input cannot be edited; name a file (./- for one called -)");
        } else if (options && arg[0] == '-') {
            usage_error("unknown option " + menu_quoted(arg, 80));
        } else if (arg.empty()) {
            usage_error("empty file name");
        } else if (file) {
            usage_error("one FILE at most (" + menu_quoted(arg, 80) + " is a second one)");
        } else {
            file = argv[i];
        }
    }
    if (merge[0]) {
        if (file || other)
            usage_error(std::string("--merge takes no ") + (file ? "FILE" : "--compare"));
        set_merge_files(ed, merge[0], merge[1], merge[2], out ? out : "");
        return;
    }
    if (out)
        usage_error("-o OUT goes with --merge");
    if (file)
        set_editor_file(ed, file);
    if (other)
        set_compare_file(ed, other);
}

} // namespace

int main(int argc, char **argv)
{
    startup_mark(startup_phase::main);
    // A key's search and frame take and give back a few hundred KiB; the
    // heap keeps them rather than shrinking and growing (and faulting its
    // pages in afresh) on every key.
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
    editor ed;
    parse_command_line(ed, argc, argv);
    editor_load(ed);
    startup_mark(startup_phase::load);
    start_editing(ed);
    startup_mark(startup_phase::root);
    input_init();
    // Checked only now: a run without any terminal is refused by input_init
    // with its own message.
    if (!screen_output_is_terminal())
        die("creature-editor: standard output is not a terminal");
    screen_init();
    startup_mark(startup_phase::terminal);
    show_start_notices(ed);
    while (!ed.finished) {
        editor_draw(ed);
        startup_mark(startup_phase::frame);
        editor_read_key(ed);
    }
    screen_done();
    input_done();
    return ed.merge.on ? merge_exit_status(ed) : 0;
}
