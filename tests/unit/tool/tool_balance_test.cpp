// Balancing by expression: `set` and patch lines with +=, -=, *=, /= and
// percentages, rounded half away from zero, every result through the value
// rule or nothing written; and the sheet of a page, read back by apply.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tool_fixture.h"

namespace fs = std::filesystem;

namespace {

using tool_test::BASE;
using tool_test::creature_file;
using tool_test::HEALTH;
using tool_test::ATTACK;
using tool_test::LAVA;
using tool_test::ran;

class Balance : public tool_test::ToolDir {
protected:
    // The Wizard's health holding `start`, then HEALTH followed by `expr`
    // (the operator and its operand, spaces and all) set into out.txt.
    static ran set_health(const std::string &start, const std::string &expr)
    {
        std::map<long, std::string> numbers = BASE;
        numbers[5] = start;
        write("creature.txt", creature_file(numbers));
        std::error_code ec;
        // An out.txt left by the case before would pass for this one's result, or make a refusal
        // look as if it had written. The error code form keeps a failed removal from throwing.
        fs::remove("out.txt", ec);
        return run({"set", HEALTH + expr, "-o", "out.txt"});
    }
};

const std::string SAMPLE = std::string(TEST_SOURCE_DIR) + "/examples/creature.txt";
const std::string ALL_HEALTH = "creature-variables/basic-stats-for-*/health";

// Splits at '\n' without an empty element for the end of the last line: "a\nb\n" and "a\nb" both
// give two elements. A '\r' stays in its line. With no '\n' left, end - at is a huge count, which
// substr cuts to what remains.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// A percentage after += or -= is a share of the old value: 5 += 10% is 5.5, so 6, and 15 -= 10% is
// 13.5, so 14. After *= or /= it is a plain factor: 500 *= 50% is 250 and 500 /= 50% is 1000.
// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, while 2.45 gives 2. The
// rows at the 32-bit limits land exactly on them.
TEST_F(Balance, EachOperatorRoundsHalfAwayFromZero)
{
    const struct {
        const char *start, *expr;
        const char *result;
    } cases[] = {
        {"500", "+=100", "600"},   {"500", "-=100", "400"},   {"500", "*=1.1", "550"},
        {"500", "/=4", "125"},     {"5", "*=0.5", "3"},       {"-5", "*=0.5", "-3"},
        {"3", "/=2", "2"},         {"-3", "/=2", "-2"},       {"7", "/=-2", "-4"},
        {"5", "*=0.49", "2"},      {"-5", "*=0.49", "-2"},    {"2", "/=3", "1"},
        {"1", "/=3", "0"},         {"500", "+=0.5", "501"},   {"-500", "-=0.5", "-501"},
        {"500", "+=10%", "550"},   {"500", "-=5%", "475"},    {"5", "+=10%", "6"},
        {"-5", "+=10%", "-6"},     {"15", "-=10%", "14"},     {"500", "*=50%", "250"},
        {"500", "/=50%", "1000"},  {"500", "+=-5", "495"},    {"500", "-=-5", "505"},
        {"500", "*=0", "0"},       {"500", "*=-1", "-500"},   {"500", "+=007", "507"},
        {"2147483646", "+=1", "2147483647"},                  {"-2147483647", "-=1", "-2147483648"},
        {"2147483647", "*=0.000001", "2147"},                 {"3", "/=0.000001%", "300000000"},
        // Spaces around an operator and its operand.
        {"500", " += 100", "600"}, {"500", "+= 100", "600"},  {"500", " *=  2 ", "1000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.start) + c.expr);
        ran r = set_health(c.start, c.expr);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // The result is read from the file written, not from what set printed, so the number has
        // gone through the writer and the reader too.
        EXPECT_EQ(run({"-f", "out.txt", "get", HEALTH}).out, std::string(c.result) + "\n");
    }
}

// Three kinds of refusal share status 4: an operand that is no decimal or has too many digits, a
// division by zero, and a result outside 32 bits. The limit is checked after rounding: 2147483647
// += 0.5 is 2147483647.5, which rounds to 2147483648 and is refused with that number in the
// message.
TEST_F(Balance, WhatNoValueTakesIsRefusedAndNothingWritten)
{
    const std::string range = " is outside -2147483648..2147483647";
    const struct {
        const char *start;
        std::string expr;
        int status;
        std::string err; // after "creature-tool: "
    } cases[] = {
        {"500", "+=", 4, HEALTH + ": not an amount: '' (a decimal such as 100, 1.5 or 10%, after +=)"},
        {"500", "+=1e3", 4, HEALTH + ": not an amount: '1e3' (a decimal such as 100, 1.5 or 10%, after +=)"},
        {"500", "*=--1", 4, HEALTH + ": not an amount: '--1' (a decimal such as 100, 1.5 or 10%, after *=)"},
        {"500", "+=%", 4, HEALTH + ": not an amount: '%' (a decimal such as 100, 1.5 or 10%, after +=)"},
        {"500", "+=.5", 4, HEALTH + ": not an amount: '.5' (a decimal such as 100, 1.5 or 10%, after +=)"},
        {"500", "+=5.", 4, HEALTH + ": not an amount: '5.' (a decimal such as 100, 1.5 or 10%, after +=)"},
        {"500", "+=+5", 4, HEALTH + ": not an amount: '+5' (a decimal such as 100, 1.5 or 10%, after +=)"},
        {"500", "+=5%%", 4, HEALTH + ": not an amount: '5%%' (a decimal such as 100, 1.5 or 10%, after +=)"},
        {"500", "+=99999999999", 4,
         HEALTH + ": not an amount: '99999999999' (at most 9 digits before the point and 6 after it)"},
        {"500", "*=1.0000001", 4,
         HEALTH + ": not an amount: '1.0000001' (at most 9 digits before the point and 6 after it)"},
        {"500", "/=0", 4, HEALTH + ": 500 /= 0: division by zero"},
        {"500", "/=0.000%", 4, HEALTH + ": 500 /= 0.000%: division by zero"},
        {"500", "*=999999999", 4, HEALTH + ": 500 *= 999999999: 499999999500" + range},
        {"2147483647", "*=1.5", 4, HEALTH + ": 2147483647 *= 1.5: 3221225471" + range},
        {"2147483647", "+=1", 4, HEALTH + ": 2147483647 += 1: 2147483648" + range},
        {"-2147483648", "-=1", 4, HEALTH + ": -2147483648 -= 1: -2147483649" + range},
        {"-2147483648", "/=-1", 4, HEALTH + ": -2147483648 /= -1: 2147483648" + range},
        {"2147483647", "+=0.5", 4, HEALTH + ": 2147483647 += 0.5: 2147483648" + range},
        // A space between the operator and '=' leaves it in the path.
        {"500", " + = 5", 3, "unknown path '" + HEALTH + " +'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expr);
        ran r = set_health(c.start, c.expr);
        EXPECT_EQ(r.status, c.status);
        // An unknown path may be followed by a suggestion, which is cut off here together with the
        // line end behind it; that is why status 3 expects no '\n' while the other statuses do.
        EXPECT_EQ(r.err.substr(0, r.err.find(" (did you mean")), "creature-tool: " + c.err + (c.status == 3 ? "" : "\n"));
        EXPECT_FALSE(fs::exists("out.txt"));
    }
    // A yes/no and a choice take values, never arithmetic; nor does a yes/no
    // take *= 1, which would change nothing.
    write("creature.txt", creature_file(BASE));
    // The message quotes the number stored, not the label shown: the flag holds 2 and reads "2 *=
    // 1", though get would print it as yes.
    for (const auto &[path, expr, why] : std::vector<std::array<std::string, 3>>{
             {LAVA, "*=1", "2 *= 1: a yes/no takes a value, not arithmetic"},
             {ATTACK, "+=1", "2 += 1: a choice takes a value, not arithmetic"}}) {
        ran r = run({"set", path + expr, "-o", "out.txt"});
        EXPECT_EQ(r.status, 4);
        EXPECT_EQ(r.err, "creature-tool: " + path + ": " + why + "\n");
        EXPECT_FALSE(fs::exists("out.txt"));
    }
}

// The dry run's output is itself a patch. The test checks its numbers against integer arithmetic
// of its own, then applies it and compares the file with the one the same set writes directly.
TEST_F(Balance, APatternScalesEveryCreatureAndItsDryRunAppliesToTheSameBytes)
{
    fs::copy_file(SAMPLE, "creature.txt");
    const std::vector<std::string> before = lines_of(run({"get", ALL_HEALTH}).out);
    ASSERT_EQ(before.size(), 31u);
    ran dry = run({"set", ALL_HEALTH + "*=1.1", "--dry-run"});
    ASSERT_EQ(dry.status, 1) << dry.err;
    const std::vector<std::string> changes = lines_of(dry.out);
    // An unchanged value prints no line, so 31 lines need each health in the sample to move. Below
    // 5 it would not: 4 * 1.1 is 4.4, which rounds back to 4.
    ASSERT_EQ(changes.size(), 31u);
    for (size_t k = 0; k < 31; ++k) {
        // "creature-variables/basic-stats-for-X/health = 500"
        const std::string path = before[k].substr(0, before[k].find(" = "));
        const long old = std::stol(before[k].substr(before[k].find(" = ") + 3));
        // The sum below rounds halves up, which is away from zero only for values that are not
        // negative.
        ASSERT_GE(old, 0);
        // Multiplying by 1.1 and rounding, in integers: 25 gives (275 + 5) / 10 = 28, as 27.5
        // rounds to 28, and 24 gives (264 + 5) / 10 = 26, as 26.4 rounds to 26.
        const long scaled = (old * 11 + 5) / 10;
        EXPECT_EQ(changes[k], path + ": " + std::to_string(old) + " -> " + std::to_string(scaled));
    }
    write("changes.txt", dry.out);
    ASSERT_EQ(run({"set", ALL_HEALTH + "*=1.1", "-o", "by-set.txt"}).status, 0);
    ASSERT_EQ(run({"apply", "changes.txt", "-o", "by-apply.txt"}).status, 0);
    EXPECT_EQ(read("by-set.txt"), read("by-apply.txt"));
    EXPECT_NE(read("by-set.txt"), read("creature.txt"));

    // Operators one after another build on each other, unwarned.
    ran twice = run({"set", HEALTH + "+=100", HEALTH + "*=2", "-o", "twice.txt"});
    EXPECT_EQ(twice.err, "");
    EXPECT_EQ(run({"-f", "twice.txt", "get", HEALTH}).out, "1200\n");
}

// 2000000000 still fits in 32 bits and so can be set; doubled it does not. The Wizard stands
// before the barbarian in the page and his 500 could be doubled, but one refusal among the matches
// keeps the whole output from being written.
TEST_F(Balance, OneValueBeyondTheLimitsRefusesThePatternWhereverItStands)
{
    // The second creature in page order is over the limit after *= 2.
    write("creature.txt", creature_file(BASE));
    const std::string second = "creature-variables/basic-stats-for-barbarian/health";
    ASSERT_EQ(run({"set", second + "=2000000000", "-o", "start.txt"}).status, 0);
    // Fixes that the barbarian really is the second match and that start.txt holds the large
    // number; without that the refusal below could come from elsewhere.
    ASSERT_EQ(lines_of(run({"-f", "start.txt", "get", ALL_HEALTH}).out)[1], second + " = 2000000000");
    ran r = run({"-f", "start.txt", "set", ALL_HEALTH + "*=2", "-o", "out.txt"});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "creature-tool: " + second + ": 2000000000 *= 2: 4000000000 is outside -2147483648..2147483647\n");
    EXPECT_FALSE(fs::exists("out.txt"));
}

// An operator in a patch line works on what the lines before left: 500 + 100 is 600, times 2 is
// 1200, less 10% is 1080. The dry run reports one change from the file's value to the final one,
// not one for each step. The lines also mix CRLF with LF and an operator with and without spaces.
TEST_F(Balance, PatchLinesTakeOperatorsAndAStarBeforeEqualsMultiplies)
{
    write("creature.txt", creature_file(BASE));
    write("p.txt", "; relative\n"
                   "basic-stats-for-wizard/health += 100\r\n"
                   "basic-stats-for-wizard/health*=2\n"
                   "basic-stats-for-wizard/health -= 10%\n");
    ran r = run({"apply", "p.txt", "--dry-run"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, HEALTH + ": 500 -> 1080\n");

    // A pattern ending in '*' is set with a space before '=', as before
    // operators; without it `*=` multiplies the path before it.
    const std::string wizard_all = "creature-variables/basic-stats-for-wizard/*";
    // The same setting goes once through set and once through a patch line, so both ways of
    // reading it must agree on where the pattern ends.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"set", wizard_all + " = 1", "-o", "a.txt"}, {"apply", "q.txt", "-o", "a.txt"}}) {
        write("q.txt", wizard_all + " = 1\n");
        ASSERT_EQ(run(args).status, 0);
        EXPECT_EQ(run({"-f", "a.txt", "get", HEALTH, "creature-variables/basic-stats-for-wizard/strength"}).out,
                  "1\n1\n");
    }
    // Here the '*' goes to the operator, so the path left ends in '/' and names nothing. The
    // status is therefore that of an unknown path, and the message explains the space.
    r = run({"set", wizard_all + "=1", "-o", "b.txt"});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("(*= multiplies; a setting of a pattern ending in '*' takes a space before '=')"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists("b.txt"));

    // CSV cells hold values: an operator there is refused as the file is read.
    write("p.csv", "path,value\n" + HEALTH + ",+=5\n");
    r = run({"apply", "p.csv", "-o", "c.txt"});
    EXPECT_EQ(r.status, 6);
    EXPECT_EQ(r.err, "creature-tool: p.csv:2: " + HEALTH +
                         ": a CSV value is a value, not an operator: '+=5' (operators go in lines `path += 5`)\n");
    EXPECT_FALSE(fs::exists("c.txt"));
}

// ---- sheets ----

TEST_F(Balance, ASheetReadBackChangesNothing)
{
    fs::copy_file(SAMPLE, "creature.txt");
    for (const char *page :
         {"basic-stats", "level-stats", "daily-life", "annoyance-levels", "room-costs-and-health-values"}) {
        SCOPED_TRACE(page);
        ran s = run({"sheet", page});
        ASSERT_EQ(s.status, 0) << s.err;
        write("sheet.csv", s.out);
        ran dry = run({"apply", "sheet.csv", "--dry-run"});
        EXPECT_EQ(dry.status, 0) << dry.err;
        EXPECT_EQ(dry.out + dry.err, "");
        ASSERT_EQ(run({"apply", "sheet.csv"}).status, 0);
        EXPECT_EQ(read("creature.new"), read("creature.txt"));
        // A run without -f prefers creature.new, so a file left here would be what the next page's
        // sheet is made from.
        fs::remove("creature.new");
    }
    // 31 creatures and the header; a table page's rows.
    EXPECT_EQ(lines_of(run({"sheet", "basic-stats"}).out).size(), 32u);
    EXPECT_EQ(lines_of(run({"sheet", "room-costs-and-health-values"}).out).front(),
              "room-costs-and-health-values/*,cost,health");
}

// A sheet holds a whole page, yet applying it reports only the cells that differ from the file.
// The cell is edited in the text, the way a user would change it, and the expected old value is
// taken from the sheet itself.
TEST_F(Balance, OneChangedCellIsOneChange)
{
    fs::copy_file(SAMPLE, "creature.txt");
    std::vector<std::string> rows = lines_of(run({"sheet", "basic-stats"}).out);
    // The edit below finds the cell by counting commas, so this checks first that strength is the
    // column after health.
    ASSERT_EQ(rows[0].substr(0, rows[0].find(",strength,")), "creature-variables/basic-stats-for-*,health");
    // The archer's strength, the third cell of the fourth line.
    const std::string archer = rows[3];
    ASSERT_EQ(archer.substr(0, 7), "archer,");
    // 7 is the length of "archer,". The first comma from there ends the health cell, so `at` is
    // where strength begins, and the next comma ends it.
    const size_t at = archer.find(',', 7) + 1, end = archer.find(',', at);
    const std::string strength = archer.substr(at, end - at);
    rows[3] = archer.substr(0, at) + "77" + archer.substr(end);
    std::string sheet;
    for (const std::string &r : rows)
        sheet += r + "\r\n"; // as a spreadsheet saves it
    write("sheet.csv", sheet);
    ran r = run({"apply", "sheet.csv", "--dry-run"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "creature-variables/basic-stats-for-archer/strength: " + strength + " -> 77\n");
    // The same with ';' as spreadsheets save it where ',' is the decimal
    // point, a blank cell (left as it is) and a table page.
    write("t.csv", "room-costs-and-health-values/*;cost;health\nportal;351;\n");
    r = run({"apply", "t.csv", "--dry-run"});
    EXPECT_EQ(r.out, "room-costs-and-health-values/portal/cost: 350 -> 351\n");
}

TEST_F(Balance, ASheetNamingWhatIsNotThereIsRefused)
{
    write("creature.txt", creature_file(BASE));
    const std::string head = "creature-variables/basic-stats-for-*,health,strength\n";
    const struct {
        std::string sheet;
        int status;
        std::string err;
    } cases[] = {
        {head + "wizard,1,2\nwizzard,1,2\n", 3,
         "s.csv:3: unknown path 'creature-variables/basic-stats-for-wizzard/health'"},
        {"creature-variables/basic-stats-for-*,health,helth\nwizard,1,2\n", 3,
         "s.csv:2: unknown path 'creature-variables/basic-stats-for-wizard/helth'"},
        {head + "wizard,1,2,3\n", 6, "s.csv:2: a field past the header's 3 columns"},
        {"creature-variables/basic-stats-for-*,health,health\n", 6, "s.csv:1: the header names column 'health' twice"},
        {"creature-variables/basic-stats-for-*,health,,strength\n", 6, "s.csv:1: column 3 of the header has no name"},
        {"creature-variables/basic-stats-for-*,health,str*\n", 6, "s.csv:1: not a column name: 'str*'"},
        {head + "*,1,2\n", 6, "s.csv:2: not a row name: '*'"},
        {head + "wizard/x,1,2\n", 6, "s.csv:2: not a row name: 'wizard/x'"},
        {"creature-variables/basic-stats-for-*,health,strength\n,1,2\n", 6, "s.csv:2: no row name"},
        {head + "wizard,1,*=2\n", 6,
         "s.csv:2: creature-variables/basic-stats-for-wizard/strength: a CSV value is a value, not an operator: '*=2' "
         "(operators go in lines `path += 5`)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sheet);
        write("s.csv", c.sheet);
        ran r = run({"apply", "s.csv", "-o", "out.txt"});
        EXPECT_EQ(r.status, c.status);
        // Only the first line is compared, without its suggestion: a row with an unknown name may
        // be refused once for each of its cells. The position of '\n' comes from the uncut text,
        // which does no harm, as substr stops at the end of the shorter one.
        EXPECT_EQ(r.err.substr(0, r.err.find(" (did you mean")).substr(0, r.err.find('\n')),
                  "creature-tool: " + c.err);
        EXPECT_FALSE(fs::exists("out.txt"));
    }
}

// A sheet is a table with one row for each name, so the format of one `path = value` to a line
// does not fit it and is a usage error, status 2. A page it has no sheet for is an unknown name,
// status 3, and prints nothing on standard output.
TEST_F(Balance, SheetFormatsAndPagesItRefuses)
{
    write("creature.txt", creature_file(BASE));
    ran r = run({"sheet", "room-costs-and-health-values", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Cutting at the first "}," leaves the first row alone, whose first key is the same pattern
    // that heads the CSV form's first column.
    EXPECT_EQ(r.out.substr(0, r.out.find("},")),
              "[\n  {\"room-costs-and-health-values/*\": \"portal\", \"cost\": 0, \"health\": 0");
    r = run({"sheet", "room-costs-and-health-values", "--format", "tsv"});
    EXPECT_EQ(lines_of(r.out)[1], "portal\t0\t0");
    r = run({"sheet", "basic-stats", "--format", "lines"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "creature-tool: sheet writes csv, tsv, json or jsonl, not lines (list writes lines)\n");
    for (const char *page : {"basic", "spell-durations", "no-such-page"}) {
        r = run({"sheet", page});
        EXPECT_EQ(r.status, 3) << page;
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
