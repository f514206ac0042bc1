// The table of commands and options against what is read from it
// elsewhere: --help and the manual list what the table holds and nothing
// else, and the completion offers a command exactly the options its check
// lets through.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tool/command_line.h"
#include "tool/command_table.h"
#include "tool/complete.h"

namespace {

using names = std::set<std::string>;

// The commands a user is shown.
names table_commands()
{
    names out;
    for (const tool::command_row &c : tool::command_rows())
        if (!c.help.empty())
            out.insert(std::string(c.name));
    return out;
}

names table_options()
{
    names out;
    for (const tool::option_row &o : tool::option_rows())
        out.insert(std::string(o.name));
    return out;
}

// The long options ("--x") among the words of text.
void add_long_options(const std::string &text, names &out)
{
    static const std::regex option("--[a-z][a-z-]*");
    for (std::sregex_iterator m(text.begin(), text.end(), option), end; m != end; ++m)
        out.insert(m->str());
}

struct listed {
    names commands, options;
};

// --help: the first word of each line of "Commands:" that is not a
// continuation, and the long forms of "Options:".
listed help_lists()
{
    listed out;
    std::istringstream help(tool::usage_text());
    std::string line, section;
    while (std::getline(help, line)) {
        if (line.empty() || !line.starts_with(' ')) {
            section = line;
            continue;
        }
        if (section == "Commands:" && line[2] != ' ')
            out.commands.insert(line.substr(2, line.find(' ', 2) - 2));
        if (section == "Options:")
            add_long_options(line.substr(0, line.find("  ", 6)), out.options);
    }
    return out;
}

std::string unescaped(std::string s)
{
    for (size_t at; (at = s.find("\\-")) != std::string::npos;)
        s.erase(at, 1);
    return s;
}

// The manual: the command of each synopsis line (the word after
// "creature-tool" set in bold), the entries of COMMANDS and of OPTIONS.
struct manual_lists {
    names synopsis, commands, options;
};

manual_lists manual()
{
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/doc/creature-tool.1");
    EXPECT_TRUE(in.good()) << "doc/creature-tool.1";
    manual_lists out;
    std::string line, section, previous;
    bool group_named = false;
    while (std::getline(in, line)) {
        line = unescaped(line);
        if (line.starts_with(".SH ")) {
            section = line.substr(4);
            group_named = false;
        } else if (section == "SYNOPSIS" && line == ".br") {
            group_named = false;
        } else if (section == "SYNOPSIS" && line.starts_with(".B ") && !group_named) {
            std::istringstream words(line.substr(3));
            for (std::string w; words >> w;)
                if (w != "creature-tool") {
                    out.synopsis.insert(w);
                    group_named = true;
                    break;
                }
        } else if (previous == ".TP" && section == "COMMANDS") {
            std::istringstream words(line);
            std::string macro, name;
            words >> macro >> name;
            out.commands.insert(name);
        } else if (previous == ".TP" && section == "OPTIONS") {
            add_long_options(line, out.options);
        }
        previous = line;
    }
    return out;
}

TEST(CommandTable, HelpListsTheTableAndNothingElse)
{
    const listed help = help_lists();
    EXPECT_EQ(help.commands, table_commands());
    EXPECT_EQ(help.options, table_options());
}

TEST(CommandTable, TheManualListsTheTableAndNothingElse)
{
    const manual_lists m = manual();
    EXPECT_EQ(m.synopsis, table_commands()) << "SYNOPSIS";
    EXPECT_EQ(m.commands, table_commands()) << "COMMANDS";
    EXPECT_EQ(m.options, table_options()) << "OPTIONS";
}

// --help fits a terminal of 80 columns, and in its lists of commands and
// options every description starts in one column: after the name with two
// blanks or more, or alone on a line below a long one.
TEST(CommandTable, HelpFitsEightyColumnsAndItsDescriptionsLineUp)
{
    constexpr size_t DESCRIPTION = 22;
    std::istringstream help(tool::usage_text());
    std::string line, section;
    size_t described = 0;
    while (std::getline(help, line)) {
        SCOPED_TRACE(line);
        EXPECT_LE(line.size(), 80u);
        if (line.empty() || !line.starts_with(' ')) {
            section = line;
            continue;
        }
        if (section != "Commands:" && section != "Options:")
            continue;
        const size_t text = line.find_first_not_of(' ');
        ASSERT_NE(text, std::string::npos);
        EXPECT_LE(text, DESCRIPTION);
        // A gap of two blanks after the name starts the description.
        if (const size_t gap = line.find("  ", text); gap != std::string::npos) {
            EXPECT_EQ(line.find_first_not_of(' ', gap), DESCRIPTION);
            ++described;
        } else if (text == DESCRIPTION) {
            ++described;
        }
    }
    EXPECT_GT(described, 0u);
}

// --format is described once for every command: its line of --help names
// the commands that take it.
TEST(CommandTable, TheFormatLineNamesTheCommandsThatTakeIt)
{
    const std::string help(tool::option(tool::option_id::format).help);
    names named, taking;
    static const std::regex word("[a-z][a-z-]+");
    const std::string of = help.substr(help.find("of "), help.find(':') - help.find("of "));
    for (std::sregex_iterator m(of.begin(), of.end(), word), end; m != end; ++m)
        if (m->str() != "of" && m->str() != "and")
            named.insert(m->str());
    for (const tool::command_row &c : tool::command_rows())
        if (c.takes(tool::option_id::format))
            taking.insert(std::string(c.name));
    EXPECT_EQ(named, taking);
}

// The check's answer for `COMMAND OPERANDS... OPTION [VALUE]`: whether the
// option passes (a refusal names it; other refusals are the command's own).
bool accepted(const tool::command_row &c, const tool::option_row &o)
{
    std::vector<std::string> args{std::string(c.name)};
    for (size_t k = 0; k < c.min_operands; ++k)
        args.push_back("x" + std::to_string(k));
    args.push_back(std::string(o.name));
    if (o.value == tool::option_value::format)
        args.push_back("json");
    else if (o.value == tool::option_value::file)
        args.push_back("out.txt");
    tool::command_line line;
    EXPECT_EQ(tool::parse_command_line(args, line), "") << testing::PrintToString(args);
    const std::string why = tool::check_command_line(line);
    return why.find(" takes no ") == std::string::npos && !why.ends_with("not -f");
}

TEST(CommandTable, CompletionOffersEachCommandTheOptionsItsCheckTakes)
{
    for (const tool::command_row &c : tool::command_rows()) {
        if (c.help.empty() || !c.run)
            continue; // read as its own words, not by the check
        SCOPED_TRACE(std::string(c.name));
        names taken;
        for (const tool::option_row &o : tool::option_rows())
            if (o.id != tool::option_id::help && o.id != tool::option_id::version && accepted(c, o))
                taken.insert(std::string(o.name));
        names offered;
        for (const tool::candidate &w : tool::complete({std::string(c.name)}, "--", false).words)
            offered.insert(w.word);
        EXPECT_EQ(offered, taken);
    }
}

// Words a user may type that are options only in part.
TEST(CommandTable, OddWordsReadAsTheTableSays)
{
    const struct {
        std::vector<std::string> args;
        std::string why; // of parse, else of the check
    } cases[] = {
        {{"--=x"}, "unknown option '--=x'"},
        {{"---"}, "unknown option '---'"},
        {{"-="}, "unknown option '-='"},
        {{"-"}, "unknown command '-'"}, // "-" alone is a word, not an option
        {{"--format="}, "unknown format '' (lines, tsv, csv, json or jsonl)"},
        {{"list", "--file="}, "empty file name after -f"},
        {{"-o=", "set", "x=1"}, ""}, // the output named "="
        {{"list", "--", "--all"}, ""}, // after "--" a prefix
        {{"--ours=", "merge", "a", "b", "c"}, "option --ours takes no value"},
        {{"merge", "a", "b", "c", "--theirs", "--ours"}, "--ours and --theirs exclude each other"},
        {{"merge", "a", "b", "c", "--ours", "--ours"}, ""},
        {{"-Rf", "list"}, "option -R takes no value"}, // short flags do not bundle
        // Commands that read their own words are commands only as the first.
        {{"-f", "x", "completion", "bash"}, "unknown command 'completion'"},
        {{"__complete", "zsh"}, "unknown command '__complete'"},
    };
    for (const auto &c : cases) {
        tool::command_line line;
        std::string why = tool::parse_command_line(c.args, line);
        if (why.empty())
            why = tool::check_command_line(line);
        EXPECT_EQ(why, c.why) << testing::PrintToString(c.args);
    }
}

} // namespace
