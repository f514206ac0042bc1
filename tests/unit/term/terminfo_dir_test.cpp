// Finding the directory of a terminal's description, in ncurses' order, over
// a tree of our own made in a scratch directory.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "terminfo_dir.h"

namespace {

namespace fs = std::filesystem;

// A name no system directory holds.
const std::string TERM_NAME = "ce-probe-term";

// A scratch directory for one test. The constructor makes it under gtest's temporary directory and
// the destructor removes it with what the test put there, so the strings entry() and dir() return
// name real directories only while the Tree lives.
struct Tree {
    fs::path root;
    Tree()
    {
        std::string tmpl = testing::TempDir() + "terminfo-dir-test-XXXXXX";
        // mkdtemp writes the unique name over the X's in place, hence a mutable buffer; root takes
        // the finished path.
        root = mkdtemp(tmpl.data());
    }
    ~Tree() { fs::remove_all(root); }
    // An entry for TERM_NAME under dir, in the letter or hexadecimal spelling.
    std::string entry(const std::string &dir, bool hex = false) const
    {
        // Hexadecimal 63 is the character code of 'c', the first letter of TERM_NAME, so a changed
        // name needs both spellings changed here.
        const fs::path sub = root / dir / (hex ? "63" : "c");
        fs::create_directories(sub);
        std::FILE *f = std::fopen((sub / TERM_NAME).c_str(), "w");
        std::fputs("not read", f);
        std::fclose(f);
        return (root / dir).string();
    }
    std::string dir(const std::string &d) const
    {
        fs::create_directories(root / d);
        return (root / d).string();
    }
};

TEST(TerminfoDir, SearchedInNcursesOrder)
{
    Tree t;
    const std::string ti = t.entry("ti");
    const std::string home = t.dir("home");
    const std::string home_ti = t.entry("home/.terminfo");
    const std::string a = t.dir("a");
    const std::string b = t.entry("b", true);
    const std::string c = t.entry("c");
    const std::string empty = t.dir("empty");

    struct Case {
        const char *what;
        terminfo_places places;
        std::string want;
    };
    // a exists but holds no entry, "::" makes the empty element, and b and c both hold one. The
    // answer b shows that the search goes on past a miss and stops at the first hit.
    const std::string dirs_ab = a + "::" + b + ":" + c;
    const std::string dirs_c = c;
    const std::string bare_home = t.dir("bare");
    const Case cases[] = {
        {"TERMINFO first", {ti.c_str(), home.c_str(), dirs_c.c_str()}, ti},
        {"then ~/.terminfo", {empty.c_str(), home.c_str(), dirs_c.c_str()}, home_ti},
        {"then TERMINFO_DIRS, past an empty element, hex spelling", {nullptr, bare_home.c_str(), dirs_ab.c_str()}, b},
        {"TERMINFO empty is skipped", {"", bare_home.c_str(), dirs_c.c_str()}, c},
        {"held nowhere", {empty.c_str(), bare_home.c_str(), a.c_str()}, ""},
        {"nothing set", {nullptr, nullptr, nullptr}, ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(terminfo_dir(TERM_NAME, k.places), k.want);
    }
}

TEST(TerminfoDir, NamesThatCannotBeAFileFindNothing)
{
    Tree t;
    const std::string ti = t.entry("ti");
    // "../ti/c/ce-probe-term" from a directory beside ti would reach it.
    const std::string side = t.dir("side");
    // With '.' as its letter directory, side/./../ti/c/ce-probe-term is ti's entry, a file that
    // exists, so the name itself has to be refused.
    const std::string names[] = {"", ".", "..", "c/" + TERM_NAME, "../ti/c/" + TERM_NAME};
    for (const std::string &name : names) {
        SCOPED_TRACE("'" + name + "'");
        EXPECT_EQ(terminfo_dir(name, {side.c_str(), nullptr, nullptr}), "");
    }
    // The same entry is found by its plain name, so the empty answers above do not come from a
    // missing file.
    EXPECT_EQ(terminfo_dir(TERM_NAME, {ti.c_str(), nullptr, nullptr}), ti);
}

} // namespace
