// Saving a creature file through a temporary file, renamed into place.
#include "save.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_names.h"
#include "posix_io.h"

namespace {

// A temporary file that ever gets a name gets one of this pattern: the name
// of the output (its first TEMP_NAME_MAX - 11 bytes when longer, so that
// an output name up to the limit takes one), ".tmp-" and six letters or
// digits, in the output's directory. One left by a killed save is removed
// at the next save.
constexpr char TEMP_INFIX[] = ".tmp-";
constexpr size_t TEMP_SUFFIX_LEN = 6;
constexpr size_t TEMP_NAME_MAX = 255;
constexpr char TEMP_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The file a save replaces is kept under the output's name and this.
constexpr char BACKUP_SUFFIX[] = "~";

// A temporary name of a save while a file exists under it.
struct temp_name {
    int dir = -1; // the output's directory
    char name[TEMP_NAME_MAX + 1];
    volatile sig_atomic_t named; // set and cleared with signals blocked
};

// The live temporary names are the one thing of a save at file scope: a
// handler of a fatal signal has no other way to reach them (git's
// tempfile.c keeps its list of live tempfiles so, for the same reason).
// Everything else of a save lives in its save_job. A save holds at most
// two names, the file being written and the replaced file on its way to
// its backup name, and a program saves one file at a time.
temp_name live_temps[2];

// The fatal signals a save cleans up after: while a save runs, their
// handlers remove its named temporary files, then the signal goes on to the
// action the program had set for it, kept here for the handler likewise.
constexpr int FATAL_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM};
constexpr size_t FATAL_COUNT = sizeof FATAL_SIGNALS / sizeof *FATAL_SIGNALS;
struct sigaction before_save[FATAL_COUNT];

// One save: where it writes, for whom, how, and what happened.
struct save_job {
    save_job(save_record &saver, save_method method, const std::string &output) : own(saver), how(method), name(output)
    {
    }

    save_record &own;
    save_method how;
    const std::string &name;
    std::string backup_name; // NAME~, or for a name at the limit its first bytes and "~"
    std::string temp_prefix; // the output's name (cut to fit) and TEMP_INFIX
    int dir = -1; // the directory of the lock the save holds
    struct stat dir_st {};
    uint64_t random = 0; // the state of the temporary names' generator
    temp_name &new_temp = live_temps[0];
    temp_name &backup_temp = live_temps[1];
    save_result result;
};

const saved_file *entry_of(const save_record &own, const struct stat &dir_st, const std::string &name)
{
    for (const saved_file &f : own.files)
        if (f.dir_dev == dir_st.st_dev && f.dir_ino == dir_st.st_ino && f.name == name)
            return &f;
    return nullptr;
}

saved_file *own_entry(save_job &job) { return const_cast<saved_file *>(entry_of(job.own, job.dir_st, job.name)); }

// The very file f records: device, inode, size and modification time.
bool is_that_file(const saved_file *f, const struct stat &st)
{
    return f && f->dev == st.st_dev && f->ino == st.st_ino && f->size == st.st_size &&
           f->mtime.tv_sec == st.st_mtim.tv_sec && f->mtime.tv_nsec == st.st_mtim.tv_nsec;
}

bool is_own(save_job &job, const struct stat &st) { return is_that_file(own_entry(job), st); }

void record_own(save_job &job, const struct stat &st)
{
    saved_file *f = own_entry(job);
    if (!f) {
        job.own.files.push_back({job.dir_st.st_dev, job.dir_st.st_ino, job.name, 0, 0, 0, {}});
        f = &job.own.files.back();
    }
    f->dev = st.st_dev;
    f->ino = st.st_ino;
    f->size = st.st_size;
    f->mtime = st.st_mtim;
}

bool is_temp_name(const save_job &job, const char *name)
{
    const std::string &prefix = job.temp_prefix;
    if (strncmp(name, prefix.c_str(), prefix.size()) != 0 || strlen(name) != prefix.size() + TEMP_SUFFIX_LEN)
        return false;
    for (const char *p = name + prefix.size(); *p; ++p)
        if (!memchr(TEMP_LETTERS, *p, sizeof TEMP_LETTERS - 1))
            return false;
    return true;
}

// Blocks every catchable signal for one step that creates, renames or
// removes a temporary name, so that a handler sees the name registered
// exactly while the file exists under it.
struct signals_blocked {
    signals_blocked()
    {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &old);
    }
    ~signals_blocked() { sigprocmask(SIG_SETMASK, &old, nullptr); }
    sigset_t old;
};

void pick_temp_name(save_job &job, temp_name &slot)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    job.random += 0x9e3779b97f4a7c15u ^ (static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(getpid());
    uint64_t z = job.random;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    z ^= z >> 31;
    // Not named now: the handler does not read the name meanwhile.
    memcpy(slot.name, job.temp_prefix.data(), job.temp_prefix.size());
    for (size_t i = 0; i < TEMP_SUFFIX_LEN; ++i, z /= sizeof TEMP_LETTERS - 1)
        slot.name[job.temp_prefix.size() + i] = TEMP_LETTERS[z % (sizeof TEMP_LETTERS - 1)];
    slot.name[job.temp_prefix.size() + TEMP_SUFFIX_LEN] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

void drop_temp_name(temp_name &slot)
{
    signals_blocked blocked;
    if (slot.named) {
        unlinkat(slot.dir, slot.name, 0);
        slot.named = 0;
    }
}

void remove_stale_temps(const save_job &job)
{
    int fd = openat(job.dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd < 0 ? nullptr : fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            close(fd);
        return;
    }
    // A live save holds a lock on its file while the file has a name; only
    // a file no one holds is stale. (Called under the directory's lock, so no
    // live save's backup name can be met here.)
    while (const dirent *entry = readdir(dir)) {
        if (!is_temp_name(job, entry->d_name))
            continue;
        const unique_fd f(openat(dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (f.valid() && flock(f.get(), LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// Gives fd the owner and mode of the file st (the owner where we may: a
// user can only give files away to himself). Returns 0 or the error.
int take_owner_and_mode(int fd, const struct stat &st)
{
    if (fchown(fd, st.st_uid, st.st_gid) != 0) {
        if (errno != EPERM && errno != EINVAL)
            return errno;
        if (fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0 && errno != EPERM && errno != EINVAL)
            return errno;
    }
    // After fchown, which clears the set-id bits.
    // Permission bits only: a set-id or sticky bit on the old file is not
    // given to the new one.
    return fchmod(fd, st.st_mode & 0777) == 0 ? 0 : errno;
}

// Where the file system cannot sync a file, there is nothing more to do.
int sync_file(int fd) { return fsync(fd) != 0 && errno != EINVAL && errno != EOPNOTSUPP ? errno : 0; }

// Gives the file the owner and mode of the file it replaces, writes and
// syncs it, and tells what it is now (written). Returns 0 or the error.
int fill_temp(int fd, const std::string &text, const struct stat *replaced, struct stat *written)
{
    if (replaced) {
        if (int err = take_owner_and_mode(fd, *replaced))
            return err;
    }
    if (int err = write_all(fd, text))
        return err;
    if (int err = sync_file(fd))
        return err;
    return fstat(fd, written) == 0 ? 0 : errno;
}

// Gives the unnamed file fd a temporary name: through /proc, or directly
// where we hold the privilege that takes. Returns 0 or the error.
int link_temp(save_job &job, int fd)
{
    char path[32];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    int err = EEXIST;
    for (int tries = 0; tries < 100 && err == EEXIST; ++tries) {
        pick_temp_name(job, job.new_temp);
        signals_blocked blocked;
        int r = linkat(AT_FDCWD, path, job.dir, job.new_temp.name, AT_SYMLINK_FOLLOW);
        if (r != 0 && errno != EEXIST)
            r = linkat(fd, "", job.dir, job.new_temp.name, AT_EMPTY_PATH);
        err = r == 0 ? 0 : errno;
        if (r == 0)
            job.new_temp.named = 1;
    }
    return err;
}

// Creates a new file under a temporary name of slot. Returns it, or an
// invalid one with errno.
unique_fd create_named_temp(save_job &job, temp_name &slot, mode_t mode)
{
    for (int tries = 0; tries < 100; ++tries) {
        pick_temp_name(job, slot);
        signals_blocked blocked;
        unique_fd fd(openat(job.dir, slot.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (fd.valid()) {
            slot.named = 1;
            return fd;
        }
        if (errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return unique_fd();
}

// Renames the file under the temporary name of slot to name. Returns 0 or
// the error.
int rename_temp(const save_job &job, temp_name &slot, const char *name)
{
    signals_blocked blocked;
    if (renameat(job.dir, slot.name, job.dir, name) != 0)
        return errno;
    slot.named = 0;
    return 0;
}

// Closes fd, and tells its error where there was none before.
int close_checked(unique_fd &fd, int err)
{
    const int closed = fd.close();
    return err != 0 ? err : closed;
}

// The replaced file under a temporary name: a second link to it.
int link_backup_temp(save_job &job)
{
    int err = EEXIST;
    for (int tries = 0; tries < 100 && err == EEXIST; ++tries) {
        pick_temp_name(job, job.backup_temp);
        signals_blocked blocked;
        err = linkat(job.dir, job.name.c_str(), job.dir, job.backup_temp.name, 0) == 0 ? 0 : errno;
        if (err == 0)
            job.backup_temp.named = 1;
    }
    return err;
}

// Where the file system has no hard links (or refuses one to a file of
// another owner): a synced copy of the replaced file st, with its owner and
// mode, under a temporary name.
int copy_backup_temp(save_job &job, const struct stat &st)
{
    const unique_fd in(openat(job.dir, job.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!in.valid())
        return errno;
    unique_fd out = create_named_temp(job, job.backup_temp, 0600);
    if (!out.valid())
        return errno;
    int err = take_owner_and_mode(out.get(), st);
    std::string bytes;
    if (err == 0)
        err = read_all(in.get(), bytes);
    if (err == 0)
        err = write_all(out.get(), bytes);
    if (err == 0)
        err = sync_file(out.get());
    return close_checked(out, err);
}

// Whether this user may not replace st in the directory dir_st, whose
// sticky bit keeps each user's files from the others: st is neither this
// user's nor in a directory of this user's.
bool others_in_sticky(const struct stat &dir_st, const struct stat &st)
{
    return (dir_st.st_mode & S_ISVTX) && st.st_uid != geteuid() && dir_st.st_uid != geteuid();
}

// Whether st is a symbolic link another user planted in the sticky
// directory dir_st: made by neither this user nor the directory's owner (the
// rule of the kernel's protected_symlinks, which binds root too).
bool planted_link(const struct stat &dir_st, const struct stat &st)
{
    return S_ISLNK(st.st_mode) && (dir_st.st_mode & S_ISVTX) && st.st_uid != geteuid() && st.st_uid != dir_st.st_uid;
}

// Whether name~ can take the backup: nothing there, or a regular file this
// user may replace (not another user's in a sticky directory).
int backup_replaceable(const save_job &job)
{
    struct stat old {};
    if (fstatat(job.dir, job.backup_name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(old.st_mode))
        return EISDIR;
    if (geteuid() != 0 && others_in_sticky(job.dir_st, old))
        return EPERM;
    return 0;
}

// What a save may not replace: nullptr for a regular file, a symbolic link
// and a directory (whose rename fails on its own, "Is a directory"), else
// what the file is.
const char *kind_refused(mode_t mode)
{
    if (S_ISREG(mode) || S_ISLNK(mode) || S_ISDIR(mode))
        return nullptr;
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a file";
}

// Refuses the save for what stands at the output (kind_refused).
int refuse(save_job &job, const char *kind)
{
    job.result.failure = save_failure::not_regular;
    job.result.refused_kind = kind;
    return EINVAL;
}

// Links (or copies) the file a save is about to replace under a temporary
// name when it is not the file this saver last put there. Returns 0 or the
// error; nothing named name~ is touched yet.
int take_backup(save_job &job)
{
    struct stat cur {};
    if (fstatat(job.dir, job.name.c_str(), &cur, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    // Replacing a symbolic link loses no file; a directory refuses the
    // rename that follows. Checked again here, under the lock, in case
    // something else was put there since the save began.
    if (const char *kind = kind_refused(cur.st_mode))
        return refuse(job, kind);
    if (!S_ISREG(cur.st_mode) || is_own(job, cur))
        return 0;
    if (int err = backup_replaceable(job))
        return err;
    int err = job.how.link_backup ? link_backup_temp(job) : EPERM;
    if (err == ENOENT)
        return 0; // removed meanwhile: nothing left to keep
    if (err == EPERM || err == EOPNOTSUPP || err == EMLINK || err == ENOSYS) {
        drop_temp_name(job.backup_temp);
        err = copy_backup_temp(job, cur);
    }
    if (err != 0)
        drop_temp_name(job.backup_temp);
    return err;
}

// The kept file goes to name~ once the new file is in place; where name~
// is that very file already (a hard link of it), its temporary name only
// goes away.
int settle_backup(save_job &job)
{
    if (!job.backup_temp.named)
        return 0;
    struct stat kept {}, old {};
    if (fstatat(job.dir, job.backup_temp.name, &kept, AT_SYMLINK_NOFOLLOW) == 0 &&
        fstatat(job.dir, job.backup_name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && same_file(kept, old)) {
        drop_temp_name(job.backup_temp);
        job.result.backup_kept = true;
        return 0;
    }
    int err = rename_temp(job, job.backup_temp, job.backup_name.c_str());
    if (err != 0)
        drop_temp_name(job.backup_temp);
    else
        job.result.backup_kept = true;
    return err;
}

// Renames the written file over name under the directory's lock, keeping
// the file it replaces as name~ where that is due: the old file is linked
// aside first, the new one renamed into place, then the old one renamed to
// name~. A failure before the new file is in place leaves name and name~
// as they were; a kill between naming the file and the last rename leaves
// a temporary name, which the next save removes. Returns 0 or the error.
int put_in_place(save_job &job, const struct stat &written)
{
    remove_stale_temps(job);
    int err = job.how.keep_backup ? take_backup(job) : 0;
    if (err != 0) {
        if (job.result.failure == save_failure::none)
            job.result.failure = save_failure::backup;
        return err;
    }
    err = rename_temp(job, job.new_temp, job.name.c_str());
    if (err != 0) {
        drop_temp_name(job.backup_temp);
        return err;
    }
    record_own(job, written);
    err = settle_backup(job);
    if (err != 0)
        job.result.failure = save_failure::backup;
    return err;
}

// The file is written with no name while that can be done, so that a kill
// of any kind leaves nothing; it is named only to be renamed at once.
// Returns 0, the error, or -1 when this file system cannot do it this way.
int write_unnamed(save_job &job, const std::string &text, const struct stat *replaced)
{
    unique_fd fd(openat(job.dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!fd.valid())
        // A kernel or file system without O_TMPFILE says so in one of these.
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? -1 : errno;
    struct stat written {};
    int err = fill_temp(fd.get(), text, replaced, &written);
    if (err != 0)
        return close_checked(fd, err);
    // Held until the file is renamed into place: a file under a temporary
    // name that someone holds is no stale one.
    flock(fd.get(), LOCK_EX);
    if (link_temp(job, fd.get()) != 0)
        return -1;
    err = put_in_place(job, written);
    if (err != 0)
        drop_temp_name(job.new_temp);
    return close_checked(fd, err);
}

int write_named(save_job &job, const std::string &text, const struct stat *replaced)
{
    unique_fd fd = create_named_temp(job, job.new_temp, 0666);
    if (!fd.valid())
        return errno;
    struct stat written {};
    flock(fd.get(), LOCK_EX);
    int err = fill_temp(fd.get(), text, replaced, &written);
    if (err == 0)
        err = put_in_place(job, written);
    if (err != 0)
        drop_temp_name(job.new_temp);
    return close_checked(fd, err);
}

void clean_up_and_pass_on(int sig)
{
    save_remove_temp();
    for (size_t k = 0; k < FATAL_COUNT; ++k)
        if (FATAL_SIGNALS[k] == sig) {
            sigaction(sig, &before_save[k], nullptr);
            // Blocked while this handler runs: delivered to the program's
            // own action once it returns.
            raise(sig);
        }
}

// Installs the clean-up for the fatal signals the program does not ignore,
// and puts the program's own actions back at the end of the save.
struct cleanup_handlers {
    bool installed[FATAL_COUNT] = {};
    cleanup_handlers()
    {
        struct sigaction act {};
        act.sa_handler = clean_up_and_pass_on;
        sigfillset(&act.sa_mask);
        for (size_t k = 0; k < FATAL_COUNT; ++k) {
            if (sigaction(FATAL_SIGNALS[k], nullptr, &before_save[k]) != 0)
                continue;
            const bool ignored = !(before_save[k].sa_flags & SA_SIGINFO) && before_save[k].sa_handler == SIG_IGN;
            if (!ignored)
                installed[k] = sigaction(FATAL_SIGNALS[k], &act, nullptr) == 0;
        }
    }
    ~cleanup_handlers()
    {
        for (size_t k = 0; k < FATAL_COUNT; ++k)
            if (installed[k])
                sigaction(FATAL_SIGNALS[k], &before_save[k], nullptr);
    }
};

// Over a file size limit the default action of SIGXFSZ kills the program
// with every edit; ignored while a save runs, the write fails with EFBIG and
// is reported.
struct file_size_signal_ignored {
    struct sigaction old {};
    file_size_signal_ignored()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &old);
    }
    ~file_size_signal_ignored() { sigaction(SIGXFSZ, &old, nullptr); }
};

// Replaces the file job.name in the directory of the lock held with text,
// or leaves it as it was; returns 0 or the error, job.result telling which
// step failed.
int write_output(save_job &job, const save_lock &held, const std::string &text)
{
    const std::string &name = job.name;
    if (name.empty() || name.size() > TEMP_NAME_MAX || name.find('/') != std::string::npos)
        return ENAMETOOLONG;
    const size_t prefix_len = std::min(name.size(), TEMP_NAME_MAX - (sizeof TEMP_INFIX - 1) - TEMP_SUFFIX_LEN);
    job.temp_prefix = name.substr(0, prefix_len) + TEMP_INFIX;
    job.backup_name = name.substr(0, TEMP_NAME_MAX - (sizeof BACKUP_SUFFIX - 1)) + BACKUP_SUFFIX;
    if (!held.dir.valid())
        return EBADF;
    job.dir = held.dir.get();
    job.dir_st = held.dir_st;
    {
        signals_blocked blocked;
        job.new_temp.dir = job.backup_temp.dir = job.dir;
    }
    const cleanup_handlers handlers;
    const file_size_signal_ignored no_sigxfsz;

    struct stat st {};
    const bool found = fstatat(job.dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    const struct stat *replaced = found && S_ISREG(st.st_mode) ? &st : nullptr;
    // A device or a FIFO is refused before any file is written beside it.
    if (const char *kind = found ? kind_refused(st.st_mode) : nullptr)
        return refuse(job, kind);
    if (found && planted_link(job.dir_st, st)) {
        job.result.failure = save_failure::others_link;
        return EPERM;
    }
    int err = job.how.unnamed_temp ? write_unnamed(job, text, replaced) : -1;
    if (err == -1)
        err = write_named(job, text, replaced);
    if (err == 0)
        // The renames themselves last only once the directory is on disk.
        fsync(job.dir);
    return err;
}

save_result save_text(const std::string &text, save_record &own, const save_lock &held, const std::string &name,
                      save_method how)
{
    save_job job{own, how, name};
    const int err = write_output(job, held, text);
    {
        // The directory is closed below: no handler may unlink in it since.
        signals_blocked blocked;
        job.new_temp.dir = job.backup_temp.dir = -1;
    }
    if (err == 0)
        return job.result;
    if (job.result.failure == save_failure::none)
        job.result.failure = save_failure::write;
    job.result.error = err;
    job.result.backup_kept = false;
    return job.result;
}

} // namespace

bool save_remove_temp()
{
    int saved = errno;
    bool removed = false;
    for (temp_name &slot : live_temps) {
        if (!slot.named)
            continue;
        slot.named = 0;
        removed = unlinkat(slot.dir, slot.name, 0) == 0 || removed;
    }
    errno = saved;
    return removed;
}

save_result save_lock_take(save_lock &lock, const std::string &dir)
{
    lock.dir = unique_fd(open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!lock.dir.valid() || fstat(lock.dir.get(), &lock.dir_st) != 0) {
        const int err = errno;
        lock.dir = unique_fd();
        return {save_failure::write, err};
    }
    // The first try takes a free lock at once; a busy one is tried again
    // after pauses growing to 25 ms, until the deadline.
    timespec deadline{};
    long pause_ns = 1000 * 1000;
    for (bool first = true;; first = false) {
        if (flock(lock.dir.get(), LOCK_EX | LOCK_NB) == 0)
            return {};
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // A file system without locks: saves there do not take turns.
            if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP)
                return {};
            const int err = errno;
            lock.dir = unique_fd();
            return {save_failure::write, err};
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (first) {
            deadline = now;
            deadline.tv_sec += SAVE_LOCK_WAIT_SECONDS;
        } else if (now.tv_sec > deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec)) {
            lock.dir = unique_fd();
            return {save_failure::lock_timeout, EWOULDBLOCK};
        }
        const timespec pause{0, pause_ns};
        nanosleep(&pause, nullptr);
        pause_ns = std::min(pause_ns * 2, 25L * 1000 * 1000);
    }
}

bool save_lock_covers(const save_lock &lock, const std::string &dir)
{
    struct stat st {};
    return lock.dir.valid() && stat(dir.empty() ? "." : dir.c_str(), &st) == 0 && same_file(st, lock.dir_st);
}

save_result save_text_file(const std::string &text, save_record &own, const save_lock &held, const std::string &name,
                           save_method how)
{
    return save_text(text, own, held, name, how);
}

save_result save_text_file(const std::string &text, save_record &own, const std::string &dir,
                           const std::string &name, save_method how)
{
    // The lock before the file has any name: a save killed while it waits
    // leaves nothing behind.
    save_lock lock;
    if (const save_result r = save_lock_take(lock, dir); !r.done())
        return r;
    return save_text(text, own, lock, name, how);
}

namespace {

// The store's text; false when it could not be made.
bool render(const creature_store &s, std::string &text)
{
    // Rendering reads the store and changes nothing in it, so a failed save
    // leaves it exactly as it was.
    try {
        store_save_buffer(s, text);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

} // namespace

save_result store_save_file(const creature_store &s, save_record &own, const save_lock &held,
                            const std::string &name, save_method how)
{
    std::string text;
    if (!render(s, text))
        return {save_failure::out_of_memory, ENOMEM};
    return save_text(text, own, held, name, how);
}

save_result store_save_file(const creature_store &s, save_record &own, const std::string &dir,
                            const std::string &name, save_method how)
{
    std::string text;
    if (!render(s, text))
        return {save_failure::out_of_memory, ENOMEM};
    return save_text_file(text, own, dir, name, how);
}

std::string save_message(const save_result &r, const std::string &shown)
{
    const std::string failed = "Can't write " + shown + ": ";
    switch (r.failure) {
    case save_failure::none:
        return "";
    case save_failure::not_regular:
        return failed + "not a regular file (" + r.refused_kind + ")";
    case save_failure::lock_timeout:
        return failed + "another save into its directory holds the directory's lock (flock) and did not finish "
                        "in " + std::to_string(SAVE_LOCK_WAIT_SECONDS) + " seconds";
    case save_failure::others_link:
        return failed + "a symbolic link of another user in a sticky directory, left as it is";
    case save_failure::backup:
        return "Can't keep the old " + shown + " as " + shown + BACKUP_SUFFIX + ": " + strerror(r.error);
    case save_failure::out_of_memory:
        return failed + "Out of memory";
    case save_failure::write:
        break;
    }
    return failed + strerror(r.error);
}

output_place output_at(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path, path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1), path};
}

output_place output_beside(const std::string &input, const std::string &name)
{
    const size_t slash = input.rfind('/');
    return output_at(slash == std::string::npos ? name : input.substr(0, slash + 1) + name);
}

namespace {

// The directory's stat and, unless absent, the file's in it. False when
// the directory cannot be opened; absent when nothing stands at name.
bool stat_place(const std::string &dir, const std::string &name, struct stat &dir_st, struct stat &st, bool &absent)
{
    const unique_fd dir_fd(open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir_fd.valid() || fstat(dir_fd.get(), &dir_st) != 0)
        return false;
    absent = fstatat(dir_fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0;
    return true;
}

} // namespace

bool save_adopt_file(save_record &own, const std::string &dir, const std::string &name)
{
    struct stat dir_st {}, st {};
    bool absent = true;
    if (!stat_place(dir, name, dir_st, st, absent) || absent || !S_ISREG(st.st_mode))
        return false;
    const saved_file adopted{dir_st.st_dev, dir_st.st_ino, name, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    for (saved_file &f : own.files)
        if (f.dir_dev == adopted.dir_dev && f.dir_ino == adopted.dir_ino && f.name == name) {
            f = adopted;
            return true;
        }
    own.files.push_back(adopted);
    return true;
}

file_standing save_file_standing(const save_record &own, const std::string &dir, const std::string &name)
{
    struct stat dir_st {}, st {};
    bool absent = true;
    const saved_file *f = nullptr;
    if (own.files.empty() || !stat_place(dir, name, dir_st, st, absent) || !(f = entry_of(own, dir_st, name)))
        return file_standing::unknown;
    if (absent)
        return file_standing::absent;
    return S_ISREG(st.st_mode) && is_that_file(f, st) ? file_standing::same : file_standing::other;
}

std::string tuning_input()
{
    struct stat st {};
    return lstat(TUNING_FILE, &st) == 0 ? TUNING_FILE : ORIGINAL_FILE;
}
