// creature-tool merge, run in process on small files of our own: the rule
// value by value, what it writes and where, its reports and its refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "first_difference.h"
#include "tool/command_table.h"
#include "tool_fixture.h"

namespace fs = std::filesystem;

namespace {

using tool_test::BASE;
using tool_test::creature_file;
using tool_test::ran;
using ToolMerge = tool_test::ToolDir;

using numbers = std::map<long, std::string>;

using tool_test::ATTACK;
using tool_test::HEALTH;
using tool_test::JOB;
using tool_test::LAVA;

// The numbers of a file: those of `over`, then `changes` on top.
numbers with(numbers over, const numbers &changes)
{
    // A number given in both maps ends with the text from `changes`; one that only `changes` has
    // is added.
    for (const auto &[n, text] : changes)
        over[n] = text;
    // `over` is a copy made for the call, so BASE and the maps of a case stay as they were and can
    // be layered again.
    return over;
}

// The three inputs are kept as differences so that a row shows just what its case is about.
// `merged` is laid over OURS and not over the base: an empty `merged` means the written file
// equals OURS, which is also what a conflict leaves behind.
struct RuleCase {
    const char *what;
    numbers base, ours, theirs; // ours and theirs: changes to base
    numbers merged;             // changes to ours: the file written
    int status;
    std::string err; // standard error, whole
};

// Each row writes three full-length files, runs merge without -o so that the result goes to
// creature.new, and compares status, both streams and the whole written file.
TEST_F(ToolMerge, TheRuleValueByValue)
{
    // A conflict is reported as base -> OURS | THEIRS. The patch below it starts from OURS' value,
    // since that is what the merged file holds: 600 -> 700 and not 500 -> 700.
    const std::string health_conflict = HEALTH + ": 500 -> 600 | 700\n"
                                                 "; the patch that takes THEIRS' side:\n" +
                                        HEALTH + ": 600 -> 700\ncreature-tool: 1 conflict\n";
    // The masks, worked in bits: base 6 (110), OURS 7 (111) and THEIRS 4 (100) give 5 (101), as
    // OURS set the lowest bit and THEIRS cleared the middle one. 65542 is 65536 + 6; THEIRS' 2
    // clears the 4, and OURS' 65536 stays, giving 65538. For the job, 32776 is 32768 + 8; THEIRS'
    // job 1 replaces the 8 and OURS' high bit stays, giving 32769. A THEIRS of 12 against 8 still
    // merges to 8, and a note says so while the status stays 0.
    const RuleCase cases[] = {
        {"ours_alone", BASE, {{5, "600"}}, {}, {}, 0, ""},
        {"theirs_alone", BASE, {}, {{5, "600"}}, {{5, "600"}}, 0, ""},
        {"both_alike", BASE, {{5, "600"}}, {{5, "600"}}, {}, 0, ""},
        {"both_apart", BASE, {{5, "600"}}, {{50, "1"}}, {{50, "1"}}, 0, ""},
        {"both_differently", BASE, {{5, "600"}}, {{5, "700"}}, {}, 1, health_conflict},
        {"a_number_no_page_shows", BASE, {{0, "1001"}}, {{0, "1002"}, {5, "7"}}, {{5, "7"}}, 1,
         "#0: 1000 -> 1001 | 1002\n; the patch that takes THEIRS' side:\n#0: 1001 -> 1002\n"
         "creature-tool: 1 conflict\n"},
        {"a_number_no_page_shows_by_theirs", BASE, {}, {{0, "7"}}, {{0, "7"}}, 0, ""},
        {"a_number_no_page_shows_by_ours", BASE, {{0, "7"}}, {}, {}, 0, ""},
        // A yes/no holding 2 shows yes, as 1 does.
        {"flag_2_left_as_yes_by_ours", BASE, {{19, "1"}}, {{19, "0"}}, {{19, "0"}}, 0, ""},
        {"flag_2_and_1_both_yes", with(BASE, {{19, "0"}}), {{19, "2"}}, {{19, "1"}}, {}, 0, ""},
        {"flag_2_by_theirs_alone", with(BASE, {{19, "1"}}), {}, {{19, "2"}}, {{19, "2"}}, 0, ""},
        // A choice value that names no label is a value like any other.
        {"choice_of_no_label_by_theirs", with(BASE, {{50, "57"}}), {}, {{50, "1"}}, {{50, "1"}}, 0, ""},
        {"choice_of_no_label_in_a_conflict", BASE, {{50, "57"}}, {{50, "1"}}, {}, 1,
         ATTACK + ": Ranged -> 57 | Melee\n; the patch that takes THEIRS' side:\n" + ATTACK +
             ": 57 -> Melee\ncreature-tool: 1 conflict\n"},
        // A mask of flags merges flag by flag; bits no flag shows are OURS'.
        {"flags_of_one_mask", BASE, {{3, "7"}}, {{3, "4"}}, {{3, "5"}}, 0, ""},
        {"flags_beside_a_bit_no_page_shows", BASE, {{3, "65542"}}, {{3, "2"}}, {{3, "65538"}}, 0, ""},
        {"job_by_each_side", BASE, {{1, "1"}}, {{1, "2"}}, {}, 1,
         JOB + ": Train -> Tunnel | Dig\n; the patch that takes THEIRS' side:\n" + JOB +
             ": Tunnel -> Dig\ncreature-tool: 1 conflict\n"},
        {"job_beside_a_high_bit", BASE, {{1, "32776"}}, {{1, "1"}}, {{1, "32769"}}, 0, ""},
        {"job_mask_of_two_bits", BASE, {}, {{1, "12"}}, {}, 0,
         "creature-tool: 1 number takes THEIRS' values but keeps OURS' bits that no page shows: "
         "#1 (THEIRS 12, merged 8)\n"},
        // Untouched numbers keep OURS' bytes.
        {"odd_forms_kept", with(BASE, {{7, "007"}, {8, "-"}, {9, "-0"}}), {{7, "7"}}, {{8, "0"}, {9, "0"}, {5, "1"}},
         {{5, "1"}}, 0, ""},
        {"odd_forms_of_theirs_alike", BASE, {}, {{7, "00"}, {8, "-0"}}, {}, 0, ""},
    };
    for (const RuleCase &c : cases) {
        // Names the row in a failure message, as all rows share the same checks.
        SCOPED_TRACE(c.what);
        write("base.txt", creature_file(c.base));
        // Kept in a variable because the expected file below is built on OURS, not on the base.
        const numbers ours = with(c.base, c.ours);
        write("ours.txt", creature_file(ours));
        write("theirs.txt", creature_file(with(c.base, c.theirs)));
        // The output of the row before must not pass for this row's output if merge writes
        // nothing.
        fs::remove("creature.new");
        const ran r = run({"merge", "base.txt", "ours.txt", "theirs.txt"});
        EXPECT_EQ(r.status, c.status);
        // Without --format or --conflicts, standard output stays empty even when there are
        // conflicts; the report goes to standard error.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        // The file is checked after a conflict too: merge ends with status 1 but still writes
        // OURS' side. Comparing whole texts also catches a changed spelling, such as 007 written
        // back as 7, which a comparison of numbers would miss.
        EXPECT_EQ(test_support::first_difference(read("creature.new"), creature_file(with(ours, c.merged))), "");
    }
}

// Covers files that end before the full count of numbers, and an input that does not exist.
TEST_F(ToolMerge, ShortFilesAndFilesThatCannotBeRead)
{
    // Three short files merge; their values past the end stay absent.
    write("base.txt", creature_file(BASE, 60));
    // Sixty numbers are enough to hold 50, the highest one these cases change.
    write("ours.txt", creature_file(with(BASE, {{5, "600"}}), 60));
    write("theirs.txt", creature_file(with(BASE, {{50, "0"}}), 60));
    ran r = run({"merge", "base.txt", "ours.txt", "theirs.txt", "-o", "short.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The result has exactly 60 numbers as well: merge does not pad it with zeros up to the full
    // count.
    EXPECT_EQ(read("short.txt"), creature_file(with(BASE, {{5, "600"}, {50, "0"}}), 60));

    // OURS is missing, so the run stops there. The expected text has the warning for base.txt,
    // read before it, but none for theirs.txt, which is just as short.
    r = run({"merge", "base.txt", "missing.txt", "theirs.txt"});
    EXPECT_EQ(r.status, 6);
    EXPECT_EQ(r.err, "creature-tool: warning: base.txt holds 60 of the 5144 numbers; values past them are missing\n"
                     "creature-tool: Can't open missing.txt: No such file or directory\n");
}

// The same three conflicts are run with each way of settling them; the rows differ in whose values
// are written, which way the patch points and where it goes.
TEST_F(ToolMerge, SidesChosenAndThePatchOfTheConflicts)
{
    write("base.txt", creature_file(BASE));
    // #0, which no page shows, is changed on both sides too: a side chosen
    // holds for it as for the values.
    const std::string ours = creature_file(with(BASE, {{5, "600"}, {50, "1"}, {0, "11"}})),
                      theirs = creature_file(with(BASE, {{5, "700"}, {50, "0"}, {0, "22"}}));
    write("ours.txt", ours);
    write("theirs.txt", theirs);
    // The values with paths come first and #0 last, though 0 is the lowest number. Choices appear
    // by label: 2 is Ranged, 1 Melee and 0 None.
    const std::string lines =
        HEALTH + ": 500 -> 600 | 700\n" + ATTACK + ": Ranged -> Melee | None\n#0: 1000 -> 11 | 22\n";
    // The old side of a patch line is what the merged file holds, so that the patch can be applied
    // to it. With --theirs the file holds THEIRS' values, and the patch runs the other way.
    const std::string to_theirs = HEALTH + ": 600 -> 700\n" + ATTACK + ": Melee -> None\n#0: 11 -> 22\n";
    const std::string to_ours = HEALTH + ": 700 -> 600\n" + ATTACK + ": None -> Melee\n#0: 22 -> 11\n";
    // A chosen side turns the status from 1 to 0 but leaves the conflict lines in the report. With
    // --conflicts the patch and its heading leave standard error; the conflict lines and the count
    // stay.
    const struct {
        const char *what;
        std::vector<std::string> options;
        int status;
        std::string err, merged_health, merged_attack, merged_0;
    } cases[] = {
        {"default", {}, 1,
         lines + "; the patch that takes THEIRS' side:\n" + to_theirs + "creature-tool: 3 conflicts\n", "600", "Melee",
         "11"},
        {"ours", {"--ours"}, 0,
         lines + "; the patch that takes THEIRS' side:\n" + to_theirs +
             "creature-tool: 3 values changed on both sides: OURS' kept\n",
         "600", "Melee", "11"},
        {"theirs", {"--theirs"}, 0,
         lines + "; the patch that takes OURS' side:\n" + to_ours +
             "creature-tool: 3 values changed on both sides: THEIRS' taken\n",
         "700", "None", "22"},
        {"conflicts_to_a_file", {"--conflicts", "c.txt"}, 1, lines + "creature-tool: 3 conflicts\n", "600", "Melee",
         "11"},
    };
    // The order of the rows matters: the last one leaves the c.txt and m.txt that are used after
    // the loop. Its m.txt holds OURS' side, which the old values in c.txt need.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"merge", "base.txt", "ours.txt", "theirs.txt", "-o", "m.txt"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ran r = run(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        // Reads the merged file back through the tool itself, one value a line in the order asked.
        EXPECT_EQ(run({"-f", "m.txt", "get", HEALTH, ATTACK, "#0"}).out,
                  c.merged_health + "\n" + c.merged_attack + "\n" + c.merged_0 + "\n");
    }
    // The patch applied to the result gives THEIRS' values.
    EXPECT_EQ(read("c.txt"), to_theirs);
    EXPECT_EQ(run({"-f", "m.txt", "apply", "c.txt", "-o", "applied.txt"}).status, 0);
    // Equal byte for byte, because the three conflicts are the only places where OURS and THEIRS
    // differ.
    EXPECT_EQ(read("applied.txt"), theirs);
    // Clean, the file of conflicts is emptied, not left from before.
    EXPECT_EQ(run({"merge", "base.txt", "ours.txt", "ours.txt", "--conflicts", "c.txt"}).status, 0);
    EXPECT_EQ(read("c.txt"), "");
    // A dash sends the patch to standard output, without the heading line it has on standard
    // error.
    EXPECT_EQ(run({"merge", "base.txt", "ours.txt", "theirs.txt", "--conflicts", "-"}).out, to_theirs);

    // Files a, b, c and x do not exist, yet the expected error is about the usage: the arguments
    // are checked before a file is opened.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } usage[] = {
        {{"merge", "base.txt", "ours.txt"}, "merge: too few arguments"},
        {{"merge", "a", "b", "c", "--ours", "--theirs"}, "--ours and --theirs exclude each other"},
        {{"-f", "x", "merge", "a", "b", "c"}, "merge takes its three files as arguments, not -f"},
        {{"merge", "a", "b", "c", "--dry-run"}, "merge takes no --dry-run"},
        {{"diff", "a", "b", "--ours"}, "diff takes no --ours"},
        {{"set", "x=1", "--conflicts", "c"}, "set takes no --conflicts"},
        {{"git-setup", "x"}, "git-setup: too many arguments"},
    };
    for (const auto &u : usage) {
        const ran r = run(u.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "creature-tool: " + u.err + "\n" + std::string(tool::USAGE_HINT));
    }
    // When the file of conflicts can't be written, the run ends with status 7 and n.txt is not
    // created. A merged file without its patch would hide that THEIRS' values were left out.
    const ran r = run({"merge", "base.txt", "ours.txt", "theirs.txt", "--conflicts", "nodir/c.txt", "-o", "n.txt"});
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.err, lines + "creature-tool: Can't write nodir/c.txt: No such file or directory\n");
    EXPECT_FALSE(fs::exists("n.txt"));
}

// Whether a backup is kept depends on OUT being the same file as OURS, not on its name or its
// contents.
TEST_F(ToolMerge, OutputOverOursKeepsNoBackupAnyOtherOutputKeepsOne)
{
    write("base.txt", creature_file(BASE));
    write("theirs.txt", creature_file(with(BASE, {{5, "700"}})));
    // Both changes are in it: 700 for number 5 from THEIRS and 1 for number 50 from OURS.
    const std::string merged = creature_file(with(BASE, {{5, "700"}, {50, "1"}}));
    // OUT naming OURS, however: replaced in place, no OURS~.
    const std::vector<std::string> outputs{"ours.txt", "./ours.txt", (fs::current_path() / "ours.txt").string()};
    for (const std::string &out : outputs) {
        SCOPED_TRACE(out);
        // Written again in each round, since the round before replaced it with the merged result.
        write("ours.txt", creature_file(with(BASE, {{50, "1"}})));
        const ran r = run({"merge", "base.txt", "ours.txt", "theirs.txt", "-o", out});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read("ours.txt"), merged);
        EXPECT_FALSE(fs::exists("ours.txt~"));
    }
    // OURS as creature.new, merged into the default output: the same file.
    write("creature.new", creature_file(with(BASE, {{50, "1"}})));
    EXPECT_EQ(run({"merge", "base.txt", "creature.new", "theirs.txt"}).status, 0);
    EXPECT_EQ(read("creature.new"), merged);
    EXPECT_FALSE(fs::exists("creature.new~"));

    // Another file, even a copy of OURS made at once: kept as OUT~, as by set.
    const std::string ours = creature_file(with(BASE, {{50, "1"}}));
    // Two files with the same bytes: a check by contents would take copy.txt for OURS and drop the
    // backup.
    write("ours.txt", ours);
    write("copy.txt", ours);
    EXPECT_EQ(run({"merge", "base.txt", "ours.txt", "theirs.txt", "-o", "copy.txt"}).status, 0);
    EXPECT_EQ(read("copy.txt"), merged);
    EXPECT_EQ(read("copy.txt~"), ours);
    fs::remove("creature.new");
    // This text is no creature file, and still it must come back unchanged in creature.new~: the
    // backup keeps the bytes whatever they are.
    write("creature.new", "another session's save\n");
    EXPECT_EQ(run({"merge", "base.txt", "ours.txt", "theirs.txt"}).status, 0);
    EXPECT_EQ(read("creature.new"), merged);
    EXPECT_EQ(read("creature.new~"), "another session's save\n");
}

// One pair of conflicts is printed by merge and one pair of differences by diff in each format, so
// that the two commands' tables can be compared side by side.
TEST_F(ToolMerge, ConflictsAndDifferencesInEachFormat)
{
    write("base.txt", creature_file(BASE));
    write("ours.txt", creature_file(with(BASE, {{5, "600"}, {0, "1"}})));
    write("theirs.txt", creature_file(with(BASE, {{5, "700"}, {0, "2"}})));
    const std::string quoted = "\"" + HEALTH + "\"";
    // A row of merge has base, ours and theirs; a row of diff has old and new. In the JSON forms
    // the path is quoted and the numbers are not.
    const struct {
        const char *format;
        std::string merge_out, diff_out;
    } cases[] = {
        {"lines", HEALTH + ": 500 -> 600 | 700\n#0: 1000 -> 1 | 2\n", HEALTH + ": 500 -> 600\n#0: 1000 -> 1\n"},
        {"csv", "path,base,ours,theirs\n" + HEALTH + ",500,600,700\n#0,1000,1,2\n",
         "path,old,new\n" + HEALTH + ",500,600\n#0,1000,1\n"},
        {"tsv", "path\tbase\tours\ttheirs\n" + HEALTH + "\t500\t600\t700\n#0\t1000\t1\t2\n",
         "path\told\tnew\n" + HEALTH + "\t500\t600\n#0\t1000\t1\n"},
        {"json",
         "[\n  {\"path\": " + quoted + ", \"base\": 500, \"ours\": 600, \"theirs\": 700},\n"
         "  {\"path\": \"#0\", \"base\": 1000, \"ours\": 1, \"theirs\": 2}\n]\n",
         "[\n  {\"path\": " + quoted + ", \"old\": 500, \"new\": 600},\n"
         "  {\"path\": \"#0\", \"old\": 1000, \"new\": 1}\n]\n"},
        {"jsonl",
         "{\"path\": " + quoted + ", \"base\": 500, \"ours\": 600, \"theirs\": 700}\n"
         "{\"path\": \"#0\", \"base\": 1000, \"ours\": 1, \"theirs\": 2}\n",
         "{\"path\": " + quoted + ", \"old\": 500, \"new\": 600}\n"
         "{\"path\": \"#0\", \"old\": 1000, \"new\": 1}\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        // With --format the conflicts go to standard output as a table, and their lines are gone
        // from standard error.
        ran r = run({"merge", "base.txt", "ours.txt", "theirs.txt", "--format", c.format});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.merge_out);
        // Standard error keeps the patch and the count.
        EXPECT_EQ(r.err, "; the patch that takes THEIRS' side:\n" + HEALTH + ": 600 -> 700\n#0: 1 -> 2\n"
                         "creature-tool: 2 conflicts\n");
        r = run({"diff", "base.txt", "ours.txt", "--format", c.format});
        // Status 1 from diff means that the files differ.
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.diff_out);
    }
    // No difference: an empty table, still a table.
    EXPECT_EQ(run({"diff", "base.txt", "base.txt", "--format", "json"}).out, "[]\n");
    EXPECT_EQ(run({"diff", "base.txt", "base.txt", "--format", "csv"}).out, "path,old,new\n");
    // With no header and no brackets, an empty jsonl table is no output at all.
    EXPECT_EQ(run({"diff", "base.txt", "base.txt", "--format", "jsonl"}).out, "");
    // list takes jsonl too: the objects of json, one a line.
    write("creature.txt", creature_file(BASE));
    const std::string json = run({"list", "basic-stats-for-wizard/health", "--format", "json"}).out;
    const std::string jsonl = run({"list", "basic-stats-for-wizard/health", "--format", "jsonl"}).out;
    // Cuts the final line end off the single jsonl object and puts the brackets and indent of json
    // around it. This works because one value is listed; two would need a comma between them.
    EXPECT_EQ("[\n  " + jsonl.substr(0, jsonl.size() - 1) + "\n]\n", json);
}

} // namespace
