#include "journal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "journal_text.h"
#include "shown_text.h"

namespace {

constexpr const char *SUFFIX = ".unsaved";

std::string state_directory()
{
    if (const char *x = getenv("XDG_STATE_HOME"); x && *x == '/')
        return std::string(x) + "/creature-editor";
    if (const char *home = getenv("HOME"); home && *home)
        return std::string(home) + "/.local/state/creature-editor";
    return "";
}

// mkdir -p, private: the names in it are the paths of a player's files.
bool make_directories(const std::string &dir)
{
    for (size_t k = 1; k <= dir.size(); ++k)
        if (k == dir.size() || dir[k] == '/')
            if (mkdir(dir.substr(0, k).c_str(), 0700) != 0 && errno != EEXIST)
                return false;
    return true;
}

std::string path_of(const output_place &p) { return p.dir == "." ? p.name : p.dir + "/" + p.name; }

// The output's mode if it exists, else the input's, less the umask; and
// their owner where we may give it (root's journal of a player's file).
void take_mode(int fd, const edit_journal &j)
{
    struct stat st {};
    if (stat(path_of(j.output).c_str(), &st) != 0 && stat(j.input.c_str(), &st) != 0)
        return;
    const mode_t mask = umask(0);
    umask(mask);
    if (fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Not ours to give: the mode alone.
    }
    fchmod(fd, st.st_mode & 0666 & ~mask);
}

// A sitting holds a lock on its journal while it runs, so that a second
// sitting on the same file keeps its own elsewhere and a start never offers
// the journal of an editor still running.
int open_append(const output_place &at)
{
    const int fd = open(path_of(at).c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool write_all(int fd, const std::string &text)
{
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A new journal: its header and first line written and put in place by
// the save module, then opened to append to.
std::string create(edit_journal &j, const std::string &line)
{
    std::string why;
    for (const output_place &p : journal_places(j.output)) {
        if (p.dir != j.output.dir && !make_directories(p.dir)) {
            why = "Can't create " + shown_text(p.dir) + ": " + strerror(errno);
            continue;
        }
        if (journal_held(p)) {
            why = p.shown + " is another running editor's";
            continue;
        }
        // The one call of the save module for the journal.
        why = save_message(save_text_file(journal_header(j.base) + line, j.own, p.dir, p.name), p.shown);
        if (!why.empty())
            continue;
        j.fd = open_append(p);
        if (j.fd < 0) {
            why = "Can't open " + p.shown + ": " + strerror(errno);
            continue;
        }
        take_mode(j.fd, j);
        j.at = p;
        return "";
    }
    return why.empty() ? "no place to keep them" : why;
}

} // namespace

bool journal_held(const output_place &at)
{
    const int fd = open(path_of(at).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

std::string journal_state_name(const std::string &absolute)
{
    std::string name;
    for (char c : absolute)
        name += c == '%' ? "%25" : c == '/' ? "%2F" : std::string(1, c);
    return name + SUFFIX;
}

std::string absolute_path(const std::string &path)
{
    if (path.starts_with("/"))
        return path;
    char here[4096];
    if (!getcwd(here, sizeof here))
        return path;
    return std::string(here) + "/" + (path.starts_with("./") ? path.substr(2) : path);
}

std::vector<output_place> journal_places(const output_place &file)
{
    std::vector<output_place> places{{file.dir, file.name + SUFFIX, file.shown + SUFFIX}};
    if (const std::string state = state_directory(); !state.empty()) {
        // Named after the file's real directory: two names of one file share it.
        char *real = realpath(file.dir.c_str(), nullptr);
        const std::string dir = real ? real : absolute_path(file.dir);
        free(real);
        const std::string name = journal_state_name(dir == "/" ? "/" + file.name : dir + "/" + file.name);
        places.push_back({state, name, shown_text(state + "/" + name)});
    }
    return places;
}

edit_journal::~edit_journal()
{
    if (fd >= 0)
        close(fd);
}

std::string journal_append(edit_journal &j, const std::string &line)
{
    j.unsynced = true;
    if (j.fd >= 0) {
        if (write_all(j.fd, line))
            return "";
        const std::string why = "Can't write " + j.at.shown + ": " + strerror(errno);
        close(j.fd);
        j.fd = -1;
        j.off = true;
        return why;
    }
    if (j.off)
        return "";
    std::string why = create(j, line);
    j.off = !why.empty();
    return why;
}

void journal_sync(edit_journal &j)
{
    if (j.unsynced && j.fd >= 0)
        fdatasync(j.fd);
    j.unsynced = false;
}

void journal_remove(edit_journal &j)
{
    if (j.fd >= 0) {
        close(j.fd);
        j.fd = -1;
        unlink(path_of(j.at).c_str());
    }
    j.unsynced = false;
    j.off = false; // the place may be writable by now
}

bool journal_take_over(edit_journal &j, const output_place &at)
{
    if (j.fd >= 0)
        close(j.fd);
    j.fd = open_append(at);
    if (j.fd < 0)
        return false;
    j.at = at;
    return true;
}

std::string journal_put_aside(const output_place &at)
{
    const std::string from = path_of(at), to = from + "~";
    if (rename(from.c_str(), to.c_str()) != 0)
        return "Can't rename " + at.shown + ": " + strerror(errno);
    return "";
}
