// creature-tool's commands, run in process on small files of our own: every
// exit status and message, what is written and where, and that nothing is
// written on a refusal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "save.h"
#include "creature_store.h"
#include "tool/command_table.h"
#include "tool/run.h"
#include "tool_fixture.h"
#include "tool/tool_file.h"

namespace fs = std::filesystem;

namespace {

using tool_test::BASE;
using tool_test::creature_file;
using tool_test::ran;
using ToolCommands = tool_test::ToolDir;


using tool_test::HEALTH;

// One run and what it must give. `what` names the case in a failure. `out` is compared whole,
// while `err` holds the message alone: the loop adds the program's name, the line end, the warning
// for a short file and the usage hint.
struct StatusCase {
    const char *what;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err; // "creature-tool: " before each line, the hint to --help after for status 2
};

// The cases share one directory and are not set up again between runs, so none may change
// creature.txt or leave a creature.new, which later runs without -f would read instead. A case
// that succeeds in setting something therefore writes to standard output or is a dry run; the loop
// checks this after each one.
TEST_F(ToolCommands, EveryExitStatusAndMessage)
{
    const std::string base = creature_file(BASE);
    write("creature.txt", base);
    write("copy.txt", base);
    std::map<long, std::string> other = BASE;
    // Number 5 is the Wizard's health, 500 in BASE, so this file differs from creature.txt in
    // exactly one value.
    other[5] = "600";
    write("other.txt", creature_file(other));
    // Holds #0 to #99. Each run that names this file starts with a warning, which the loop expects
    // from the file's name among the arguments.
    write("short.txt", creature_file(BASE, 100));
    write("refused.txt", creature_file({{7, "99999999999"}}));
    fs::create_directory("dir");
    write("conflict.txt", "; first line\n" + HEALTH + ": 400 -> 300\n");
    write("helth.txt", "; eleven lines before the entry\n" + std::string(10, '\n') +
                           "basic-stats-for-wizard/helth = 3\n");
    write("big.txt", "\n\n" + HEALTH + " = 99999999999\n");
    // The length is given because the text holds a NUL byte, at which the string would otherwise
    // end: 6 bytes for the first line and 7 for the second make 13.
    write("nul.txt", std::string("a = 1\nb\0 = 2\n", 13));
    // "--" stands for a number the file does not hold. The three lines ask for values to be absent
    // that already are, so applying them changes nothing and is no conflict, even for the line
    // whose old value is 1001.
    write("absent.txt", "#123: 1001 -> --\n#246 = --\n#369: -- -> --\n"); // short.txt holds none
    write("absent_conflict.txt", "#123: 5 -> 6\n");
    std::map<long, std::string> odd = BASE;
    odd[50] = "57"; // a choice of three labels holding no label's index
    // A choice holding no label's index shows its number, so the condition "58 -> Melee" fails as
    // a conflict, "is 57, not 58", and not as a value refused for being no label.
    write("odd.txt", creature_file(odd));
    write("unheld_old.txt", "basic-stats-for-wizard/usual-attack: 58 -> Melee\n");
    write("label_old.txt", "basic-stats-for-wizard/usual-attack: Magic -> Melee\n");
    // Opening a FIFO for writing waits until someone reads it, so the tool has to see what the
    // output is before it opens it; otherwise this case would hang instead of failing.
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    // What `set "#0=7"` has to print: the input with one number replaced. The case compares the
    // whole file on standard output.
    std::map<long, std::string> seven = BASE;
    seven[0] = "7";

    const std::string none_repeated = "'none' names several entries; give the index";
    // The cases stand in order of their status. Several look alike but differ in where they fail:
    // an unknown path in a patch carries the patch's name and line while one on the command line
    // has none, and an old value that is no label is a failed condition, status 5, while a new
    // value that is no label is refused with status 4.
    const StatusCase cases[] = {
        // 0: done, or no difference
        {"get", {"get", "basic-stats-for-wizard/health"}, 0, "500\n", ""},
        {"a_number_past_the_end_of_a_short_file", {"-f", "short.txt", "get", "#5143", "#99"}, 0, "--\n0\n", ""},
        {"get_by_every_form",
         {"get", HEALTH, "CREATURE VARIABLES > basic stats for wizard > Health", "#5", "#0",
          "basic-stats-for-wizard/usual-attack", "daily-life-for-wizard/sleep-experience-slab",
          "basic-stats-for-wizard/hurt-by-lava", "daily-life-for-wizard/primary-job"},
         0, "500\n500\n500\n1000\nRanged\nWater\nyes\nTrain\n", ""},
        {"diff_same", {"diff", "creature.txt", "copy.txt"}, 0, "", ""},
        // No creature.new: the tuning is creature.txt itself.
        {"diff_no_tuning", {"diff"}, 0, "", ""},
        {"output_to_standard_output", {"set", "#0=7", "-o", "-"}, 0, creature_file(seven), ""},
        {"dry_run_no_change", {"set", HEALTH + "=500", "--dry-run"}, 0, "", ""},
        {"help", {"--help"}, 0, tool::usage_text(), ""},
        // 1: differences
        {"diff", {"diff", "creature.txt", "other.txt"}, 1, HEALTH + ": 500 -> 600\n", ""},
        {"dry_run_changes",
         {"set", HEALTH + "=600", "#0=7", "daily-life-for-wizard/not-do-jobs/tunnel=yes", "--dry-run"},
         1, HEALTH + ": 500 -> 600\ncreature-variables/daily-life-for-wizard/not-do-jobs/tunnel: no -> yes\n#0: 1000 -> 7\n", ""},
        // 2: usage
        {"no_command", {}, 2, "", "no command"},
        {"unknown_command", {"frob"}, 2, "", "unknown command 'frob'"},
        {"unknown_option", {"list", "--bogus"}, 2, "", "unknown option '--bogus'"},
        {"unknown_format", {"list", "--format", "xml"}, 2, "", "unknown format 'xml' (lines, tsv, csv, json or jsonl)"},
        {"option_without_value", {"list", "-f"}, 2, "", "option -f needs a value"},
        {"flag_with_value", {"list", "--all=yes"}, 2, "", "option --all takes no value"},
        {"set_without_equals", {"set", "health"}, 2, "", "set takes PATH=VALUE, not 'health'"},
        {"set_without_path", {"set", " =5"}, 2, "", "set takes PATH=VALUE, not ' =5'"},
        {"get_nothing", {"get"}, 2, "", "get: too few arguments"},
        {"diff_one_file", {"diff", "creature.txt"}, 2, "", "diff takes two files, or none for creature.txt and the tuning"},
        {"list_two_prefixes", {"list", "a", "b"}, 2, "", "list: too many arguments"},
        {"diff_with_f", {"-f", "x", "diff", "a", "b"}, 2, "", "diff takes its two files as arguments, not -f"},
        {"get_all", {"get", "--all", "x"}, 2, "", "get takes no --all"},
        {"show_output", {"show", "x", "-o", "y"}, 2, "", "show takes no -o"},
        {"list_dry_run", {"list", "--dry-run"}, 2, "", "list takes no --dry-run"},
        // 3: a name that names no value
        {"unknown_path", {"get", "basic-stats-for-wizard/helth"}, 3, "",
         "unknown path 'basic-stats-for-wizard/helth' (did you mean 'basic-stats-for-wizard/health'?)"},
        {"unknown_path_in_a_patch", {"apply", "helth.txt"}, 3, "",
         "helth.txt:12: unknown path 'basic-stats-for-wizard/helth' (did you mean 'basic-stats-for-wizard/health'?)"},
        {"nothing_near", {"get", "zzzz"}, 3, "", "unknown path 'zzzz'"},
        {"ambiguous_tail", {"get", "basic-stats-for-wizard/flying", "hurt-by-lava"}, 3, "",
         "'hurt-by-lava' names 31 values: creature-variables/basic-stats-for-wizard/hurt-by-lava, "
         "creature-variables/basic-stats-for-barbarian/hurt-by-lava, "
         "creature-variables/basic-stats-for-archer/hurt-by-lava, "
         "creature-variables/basic-stats-for-monk/hurt-by-lava and 27 more; give more of the path"},
        {"job_field", {"get", "#1"}, 3, "",
         "#1 is a job field, shown only through its job: creature-variables/daily-life-for-wizard/primary-job"},
        {"anger_mask", {"set", "#4=1"}, 3, "",
         "#4 is a job field, shown only through its flags: "
         "creature-variables/annoyance-levels-for-wizard/behaviour-when-angry/kill-creatures, "
         "creature-variables/annoyance-levels-for-wizard/behaviour-when-angry/destroy-rooms, "
         "creature-variables/annoyance-levels-for-wizard/behaviour-when-angry/leave-dungeon, "
         "creature-variables/annoyance-levels-for-wizard/behaviour-when-angry/steal-gold, "
         "creature-variables/annoyance-levels-for-wizard/behaviour-when-angry/damage-walls, "
         "creature-variables/annoyance-levels-for-wizard/behaviour-when-angry/mad-psycho, "
         "creature-variables/annoyance-levels-for-wizard/behaviour-when-angry/persuade, "
         "creature-variables/annoyance-levels-for-wizard/behaviour-when-angry/join-enemy"},
        {"no_such_number", {"get", "#99999"}, 3, "", "no number #99999 (the file holds 5144)"},
        // A whole file's numbers are #0..#5143; a short file names those too.
        {"one_past_the_last_number", {"get", "#5144"}, 3, "", "no number #5144 (the file holds 5144)"},
        {"set_one_past_the_last_number", {"set", "#5144=1"}, 3, "", "no number #5144 (the file holds 5144)"},
        {"past_a_whole_file_from_a_short_one", {"-f", "short.txt", "get", "#5144"}, 3, "",
         "no number #5144 (the file holds 100)"},
        {"number_out_of_long", {"get", "#99999999999999999999999"}, 3, "",
         "unknown path '#99999999999999999999999'"},
        {"list_prefix", {"list", "nothing"}, 3, "", "no value under 'nothing'"},
        // 4: a value refused
        {"beyond_32_bits", {"apply", "big.txt"}, 4, "",
         "big.txt:3: " + HEALTH + ": 99999999999 is outside -2147483648..2147483647"},
        {"not_a_label", {"set", "basic-stats-for-wizard/usual-attack=Magic"}, 4, "",
         "creature-variables/basic-stats-for-wizard/usual-attack: not one of: None, Melee, Ranged"},
        {"repeated_label", {"set", "daily-life-for-wizard/sleep-experience-slab=none"}, 4, "",
         "creature-variables/daily-life-for-wizard/sleep-experience-slab: " + none_repeated},
        {"yes_no", {"set", "basic-stats-for-wizard/hurt-by-lava=maybe"}, 4, "",
         "creature-variables/basic-stats-for-wizard/hurt-by-lava: a yes/no takes yes, no, 1 or 0"},
        {"plus_sign", {"set", HEALTH + "=+5"}, 4, "", HEALTH + ": not a number: '+5'"},
        {"hexadecimal", {"set", HEALTH + "=0x10"}, 4, "", HEALTH + ": not a number: '0x10'"},
        {"sign_apart", {"set", HEALTH + "=- 5"}, 4, "", HEALTH + ": not a number: '- 5'"},
        {"absent_value", {"-f", "short.txt", "set", "basic-stats-for-monk/health=3"}, 4, "",
         "creature-variables/basic-stats-for-monk/health: not in the file"},
        {"absent_number", {"-f", "short.txt", "set", "#123=3"}, 4, "", "#123: not in the file"},
        {"absent_is_already_new", {"-f", "short.txt", "apply", "absent.txt", "--dry-run"}, 0, "", ""},
        {"dash_for_a_value_held", {"set", HEALTH + "=--"}, 4, "", HEALTH + ": is in the file, -- cannot be set"},
        // 5: a condition failed
        {"conflict", {"apply", "conflict.txt"}, 5, "", "conflict.txt:2: " + HEALTH + ": is 500, not 400"},
        {"conflict_on_an_absent_value", {"-f", "short.txt", "apply", "absent_conflict.txt"}, 5, "",
         "absent_conflict.txt:1: #123: is --, not 5"},
        // An old value the value rule could not hold is a failed condition.
        {"old_value_no_rule_holds", {"-f", "odd.txt", "apply", "unheld_old.txt"}, 5, "",
         "unheld_old.txt:1: creature-variables/basic-stats-for-wizard/usual-attack: is 57, not 58"},
        {"old_value_no_label", {"apply", "label_old.txt"}, 5, "",
         "label_old.txt:1: creature-variables/basic-stats-for-wizard/usual-attack: is Ranged, not Magic"},
        // 6: an input that cannot be read or is refused
        {"no_file", {"-f", "missing.txt", "list"}, 6, "", "Can't open missing.txt: No such file or directory"},
        {"directory", {"-f", "dir", "get", "#0"}, 6, "", "Can't read dir: not a regular file"},
        {"refused_file", {"-f", "refused.txt", "get", "#0"}, 6, "", "refused.txt:9: number out of range"},
        {"diff_second_file", {"diff", "creature.txt", "missing.txt"}, 6, "", "Can't open missing.txt: No such file or directory"},
        {"no_patch", {"apply", "nope.txt"}, 6, "", "Can't read nope.txt: No such file or directory"},
        {"patch_a_directory", {"apply", "dir"}, 6, "", "Can't read dir: Is a directory"},
        {"patch_with_nul", {"apply", "nul.txt"}, 6, "", "nul.txt:2: NUL byte"},
        // 7: output that cannot be written
        {"no_directory", {"set", HEALTH + "=1", "-o", "nodir/x.txt"}, 7, "",
         "Can't write nodir/x.txt: No such file or directory"},
        {"output_a_directory", {"set", HEALTH + "=1", "-o", "dir/"}, 7, "", "Can't write dir/: Is a directory"},
        {"output_a_directory_by_name", {"set", HEALTH + "=1", "-o", "dir"}, 7, "", "Can't write dir: Is a directory"},
        {"output_a_fifo", {"set", HEALTH + "=1", "-o", "fifo"}, 7, "", "Can't write fifo: not a regular file (a FIFO)"},
    };
    for (const StatusCase &c : cases) {
        SCOPED_TRACE(c.what);
        const ran r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        // Standard error is put together in the order the tool writes it: the warning from reading
        // the input, then the refusal, then the hint, which follows usage errors alone.
        std::string err;
        // A short file is read with a warning first.
        if (std::ranges::find(c.args, "short.txt") != c.args.end())
            err = "creature-tool: warning: short.txt holds 100 of the 5144 numbers; values past them are missing\n";
        if (!c.err.empty())
            err += "creature-tool: " + c.err + "\n";
        if (c.status == 2)
            err += tool::USAGE_HINT;
        EXPECT_EQ(r.err, err);
        // Nothing is written but by a command that succeeds.
        EXPECT_FALSE(fs::exists("creature.new"));
        // The input is compared after each run, the successful ones included: set writes to
        // another file unless the input is named as the output.
        EXPECT_EQ(read("creature.txt"), base);
        EXPECT_TRUE(fs::is_fifo("fifo"));
        // `-o -` means standard output; a tool that took it for a name would leave a file called
        // "-".
        EXPECT_FALSE(fs::exists("-"));
    }
}

// Without -f the tool works on the tuning: creature.new when it exists, so
// that runs add to it, else creature.txt; diff without files compares the two.
TEST_F(ToolCommands, WithoutAFileTheToolWorksOnTheTuning)
{
    const std::string base = creature_file(BASE);
    write("creature.txt", base);
    const std::string DIG = "creature-variables/daily-life-for-wizard/not-do-jobs/dig";
    EXPECT_EQ(tool::default_input(), "creature.txt");
    ASSERT_EQ(run({"set", HEALTH + "=600"}).status, 0);
    EXPECT_EQ(tool::default_input(), "creature.new");
    write("p.txt", "basic-stats-for-wizard/usual-attack = Melee\n");
    ASSERT_EQ(run({"apply", "p.txt"}).status, 0);
    ASSERT_EQ(run({"set", "#0=7"}).status, 0);
    // Three separate runs each changed one value, and all three changes are there: had a run
    // started from creature.txt, it would have dropped those before it.
    EXPECT_EQ(run({"get", HEALTH, "basic-stats-for-wizard/usual-attack", "#0"}).out, "600\nMelee\n7\n");
    EXPECT_EQ(run({"-f", "creature.txt", "get", HEALTH}).out, "500\n");
    EXPECT_EQ(read("creature.txt"), base);
    const ran d = run({"diff"});
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(d.out, HEALTH + ": 500 -> 600\ncreature-variables/basic-stats-for-wizard/usual-attack: Ranged -> Melee\n"
                     "#0: 1000 -> 7\n");
    // The file read is the one written: a dry run starts from the tuning.
    EXPECT_EQ(run({"set", HEALTH + "=600", "--dry-run"}).status, 0);

    // A tuning that cannot be read is refused, never passed over.
    write("creature.new", creature_file({{7, "99999999999"}}));
    // The hint follows only when creature.new was chosen by the tool itself; a user who typed no
    // file name would otherwise not know where the name in the message comes from. Named with -f
    // further down, the same file gives the bare message.
    const std::string hint = "; creature.new is the file read without -f: -f FILE names the file to read "
                             "(-f creature.txt the original)\n";
    // Reading, setting, listing and comparing are tried each, as each has to refuse the tuning and
    // not fall back to creature.txt, which would answer with values the user has since changed.
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"get", HEALTH}, {"set", HEALTH + "=1"}, {"list"}, {"diff"}}) {
        SCOPED_TRACE(args[0]);
        const ran r = run(args);
        EXPECT_EQ(r.status, 6);
        EXPECT_EQ(r.err, "creature-tool: creature.new:9: number out of range" + hint);
    }
    // A dangling link is a tuning too: read, and refused, as the link it is.
    fs::remove("creature.new");
    fs::create_symlink("gone.txt", "creature.new");
    // fs::exists follows a link and would call this one missing, so the choice of the input has to
    // look at the link itself.
    EXPECT_EQ(tool::default_input(), "creature.new");
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{{"get", HEALTH}, {"diff"}}) {
        SCOPED_TRACE(args[0] + " through a dangling link");
        const ran r = run(args);
        EXPECT_EQ(r.status, 6);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "creature-tool: Can't open creature.new: No such file or directory" + hint);
    }
    // Neither run may create the link's target.
    EXPECT_FALSE(fs::exists("gone.txt"));
    write("creature.new", creature_file({{7, "99999999999"}}));
    // Named, it is refused as any other file; -f creature.txt starts again.
    EXPECT_EQ(run({"-f", "creature.new", "get", HEALTH}).err, "creature-tool: creature.new:9: number out of range\n");
    ASSERT_EQ(run({"-f", "creature.txt", "set", DIG + "=no"}).status, 0);
    // The health is 500 again, not the 600 set at the start: with -f creature.txt the new tuning
    // was made from the original, and the refused file in its place did not stop it from being
    // written.
    EXPECT_EQ(run({"get", HEALTH, DIG}).out, "500\nno\n");
}

// Refusals are collected, not stopped at the first, up to twenty. The patch opens with a setting
// that could be carried out, so the missing out.txt shows that it is not written on its own.
TEST_F(ToolCommands, ARefusalAnywhereWritesNothingAndTheFirstTwentyAreNamed)
{
    write("creature.txt", creature_file(BASE));
    std::string patch = HEALTH + " = 1\n";
    for (int k = 0; k < 30; ++k)
        patch += "no-such-value-" + std::to_string(k) + " = 1\n";
    write("p.txt", patch);
    const ran r = run({"apply", "p.txt", "-o", "out.txt"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 21);
    EXPECT_NE(r.err.find("creature-tool: p.txt:21: unknown path 'no-such-value-19'\n"), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with("creature-tool: stopped after 20 refusals\n")) << r.err;
    EXPECT_FALSE(fs::exists("out.txt"));

    // Statuses mixed: the first refusal's.
    write("mixed.txt", HEALTH + " = x\nnope = 1\n" + HEALTH + ": 3 -> 4\n");
    // The three lines would give 4 for the value, 3 for the path and 5 for the condition. The
    // answer 4 is that of the first line, and it is neither the lowest nor the highest.
    EXPECT_EQ(run({"apply", "mixed.txt"}).status, 4);
    EXPECT_FALSE(fs::exists("creature.new"));
}

// A listing of a file, in each form apply reads, applied back to it: no
// byte changes, on files as users have them.
TEST_F(ToolCommands, AListingAppliedBackChangesNoByte)
{
    std::map<long, std::string> hostile = {
        {0, "-"},   {1, "12"},           // a job mask of two bits
        {2, "0"},   {3, "-1"},           // every flag set, and more
        {4, "256"},                      // a bit beyond the flags
        {5, "007"}, {6, "-0"},  {7, "2147483647"}, {8, "-2147483648"},
        {19, "2"},                       // a yes/no holding 2
        {20, "3"},                       // a repeated label: shown as its index
        {50, "99"},                      // a choice of no label
        {51, "-5"},
    };
    // The numbers stay the same while the text around them varies: CRLF line ends, fewer numbers
    // than a whole file, 40 more than it, and a last line cut short of its line end. Whatever is
    // not a changed number has to come out as it went in.
    const struct {
        const char *what;
        std::string text;
    } files[] = {
        {"hostile", creature_file(hostile)},
        {"hostile_crlf", creature_file(hostile, VALUES_MIN, "\r\n")},
        {"short", creature_file(hostile, 130)},
        {"longer", creature_file(hostile, VALUES_MIN + 40)},
        {"no_line_end_at_the_end", creature_file(hostile).substr(0, creature_file(hostile).size() - 1)},
    };
    for (const auto &file : files) {
        for (const char *format : {"lines", "csv"}) {
            for (bool all : {false, true}) {
                SCOPED_TRACE(std::string(file.what) + " " + format + (all ? " --all" : ""));
                write("creature.txt", file.text);
                // Without this the next listing would be made from the result of the round before,
                // since creature.new is preferred, and not from the text just written.
                fs::remove("creature.new");
                std::vector<std::string> args = {"list", "--format", format};
                if (all)
                    args.push_back("--all");
                const ran listed = run(args);
                ASSERT_EQ(listed.status, 0) << listed.err;
                write("listing", listed.out);
                const ran applied = run({"apply", "listing"});
                EXPECT_EQ(applied.status, 0);
                // Only the file of 130 numbers draws the warning. It is recognised by its text, so
                // the expected message depends on the same 130 as the case above.
                EXPECT_EQ(applied.err, file.text == creature_file(hostile, 130)
                                           ? "creature-tool: warning: creature.txt holds 130 of the 5144 numbers; "
                                             "values past them are missing\n"
                                           : "");
                // The comparison is made outside EXPECT_EQ's arguments, so a failure does not
                // print two whole files.
                EXPECT_TRUE(read("creature.new") == file.text);
                // By now creature.new exists and is what this run reads, so it also checks that
                // the file just written gives no changes against its own listing.
                EXPECT_EQ(run({"apply", "listing", "--dry-run"}).out, "");
            }
        }
    }
}

// A setting is compared with what the value shows, not with the number behind it. Written out
// plainly, yes would store 1 over the 2 in #19 and change the file. Labels are matched whatever
// their case: "water" and "train" are shown as Water and Train.
TEST_F(ToolCommands, SettingWhatAValueShowsChangesNothing)
{
    const std::string base = creature_file(BASE);
    write("creature.txt", base);
    // A yes/no holding 2 is yes; Water is 13; a number as written.
    const ran s = run({"set", "basic-stats-for-wizard/hurt-by-lava=yes", "#19=1",
                       "daily-life-for-wizard/sleep-experience-slab=water", "#20=13", HEALTH + "=500",
                       "daily-life-for-wizard/primary-job=train"});
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_TRUE(read("creature.new") == base);
}

// A flag holding 2 shows yes: a condition reads it as yes, as a setting does.
TEST_F(ToolCommands, ConditionsOnAFlagHoldingTwo)
{
    const std::string flag = "creature-variables/basic-stats-for-wizard/hurt-by-lava"; // #19, holding 2
    const struct {
        const char *line;
        int status;
        std::string err;
        const char *after; // #19 in creature.new; null when none is written
    } cases[] = {
        {"yes -> no", 0, "", "0"},
        {"1 -> 0", 0, "", "0"},
        {"yes -> yes", 0, "", nullptr},
        {"no -> yes", 0, "", nullptr}, // already new
        {"no -> no", 5, "p.txt:1: " + flag + ": is yes, not no", nullptr},
        {"0 -> 0", 5, "p.txt:1: " + flag + ": is yes, not 0", nullptr},
    };
    write("creature.txt", creature_file(BASE));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Each line has to meet the flag holding 2. A creature.new left by "yes -> no" would hold
        // 0 and turn the later conditions round.
        fs::remove("creature.new");
        write("p.txt", flag + ": " + c.line + "\n");
        const ran r = run({"apply", "p.txt"});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err.empty() ? "" : "creature-tool: " + c.err + "\n");
        if (c.after) {
            // The whole file is compared, so besides #19 no other number may have moved.
            std::map<long, std::string> want = BASE;
            want[19] = c.after;
            EXPECT_TRUE(read("creature.new") == creature_file(want));
        } else if (c.status != 0) {
            EXPECT_FALSE(fs::exists("creature.new"));
        }
    }
}

// The edit replaces single numbers in the text and does not write the file out anew: the odd
// spellings 007 and -0 and the CRLF line ends have to survive beside four changes. One of those
// changes, 500 to 61, makes a line shorter, which shifts the bytes behind it.
TEST_F(ToolCommands, OnlyTheChangedNumbersBytesDiffer)
{
    std::map<long, std::string> odd = BASE;
    odd[6] = "007";
    odd[7] = "-0";
    const std::string base = creature_file(odd, VALUES_MIN, "\r\n");
    write("creature.txt", base);
    ASSERT_EQ(run({"set", HEALTH + " = 61", "daily-life-for-wizard/primary-job=Dig", "daily-life-for-wizard/not-do-jobs/tunnel=yes",
                   "#0=-3"})
                  .status,
              0);
    std::map<long, std::string> want = odd;
    want[5] = "61";
    want[1] = "2"; // job 2 is bit 1
    // The mask held 6, bits 1 and 2. Setting one flag keeps the others: 6 with bit 0 is 7. The job
    // is different: the new one replaces the old, so 8 becomes 2, not 10.
    want[3] = "7"; // the tunnel flag is bit 0
    want[0] = "-3";
    EXPECT_TRUE(read("creature.new") == creature_file(want, VALUES_MIN, "\r\n"));
}

// Where the output goes follows from the input: its directory with the name creature.new, unless
// -o or --output names another file. The directory sub has its own pair, and a run on it must
// leave none in the working directory.
TEST_F(ToolCommands, WritesCreatureNewBesideTheInputAndTheInputOnlyWhenNamed)
{
    const std::string base = creature_file(BASE);
    fs::create_directory("sub");
    write("sub/creature.txt", base);
    ASSERT_EQ(run({"-f", "sub/creature.txt", "set", HEALTH + "=600"}).status, 0);
    EXPECT_TRUE(fs::exists("sub/creature.new"));
    EXPECT_FALSE(fs::exists("creature.new"));
    EXPECT_EQ(read("sub/creature.txt"), base);
    // -f is accepted behind the command as well as before it.
    const ran r = run({"get", "-f", "sub/creature.new", HEALTH});
    EXPECT_EQ(r.out, "600\n");

    // Without -f: creature.txt here, creature.new here.
    write("creature.txt", base);
    write("p.txt", HEALTH + " = 700\n");
    ASSERT_EQ(run({"apply", "p.txt"}).status, 0);
    EXPECT_EQ(run({"-f", "creature.new", "get", HEALTH}).out, "700\n");
    EXPECT_EQ(read("creature.txt"), base);

    // Named, the input itself; --output=, -oX and --file= forms.
    ASSERT_EQ(run({"--file=creature.txt", "apply", "p.txt", "--output=creature.txt"}).status, 0);
    EXPECT_EQ(run({"get", HEALTH}).out, "700\n");
    // A short option's value may follow without a space: -oother.txt writes other.txt.
    ASSERT_EQ(run({"set", HEALTH + "=800", "-oother.txt"}).status, 0);
    EXPECT_EQ(run({"-f", "other.txt", "get", HEALTH}).out, "800\n");

    // --dry-run writes nothing.
    fs::remove("creature.new");
    // With creature.new gone the run reads creature.txt. Status 1 says that there would be a
    // change, and the next line that none was written.
    EXPECT_EQ(run({"set", HEALTH + "=1", "--dry-run"}).status, 1);
    EXPECT_FALSE(fs::exists("creature.new"));
}

// An output name up to the limit of a name (255 bytes) is written, through
// a named temporary file as through an unnamed one, and so is its backup
// (its first 254 bytes and "~"); no temporary file is left.
TEST_F(ToolCommands, OutputNamesUpToTheNameLimit)
{
    write("creature.txt", creature_file(BASE));
    creature_store loaded;
    // The store is loaded once and saved in each of the rounds with a named temporary file,
    // unchanged, so what they write is creature.txt's own content.
    ASSERT_EQ(store_load_file(loaded, "creature.txt", "creature.txt").why, "");
    for (bool named : {false, true}) {
        for (size_t len : {244, 245, 254, 255}) {
            SCOPED_TRACE(std::to_string(len) + (named ? " named" : " unnamed"));
            const std::string name(len, named ? 'n' : 'u');
            // The file has to exist beforehand with other content: that content is what the backup
            // must hold afterwards.
            write(name, "someone else's");
            if (named) {
                // The save of a file system without unnamed temporary files.
                save_record own;
                // Called directly and not through the tool, because the method of saving is an
                // argument here and the command line used in the other branch gives none.
                const save_result r = store_save_file(loaded, own, ".", name, save_method{false, true});
                ASSERT_EQ(save_message(r, name), "");
                EXPECT_EQ(read(name), creature_file(BASE));
            } else {
                ASSERT_EQ(run({"set", HEALTH + "=600", "-o", name}).err, "");
                EXPECT_EQ(run({"-f", name, "get", HEALTH}).out, "600\n");
            }
            // For a name of 254 bytes or fewer this is the whole name and "~"; at 255 the last
            // byte gives way to the "~", so the backup's name is again 255 bytes and not 256.
            const std::string backup = name.substr(0, 254) + "~";
            EXPECT_EQ(read(backup), "someone else's");
            std::vector<std::string> files;
            for (const auto &e : fs::directory_iterator("."))
                files.push_back(e.path().filename().string());
            // creature.txt, the output and its backup. A temporary file left behind would be a
            // fourth.
            EXPECT_EQ(files.size(), 3u);
            // Both are removed so that the count holds in the next round as well, whose name
            // differs in length or letter.
            fs::remove(name);
            fs::remove(backup);
        }
    }
    const std::string too_long(256, 'x');
    const ran r = run({"set", HEALTH + "=600", "-o", too_long});
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.err, "creature-tool: Can't write " + too_long + ": File name too long\n");
}

// Patches given together are read in order as one list of settings, and the last setting of a
// value wins. A value set before gets a note that quotes the earlier setting and its place, not
// the number in the file. The notes do not fail the run: the status stays 0.
TEST_F(ToolCommands, ConditionsAndValuesSetAgain)
{
    write("creature.txt", creature_file(BASE));
    write("a.txt", HEALTH + ": 500 -> 600\n"
                            "basic-stats-for-wizard/usual-attack: Melee -> Ranged\n" // already new: skipped
                            "; #0 is no page's\n"
                            "#0: 1000 -> 1001\n");
    write("b.txt", "#0 = 1002\n" + HEALTH + " = 700\n");
    const ran r = run({"apply", "a.txt", "b.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "creature-tool: b.txt:1: #0 set again (was 1001 at a.txt:4)\n"
                     "creature-tool: b.txt:2: " +
                         HEALTH + " set again (was 600 at a.txt:1)\n");
    EXPECT_EQ(run({"-f", "creature.new", "get", HEALTH, "#0", "basic-stats-for-wizard/usual-attack"}).out,
              "700\n1002\nRanged\n");

    // On the command line: no place.
    const ran s = run({"set", HEALTH + "=1", HEALTH + "=2"});
    EXPECT_EQ(s.err, "creature-tool: " + HEALTH + " set again (was 1)\n");

    // Past twenty, a count.
    std::string many;
    for (int k = 0; k < 25; ++k)
        many += HEALTH + " = " + std::to_string(k) + "\n";
    write("many.txt", many);
    const ran m = run({"apply", "many.txt"});
    EXPECT_EQ(m.status, 0);
    // Of 25 settings the first repeats nothing, which leaves 24 repeats: 20 are named and the
    // other 4 counted on one more line, 21 in all. The value is that of the last, 24.
    EXPECT_EQ(std::count(m.err.begin(), m.err.end(), '\n'), 21);
    EXPECT_TRUE(m.err.ends_with("creature-tool: and 4 more settings of values set before\n")) << m.err;
    EXPECT_EQ(run({"-f", "creature.new", "get", HEALTH}).out, "24\n");
}

// diff speaks in two voices. Standard output carries patch lines, for what apply could carry over;
// standard error tells what those lines leave out. Either of them makes the status 1, so 0 means
// that the files are the same to the byte.
TEST_F(ToolCommands, DiffSaysWhereTheTextsFirstDiffer)
{
    const std::string base = creature_file(BASE);
    write("creature.txt", base);
    std::string spaced = base;
    spaced.replace(spaced.find("v\t500"), 5, "v \t500");
    write("spaced.txt", spaced);
    ran r = run({"diff", "creature.txt", "spaced.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "creature-tool: the text differs first at creature.txt:7:2 and spaced.txt:7:2\n");

    // Numbers no line can carry, and numbers written differently: the files
    // are not the same, and exit 0 would say they are.
    const std::string uncarried = "creature-tool: 1 number differs in a way no patch line can carry: ";
    // Numbers of equal value in another spelling. Where a line changes the value, the first of the
    // pair is what a patch would write and not what A holds: for 500 against 0501 the line sets
    // 501, so the message says 501 and 0501.
    const std::string spelled = "creature-tool: 1 number is written differently: ";
    // `numbers` replaces entries of BASE for the second file. Of two job bits the higher one is
    // shown: 9 is bits 0 and 3 and still reads Train, as 8 does, while 6 is bits 1 and 2 and reads
    // Research. 65542 is 65536 + 6: the flags shown are those of 6, and the added bit is no
    // flag's. A yes would store 1, so 2 against 1 cannot be told in a line either.
    const struct {
        const char *what;
        std::map<long, std::string> numbers;
        std::string out, err;
    } leftovers[] = {
        {"flag 2 as 1: the same shown", {{19, "1"}}, "", uncarried + "#19 (2 and 1)\n"},
        {"two job bits, the same job shown", {{1, "9"}}, "", uncarried + "#1 (8 and 9)\n"},
        {"two job bits, another job shown", {{1, "6"}},
         "creature-variables/daily-life-for-wizard/primary-job: Train -> Research\n", uncarried + "#1 (8 and 6)\n"},
        {"a bit beyond the flags", {{3, "65542"}}, "", uncarried + "#3 (6 and 65542)\n"},
        {"a value the rule refuses", {{50, "57"}}, "creature-variables/basic-stats-for-wizard/usual-attack: Ranged -> 57\n",
         uncarried + "#50 (2 and 57)\n"},
        {"leading zero", {{5, "0500"}}, "", spelled + "#5 (500 and 0500)\n"},
        {"minus zero", {{6, "-0"}}, "", spelled + "#6 (0 and -0)\n"},
        {"changed and zero-padded", {{5, "0501"}}, HEALTH + ": 500 -> 501\n", spelled + "#5 (501 and 0501)\n"},
        {"both kinds", {{19, "1"}, {5, "0500"}, {6, "00"}}, "",
         uncarried + "#19 (2 and 1)\ncreature-tool: 2 numbers are written differently: #5 (500 and 0500), #6 (0 and 00)\n"},
        {"the same numbers the same way", {}, "", ""},
    };
    for (const auto &c : leftovers) {
        SCOPED_TRACE(c.what);
        std::map<long, std::string> numbers = BASE;
        for (const auto &[n, text] : c.numbers)
            numbers[n] = text;
        write("other.txt", creature_file(numbers));
        r = run({"diff", "creature.txt", "other.txt"});
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        // A file pair is equal only when both streams are silent; a difference told on standard
        // error alone still counts.
        EXPECT_EQ(r.status, c.out.empty() && c.err.empty() ? 0 : 1);
    }
    // A flag holding 0 against one holding 2: the line says yes, and yes is 1.
    std::map<long, std::string> off = BASE;
    off[19] = "0";
    write("off.txt", creature_file(off));
    // Applying the line would store 1 where the second file holds 2. The line is right as far as
    // it shows, and the rest is said on standard error.
    r = run({"diff", "off.txt", "creature.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "creature-variables/basic-stats-for-wizard/hurt-by-lava: no -> yes\n");
    EXPECT_EQ(r.err, uncarried + "#19 (0 and 2)\n");

    write("short.txt", creature_file(BASE, 6));
    r = run({"diff", "short.txt", "creature.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.starts_with("creature-variables/basic-stats-for-wizard/strength: -- -> 0\n")) << r.out;
    EXPECT_TRUE(r.out.ends_with("#5143: -- -> 0\n"));
    EXPECT_EQ(r.err, "creature-tool: warning: short.txt holds 6 of the 5144 numbers; values past them are missing\n"
                     "creature-tool: short.txt holds 6 numbers, creature.txt 5144; the text differs first at "
                     "short.txt:8:1 and creature.txt:8:1\n");
    // The other way round the patch takes nothing out of a whole file.
    write("d.txt", run({"diff", "creature.txt", "short.txt"}).out);
    EXPECT_EQ(run({"apply", "d.txt"}).status, 4);
    // And puts nothing into a short one.
    write("d.txt", r.out);
    EXPECT_EQ(run({"-f", "short.txt", "apply", "d.txt"}).status, 4);
    EXPECT_FALSE(fs::exists("creature.new"));
}

// Hostile pairs, odd forms on either side: every difference is named once,
// on whichever creature's page it stands, and what the lines cannot carry
// or write as B does is said, and only that.
TEST_F(ToolCommands, DiffOfHostileFilesNamesEveryDifferenceOnce)
{
    const std::string spelled = "creature-tool: 1 number is written differently: ";
    const struct {
        const char *what;
        std::map<long, std::string> a, b;
        std::string out, err;
    } cases[] = {
        {"values on three creatures' pages and a spell's", {}, {{5, "501"}, {128, "7"}, {3695, "9"}, {4000, "3"}},
         HEALTH + ": 500 -> 501\ncreature-variables/basic-stats-for-barbarian/health: 0 -> 7\n"
                  "creature-variables/basic-stats-for-floating-spirit/health: 0 -> 9\n"
                  "keeper-spells-page-2/cave-in/power-8: 0 -> 3\n",
         ""},
        {"a value changed and zero-padded past the creatures", {}, {{4000, "007"}},
         "keeper-spells-page-2/cave-in/power-8: 0 -> 7\n", spelled + "#4000 (7 and 007)\n"},
        {"a plus sign is text: one number fewer", {}, {{5, "+500"}},
         HEALTH + ": 500 -> 0\ncreature-variables/basic-stats-for-wizard/immune-to-gas: no -> yes\n"
                  "creature-variables/basic-stats-for-wizard/usual-attack: Ranged -> None\n"
                  "creature-variables/daily-life-for-wizard/sleep-experience-slab: Water -> 0\n"
                  "creature-variables/daily-life-for-wizard/lair-size: 0 -> 2\n#5143: 0 -> --\n",
         "creature-tool: warning: b.txt holds 5143 of the 5144 numbers; values past them are missing\n"
         "creature-tool: a.txt holds 5144 numbers, b.txt 5143; the text differs first at a.txt:7:3 and b.txt:7:3\n"
         "creature-tool: 2 numbers differ in a way no patch line can carry: #19 (2 and 13), #49 (0 and 2)\n"},
        {"A zero-padded, B plain", {{5, "0500"}}, {}, "", spelled + "#5 (0500 and 500)\n"},
        {"both written alike in odd forms", {{5, "0500"}, {6, "-0"}}, {{5, "0500"}, {6, "-0"}}, "", ""},
        {"A zero-padded, B another value", {{5, "0500"}}, {{5, "501"}}, HEALTH + ": 500 -> 501\n", ""},
        {"two paddings of one value", {{5, "0500"}}, {{5, "00500"}}, "", spelled + "#5 (0500 and 00500)\n"},
        {"a flag holding 2, padded", {}, {{19, "02"}}, "", spelled + "#19 (2 and 02)\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh copies for each case, so a replaced number does not stay for the next.
        std::map<long, std::string> a = BASE, b = BASE;
        for (const auto &[n, text] : c.a)
            a[n] = text;
        for (const auto &[n, text] : c.b)
            b[n] = text;
        write("a.txt", creature_file(a));
        write("b.txt", creature_file(b));
        const ran r = run({"diff", "a.txt", "b.txt"});
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        // As in a plain comparison, silence on both streams is what 0 stands for. The case with
        // the same odd forms on both sides is the one here that gives it.
        EXPECT_EQ(r.status, c.out.empty() && c.err.empty() ? 0 : 1);
    }
}

TEST_F(ToolCommands, ShowTellsEverythingAboutAValue)
{
    write("creature.txt", creature_file(BASE));
    write("short.txt", creature_file(BASE, 40));
    EXPECT_EQ(run({"show", "daily-life-for-wizard/not-do-jobs/dig", "#0"}).out,
              "Creature variables > Daily life for Wizard > \"Not do\" jobs > Dig\n"
              "  path:     creature-variables/daily-life-for-wizard/not-do-jobs/dig\n"
              "  number:   #3 (bit 1 of a mask of flags), line 5, column 3\n"
              "  type:     yes/no\n"
              "  value:    yes\n"
              "\n"
              "#0\n"
              "  path:     #0 (no page shows it)\n"
              "  number:   #0, line 2, column 3\n"
              "  type:     number\n"
              "  limits:   -2147483648..2147483647\n"
              "  value:    1000\n");
    // The file of 40 numbers ends before #50. The value is still known, with its type and labels,
    // but it has no line or column, and "--" stands for what it holds.
    EXPECT_EQ(run({"-f", "short.txt", "show", "basic-stats-for-wizard/usual-attack"}).out,
              "Creature variables > Basic stats for Wizard > Usual Attack\n"
              "  path:     creature-variables/basic-stats-for-wizard/usual-attack\n"
              "  number:   #50, not in the file\n"
              "  type:     choice\n"
              "  labels:   0 None, 1 Melee, 2 Ranged\n"
              "  value:    --\n");
}

// The same rows in each form, and the ways to say which rows. The lines form gives the path and
// value alone; the others add type, limits, labels and the place in the file.
TEST_F(ToolCommands, ListingsInEachFormat)
{
    write("creature.txt", creature_file(BASE));
    const std::string prefix = "creature-variables/basic-stats-for-wizard";
    ran r = run({"list", "basic-stats-for-wizard/usual-attack"});
    EXPECT_EQ(r.out, "creature-variables/basic-stats-for-wizard/usual-attack = Ranged\n");
    r = run({"list", "basic-stats-for-wizard/usual-attack", "--format", "tsv"});
    EXPECT_EQ(r.out, "path\tvalue\ttype\tmin\tmax\tlabels\tnumber\tline\tcolumn\tdisplay\n"
                     "creature-variables/basic-stats-for-wizard/usual-attack\tRanged\tchoice\t0\t2\t"
                     "None|Melee|Ranged\t50\t52\t3\tCreature variables > Basic stats for Wizard > Usual Attack\n");
    r = run({"list", "--format=csv", "--all"});
    EXPECT_TRUE(r.out.starts_with("path,value,type,min,max,labels,number,line,column,display\n"))
        << r.out.substr(0, 200);
    EXPECT_TRUE(r.out.ends_with("#5143,0,number,-2147483648,2147483647,,5143,5145,3,\n"));
    // A short file: the numbers no page shows past its end are there, as "--".
    write("short.txt", creature_file(BASE, 100));
    r = run({"-f", "short.txt", "list", "--all"});
    EXPECT_NE(r.out.find("\n#0 = 1000\n#123 = --\n"), std::string::npos);
    EXPECT_TRUE(r.out.ends_with("\n#5143 = --\n")) << r.out.substr(r.out.size() - 200);
    // The file holds a mask for the job, but the row describes what the user chooses from: a label
    // out of sixteen, with 0 and 15 as the limits. JSON gives the labels as an array.
    r = run({"list", "daily-life-for-wizard/primary-job", "--format", "json"});
    EXPECT_EQ(r.out, "[\n  {\"path\": \"creature-variables/daily-life-for-wizard/primary-job\", \"value\": \"Train\", "
                     "\"type\": \"choice\", \"min\": 0, \"max\": 15, \"labels\": [\"None\", \"Tunnel\", \"Dig\", "
                     "\"Research\", \"Train\", \"Manufacture\", \"Scavenge\", \"Kinky torture\", \"Fight\", "
                     "\"Seek enemy\", \"Guard\", \"Group\", \"Barrack\", \"Temple\", \"Freeze prisoners\", "
                     "\"Explore\"], \"number\": 1, \"line\": 3, \"column\": 3, \"display\": \"Creature variables > "
                     "Daily life for Wizard > Primary job\"}\n]\n");

    // A prefix of whole segments, from the start or after the first.
    const std::string from_start = run({"list", prefix}).out;
    EXPECT_EQ(run({"list", "basic-stats-for-wizard/"}).out, from_start);
    // "basic-stats-for" is the beginning of a segment, not a whole one, so it is no prefix and
    // finds nothing; a '*' is needed to match part of a segment.
    EXPECT_EQ(run({"list", "creature-variables/basic-stats-for"}).status, 3);
    // Or of a display form, case ignored; or one value by any of its names.
    EXPECT_EQ(run({"list", "Creature variables > Basic stats for Wizard"}).out, from_start);
    EXPECT_EQ(run({"list", "basic STATS for wizard > "}).out, from_start);
    EXPECT_EQ(run({"list", "#0"}).out, "#0 = 1000\n");
    EXPECT_EQ(run({"list", "#5"}).out, HEALTH + " = 500\n");
    // #1 is the number behind a job. It is reached through the job's own path and not by its
    // number, so even a listing of it alone is refused with status 3.
    EXPECT_EQ(run({"list", "#1"}).status, 3);
    // --all adds the numbers no page shows, never the job fields.
    const std::string all = run({"list", "--all"}).out;
    EXPECT_NE(all.find("\n#0 = 1000\n"), std::string::npos);
    // The numbers of one creature follow those of the one before at a distance of 123, as the
    // health at #5 and #128 shows, so #124 is to the second creature what #1 is to the first.
    for (const char *job : {"\n#1 = ", "\n#2 = ", "\n#3 = ", "\n#4 = ", "\n#124 = "})
        EXPECT_EQ(all.find(job), std::string::npos) << job;
}

// Columns are found by the names in the header, whatever their order or case; here display comes
// first and goes unused. A row of empty cells is skipped and not taken for an entry without a
// path.
TEST_F(ToolCommands, CsvSheetsAsSpreadsheetsSaveThem)
{
    write("creature.txt", creature_file(BASE));
    // A sheet as a spreadsheet saves it: columns moved, quoted fields with
    // commas and quotes, CRLF.
    write("sheet.csv", "\xEF\xBB\xBF" "display,Value,path\r\n"
                       "\"Health, of the \"\"Wizard\"\"\",650," + HEALTH + "\r\n"
                       ",,\r\n"
                       "x,Melee,basic-stats-for-wizard/usual-attack\r\n");
    ran r = run({"apply", "sheet.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(run({"-f", "creature.new", "get", HEALTH, "basic-stats-for-wizard/usual-attack"}).out, "650\nMelee\n");
    // The quotes make 6,5 one field, so the row is well formed and the sheet can be read. It is
    // the value that fails, with status 4 and not 6: a comma is no part of a number.
    write("comma.csv", "path,value\n" + HEALTH + ",\"6,5\"\n");
    r = run({"apply", "comma.csv", "-o", "x.txt"});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "creature-tool: comma.csv:2: " + HEALTH + ": not a number: '6,5'\n");
    EXPECT_FALSE(fs::exists("x.txt"));
}

} // namespace

// A '*' matches within one segment: one value of every creature, of every
// power, in page order; get names each value when a pattern names several.
TEST_F(ToolCommands, PatternsNameOneValueOfEach)
{
    write("creature.txt", creature_file(BASE));
    ran r = run({"get", "creature-variables/basic-stats-for-*/health"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    for (size_t at = 0; at < r.out.size();) {
        const size_t end = r.out.find('\n', at);
        lines.push_back(r.out.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(lines[0], HEALTH + " = 500");
    EXPECT_EQ(lines[1], "creature-variables/basic-stats-for-barbarian/health = 0");
    EXPECT_EQ(lines[30], "creature-variables/basic-stats-for-floating-spirit/health = 0");
    struct {
        std::vector<std::string> args;
        size_t lines; // of the output; 0: status 3
        std::string first;
    } const cases[] = {
        {{"get", "basic-stats-for-*/health"}, 31, HEALTH + " = 500"},             // a tail
        {{"get", "keeper-spells-page-1/*/cost-0"}, 19, "keeper-spells-page-1/hand-of-evil/cost-0 = 0"},
        {{"get", "slap/power-*"}, 9, "keeper-spells-page-2/slap/power-0 = 0"},
        {{"get", "*/slap/time"}, 1, "0"},                                        // one value: as get prints it
        {{"get", "basic-stats-for-wiz*/h*lth"}, 1, "500"},
        {{"get", "basic-stats-for-wizard/health*"}, 1, "500"}, // '*' matches an empty run at a segment's end
        {{"get", "basic-stats-for-wizard*/health"}, 1, "500"},
        {{"get", "Basic stats for * > Health"}, 31, HEALTH + " = 500"},          // a display form, any case
        {{"list", "creature-variables/basic-stats-for-*"}, 31 * 43, HEALTH + " = 500"},
        {{"list", "daily-life-for-*/not-do-jobs"}, 31 * 15, "creature-variables/daily-life-for-wizard/not-do-jobs/tunnel = no"},
        {{"show", "slap/*-3", "--format", "tsv"}, 3, "path\tvalue\ttype\tmin\tmax\tlabels\tnumber\tline\tcolumn\tdisplay"},
        {{"get", "basic-stats-for-*"}, 0, ""},   // a tail ends at a value
        {{"get", "creature-variables*/health"}, 0, ""}, // '*' stays within a segment
        {{"get", "no-such-*"}, 0, ""},
        {{"list", "no-such-*"}, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args[1]);
        r = run(c.args);
        // With no match the message quotes the pattern as typed. Nothing goes to standard output,
        // and an empty result is never a success.
        if (c.lines == 0) {
            EXPECT_EQ(r.status, 3);
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find("no value matches '" + c.args[1] + "'"), std::string::npos) << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(static_cast<size_t>(std::count(r.out.begin(), r.out.end(), '\n')), c.lines);
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.first);
    }
    // set sets every value matched; a condition holds for each on its own.
    r = run({"set", "basic-stats-for-*/pay=100", "--dry-run"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 31);
    EXPECT_NE(r.out.find("creature-variables/basic-stats-for-imp/pay: 0 -> 100\n"), std::string::npos);
    // The condition is true for the other creatures, whose health is 0, and false for the Wizard
    // alone. One refusal is reported, under his own path and not the pattern, and it is enough to
    // refuse the line as a whole.
    write("p.txt", "basic-stats-for-*/health: 0 -> 7\n");
    r = run({"apply", "p.txt", "--dry-run"});
    EXPECT_EQ(r.status, 5); // the Wizard's is 500
    EXPECT_EQ(r.err, "creature-tool: p.txt:1: " + HEALTH + ": is 500, not 0\n");
}

// "Did you mean": the name sharing the most words and segments, then the
// nearest by edits; a display form's tail as a path's.
TEST_F(ToolCommands, SuggestionsShareWordsBeforeLetters)
{
    write("creature.txt", creature_file(BASE));
    struct {
        const char *typed;
        const char *offered; // "" for none
    } const cases[] = {
        {"wizard/helth", "basic-stats-for-wizard/health"},
        {"basic-stats-for-wizrd/helth", "basic-stats-for-wizard/health"},
        {"daily-life-for-wizard/dig", "daily-life-for-wizard/not-do-jobs/dig"},
        {"annoyance-levels-for-imp/persuade", "annoyance-levels-for-imp/behaviour-when-angry/persuade"},
        {"keeper-spells-page-1/slp/3", "keeper-spells-page-1/slap/cost-3"},
        {"keeper-spells-page-2/slp/3", "keeper-spells-page-2/slap/power-3"},
        {"creature-variables/basic-stats-for-wizard/helth", "creature-variables/basic-stats-for-wizard/health"},
        {"Basic stats for Wizrd > Health", "Basic stats for Wizard > Health"},
        {"keeper spells page 1 > slp > 3", "Keeper spells (page 1) > Slap > Cost 3"},
        {"helth", "basic-stats-for-wizard/health"},
        {"xyzzy", ""},
        {"creature-variables/speed", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const ran r = run({"get", c.typed});
        EXPECT_EQ(r.status, 3);
        std::string want = std::string("creature-tool: unknown path '") + c.typed + "'";
        // The hint is part of the same line, so a case without an offer also checks that the
        // message ends right behind the path.
        if (*c.offered)
            want += std::string(" (did you mean '") + c.offered + "'?)";
        EXPECT_EQ(r.err, want + "\n");
        // What is offered names the value meant.
        if (*c.offered) {
            // An offer that named several values, or none, would give status 3 again when typed.
            EXPECT_EQ(run({"get", c.offered}).status, 0);
        }
    }
}

// find lists what the editor's search lists, as list writes values; a page
// is a comment in lines, so the listing still applies as a patch.
TEST_F(ToolCommands, FindListsTheSearchsRows)
{
    write("creature.txt", creature_file(BASE));
    ran r = run({"find", "keeper", "powers", "slap", "cost"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string want;
    // Nine rows, cost-0 to cost-8, in order.
    for (int k = 0; k <= 8; ++k)
        want += "keeper-spells-page-1/slap/cost-" + std::to_string(k) + " = 0\n";
    EXPECT_EQ(r.out, want);
    r = run({"find", "basic", "stats", "wizard"});
    // A '#' followed by a space opens a comment, while "#0" is the name of a number. The listing
    // fed to apply below depends on this, or the page row would be an unknown path.
    EXPECT_TRUE(r.out.starts_with("# creature-variables/basic-stats-for-wizard (page)\n" + HEALTH + " = 500\n"))
        << r.out.substr(0, 200);
    write("found.txt", r.out);
    // The values are those the file already holds, so nothing would change: status 0.
    EXPECT_EQ(run({"apply", "found.txt", "--dry-run"}).status, 0);
    r = run({"find", "not do dig", "--format", "jsonl"});
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 31);
    EXPECT_TRUE(r.out.starts_with("{\"path\": \"creature-variables/daily-life-for-wizard/not-do-jobs/dig\", "
                                  "\"value\": \"yes\", \"type\": \"yes/no\""))
        << r.out.substr(0, 200);
    // In a table a page takes a row like a value, with "page" as its type. Only its path and
    // display are filled in; the other eight fields stay empty so that the columns still line up.
    r = run({"find", "keeper", "spells", "page", "2", "--format", "csv"});
    EXPECT_TRUE(r.out.starts_with("path,value,type,min,max,labels,number,line,column,display\n"
                                  "keeper-spells-page-2,,page,,,,,,,Keeper spells (page 2)\n"))
        << r.out.substr(0, 300);
    // Words that find nothing are a name that names no value, status 3; find without words, or
    // with an option it does not take, is wrong usage, status 2.
    r = run({"find", "zzz"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "creature-tool: nothing found for 'zzz'\n");
    EXPECT_EQ(run({"find"}).status, 2);
    EXPECT_EQ(run({"find", "x", "--all"}).status, 2);
}

// show, get and diff take --format; JSON numbers are numbers, what a row
// lacks is null.
TEST_F(ToolCommands, FormatsOfShowGetAndDiff)
{
    write("creature.txt", creature_file(BASE));
    // Numbers not named here are as in BASE, so the two files differ in #5, #50 and #0 and the
    // diffs below have three rows.
    write("b.txt", creature_file({{0, "999"}, {1, "8"}, {3, "6"}, {5, "550"}, {19, "2"}, {20, "13"}, {50, "1"}}));
    // A row leaves out the key "labels" for a plain number but keeps "display", as null, for a
    // number no page shows.
    ran r = run({"get", HEALTH, "#0", "--format", "json"});
    EXPECT_EQ(r.out, "[\n  {\"path\": \"" + HEALTH + "\", \"value\": 500, \"type\": \"number\", \"min\": -2147483648, "
                     "\"max\": 2147483647, \"number\": 5, \"line\": 7, \"column\": 3, \"display\": \"Creature "
                     "variables > Basic stats for Wizard > Health\"},\n  {\"path\": \"#0\", \"value\": 1000, \"type\": "
                     "\"number\", \"min\": -2147483648, \"max\": 2147483647, \"number\": 0, \"line\": 2, \"column\": "
                     "3, \"display\": null}\n]\n");
    EXPECT_EQ(run({"show", HEALTH, "--format", "lines"}).out, run({"show", HEALTH}).out);
    r = run({"diff", "creature.txt", "b.txt", "--format", "jsonl"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "{\"path\": \"" + HEALTH + "\", \"old\": 500, \"new\": 550}\n"
                     "{\"path\": \"creature-variables/basic-stats-for-wizard/usual-attack\", \"old\": \"Ranged\", "
                     "\"new\": \"Melee\"}\n"
                     "{\"path\": \"#0\", \"old\": 1000, \"new\": 999}\n");
    r = run({"diff", "creature.txt", "b.txt", "--format", "tsv"});
    EXPECT_EQ(r.out, "path\told\tnew\n" + HEALTH + "\t500\t550\n"
                     "creature-variables/basic-stats-for-wizard/usual-attack\tRanged\tMelee\n#0\t1000\t999\n");
    // Without a difference the JSON form is still a whole document, an empty array, and not empty
    // output.
    EXPECT_EQ(run({"diff", "creature.txt", "creature.txt", "--format", "json"}).out, "[]\n");
    // A value a short file lacks is null in JSON.
    write("short.txt", creature_file(BASE, 100));
    // Only what depends on the file is missing for #3813: its value, line and column. Its type,
    // limits and number are known without it.
    r = run({"-f", "short.txt", "get", "#3813", "--format", "jsonl"});
    EXPECT_EQ(r.out, "{\"path\": \"#3813\", \"value\": null, \"type\": \"number\", \"min\": -2147483648, \"max\": "
                     "2147483647, \"number\": 3813, \"line\": null, \"column\": null, \"display\": null}\n");
    // set prints no rows that a format could apply to, so the option is refused as wrong usage.
    EXPECT_EQ(run({"set", "#0=1", "--format", "json"}).status, 2);
}

// A diff applied backwards to B gives A back, byte for byte; settings have
// no old value and are refused.
TEST_F(ToolCommands, ReversedDiffGivesTheFirstFileBack)
{
    // Numbers written oddly ("007", "-0") that neither file changes keep
    // their bytes; a job, a flag, a choice and a number no page shows change.
    const std::string a = creature_file(
        {{0, "1000"}, {1, "8"}, {3, "6"}, {5, "500"}, {6, "007"}, {7, "-0"}, {19, "1"}, {20, "13"}, {50, "2"}});
    const std::string b = creature_file(
        {{0, "999"}, {1, "2"}, {3, "6"}, {5, "550"}, {6, "007"}, {7, "-0"}, {19, "0"}, {20, "3"}, {50, "1"}});
    write("a.txt", a);
    write("b.txt", b);
    ran r = run({"diff", "a.txt", "b.txt"});
    ASSERT_EQ(r.status, 1);
    // Silence here means that the patch lines tell the whole difference, without which getting the
    // first file back could not be expected.
    ASSERT_EQ(r.err, "");
    write("d.txt", r.out);
    r = run({"-f", "b.txt", "apply", "-R", "d.txt", "-o", "back.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(read("back.txt") == a);
    r = run({"-f", "b.txt", "apply", "--reverse", "d.txt", "-o", "back2.txt"});
    EXPECT_TRUE(read("back2.txt") == a);
    // The same conditions: backwards on A every value already shows its
    // old value, so nothing changes; on a third file a value that is
    // neither is a conflict.
    ASSERT_EQ(run({"-f", "a.txt", "apply", "-R", "d.txt", "-o", "same.txt"}).status, 0);
    EXPECT_TRUE(read("same.txt") == a);
    write("c.txt", creature_file({{0, "1000"}, {1, "8"}, {3, "6"}, {5, "7"}, {19, "1"}, {20, "13"}, {50, "2"}}));
    // The health is 7, neither 550, from which the line goes back, nor 500, where it would lead.
    // The other values are already those of a.txt, so there is one conflict and it names 550 as
    // what was expected.
    r = run({"-f", "c.txt", "apply", "-R", "d.txt", "-o", "x.txt"});
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.err, "creature-tool: d.txt:1: " + HEALTH + ": is 7, not 550\n");
    // Patches that follow each other: forwards in the order given,
    // backwards the last one undone first.
    write("p1.txt", HEALTH + ": 500 -> 600\n");
    write("p2.txt", HEALTH + ": 600 -> 700\n");
    ASSERT_EQ(run({"-f", "a.txt", "apply", "p1.txt", "p2.txt", "-o", "700.txt"}).status, 0);
    EXPECT_EQ(run({"-f", "700.txt", "get", HEALTH}).out, "700\n");
    // p2 has to be undone first: 700 goes back to 600, which is what p1's line then expects, and
    // on to 500. Taken in the order given, p1 would look for 600, find 700 and stop with a
    // conflict.
    r = run({"-f", "700.txt", "apply", "-R", "p1.txt", "p2.txt", "-o", "500.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(read("500.txt") == a);
    write("s.txt", HEALTH + " = 5\n");
    r = run({"-f", "b.txt", "apply", "-R", "s.txt", "-o", "x.txt"});
    // The patch is refused as an input, status 6, whatever the file holds, since a setting does
    // not say what was there before.
    EXPECT_EQ(r.status, 6);
    EXPECT_FALSE(fs::exists("x.txt"));
    // set reads no patch, so there is nothing for -R to turn round.
    EXPECT_EQ(run({"set", "-R", HEALTH + "=5"}).status, 2);
}

// A listing handed out piece by piece as it is made reads, put together, as
// the one held whole, in every format; no piece is much larger than the
// spill's threshold.
TEST_F(ToolCommands, AListingWrittenAsItIsMadeIsTheListingHeldWhole)
{
    write("creature.txt", creature_file({{3, "-1"}, {5, "007"}, {50, "99"}}));
    // A file with numbers missing brings rows with "--" or null and a warning on standard error,
    // which must be the same in both runs.
    write("short.txt", creature_file({{5, "9"}}, 812));
    for (const char *file : {"creature.txt", "short.txt"})
        for (const std::vector<std::string> &command :
             {std::vector<std::string>{"list"}, {"list", "--all"}, {"list", "creature-variables"}})
            for (const char *format : {"lines", "tsv", "csv", "json", "jsonl"}) {
                std::vector<std::string> args{"-f", file, "--format", format};
                args.insert(args.end(), command.begin(), command.end());
                SCOPED_TRACE(::testing::PrintToString(args));
                const ran whole = run(args);
                std::string pieces, out, err;
                size_t spills = 0, largest = 0;
                // Takes over what has been made so far and empties the buffer. Without the clear()
                // the same text would be handed over again with the next piece. The lambda holds
                // references to the four variables above, which live until the round ends.
                const tool::output_spill spill = [&](std::string &text) {
                    ++spills;
                    largest = std::max(largest, text.size());
                    pieces += text;
                    text.clear();
                };
                const int status = tool::run(args, out, err, spill);
                EXPECT_EQ(status, whole.status);
                EXPECT_EQ(err, whole.err);
                // What was made after the last call stays in out and is the end of the listing.
                EXPECT_EQ(pieces + out, whole.out);
                // At least one call is needed for the round to prove anything: a listing that
                // stayed whole in out would pass the comparison above without a piece being made.
                EXPECT_GT(spills, 0u);
                // 80 << 10 is 81920 bytes, above which a piece must not grow however long the
                // listing is.
                EXPECT_LT(largest, 80u << 10);
            }
}
