// What a user gave, quoted in creature-tool's messages: control bytes, C1
// controls and invalid UTF-8 escaped, valid UTF-8 as it is.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shown_text.h"
#include "tool/run.h"

namespace fs = std::filesystem;

namespace {

// Whether every byte of s is printable ASCII, valid UTF-8 past ASCII, or
// the LF that ends a message line.
bool terminal_safe(const std::string &s)
{
    // The step is the length of a whole character, so continuation bytes are never judged alone. A
    // length of 0 returns before the addition, which keeps the loop from standing still.
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = utf8_length(s, i);
        // C1 controls are valid UTF-8, so they need their own test: C2 9B is U+009B and is
        // refused, C2 A0 passes. The second byte is read only once n is 2. TAB is refused too.
        if (n == 0 || (n == 1 && c < 0x20 && c != '\n') || c == 0x7F || (c == 0xC2 && n == 2 &&
                                                                           static_cast<unsigned char>(s[i + 1]) < 0xA0))
            return false;
        i += n;
    }
    return true;
}

struct MessageCase {
    const char *what;
    std::vector<std::string> args;
    // Matched as a substring, so a case may stop before the system's error text.
    std::string quoted; // as the message shows it
};

// Each case in a fresh directory with a creature file of the numbers 0..5143.
TEST(QuotedMessages, TheToolEscapesEveryKindOfInputItQuotes)
{
    const fs::path old = fs::current_path();
    // mkdtemp writes the real name over the X's in place, so templ afterwards names the directory
    // to enter and remove.
    std::string templ = (fs::temp_directory_path() / "shown-text-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    fs::current_path(templ);
    std::string file;
    // Every value is 0, which the "old value" case relies on for its "is 0".
    for (int n = 0; n < VALUES_MIN; ++n)
        file += "v\t0\n";
    std::ofstream("creature.txt") << file;
    // The literal is split because a hex escape would otherwise take the 1 as another digit.
    std::ofstream("p\x1b" "1.txt", std::ios::binary) << "a\xFF\xC3 = 1\n";
    std::ofstream("p2.txt", std::ios::binary) << "basic-stats-for-wizard/health = \xFF\xFE\n";
    std::ofstream("p3.txt", std::ios::binary) << "basic-stats-for-wizard/health: \xFF -> 1\n";

    const std::string health = "basic-stats-for-wizard/health";
    const MessageCase cases[] = {
        {"input file", {"-f", "no\x1b[2J\xFF.txt", "list"}, "Can't open no\\x1b[2J\\xff.txt: No such file or directory"},
        {"output file", {"set", health + "=1", "-o", "no\n/where"}, "Can't write no\\n/where:"},
        {"patch file name", {"apply", "p\x1b" "1.txt"}, "p\\x1b1.txt:1: unknown path 'a\\xff\\xc3'"},
        {"missing patch file", {"apply", "q\x1b.txt"}, "Can't read q\\x1b.txt:"},
        {"path", {"get", "health\x1b]0;owned\x07"}, "unknown path 'health\\x1b]0;owned\\x07'"},
        {"path with C1 control", {"get", "a\xC2\x9B" "2J"}, "unknown path 'a\\xc2\\x9b2J'"},
        {"value", {"set", health + "=\x1b[31m"}, "not a number: '\\x1b[31m'"},
        {"invalid UTF-8 value", {"apply", "p2.txt"}, "not a number: '\\xff\\xfe'"},
        {"old value", {"apply", "p3.txt"}, ": is 0, not \\xff"},
        {"setting", {"set", "\x1b[2J"}, "set takes PATH=VALUE, not '\\x1b[2J'"},
        {"option", {"--\x1b[2J"}, "unknown option '--\\x1b[2J'"},
        {"command", {"fr\xFFob"}, "unknown command 'fr\\xffob'"},
        {"format", {"list", "--format", "c\tsv"}, "unknown format 'c\\tsv'"},
        {"prefix", {"list", "zz\x1b"}, "no value under 'zz\\x1b'"},
    };
    for (const MessageCase &c : cases) {
        // New strings for each case, so an earlier message can't satisfy the search.
        std::string out, err;
        tool::run(c.args, out, err);
        EXPECT_NE(err.find(c.quoted), std::string::npos) << c.what << ": " << err;
        // The search finds the escaped form; this also catches a raw byte elsewhere in the
        // message.
        EXPECT_TRUE(terminal_safe(err)) << c.what << ": " << err;
    }
    // The working directory belongs to the whole process, so it is restored before its directory
    // is removed.
    fs::current_path(old);
    std::error_code ec;
    fs::remove_all(templ, ec);
}

} // namespace
