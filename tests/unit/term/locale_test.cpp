// Whether the terminal gets UTF-8: decided from the locale's name where the
// name tells, and then the same answer as the C library's for every locale
// installed here.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <langinfo.h>
#include <optional>
#include <string>
#include <vector>

#include "keyboard.h"
#include "utf8_locale.h"

namespace {

const char *const LOCALE_VARS[] = {"LC_ALL", "LC_CTYPE", "LANG"};

// Sets the three variables for one test and puts back what was there.
class LocaleEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *var : LOCALE_VARS) {
            const char *v = getenv(var);
            saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override
    {
        for (size_t k = 0; k < saved.size(); ++k)
            set(LOCALE_VARS[k], saved[k] ? saved[k]->c_str() : nullptr);
        setlocale(LC_CTYPE, "C");
    }
    static void set(const char *var, const char *value)
    {
        if (value)
            setenv(var, value, 1);
        else
            unsetenv(var);
    }
    static void set_all(const char *lc_all, const char *lc_ctype, const char *lang)
    {
        set("LC_ALL", lc_all);
        set("LC_CTYPE", lc_ctype);
        set("LANG", lang);
    }
    std::vector<std::optional<std::string>> saved;
};

// The C library's answer for a locale name, or nothing if it is not installed.
std::optional<bool> library_says_utf8(const std::string &name)
{
    if (setlocale(LC_CTYPE, name.c_str()) == nullptr)
        return std::nullopt;
    const bool utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    setlocale(LC_CTYPE, "C");
    return utf8;
}

std::vector<std::string> installed_locales()
{
    std::vector<std::string> names;
    FILE *p = popen("locale -a 2>/dev/null", "r");
    if (p == nullptr)
        return names;
    char line[256];
    while (fgets(line, sizeof line, p)) {
        std::string name(line);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
            name.pop_back();
        if (!name.empty())
            names.push_back(name);
    }
    pclose(p);
    return names;
}

// A name as users write it too: "x.utf8" as "x.UTF-8" and the reverse.
std::vector<std::string> spellings(const std::string &name)
{
    std::vector<std::string> out{name};
    const size_t dot = name.find('.');
    if (dot == std::string::npos)
        return out;
    const std::string base = name.substr(0, dot);
    for (const char *codeset : {".UTF-8", ".utf8", ".Utf-8"})
        if (name.compare(dot, std::string::npos, codeset) != 0)
            out.push_back(base + codeset);
    return out;
}

TEST_F(LocaleEnv, EveryInstalledLocaleGetsTheLibrarysAnswer)
{
    const std::vector<std::string> names = installed_locales();
    ASSERT_FALSE(names.empty()) << "locale -a listed nothing";
    int compared = 0;
    for (const std::string &listed : names)
        for (const std::string &name : spellings(listed)) {
            const std::optional<bool> library = library_says_utf8(name);
            if (!library)
                continue; // a spelling this C library does not take
            ++compared;
            const int from_name = locale_name_utf8(name.c_str());
            if (from_name >= 0) {
                EXPECT_EQ(from_name == 1, *library) << name;
            }
            for (const char *var : LOCALE_VARS) {
                set_all(nullptr, nullptr, nullptr);
                set(var, name.c_str());
                EXPECT_EQ(locale_wants_utf8(), *library) << var << "=" << name;
                setlocale(LC_CTYPE, "C");
            }
        }
    EXPECT_GT(compared, 0);
}

// Locales made for the test in a directory of its own (LOCPATH), since a
// machine may have only C and C.UTF-8: an 8-bit one and a UTF-8 one, each
// under a name with its codeset and under one without.
class MadeLocales : public LocaleEnv {
protected:
    void SetUp() override
    {
        LocaleEnv::SetUp();
        const char *p = getenv("LOCPATH");
        saved_locpath = p ? std::optional<std::string>(p) : std::nullopt;
        std::string templ = (std::filesystem::temp_directory_path() / "locale_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        const std::string made = "localedef -i en_US -f ISO-8859-1 " + dir + "/en_US.iso88591 >/dev/null 2>&1 && "
                                 "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.utf8 >/dev/null 2>&1 && "
                                 "cp -r " + dir + "/en_US.iso88591 " + dir + "/en_US && "
                                 "cp -r " + dir + "/de_DE.utf8 " + dir + "/de_DE";
        if (system(made.c_str()) != 0)
            GTEST_SKIP() << "localedef cannot make locales here";
        setenv("LOCPATH", dir.c_str(), 1);
    }
    void TearDown() override
    {
        set("LOCPATH", saved_locpath ? saved_locpath->c_str() : nullptr);
        LocaleEnv::TearDown();
        if (!dir.empty())
            (void)!system(("rm -rf " + dir).c_str());
    }
    std::string dir;
    std::optional<std::string> saved_locpath;
};

TEST_F(MadeLocales, EachGetsTheLibrarysAnswer)
{
    const struct {
        const char *name;
        bool utf8;
    } cases[] = {
        {"en_US.iso88591", false}, {"en_US.ISO-8859-1", false}, {"en_US", false},
        {"de_DE.utf8", true},      {"de_DE.UTF-8", true},       {"de_DE", true},
    };
    for (const auto &c : cases) {
        // The premise: the library loads the locale and says this.
        ASSERT_EQ(library_says_utf8(c.name), std::optional<bool>(c.utf8)) << c.name;
        set_all(nullptr, nullptr, c.name);
        EXPECT_EQ(locale_wants_utf8(), c.utf8) << c.name;
        setlocale(LC_CTYPE, "C");
    }
}

TEST(LocaleName, WhatTheNameAloneTells)
{
    const struct {
        const char *name;
        int utf8;
    } cases[] = {
        {"", 0},
        {"C", 0},
        {"POSIX", 0},
        {"C.UTF-8", 1},
        {"C.utf8", 1},
        {"en_GB.UTF-8", 1},
        {"de_DE.utf-8@euro", 1},
        {"de_DE.ISO-8859-15@euro", 0},
        {"ja_JP.eucJP", 0},
        {"en_US.utf16", 0},
        {"en_US.utf8extra", 0},
        {"en_US", -1},             // its default codeset is in its files
        {"german", -1},            // an alias
        {"sr_RS@latin", -1},       // a modifier, no codeset
        {"sr_RS@latin.UTF-8", -1}, // the dot is in the modifier
        {"/usr/lib/locale/C.utf8", -1},
        {"./C.utf8", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(locale_name_utf8(c.name), c.utf8) << '"' << c.name << '"';
}

TEST_F(LocaleEnv, TheFirstVariableSetAndNotEmptyNamesTheLocale)
{
    const struct {
        const char *lc_all, *lc_ctype, *lang;
        bool utf8;
    } cases[] = {
        {nullptr, nullptr, nullptr, false},
        {nullptr, nullptr, "C.UTF-8", true},
        {nullptr, "C.UTF-8", "C", true},
        {nullptr, "C", "C.UTF-8", false},
        {"C", "C.UTF-8", "C.UTF-8", false},
        {"C.UTF-8", "C", "C", true},
        {"", "", "C.UTF-8", true},
        {"", "C", "C.UTF-8", false},
        {"", "", "", false},
    };
    for (const auto &c : cases) {
        set_all(c.lc_all, c.lc_ctype, c.lang);
        EXPECT_EQ(locale_wants_utf8(), c.utf8)
            << "LC_ALL=" << (c.lc_all ? c.lc_all : "(unset)") << " LC_CTYPE=" << (c.lc_ctype ? c.lc_ctype : "(unset)")
            << " LANG=" << (c.lang ? c.lang : "(unset)");
        setlocale(LC_CTYPE, "C");
    }
}

// Where the name says UTF-8 the terminal gets it, even if the locale is not
// installed (the C library would fall back to "C" and 8-bit output): the
// terminal follows the same environment.
TEST_F(LocaleEnv, ANameThatSaysUtf8CountsWithoutItsFiles)
{
    const char *missing = "xx_YY.UTF-8";
    ASSERT_FALSE(library_says_utf8(missing)) << missing << " is installed here";
    set_all(nullptr, nullptr, missing);
    EXPECT_TRUE(locale_wants_utf8());
    // Without a codeset in the name the C library decides: not installed, "C".
    set_all(nullptr, nullptr, "xx_YY");
    EXPECT_FALSE(locale_wants_utf8());
}

} // namespace
