// Saving a creature file through a temporary file, renamed into place.
#include "save.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// A temporary name of ours while a file exists under it, for the signal
// handlers: set and cleared with signals blocked, read by store_remove_temp.
// A save holds at most two: the file being written, and the replaced file
// on its way to its backup name.
struct temp_slot {
    char name[TEMP_NAME_MAX + 1];
    volatile sig_atomic_t named;
};
temp_slot new_temp{};
temp_slot backup_temp{};
// The directory of the output during a save, and the prefix of the
// temporary names: the output's name and TEMP_INFIX.
int out_dir = AT_FDCWD;
const char *out_name = "creature.new";
char temp_prefix[TEMP_NAME_MAX + 1];
size_t temp_prefix_len = 0;
std::string backup_name;
// Set when a save failed because the file it would replace could not be kept.
bool backup_failed = false;
// Set when the replaced file went to its backup name.
bool backup_kept = false;
// The kind of file found at the output when it is none a save may replace
// ("a FIFO"), or nullptr.
const char *refused_kind = nullptr;

// The saver of the save in progress, and how it saves.
save_record *own_record = nullptr;
save_method method;

struct stat out_dir_st {};

saved_file *own_entry()
{
    for (saved_file &f : own_record->files)
        if (f.dir_dev == out_dir_st.st_dev && f.dir_ino == out_dir_st.st_ino && f.name == out_name)
            return &f;
    return nullptr;
}

bool is_own(const struct stat &st)
{
    const saved_file *f = own_entry();
    return f && f->dev == st.st_dev && f->ino == st.st_ino && f->size == st.st_size &&
           f->mtime.tv_sec == st.st_mtim.tv_sec && f->mtime.tv_nsec == st.st_mtim.tv_nsec;
}

void record_own(const struct stat &st)
{
    saved_file *f = own_entry();
    if (!f) {
        own_record->files.push_back({out_dir_st.st_dev, out_dir_st.st_ino, out_name, 0, 0, 0, {}});
        f = &own_record->files.back();
    }
    f->dev = st.st_dev;
    f->ino = st.st_ino;
    f->size = st.st_size;
    f->mtime = st.st_mtim;
}

bool is_temp_name(const char *name)
{
    if (strncmp(name, temp_prefix, temp_prefix_len) != 0 || strlen(name) != temp_prefix_len + TEMP_SUFFIX_LEN)
        return false;
    for (const char *p = name + temp_prefix_len; *p; ++p)
        if (!memchr(TEMP_LETTERS, *p, sizeof TEMP_LETTERS - 1))
            return false;
    return true;
}

void pick_temp_name(temp_slot &slot)
{
    static uint64_t state = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    state += 0x9e3779b97f4a7c15u ^ (static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(getpid());
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    z ^= z >> 31;
    memcpy(slot.name, temp_prefix, temp_prefix_len);
    for (size_t i = 0; i < TEMP_SUFFIX_LEN; ++i, z /= sizeof TEMP_LETTERS - 1)
        slot.name[temp_prefix_len + i] = TEMP_LETTERS[z % (sizeof TEMP_LETTERS - 1)];
    slot.name[temp_prefix_len + TEMP_SUFFIX_LEN] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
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

void drop_temp_name(temp_slot &slot)
{
    signals_blocked blocked;
    if (slot.named) {
        unlinkat(out_dir, slot.name, 0);
        slot.named = 0;
    }
}

void remove_stale_temps()
{
    int fd = openat(out_dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
        if (!is_temp_name(entry->d_name))
            continue;
        int f = openat(dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (f < 0)
            continue;
        if (flock(f, LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirfd(dir), entry->d_name, 0);
        close(f);
    }
    closedir(dir);
}

// Writes all of the bytes to fd, through short writes and interrupted calls.
bool write_all(int fd, const char *p, size_t left)
{
    while (left > 0) {
        ssize_t n = write(fd, p, std::min(left, size_t{1} << 30));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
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

// Gives the file the owner and mode of the creature.new it replaces, writes
// and syncs it, and tells what it is now (written). Returns 0 or the error.
int fill_temp(int fd, const std::string &text, const struct stat *replaced, struct stat *written)
{
    if (replaced) {
        if (int err = take_owner_and_mode(fd, *replaced))
            return err;
    }
    if (!write_all(fd, text.data(), text.size()))
        return errno;
    if (int err = sync_file(fd))
        return err;
    return fstat(fd, written) == 0 ? 0 : errno;
}

// Gives the unnamed file fd a temporary name: through /proc, or directly
// where we hold the privilege that takes. Returns 0 or the error.
int link_temp(int fd)
{
    char path[32];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    int err = EEXIST;
    for (int tries = 0; tries < 100 && err == EEXIST; ++tries) {
        pick_temp_name(new_temp);
        signals_blocked blocked;
        int r = linkat(AT_FDCWD, path, out_dir, new_temp.name, AT_SYMLINK_FOLLOW);
        if (r != 0 && errno != EEXIST)
            r = linkat(fd, "", out_dir, new_temp.name, AT_EMPTY_PATH);
        err = r == 0 ? 0 : errno;
        if (r == 0)
            new_temp.named = 1;
    }
    return err;
}

// Creates a new file under a temporary name of slot. Returns it, or -1
// with errno.
int create_named_temp(temp_slot &slot, mode_t mode)
{
    for (int tries = 0; tries < 100; ++tries) {
        pick_temp_name(slot);
        signals_blocked blocked;
        int fd = openat(out_dir, slot.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            slot.named = 1;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// Renames the file under the temporary name of slot to name. Returns 0 or
// the error.
int rename_temp(temp_slot &slot, const char *name)
{
    signals_blocked blocked;
    if (renameat(out_dir, slot.name, out_dir, name) != 0)
        return errno;
    slot.named = 0;
    return 0;
}

int close_checked(int fd, int err)
{
    if (close(fd) != 0 && err == 0)
        return errno;
    return err;
}

// The replaced file under a temporary name: a second link to it.
int link_backup_temp()
{
    int err = EEXIST;
    for (int tries = 0; tries < 100 && err == EEXIST; ++tries) {
        pick_temp_name(backup_temp);
        signals_blocked blocked;
        err = linkat(out_dir, out_name, out_dir, backup_temp.name, 0) == 0 ? 0 : errno;
        if (err == 0)
            backup_temp.named = 1;
    }
    return err;
}

// Where the file system has no hard links (or refuses one to a file of
// another owner): a synced copy of the replaced file st, with its owner and
// mode, under a temporary name.
int copy_backup_temp(const struct stat &st)
{
    int in = openat(out_dir, out_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return errno;
    int out = create_named_temp(backup_temp, 0600);
    if (out < 0) {
        int err = errno;
        close(in);
        return err;
    }
    int err = take_owner_and_mode(out, st);
    std::vector<char> buf(size_t{1} << 16);
    while (err == 0) {
        ssize_t n = read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : 0;
            break;
        }
        if (!write_all(out, buf.data(), static_cast<size_t>(n)))
            err = errno;
    }
    if (err == 0)
        err = sync_file(out);
    close(in);
    return close_checked(out, err);
}

// Saves into one directory take turns for the backup and the rename: a
// lock on the directory itself, which leaves no file behind. A save waits
// this long for another to finish.
constexpr int LOCK_TRIES = 100;
constexpr long LOCK_PAUSE_NS = 50 * 1000 * 1000;
// Set when the lock could not be had in time.
bool lock_timed_out = false;

int lock_directory()
{
    for (int tries = 0;; ++tries) {
        if (flock(out_dir, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno != EWOULDBLOCK && errno != EINTR)
            // A file system without locks: saves there do not take turns.
            return errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP ? 0 : errno;
        if (tries == LOCK_TRIES) {
            lock_timed_out = true;
            return EWOULDBLOCK;
        }
        const timespec pause{0, LOCK_PAUSE_NS};
        nanosleep(&pause, nullptr);
    }
}

// Whether name~ can take the backup: nothing there, or a regular file this
// user may replace (not another user's in a sticky directory).
int backup_replaceable()
{
    struct stat old {};
    if (fstatat(out_dir, backup_name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(old.st_mode))
        return EISDIR;
    struct stat dir {};
    if (fstat(out_dir, &dir) == 0 && (dir.st_mode & S_ISVTX) && geteuid() != 0 && old.st_uid != geteuid() &&
        dir.st_uid != geteuid())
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

// Links (or copies) the file a save is about to replace under a temporary
// name when it is not the file this saver last put there. Returns 0 or the
// error; nothing named name~ is touched yet.
int take_backup()
{
    struct stat cur {};
    if (fstatat(out_dir, out_name, &cur, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    // Replacing a symbolic link loses no file; a directory refuses the
    // rename that follows. Checked again here, under the lock, in case
    // something else was put there since the save began.
    if (const char *kind = kind_refused(cur.st_mode)) {
        refused_kind = kind;
        return EINVAL;
    }
    if (!S_ISREG(cur.st_mode) || is_own(cur))
        return 0;
    if (int err = backup_replaceable())
        return err;
    int err = method.link_backup ? link_backup_temp() : EPERM;
    if (err == ENOENT)
        return 0; // removed meanwhile: nothing left to keep
    if (err == EPERM || err == EOPNOTSUPP || err == EMLINK || err == ENOSYS) {
        drop_temp_name(backup_temp);
        err = copy_backup_temp(cur);
    }
    if (err != 0)
        drop_temp_name(backup_temp);
    return err;
}

// The kept file goes to name~ once the new file is in place; where name~
// is that very file already (a hard link of it), its temporary name only
// goes away.
int settle_backup()
{
    if (!backup_temp.named)
        return 0;
    struct stat kept {}, old {};
    if (fstatat(out_dir, backup_temp.name, &kept, AT_SYMLINK_NOFOLLOW) == 0 &&
        fstatat(out_dir, backup_name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && kept.st_dev == old.st_dev &&
        kept.st_ino == old.st_ino) {
        drop_temp_name(backup_temp);
        backup_kept = true;
        return 0;
    }
    int err = rename_temp(backup_temp, backup_name.c_str());
    if (err != 0)
        drop_temp_name(backup_temp);
    else
        backup_kept = true;
    return err;
}

// Renames the written file over name under the directory's lock, keeping
// the file it replaces as name~ where that is due: the old file is linked
// aside first, the new one renamed into place, then the old one renamed to
// name~. A failure before the new file is in place leaves name and name~
// as they were; a kill between the two renames leaves a temporary name,
// which the next save removes. Returns 0 or the error.
int put_in_place(const struct stat &written)
{
    if (int err = lock_directory())
        return err;
    struct unlock_at_end {
        ~unlock_at_end() { flock(out_dir, LOCK_UN); }
    } unlock;
    remove_stale_temps();
    int err = take_backup();
    if (err != 0) {
        backup_failed = refused_kind == nullptr;
        return err;
    }
    err = rename_temp(new_temp, out_name);
    if (err != 0) {
        drop_temp_name(backup_temp);
        return err;
    }
    record_own(written);
    err = settle_backup();
    if (err != 0)
        backup_failed = true;
    return err;
}

// The file is written with no name while that can be done, so that a kill
// of any kind leaves nothing; it is named only to be renamed at once.
// Returns 0, the error, or -1 when this file system cannot do it this way.
int write_unnamed(const std::string &text, const struct stat *replaced)
{
    int fd = openat(out_dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        // A kernel or file system without O_TMPFILE says so in one of these.
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? -1 : errno;
    struct stat written {};
    int err = fill_temp(fd, text, replaced, &written);
    if (err != 0)
        return close_checked(fd, err);
    // Held until the file is renamed into place: a file under a temporary
    // name that someone holds is no stale one.
    flock(fd, LOCK_EX);
    if (link_temp(fd) != 0) {
        close(fd);
        return -1;
    }
    err = put_in_place(written);
    if (err != 0)
        drop_temp_name(new_temp);
    return close_checked(fd, err);
}

int write_named(const std::string &text, const struct stat *replaced)
{
    int fd = create_named_temp(new_temp, 0666);
    if (fd < 0)
        return errno;
    struct stat written {};
    flock(fd, LOCK_EX);
    int err = fill_temp(fd, text, replaced, &written);
    if (err == 0)
        err = put_in_place(written);
    if (err != 0)
        drop_temp_name(new_temp);
    return close_checked(fd, err);
}

// The fatal signals a save cleans up after: while a save runs, their
// handlers remove its named temporary file, then the signal goes on to
// whatever the program had set up for it.
constexpr int FATAL_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM};
constexpr size_t FATAL_COUNT = sizeof FATAL_SIGNALS / sizeof *FATAL_SIGNALS;
struct sigaction before_save[FATAL_COUNT];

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

// Replaces the file name in directory dir with text, or leaves it as it was
// and says why.
std::string write_output(const std::string &text, const std::string &dir, const std::string &name,
                         const std::string &shown)
{
    const std::string failed = "Can't write " + shown + ": ";
    if (name.empty() || name.size() > TEMP_NAME_MAX || name.find('/') != std::string::npos)
        return failed + strerror(ENAMETOOLONG);
    const size_t prefix_len = std::min(name.size(), TEMP_NAME_MAX - (sizeof TEMP_INFIX - 1) - TEMP_SUFFIX_LEN);
    int dir_fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0 || fstat(dir_fd, &out_dir_st) != 0) {
        const int err = errno;
        if (dir_fd >= 0)
            close(dir_fd);
        return failed + strerror(err);
    }
    {
        signals_blocked blocked;
        out_dir = dir_fd;
        out_name = name.c_str();
        temp_prefix_len = prefix_len + sizeof TEMP_INFIX - 1;
        memcpy(temp_prefix, name.data(), prefix_len);
        memcpy(temp_prefix + prefix_len, TEMP_INFIX, sizeof TEMP_INFIX);
    }
    // NAME~, or for a name at the limit its first bytes and "~".
    backup_name = name.substr(0, TEMP_NAME_MAX - (sizeof BACKUP_SUFFIX - 1)) + BACKUP_SUFFIX;
    backup_failed = false;
    backup_kept = false;
    refused_kind = nullptr;
    lock_timed_out = false;
    const cleanup_handlers handlers;
    // Over a file size limit the default action of SIGXFSZ kills the editor
    // with every edit; ignored, the write fails with EFBIG and is reported.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &old);

    struct stat st {};
    const bool found = fstatat(out_dir, out_name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    const struct stat *replaced = found && S_ISREG(st.st_mode) ? &st : nullptr;
    // A device or a FIFO is refused before any file is written beside it.
    if (found)
        refused_kind = kind_refused(st.st_mode);
    int err = refused_kind ? EINVAL : method.unnamed_temp ? write_unnamed(text, replaced) : -1;
    if (err == -1)
        err = write_named(text, replaced);
    if (err == 0) {
        // The renames themselves last only once the directory is on disk.
        fsync(out_dir);
    }
    sigaction(SIGXFSZ, &old, nullptr);
    {
        signals_blocked blocked;
        out_dir = AT_FDCWD;
        out_name = "";
        close(dir_fd);
    }
    if (err == 0)
        return "";
    if (refused_kind)
        return failed + "not a regular file (" + refused_kind + ")";
    if (lock_timed_out)
        return failed + "another save into its directory holds the directory's lock (flock) and did not finish "
                        "in 5 seconds";
    if (backup_failed)
        return "Can't keep the old " + shown + " as " + shown + BACKUP_SUFFIX + ": " + strerror(err);
    return failed + strerror(err);
}

} // namespace

bool save_remove_temp()
{
    int saved = errno;
    bool removed = false;
    for (temp_slot *slot : {&new_temp, &backup_temp}) {
        if (!slot->named)
            continue;
        slot->named = 0;
        removed = unlinkat(out_dir, slot->name, 0) == 0 || removed;
    }
    errno = saved;
    return removed;
}

std::string save_text(const std::string &text, save_record &own, const std::string &dir, const std::string &name,
                      const std::string &shown, save_outcome &outcome, save_method how)
{
    own_record = &own;
    method = how;
    std::string why = write_output(text, dir, name, shown);
    own_record = nullptr;
    outcome.backup_kept = why.empty() && backup_kept;
    return why;
}

std::string save_text(const std::string &text, save_record &own, const std::string &dir, const std::string &name,
                      const std::string &shown, save_method how)
{
    save_outcome ignored;
    return save_text(text, own, dir, name, shown, ignored, how);
}

std::string store_save_file(const creature_store &s, save_record &own, const std::string &dir,
                            const std::string &name, const std::string &shown, save_method how)
{
    save_outcome ignored;
    return store_save_file(s, own, dir, name, shown, ignored, how);
}

std::string store_save_file(const creature_store &s, save_record &own, const std::string &dir,
                            const std::string &name, const std::string &shown, save_outcome &outcome,
                            save_method how)
{
    outcome = {};
    // Rendering reads the store and changes nothing in it, so a failed save
    // leaves it exactly as it was.
    std::string text;
    try {
        store_save_buffer(s, text);
    } catch (const std::bad_alloc &) {
        return "Can't write " + shown + ": Out of memory";
    }
    return save_text(text, own, dir, name, shown, outcome, how);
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

bool save_adopt_file(save_record &own, const std::string &dir, const std::string &name)
{
    const int dir_fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0)
        return false;
    struct stat dir_st {}, st {};
    const bool regular = fstat(dir_fd, &dir_st) == 0 && fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISREG(st.st_mode);
    close(dir_fd);
    if (!regular)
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

std::string tuning_input()
{
    struct stat st {};
    return lstat("creature.new", &st) == 0 ? "creature.new" : "creature.txt";
}
