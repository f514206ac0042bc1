#include "tool/git_setup.h"
#include "tool/write_file.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "posix_io.h"
#include "save.h"
#include "shown_text.h"
#include "text.h"

extern char **environ;

namespace tool {

namespace {

// Holds the name already quoted for sh, as it is pasted into command lines. The plain default
// leaves it to PATH to find the tool.
std::string &program()
{
    static std::string name = "creature-tool";
    return name;
}

// The editor as the settings call it, shell-quoted: beside this program
// when that was started by its path.
std::string &editor_program()
{
    static std::string name = "creature-editor";
    return name;
}

} // namespace

git_result run_git(const std::vector<std::string> &args)
{
    git_result r;
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
        r.output = std::strerror(errno);
        return r;
    }
    std::vector<std::string> words{"git"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
    pid_t pid = -1;
    const int err = posix_spawnp(&pid, "git", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    const unique_fd from_git(pipe_fds[0]);
    close(pipe_fds[1]);
    if (err != 0) {
        r.output = std::strerror(err);
        return r;
    }
    // What came before a read error is all git said.
    (void)read_all(from_git.get(), r.output);
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128;
    return r;
}

namespace {

std::string first_line(const std::string &s)
{
    std::string line = s.substr(0, s.find('\n'));
    return line.empty() ? "failed" : line;
}

// What a path git prints ends in: one line end, which alone is not the
// path's (a directory's name may hold line ends of its own).
std::string without_line_end(std::string s)
{
    if (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

// The regular file's bytes, none when nothing is there; false and why for a
// file that cannot be read or is no regular file: git reads a
// .gitattributes that is a link only inside the work tree, and a line
// added through one would be ignored.
bool read_file(const std::string &path, std::string &bytes, std::string &why)
{
    bytes.clear();
    const std::string cannot = "git-setup: Can't use " + shown_text(path) + ": ";
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        why = cannot + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = cannot + (S_ISLNK(st.st_mode) ? "a symbolic link, which git may not follow; make it a regular file"
                                             : "not a regular file");
        return false;
    }
    const unique_fd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    const int err = fd.valid() ? read_all(fd.get(), bytes) : errno;
    if (err == 0)
        return true;
    why = "Can't read " + path + ": " + std::strerror(err);
    return false;
}

// A file of the work tree read whole in one turn of the directory's lock
// (held in lock), so that no other save's lines are lost before it is
// written back; false and why when the lock or the file cannot be had.
bool read_locked(const std::string &dir, const std::string &path, save_lock &lock, std::string &bytes,
                 std::string &why)
{
    if (const save_result r = save_lock_take(lock, dir); r.failure == save_failure::lock_timeout) {
        why = save_message(r, shown_text(path));
        return false;
    }
    return read_file(path, bytes, why);
}

// bytes with lines after them, its last line ended first.
std::string with_lines(const std::string &bytes, const std::string &lines)
{
    return bytes + (bytes.empty() || bytes.back() == '\n' ? "" : "\n") + lines;
}

void set_editor_beside(const std::string &tool)
{
    const size_t slash = tool.rfind('/');
    const std::string editor = tool.substr(0, slash + 1) + "creature-editor";
    if (access(editor.c_str(), X_OK) == 0)
        editor_program() = shell_quoted(editor);
}

// Sets each of settings where it is not set so already, saying which.
int set_local(const std::string &dir, const std::vector<git_setting> &settings, std::string &out, std::string &why)
{
    for (const git_setting &s : settings) {
        // Every value of the key: one of several that is ours is not set yet.
        const git_result now = run_git({"-C", dir, "config", "--local", "--get-all", s.key});
        std::string was = now.status == 0 ? now.output : "";
        if (!was.empty() && was.back() == '\n')
            was.pop_back();
        if (now.status == 0 && was == s.value) {
            out += s.key + " = " + s.value + " (already set)\n";
            continue;
        }
        // Several values of the key: replaced by this one.
        const git_result set = run_git({"-C", dir, "config", "--local", "--replace-all", s.key, s.value});
        if (set.status != 0) {
            why = "git-setup: " + s.key + ": " + first_line(set.output);
            return 7;
        }
        for (size_t at = 0; (at = was.find('\n', at)) != std::string::npos;)
            was.replace(at, 1, ", ");
        out += s.key + " = " + s.value + (now.status == 0 ? " (was " + was + ")" : "") + "\n";
    }
    return 0;
}

// The merge tool, and merge.tool naming it where no tool is chosen at all
// (a user's own choice, in any configuration, stays).
int set_merge_tool(const std::string &dir, std::string &out, std::string &why)
{
    if (const int s = set_local(dir, mergetool_settings(), out, why); s != 0)
        return s;
    const git_result chosen = run_git({"-C", dir, "config", "--get", "merge.tool"});
    if (chosen.status == 0) {
        out += "merge.tool = " + without_line_end(chosen.output) + " (already set)\n";
        return 0;
    }
    return set_local(dir, {{"merge.tool", GIT_MERGE_TOOL}}, out, why);
}

// The names the programs leave beside the tracked file, each line added to
// .gitignore once: read whole and written whole under the directory's lock.
int ignore_leftovers(const std::string &dir, std::string &out, std::string &why)
{
    const std::string path = dir + "/.gitignore";
    save_lock lock;
    std::string bytes;
    if (!read_locked(dir, path, lock, bytes, why))
        return 7;
    std::vector<std::string> had;
    for (size_t at = 0; at < bytes.size();) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        had.emplace_back(trim(std::string_view(bytes).substr(at, end - at)));
        at = end + 1;
    }
    std::string added, names;
    for (const std::string &name : ignored_names()) {
        names += (names.empty() ? "" : " ") + name;
        if (std::find(had.begin(), had.end(), name) == had.end())
            added += name + "\n";
    }
    if (added.empty()) {
        out += ".gitignore: " + names + " (already set)\n";
        return 0;
    }
    why = write_text_file(path, with_lines(bytes, added), lock);
    if (!why.empty())
        return 7;
    out += ".gitignore: " + names + "\n";
    return 0;
}

// After the driver and the attributes: the merge tool, .gitignore, the advice.
int set_up_the_rest(const std::string &dir, std::string &out, std::string &why)
{
    if (const int s = set_merge_tool(dir, out, why); s != 0)
        return s;
    if (const int s = ignore_leftovers(dir, out, why); s != 0)
        return s;
    out += GIT_SETUP_ADVICE;
    return 0;
}

} // namespace

const char *const GIT_SETUP_ADVICE = "Commit .gitattributes and .gitignore; every clone runs creature-tool git-setup "
                                     "once.\n";

std::vector<git_setting> mergetool_settings()
{
    const std::string tool = std::string("mergetool.") + GIT_MERGE_TOOL;
    return {
        {tool + ".cmd", editor_program() + " --merge \"$BASE\" \"$LOCAL\" \"$REMOTE\" -o \"$MERGED\""},
        // The editor exits 0 only once every conflict is decided and saved.
        {tool + ".trustExitCode", "true"},
    };
}

std::vector<std::string> ignored_names()
{
    const std::string tuning = TUNING_FILE, unsaved = tuning + ".unsaved";
    return {tuning, TUNING_BACKUP_FILE, unsaved, unsaved + "~", std::string(ORIGINAL_FILE) + "~"};
}

bool in_git_work_tree() { return run_git({"rev-parse", "--is-inside-work-tree"}).output == "true\n"; }

void set_program_name(const char *argv0)
{
    if (!argv0 || !std::strchr(argv0, '/'))
        return;
    char resolved[PATH_MAX];
    program() = shell_quoted(realpath(argv0, resolved) ? resolved : argv0);
    set_editor_beside(realpath(argv0, resolved) ? resolved : argv0);
}

const std::string &program_name() { return program(); }

std::vector<git_setting> git_settings()
{
    const std::string driver = GIT_DRIVER;
    return {
        {"merge." + driver + ".name", "creature files merged value by value"},
        // The result stays in %A, as git reads it; a conflict exits 1. The
        // messages name the file as the work tree has it (%P), not git's
        // temporary names.
        {"merge." + driver + ".driver", program() + " merge --name %P %O %A %B -o %A"},
        // git adds the file's name after the command.
        {"diff." + driver + ".textconv", program() + " list --all -f"},
    };
}

int git_setup(std::string &out, std::string &why)
{
    const git_result top = run_git({"rev-parse", "--show-toplevel"});
    if (top.status != 0) {
        why = top.status < 0 ? "Can't run git: " + top.output : "git-setup: " + first_line(top.output);
        return 7;
    }
    const std::string dir = without_line_end(top.output);

    if (const int s = set_local(dir, git_settings(), out, why); s != 0)
        return s;

    const std::string driver = GIT_DRIVER, pattern = GIT_PATTERN;
    const std::string line = pattern + " merge=" + driver + " diff=" + driver;
    const git_result attrs = run_git({"-C", dir, "check-attr", "merge", "diff", "--", pattern});
    if (attrs.status != 0) {
        why = "git-setup: " + first_line(attrs.output);
        return 7;
    }
    if (attrs.output == pattern + ": merge: " + driver + "\n" + pattern + ": diff: " + driver + "\n") {
        out += ".gitattributes: " + line + " (already set)\n";
        return set_up_the_rest(dir, out, why);
    }
    const std::string path = dir + "/.gitattributes";
    // Read and written whole in one turn of the directory's lock, so that no
    // other save's lines are lost between.
    save_lock lock;
    std::string bytes;
    if (!read_locked(dir, path, lock, bytes, why))
        return 7;
    // A later line wins over an earlier one for the same file.
    why = write_text_file(path, with_lines(bytes, line + "\n"), lock);
    if (!why.empty())
        return 7;
    out += ".gitattributes: " + line + "\n";
    { const save_lock done = std::move(lock); } // .gitignore takes the lock anew
    return set_up_the_rest(dir, out, why);
}

} // namespace tool
