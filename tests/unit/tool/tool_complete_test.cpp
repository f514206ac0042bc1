// creature-tool's completion: what each place on a command line offers, from
// which file, and what the shells get back (the words bash splits, what
// each shell is told to keep).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "creature_store.h"
#include "tool/complete.h"
#include "tool/complete_command.h"
#include "tool/completion_scripts.h"
#include "tool/command_table.h"
#include "tool/run.h"
#include "tool_fixture.h"

namespace fs = std::filesystem;

namespace {

using tool_test::ATTACK;
using tool_test::LAVA;
using tool_test::WIZARD;
// BASE below: a yes/no holding 2, a choice whose labels repeat "None" and
// one of None/Melee/Ranged.
const std::string SLAB = "creature-variables/daily-life-for-wizard/sleep-experience-slab";

using tool_test::creature_file;

// Raw text of the file's entries by index; entries not named here read 0, as heal-threshold does
// in later tests. Index 5 is the Wizard's health, 19 its yes/no for lava, 20 the slab choice,
// where 13 reads Water, and 50 the attack choice, where 2 reads Ranged. Expected results below
// follow from these numbers, so changing one changes which label leads a list.
const std::map<long, std::string> BASE = {{5, "500"}, {19, "2"}, {20, "13"}, {50, "2"}};

// Keeps the order of the candidates, so comparisons built on it check the order as well as the set
// of words.
std::vector<std::string> words_of(const tool::completion &c)
{
    std::vector<std::string> out;
    for (const tool::candidate &w : c.words)
        out.push_back(w.word);
    return out;
}

// The odd fallback text keeps a word that was not offered apart from one offered with an empty
// description; tests that expect "" rely on that difference.
std::string description_of(const tool::completion &c, const std::string &word)
{
    for (const tool::candidate &w : c.words)
        if (w.word == word)
            return w.description;
    return "(not offered)";
}

// Each test in a fresh directory of its own holding creature.txt.
class Complete : public tool_test::ToolDir {
protected:
    // The base goes first because the file is written by a relative name, which has to land in the
    // directory the base prepares.
    void SetUp() override
    {
        ToolDir::SetUp();
        write("creature.txt", creature_file(BASE));
    }

    // Takes the finished words after the program's name and the word under the cursor, which may
    // be empty. Descriptions are not asked for, so only words and their order count.
    static std::vector<std::string> offered(const std::vector<std::string> &before, const std::string &current)
    {
        return words_of(tool::complete(before, current, false));
    }
};

using words = std::vector<std::string>;

TEST_F(Complete, CommandsOptionsAndTheirValues)
{
    // Each case compares the whole list in order. An option already given is not offered again,
    // even when it stood before the command: "-f creature.txt list" leaves --all and --format.
    // With "--format=j" the candidates repeat the "--format=" part, since a candidate stands for
    // the whole word being typed.
    const struct {
        words before;
        std::string current;
        words want;
    } cases[] = {
        {{}, "", {"list", "find", "show", "get", "set", "apply", "sheet", "diff", "merge", "adopt", "git-setup", "completion"}},
        {{}, "s", {"show", "set", "sheet"}},
        {{"-f", "x.txt"}, "g", {"get", "git-setup"}},
        {{"-f", "x.txt"}, "", {"list", "find", "show", "get", "set", "apply", "sheet", "diff", "merge", "adopt", "git-setup"}}, // completion comes first or not at all
        {{"--", "x"}, "", {}}, // "x" is the command, and no command
        {{}, "-", {"--file", "--help", "--version"}},
        {{}, "--v", {"--version"}},
        {{"list"}, "--", {"--file", "--all", "--format"}},
        {{"list", "--all"}, "--", {"--file", "--format"}}, // a flag given once
        {{"-f", "creature.txt", "list"}, "--", {"--all", "--format"}},
        {{"set"}, "--", {"--file", "--output", "--dry-run"}},
        {{"diff"}, "-", {"--format"}},
        {{"bogus"}, "", {}},
        {{"list", "--format"}, "", {"lines", "tsv", "csv", "json", "jsonl"}},
        {{"list", "--format"}, "c", {"csv"}},
        {{"list"}, "--format=j", {"--format=json", "--format=jsonl"}},
        {{"completion"}, "", {"bash", "zsh", "fish"}},
        {{"completion", "bash"}, "", {}},
        {{"list", "creature-variables/"}, "", {}}, // one prefix at most
    };
    for (const auto &c : cases)
        EXPECT_EQ(offered(c.before, c.current), c.want)
            << testing::PrintToString(c.before) << " '" << c.current << "'";
}

TEST_F(Complete, FileArgumentsAreLeftToTheShell)
{
    // "from" is where the file name starts inside the current word: "--file=cr" has seven
    // characters before "cr", "-fcr" has two, and a name that is a word of its own starts at 0.
    // The shell completes from there on.
    const struct {
        words before;
        std::string current;
        size_t from;
    } cases[] = {
        {{"-f"}, "", 0},          {{"--file"}, "cr", 0},      {{}, "--file=cr", 7},
        {{}, "-fcr", 2},          {{"set", "-o"}, "", 0},     {{"apply"}, "balance", 0},
        {{"apply", "a.txt"}, "", 0}, {{"diff"}, "", 0},       {{"diff", "a"}, "b", 0},
        {{"apply", "--"}, "-x", 0}, // after "--" a word of '-' is a file
    };
    for (const auto &c : cases) {
        const tool::completion r = tool::complete(c.before, c.current, false);
        EXPECT_TRUE(r.files) << testing::PrintToString(c.before) << " '" << c.current << "'";
        EXPECT_EQ(r.file_from, c.from) << c.current;
        EXPECT_TRUE(r.words.empty());
    }
    // The third place of diff is neither a file nor anything else to complete, so the shell must
    // not be told to list files there.
    EXPECT_FALSE(tool::complete({"diff", "a", "b"}, "", false).files); // two files at most
}

TEST_F(Complete, PathsGoOnOneSegmentAtATime)
{
    const words roots = offered({"get"}, "");
    // Must be an ASSERT: the next line calls front(), which is undefined on an empty vector.
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.front(), "creature-variables/");
    for (const std::string &r : roots) {
        // Ending in a slash and holding exactly one means that each candidate is a single first
        // segment, never a deeper path.
        EXPECT_TRUE(r.ends_with('/')) << r;
        EXPECT_EQ(std::count(r.begin(), r.end(), '/'), 1) << r;
    }
    // Many values share a first segment, so candidates have to be merged; a set as large as the
    // list proves that no word came twice.
    EXPECT_EQ(std::set<std::string>(roots.begin(), roots.end()).size(), roots.size()) << "each page once";

    EXPECT_EQ(offered({"get"}, "creature-var"), words{"creature-variables/"});
    // The last segment is cut short, yet the candidate is the full path with its closing slash,
    // ready for the next Tab to list the page's values.
    EXPECT_EQ(offered({"show"}, "creature-variables/basic-stats-for-wiz"), words{WIZARD});
    EXPECT_EQ(offered({"get"}, WIZARD + "hea"),
              (words{WIZARD + "health", WIZARD + "hearing", WIZARD + "heal-requirment", WIZARD + "heal-threshold"}))
        << "in page order";
    // A full path is a value, offered as itself, not as a page.
    EXPECT_EQ(offered({"get"}, WIZARD + "health"), words{WIZARD + "health"});
    EXPECT_EQ(offered({"list"}, "creature-variables/basic-stats-for-wizard"), words{WIZARD});
    EXPECT_EQ(offered({"get"}, "no-such-page/"), words{});
    // set waits for the value: a value's path ends in "=".
    EXPECT_EQ(offered({"set"}, WIZARD + "healt"), words{WIZARD + "health="});
    // A finished assignment does not end the command: set takes more of them, and the next word
    // starts again from the first segment.
    EXPECT_EQ(offered({"set", WIZARD + "health=5"}, "creature-var"), words{"creature-variables/"});
}

TEST_F(Complete, ATailOfWholeSegmentsWhenNoPathStartsSo)
{
    // The candidates keep the form that was typed, without the leading "creature-variables/", so
    // each still begins with the word it replaces.
    EXPECT_EQ(offered({"get"}, "basic-stats-for-wi"),
              (words{"basic-stats-for-wizard/", "basic-stats-for-witch/"}));
    EXPECT_EQ(offered({"get"}, "basic-stats-for-wizard/heal"),
              (words{"basic-stats-for-wizard/health", "basic-stats-for-wizard/heal-requirment",
                     "basic-stats-for-wizard/heal-threshold"}));
    // A tail that names a value of every creature would be refused: not offered.
    EXPECT_EQ(offered({"get"}, "hurt-by-la"), words{});
    // Naming the creature's page makes the same tail point at one value, so it is offered, with
    // "=" because the command is set.
    EXPECT_EQ(offered({"set"}, "basic-stats-for-wizard/hurt-by-la"), words{"basic-stats-for-wizard/hurt-by-lava="});
}

TEST_F(Complete, ValuesAfterTheEqualsSign)
{
    // The slab shows the order best. It holds 13, so Water leads; then come index 0, Gold at 1,
    // Rock at 2, indexes 3 to 10 as numbers, Path at 11 and Lava at 12. Water is not repeated at
    // its own place. What follows "=" filters this list: "=n" on the yes/no leaves only "no".
    const struct {
        std::string current;
        words want;
    } cases[] = {
        // The current value first, then the other labels in their order.
        {LAVA + "=", {LAVA + "=yes", LAVA + "=no"}},
        {LAVA + "=n", {LAVA + "=no"}},
        {"basic-stats-for-wizard/hurt-by-lava=", {"basic-stats-for-wizard/hurt-by-lava=yes",
                                                  "basic-stats-for-wizard/hurt-by-lava=no"}},
        {ATTACK + "=", {ATTACK + "=Ranged", ATTACK + "=None", ATTACK + "=Melee"}},
        {ATTACK + "=m", {ATTACK + "=Melee"}}, // set reads labels with case ignored
        // "None" is no name in a list that repeats it: its indexes stand for it.
        {SLAB + "=", {SLAB + "=Water", SLAB + "=0", SLAB + "=Gold", SLAB + "=Rock", SLAB + "=3", SLAB + "=4",
                      SLAB + "=5", SLAB + "=6", SLAB + "=7", SLAB + "=8", SLAB + "=9", SLAB + "=10",
                      SLAB + "=Path", SLAB + "=Lava"}},
        {WIZARD + "health=", {WIZARD + "health=500"}}, // a number: its value alone
        {WIZARD + "health=5", {WIZARD + "health=500"}},
        {WIZARD + "health=6", {}},
        {"health=", {}}, // names 80 values
        {"no-such/path=", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(offered({"set"}, c.current), c.want) << c.current;
    EXPECT_EQ(offered({"get"}, LAVA + "="), words{}) << "only set takes values";
}

TEST_F(Complete, DescriptionsAreValuesTitlesAndWhatACommandDoes)
{
    // The third argument asks for descriptions. For a value's path that is what the file holds
    // now, for a page its title.
    const tool::completion leaves = tool::complete({"get"}, WIZARD + "heal", true);
    EXPECT_EQ(description_of(leaves, WIZARD + "health"), "500");
    EXPECT_EQ(description_of(tool::complete({"get"}, "creature-var", true), "creature-variables/"),
              "Creature variables");
    EXPECT_EQ(description_of(tool::complete({"get"}, "basic-stats-for-wiz", true), "basic-stats-for-wizard/"),
              "Basic stats for Wizard");
    // The yes/no holds 2, which reads "yes".
    const tool::completion lava = tool::complete({"set"}, LAVA + "=", true);
    EXPECT_EQ(description_of(lava, LAVA + "=yes"), "the current value");
    EXPECT_EQ(description_of(lava, LAVA + "=no"), "");
    // An index offered in place of a repeated label says nothing by itself, so the label goes into
    // the description.
    EXPECT_EQ(description_of(tool::complete({"set"}, SLAB + "=", true), SLAB + "=3"), "None");
    EXPECT_EQ(description_of(tool::complete({"set"}, WIZARD + "health=", true), WIZARD + "health=500"),
              "the current value");
    EXPECT_EQ(description_of(tool::complete({}, "g", true), "get"), "the values, one a line");
    // The word is still offered here, only without its text; had it been missing, the helper would
    // return "(not offered)".
    EXPECT_EQ(description_of(tool::complete({"get"}, WIZARD + "heal", false), WIZARD + "health"), "");
}

TEST_F(Complete, TheFileIsTheOneTheCommandWouldRead)
{
    // A second file with another health, 777 against 500, so the number that comes back tells
    // which file was read.
    fs::create_directory("sub");
    write("sub/creature.txt", creature_file({{5, "777"}}));
    // Completes the full path of health after the given words and returns its description, which
    // is the value in whichever file those words select.
    auto health = [](const words &before) {
        return description_of(tool::complete(before, WIZARD + "health", true), WIZARD + "health");
    };
    EXPECT_EQ(health({"get"}), "500");
    EXPECT_EQ(health({"-f", "sub/creature.txt", "get"}), "777");
    EXPECT_EQ(health({"--file=sub/creature.txt", "get"}), "777");
    EXPECT_EQ(health({"-fsub/creature.txt", "get"}), "777");
    // The option counts after the command as well as before it, and with its value as a separate
    // word.
    EXPECT_EQ(health({"get", "--file", "sub/creature.txt"}), "777");
    // A short file: the values past its end read "--", as the pages show them.
    write("short.txt", creature_file({{5, "9"}}, 40));
    EXPECT_EQ(health({"-f", "short.txt", "get"}), "9");
    // The file is made with 40 entries and the attack choice sits at index 50, so the path is
    // still offered but has no value to show. Health at index 5 is inside and reads 9 above.
    EXPECT_EQ(description_of(tool::complete({"-f", "short.txt", "get"}, ATTACK, true), ATTACK), "--");
    // A value the file lacks has no current value to offer: its labels alone.
    EXPECT_EQ(offered({"-f", "short.txt", "set"}, ATTACK + "="),
              (words{ATTACK + "=None", ATTACK + "=Melee", ATTACK + "=Ranged"}));
    // Nothing to offer here: the value lies past the end of the file and has no labels to fall
    // back on.
    EXPECT_EQ(offered({"-f", "short.txt", "set"}, WIZARD + "pay="), words{});
    // Odd number forms read as the store reads them.
    write("odd.txt", creature_file({{5, "007"}, {19, "-0"}}));
    EXPECT_EQ(health({"-f", "odd.txt", "get"}), "7");
    // "-0" counts as 0, the index of "no", so that label is marked as current although the text in
    // the file differs.
    EXPECT_EQ(description_of(tool::complete({"-f", "odd.txt", "set"}, LAVA + "=", true), LAVA + "=no"),
              "the current value");
    // A file that cannot be read offers no path, and says nothing.
    for (const char *bad : {"missing.txt", "sub", "/dev/null"})
        EXPECT_EQ(offered({"-f", bad, "get"}, ""), words{}) << bad;
    // Takes away the default file, so the next two checks separate what depends on it, paths, from
    // what does not, command names.
    fs::remove("creature.txt");
    EXPECT_EQ(offered({"get"}, ""), words{});
    EXPECT_EQ(offered({}, "li"), words{"list"}) << "commands need no file";
}

// What --help lists, completion offers: a command or option added to the
// one and not the other fails here.
TEST_F(Complete, OffersWhatTheHelpLists)
{
    std::istringstream help(tool::usage_text());
    std::string line, section;
    std::set<std::string> commands, options;
    while (std::getline(help, line)) {
        // A line ending in ":" opens a section and a blank line closes it, so text after the blank
        // is not taken for a command or option. empty() is tested first because back() on an empty
        // string is undefined.
        if (line.empty() || line.back() == ':') {
            section = line;
            continue;
        }
        std::istringstream in(line);
        std::string first;
        in >> first;
        // Only lines indented by exactly two blanks name a command; deeper ones continue a
        // description. For a line of just two blanks, line[2] is the terminating zero, which is
        // valid to read.
        if (section == "Commands:" && line.starts_with("  ") && line[2] != ' ')
            commands.insert(first);
        // Looks at each word of the line, since a short and a long form may share it, and cuts the
        // long one at a comma: "--file," gives "--file". When the words run out, a failed >>
        // leaves w as it was, so it is set to "" by hand; without that the loop would never end on
        // the last word.
        if (section == "Options:")
            for (std::string w = first; !w.empty(); in >> w, w = in ? w : "")
                if (w.starts_with("--"))
                    options.insert(w.substr(0, w.find_first_of(" ,")));
    }
    const words offered_commands = offered({}, "");
    EXPECT_EQ(std::set<std::string>(offered_commands.begin(), offered_commands.end()), commands);
    // No single place offers every option, so the offers of several commands are joined; words{}
    // stands for the place before any command, where --help and --version appear. An option that
    // only a command outside this list offers needs that command added here.
    std::set<std::string> offered_options;
    for (const words &before : {words{}, words{"list"}, words{"get"}, words{"set"}, words{"apply"}, words{"merge"},
                               words{"git-setup"}})
        for (const std::string &o : offered(before, "--"))
            offered_options.insert(o);
    EXPECT_EQ(offered_options, options);
}

// -- the shells' side -------------------------------------------------------

const std::string BASH_BREAKS = " \t\n\"'><=;|&(:";

TEST(CompleteLine, SplitsAsBashReadsIt)
{
    // "kept" counts the leading characters of the last word, quotes and escapes already removed,
    // that bash leaves standing because a break character follows or ends them. "a/b=" keeps 4,
    // "x:y" keeps 2. A closing quote is a break too: a'b c'd becomes "ab cd" and keeps the 4
    // characters of "ab c". A trailing blank opens a new empty word, and '' is a word although it
    // is empty.
    const struct {
        std::string line;
        words want;
        size_t kept;
    } cases[] = {
        {"creature-tool", {"creature-tool"}, 0},
        {"creature-tool ", {"creature-tool", ""}, 0},
        {"creature-tool  get\tx", {"creature-tool", "get", "x"}, 0},
        {"t set a/b=", {"t", "set", "a/b="}, 4},
        {"t set a/b=Kinky\\ t", {"t", "set", "a/b=Kinky t"}, 4}, // an escaped blank is no break
        {"t set a/b\\=c", {"t", "set", "a/b=c"}, 0},
        {"t set 'a/b=Kinky t", {"t", "set", "a/b=Kinky t"}, 0}, // inside quotes nothing breaks
        {"t set \"a/b=x", {"t", "set", "a/b=x"}, 0},
        {"t set a'b c'd", {"t", "set", "ab cd"}, 4},            // after the closing quote
        {"t \"a\\\"b\\x\"", {"t", "a\"b\\x"}, 5},
        {"t x:y", {"t", "x:y"}, 2},
        {"t set a=b c", {"t", "set", "a=b", "c"}, 0}, // a break of an earlier word
        {"t ''", {"t", ""}, 0},
    };
    for (const auto &c : cases) {
        const tool::split_words s = tool::split_line(c.line, BASH_BREAKS);
        EXPECT_EQ(s.words, c.want) << c.line;
        EXPECT_EQ(s.kept, c.kept) << c.line;
    }
    // With only a blank in the set, "=" no longer breaks the word, so nothing is kept; with
    // BASH_BREAKS the same line would keep 2.
    EXPECT_EQ(tool::split_line("t a=b", " ").kept, 0u) << "the breaks are bash's";
}

// Runs the tool and hands back its standard output, checking on the way that it succeeded and
// wrote no error. The checks are EXPECTs, so a failing case still returns its output for
// comparison.
std::string answer(const words &args)
{
    std::string out, err;
    const int status = tool::run(args, out, err);
    EXPECT_EQ(status, 0) << testing::PrintToString(args);
    EXPECT_EQ(err, "") << "a Tab never prints a message";
    return out;
}

TEST_F(Complete, EachShellGetsTheWordsItInserts)
{
    // The first line of an answer names its kind: "words", "values" or "files" with the offset of
    // the name. Candidates follow, one a line, with a tab and a description for zsh and fish but
    // not for bash. Each shell gets just the part it inserts: for bash "=n" comes back as "no"
    // since "=" breaks the word, zsh gets the last path segment, fish the whole path. Bash with
    // the program's name alone gets nothing at all, and fish without a word is treated like fish
    // with an empty one.
    const struct {
        words args;
        std::string want;
    } cases[] = {
        {{"__complete", "bash", BASH_BREAKS, "creature-tool get creature-var"}, "words\ncreature-variables/\n"},
        {{"__complete", "bash", BASH_BREAKS, "./build/creature-tool set " + LAVA + "=n"}, "values\nno\n"},
        {{"__complete", "bash", BASH_BREAKS, "creature-tool --file=cr"}, "files 7\n"},
        {{"__complete", "bash", BASH_BREAKS, "creature-tool"}, ""},
        {{"__complete", "zsh", "get", WIZARD + "heal-t"}, "words\nheal-threshold\t0\n"},
        {{"__complete", "zsh", "set", LAVA + "=y"}, "values\nyes\tthe current value\n"},
        {{"__complete", "zsh", "list", "--format=t"}, "words\ntsv\ttab-separated, with the type, limits and place\n"},
        {{"__complete", "fish", "get", WIZARD + "heal-t"}, "words\n" + WIZARD + "heal-threshold\t0\n"},
        {{"__complete", "fish", "-f", ""}, "files 0\n"},
        {{"__complete", "fish"}, answer({"__complete", "fish", ""})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(answer(c.args), c.want) << testing::PrintToString(c.args);
    std::string out, err;
    // Status 2 for a shell that is not known, and for bash when the line is missing: bash passes
    // its break characters and then the line, where the other shells pass separate words.
    EXPECT_EQ(tool::run({"__complete", "tcsh", "x"}, out, err), 2);
    EXPECT_EQ(tool::run({"__complete", "bash", "x"}, out, err), 2);
}

TEST(CompletionScripts, EachShellGetsBothProgramsScripts)
{
    std::map<std::string, std::string> files;
    // Compares each built-in text with the source file of the same name and keeps the file's
    // contents for the checks below. Editing a script without rebuilding the tool fails here.
    for (const tool::embedded_text &t : tool::completion_scripts()) {
        // Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as
        // an empty string, which then differs from the built-in text.
        std::ifstream in(std::string(TEST_SOURCE_DIR) + "/completion/" + std::string(t.name), std::ios::binary);
        files[std::string(t.name)] = std::string(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(t.text, files[std::string(t.name)]) << t.name << " as built in";
    }
    const struct {
        const char *shell, *tool, *editor;
    } shells[] = {{"bash", "creature-tool.bash", "creature-editor.bash"},
                  {"zsh", "_creature-tool", "_creature-editor"},
                  {"fish", "creature-tool.fish", "creature-editor.fish"}};
    for (const auto &s : shells) {
        std::string out, err;
        EXPECT_EQ(tool::run({"completion", s.shell}, out, err), 0) << err;
        // One call prints both scripts, the tool's first and the editor's right after it with
        // nothing between, so the first must end in a way that lets the second follow.
        EXPECT_EQ(out, files[s.tool] + files[s.editor]) << s.shell;
        // Looking up a name that was not among the built-in texts creates an empty entry, and two
        // empty strings would compare equal above; this check rules that out for the tool's
        // script.
        EXPECT_FALSE(files[s.tool].empty());
    }
    // No shell, an unknown one and one too many are refused alike, with nothing on standard
    // output, so no part of a script is printed when the call fails.
    for (const words &bad : {words{"completion"}, words{"completion", "tcsh"}, words{"completion", "bash", "zsh"}}) {
        std::string out, err;
        EXPECT_EQ(tool::run(bad, out, err), 2) << testing::PrintToString(bad);
        EXPECT_EQ(out, "");
        EXPECT_TRUE(err.starts_with("creature-tool: completion takes one shell")) << err;
    }
}

} // namespace
