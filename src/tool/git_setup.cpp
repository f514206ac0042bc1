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

#include "posix_io.h"
#include "save.h"
#include "shown_text.h"
#include "text.h"

extern char **environ;

namespace tool {

namespace {

std::string &program()
{
    static std::string name = "creature-tool";
    return name;
}

struct git_result {
    int status = -1;    // git's exit status; -1: it did not run
    std::string output; // its standard output and error
};

// Runs git with args (no shell), its standard input closed.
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

} // namespace

void set_program_name(const char *argv0)
{
    if (!argv0 || !std::strchr(argv0, '/'))
        return;
    char resolved[PATH_MAX];
    program() = shell_quoted(realpath(argv0, resolved) ? resolved : argv0);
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

    for (const git_setting &s : git_settings()) {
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

    const std::string driver = GIT_DRIVER, pattern = GIT_PATTERN;
    const std::string line = pattern + " merge=" + driver + " diff=" + driver;
    const git_result attrs = run_git({"-C", dir, "check-attr", "merge", "diff", "--", pattern});
    if (attrs.status != 0) {
        why = "git-setup: " + first_line(attrs.output);
        return 7;
    }
    if (attrs.output == pattern + ": merge: " + driver + "\n" + pattern + ": diff: " + driver + "\n") {
        out += ".gitattributes: " + line + " (already set)\n";
        return 0;
    }
    const std::string path = dir + "/.gitattributes";
    // Read and written whole in one turn of the directory's lock, so that no
    // other save's lines are lost between.
    save_lock lock;
    if (const save_result r = save_lock_take(lock, dir); r.failure == save_failure::lock_timeout) {
        why = save_message(r, shown_text(path));
        return 7;
    }
    std::string bytes;
    if (!read_file(path, bytes, why))
        return 7;
    // A later line wins over an earlier one for the same file.
    why = write_text_file(path, bytes + (bytes.empty() || bytes.back() == '\n' ? "" : "\n") + line + "\n", lock);
    if (!why.empty())
        return 7;
    out += ".gitattributes: " + line + "\n";
    return 0;
}

} // namespace tool
