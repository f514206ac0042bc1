// git-setup --check: whether this clone merges creature files by value. A
// clone with the committed .gitattributes but without the driver in its
// configuration merges the file as text without a word; this says so.
#include "tool/git_setup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "save.h"
#include "shown_text.h"
#include "creature_store.h"

namespace tool {

namespace {

constexpr const char *MEND = "creature-tool git-setup";

std::string without_line_end(std::string s)
{
    if (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

// The first word of a command as sh reads it: a word in single quotes (as
// git-setup writes a path that needs them) or up to the first space.
std::string program_of(const std::string &command)
{
    if (command.empty() || command[0] != '\'')
        return command.substr(0, command.find(' '));
    std::string word;
    for (size_t k = 1; k < command.size(); ++k) {
        if (command[k] != '\'') {
            word += command[k];
            continue;
        }
        if (command.compare(k, 4, "'\\''") == 0) {
            word += '\'';
            k += 3;
            continue;
        }
        break;
    }
    return word;
}

// Whether git, running the driver through sh with this environment's PATH,
// finds the program.
bool runnable(const std::string &program)
{
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0;
    const char *path = getenv("PATH");
    std::string dirs = path ? path : "";
    for (size_t at = 0; at <= dirs.size();) {
        const size_t colon = std::min(dirs.find(':', at), dirs.size());
        const std::string dir = dirs.substr(at, colon - at);
        if (access(((dir.empty() ? "." : dir) + "/" + program).c_str(), X_OK) == 0)
            return true;
        at = colon + 1;
    }
    return false;
}

std::string config(const std::string &dir, const std::string &key)
{
    const git_result r = run_git({"-C", dir, "config", "--get", key});
    return r.status == 0 ? without_line_end(r.output) : "";
}

// A creature file of VALUES_MIN numbers, one a line but numbers 5 and 6 (the
// first creature's health and strength), which share one: a text merge of
// one side changing the first and the other the second conflicts; a merge
// by value takes both.
constexpr int PAIR = 5;
std::string scratch_file(int first, int second)
{
    std::string text;
    for (int k = 0; k < VALUES_MIN; ++k)
        if (k == PAIR)
            text += "pair\t" + std::to_string(first) + "\t" + std::to_string(second) + "\n";
        else if (k != PAIR + 1)
            text += "v\t" + std::to_string(k) + "\n";
    return text;
}

bool write_whole(const std::string &path, const std::string &text)
{
    save_record own;
    const output_place at = output_at(path);
    return save_text_file(text, own, at.dir, at.name).done();
}

// A merge in a scratch repository with this clone's driver, one side
// changing each number of one line: "" when it merged by value, else why not.
std::string test_merge(const std::string &driver)
{
    std::error_code ec;
    std::string templ = (std::filesystem::temp_directory_path(ec) / "creature-git-check-XXXXXX").string();
    if (!mkdtemp(templ.data()))
        return "no scratch directory";
    const std::string dir = templ;
    const auto git = [&dir](std::vector<std::string> args) {
        std::vector<std::string> all{"-C", dir, "-c", "user.name=check", "-c", "user.email=check@localhost",
                                     "-c", "commit.gpgsign=false", "-c", "core.hooksPath=/dev/null"};
        all.insert(all.end(), args.begin(), args.end());
        return run_git(all);
    };
    std::string why;
    const std::string file = dir + "/" + GIT_PATTERN;
    const std::string merged_by = "merge." + std::string(GIT_DRIVER) + ".driver=" + driver;
    if (git({"init", "-q", "-b", "base"}).status != 0)
        why = "git init failed";
    else if (!write_whole(dir + "/.gitattributes",
                          std::string(GIT_PATTERN) + " merge=" + GIT_DRIVER + " diff=" + GIT_DRIVER + "\n") ||
             !write_whole(file, scratch_file(1, 2)) || git({"add", "-A"}).status != 0 ||
             git({"commit", "-q", "-m", "base"}).status != 0 || git({"checkout", "-q", "-b", "theirs"}).status != 0 ||
             !write_whole(file, scratch_file(1, 20)) || git({"commit", "-q", "-am", "theirs"}).status != 0 ||
             git({"checkout", "-q", "base"}).status != 0 || !write_whole(file, scratch_file(10, 2)) ||
             git({"commit", "-q", "-am", "ours"}).status != 0)
        why = "the scratch repository could not be made";
    else if (const git_result m = git({"-c", merged_by, "merge", "-q", "--no-edit", "theirs"}); m.status != 0)
        why = "the test merge failed: " + without_line_end(m.output.substr(0, m.output.find('\n')));
    else {
        creature_store merged;
        if (!store_load_file(merged, file, file).done() || merged.data.values[PAIR] != 10 || merged.data.values[PAIR + 1] != 20)
            why = "the test merge did not merge by value";
    }
    std::filesystem::remove_all(dir, ec);
    return why;
}

} // namespace

int git_check(std::string &out, std::string &why)
{
    const git_result top = run_git({"rev-parse", "--show-toplevel"});
    if (top.status != 0) {
        why = top.status < 0 ? "Can't run git: " + top.output
                             : "git-setup: " + top.output.substr(0, top.output.find('\n'));
        return 7;
    }
    const std::string dir = without_line_end(top.output);
    const std::string driver_name = GIT_DRIVER, pattern = GIT_PATTERN;
    bool missing = false;
    const auto lack = [&](const std::string &what, const std::string &mend) {
        out += "missing: " + what + "; mend: " + mend + "\n";
        missing = true;
    };
    const git_result attrs = run_git({"-C", dir, "check-attr", "merge", "diff", "--", pattern});
    if (attrs.output != pattern + ": merge: " + driver_name + "\n" + pattern + ": diff: " + driver_name + "\n")
        lack(".gitattributes naming " + pattern + "'s merge and diff driver", MEND + std::string(", then commit .gitattributes"));
    const std::string driver = config(dir, "merge." + driver_name + ".driver");
    if (driver.empty())
        lack("the merge driver (git merges " + pattern + " as text, without a word)", MEND);
    if (config(dir, "diff." + driver_name + ".textconv").empty())
        lack("the diff's text conversion", MEND);
    if (config(dir, "mergetool." + std::string(GIT_MERGE_TOOL) + ".cmd").empty())
        lack("the merge tool for git mergetool", MEND);
    if (!driver.empty() && !runnable(program_of(driver)))
        lack(shown_text(program_of(driver)) + ", which the driver runs, as git finds it on PATH",
             "put creature-tool on PATH, or run " + std::string(MEND) + " by its path");
    if (missing)
        return 1;
    if (const std::string failed = test_merge(driver); !failed.empty()) {
        out += "missing: a merge by value (" + failed + "); mend: " + MEND + "\n";
        return 1;
    }
    out += "ok: a test merge in a scratch repository merged " + pattern + " by value\n";
    return 0;
}

} // namespace tool
