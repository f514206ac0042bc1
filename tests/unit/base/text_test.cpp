// Trimming and shell quoting, shared by the editor and the tool.
#include <gtest/gtest.h>

#include <string>

#include "text.h"

TEST(Text, TrimDropsSpacesAndTabsAtBothEndsOnly)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""}, {" \t ", ""}, {"a", "a"}, {" \ta b\t ", "a b"}, {"\na\n", "\na\n"}, {"\xC2\xA0x", "\xC2\xA0x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(trim(c.in), c.out) << '"' << c.in << '"';
}

// One set of safe characters for every word either program prints for a
// shell: the about box's set line and the git drivers' program name.
TEST(Text, ShellQuotingLeavesSafeWordsAndQuotesTheRest)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"creature-variables/basic-stats-for-wizard/health=600", "creature-variables/basic-stats-for-wizard/health=600"},
        {"/usr/local/bin/creature-tool", "/usr/local/bin/creature-tool"},
        {"a+b:c,d@e%f_g.h#i", "a+b:c,d@e%f_g.h#i"},
        {"#0", "'#0'"},
        {"", "''"},
        {"a b", "'a b'"},
        {"it's", "'it'\\''s'"},
        {"$HOME", "'$HOME'"},
        {"a;b", "'a;b'"},
        {"*", "'*'"},
        {"~x", "'~x'"},
        {"a\nb", "'a\nb'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shell_quoted(c.in), c.out) << '"' << c.in << '"';
}
