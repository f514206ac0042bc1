// What the tests of creature-tool's commands share: a small creature file
// of our own and a fresh directory for each test, the tool's current one.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "creature_store.h"
#include "tool/run.h"

namespace tool_test {

namespace fs = std::filesystem;

// A creature file of `count` numbers, one a line after a TAB, each "0"
// unless given. Number 5 is the Wizard's health, 19 a yes/no, 20 a choice
// whose labels repeat "None", 50 a choice None/Melee/Ranged, 1 and 3 job
// fields (a one-bit job mask, a mask of flags); 0 no page shows.
inline std::string creature_file(const std::map<long, std::string> &numbers, long count = VALUES_MIN,
                                 const char *eol = "\n")
{
    std::string text = "; a creature file\n";
    for (long n = 0; n < count; ++n) {
        auto it = numbers.find(n);
        text += "v\t" + (it == numbers.end() ? std::string("0") : it->second) + eol;
    }
    return text;
}

// The paths of the values the numbers above stand for.
inline const std::string WIZARD = "creature-variables/basic-stats-for-wizard/";
inline const std::string HEALTH = WIZARD + "health";
inline const std::string ATTACK = WIZARD + "usual-attack";
inline const std::string LAVA = WIZARD + "hurt-by-lava";
inline const std::string JOB = "creature-variables/daily-life-for-wizard/primary-job";

inline const std::map<long, std::string> BASE = {{0, "1000"}, {1, "8"},   {3, "6"},  {5, "500"},
                                                 {19, "2"},   {20, "13"}, {50, "2"}};

struct ran {
    int status;
    std::string out, err;
};

// Each test in a fresh directory of its own, the tool's current directory.
class ToolDir : public ::testing::Test {
protected:
    fs::path old, dir;

    void SetUp() override
    {
        old = fs::current_path();
        std::string templ = (fs::temp_directory_path() / "tool-commands-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        fs::current_path(dir);
    }
    void TearDown() override
    {
        fs::current_path(old);
        std::error_code ec;
        fs::permissions(dir / "ro", fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }

    static void write(const std::string &name, const std::string &bytes)
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string read(const std::string &name)
    {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static ran run(const std::vector<std::string> &args)
    {
        ran r{0, "", ""};
        r.status = tool::run(args, r.out, r.err);
        return r;
    }
};

} // namespace tool_test
