// The creature file store: creature.txt split into a template (the text, one
// marker byte per number) and the numbers themselves, in file order.
//
// What the user did not change is written back as it was read: a save
// writes every number whose file form is still the loaded one with its
// loaded bytes, and only a changed one in "%ld" form. For that the store
// keeps, beside the forms the pages edit, every number as read and the
// bytes of the fields whose bytes are not their value's "%ld" form.
#include "cfg_store.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>


namespace {

constexpr unsigned char MARKER = 255;
constexpr size_t TEMPLATE_STEP = 65536;
constexpr size_t RECORD_AREA = size_t{CREATURE_COUNT} * CREATURE_RECORD;
// Bits 0 to 14 of a job mask: the jobs of the list. Bits above are kept.
constexpr uint32_t JOB_BITS = 0x7fffu;
// A value of more significant digits is out of range whatever they are.
constexpr size_t SIGNIFICANT_MAX = 10;
constexpr const char *OUT_OF_MEMORY = "Out of memory";
constexpr const char *TOO_LARGE = "file too large (more than 2147483647 bytes)";


void reserve_flags(creature_store &s)
{
    s.notdo.resize(CREATURE_COUNT * JOBNOTDO_FLAGS);
    s.anger.resize(CREATURE_COUNT * JOBANGER_FLAGS);
    s.data.jobnotdo = s.notdo.data();
    s.data.jobanger = s.anger.data();
}

// List index of a job mask: 1 + its highest bit among 0..14, 0 for none.
int32_t job_index(int32_t mask)
{
    uint32_t bits = static_cast<uint32_t>(mask) & JOB_BITS;
    int32_t index = 0;
    while (bits) {
        ++index;
        bits >>= 1;
    }
    return index;
}

// One-bit mask of list index k; an index outside the job list means no job.
uint32_t job_bit(int32_t index)
{
    return index >= 1 && index <= JOBNOTDO_FLAGS ? uint32_t{1} << (index - 1) : 0;
}

// mask with its low bits set from the flags (non-zero is set), the rest kept.
int32_t with_flags(int32_t mask, const int32_t *flags, int count)
{
    uint32_t bits = static_cast<uint32_t>(mask);
    for (int b = 0; b < count; ++b)
        bits = flags[b] ? bits | (uint32_t{1} << b) : bits & ~(uint32_t{1} << b);
    return static_cast<int32_t>(bits);
}

void unpack_records(creature_store &s)
{
    gv_creature_data &crdata = s.data;
    for (int c = 0; c < CREATURE_COUNT; ++c) {
        int32_t *rec = &crdata.values[c * CREATURE_RECORD];
        uint32_t notdo = static_cast<uint32_t>(rec[RECORD_NOTDO]);
        uint32_t anger = static_cast<uint32_t>(rec[RECORD_ANGER]);
        for (int b = 0; b < JOBNOTDO_FLAGS; ++b)
            crdata.jobnotdo[c * JOBNOTDO_FLAGS + b] = (notdo >> b) & 1u;
        for (int b = 0; b < JOBANGER_FLAGS; ++b)
            crdata.jobanger[c * JOBANGER_FLAGS + b] = (anger >> b) & 1u;
        rec[RECORD_PRIMARY_JOB] = job_index(rec[RECORD_PRIMARY_JOB]);
        rec[RECORD_SECONDARY_JOB] = job_index(rec[RECORD_SECONDARY_JOB]);
    }
}

// What number k (one of the file) is now in the file's form. It equals the
// loaded value exactly when the user left it as loaded: a job kept (its
// list index unchanged) keeps its whole mask, another job replaces bits 0 to
// 14 only; a flag field changes only the bits its flags stand for.
int32_t file_form(const creature_store &s, size_t k)
{
    const gv_creature_data &crdata = s.data;
    int32_t v = crdata.values[k];
    if (k >= RECORD_AREA)
        return v;
    size_t c = k / CREATURE_RECORD;
    int32_t was = s.loaded_records[k];
    switch (k % CREATURE_RECORD) {
    case RECORD_PRIMARY_JOB:
    case RECORD_SECONDARY_JOB:
        if (v == job_index(was))
            return was;
        return static_cast<int32_t>((static_cast<uint32_t>(was) & ~JOB_BITS) | job_bit(v));
    case RECORD_NOTDO:
        return with_flags(was, crdata.jobnotdo + c * JOBNOTDO_FLAGS, JOBNOTDO_FLAGS);
    case RECORD_ANGER:
        return with_flags(was, crdata.jobanger + c * JOBANGER_FLAGS, JOBANGER_FLAGS);
    default:
        return v;
    }
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

std::string out_of_range(const unsigned char *data, size_t field)
{
    size_t line = 1 + static_cast<size_t>(std::count(data, data + field, '\n'));
    return std::to_string(line) + ": number out of range";
}

// ---- Writing creature.new ----------------------------------------------------

// A temporary file that ever gets a name gets one of this pattern: the name
// of the output, ".tmp-" and six letters or digits, in the output's
// directory. One left by a killed save is removed at the next save.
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
bool named_temp_only = false;
bool backup_copy_only = false;
// The directory of the output during a save, and the prefix of the
// temporary names: the output's name and TEMP_INFIX.
int out_dir = AT_FDCWD;
const char *out_name = "creature.new";
char temp_prefix[TEMP_NAME_MAX + 1];
size_t temp_prefix_len = 0;
std::string backup_name;
// Set when a save failed because the file it would replace could not be kept.
bool backup_failed = false;

// The file a save of this process last put in place under a name: a later
// save replaces it without a backup while it is still that very file,
// unchanged. Any other file there is someone else's work (another session,
// another program) or was changed since, and is kept.
struct own_file {
    dev_t dir_dev;
    ino_t dir_ino;
    std::string name;
    dev_t dev;
    ino_t ino;
    off_t size;
    timespec mtime;
};
std::vector<own_file> own_files;
struct stat out_dir_st {};

own_file *own_entry()
{
    for (own_file &f : own_files)
        if (f.dir_dev == out_dir_st.st_dev && f.dir_ino == out_dir_st.st_ino && f.name == out_name)
            return &f;
    return nullptr;
}

bool is_own(const struct stat &st)
{
    const own_file *f = own_entry();
    return f && f->dev == st.st_dev && f->ino == st.st_ino && f->size == st.st_size &&
           f->mtime.tv_sec == st.st_mtim.tv_sec && f->mtime.tv_nsec == st.st_mtim.tv_nsec;
}

void record_own(const struct stat &st)
{
    own_file *f = own_entry();
    if (!f) {
        own_files.push_back({out_dir_st.st_dev, out_dir_st.st_ino, out_name, 0, 0, 0, {}});
        f = &own_files.back();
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
    while (const dirent *entry = readdir(dir))
        if (is_temp_name(entry->d_name))
            unlinkat(dirfd(dir), entry->d_name, 0);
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
    return fchmod(fd, st.st_mode & 07777) == 0 ? 0 : errno;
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

// Keeps the file a save is about to replace as NAME~ when it is not the file
// this process last put there: linked (or copied) under a temporary name and
// renamed over any older NAME~, so that NAME itself is never missing.
// Returns 0 or the error.
int keep_backup()
{
    struct stat cur {};
    if (fstatat(out_dir, out_name, &cur, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    // Replacing a symbolic link loses no file; a directory refuses the
    // rename that follows.
    if (!S_ISREG(cur.st_mode) || is_own(cur))
        return 0;
    int err = backup_copy_only ? EPERM : link_backup_temp();
    if (err == ENOENT)
        return 0; // removed meanwhile: nothing left to keep
    if (err == EPERM || err == EOPNOTSUPP || err == EMLINK || err == ENOSYS) {
        drop_temp_name(backup_temp);
        err = copy_backup_temp(cur);
    }
    if (err == 0)
        err = rename_temp(backup_temp, backup_name.c_str());
    if (err != 0)
        drop_temp_name(backup_temp);
    return err;
}

// Renames the written file over creature.new, after keeping the file it
// replaces where that is due. Returns 0 or the error.
int put_in_place(const struct stat &written)
{
    int err = keep_backup();
    if (err != 0) {
        backup_failed = true;
        return err;
    }
    err = rename_temp(new_temp, out_name);
    if (err == 0)
        record_own(written);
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
    if (link_temp(fd) != 0) {
        close(fd);
        return -1;
    }
    err = close_checked(fd, 0);
    if (err == 0)
        err = put_in_place(written);
    if (err != 0)
        drop_temp_name(new_temp);
    return err;
}

int write_named(const std::string &text, const struct stat *replaced)
{
    int fd = create_named_temp(new_temp, 0666);
    if (fd < 0)
        return errno;
    struct stat written {};
    int err = close_checked(fd, fill_temp(fd, text, replaced, &written));
    if (err == 0)
        err = put_in_place(written);
    if (err != 0)
        drop_temp_name(new_temp);
    return err;
}

// Replaces the file name in directory dir with text, or leaves it as it was
// and says why.
std::string write_output(const std::string &text, const std::string &dir, const std::string &name,
                         const std::string &shown)
{
    const std::string failed = "Can't write " + shown + ": ";
    if (name.empty() || name.size() + sizeof TEMP_INFIX - 1 + TEMP_SUFFIX_LEN > TEMP_NAME_MAX ||
        name.find('/') != std::string::npos)
        return failed + strerror(ENAMETOOLONG);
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
        temp_prefix_len = name.size() + sizeof TEMP_INFIX - 1;
        memcpy(temp_prefix, name.data(), name.size());
        memcpy(temp_prefix + name.size(), TEMP_INFIX, sizeof TEMP_INFIX);
    }
    backup_name = name + BACKUP_SUFFIX;
    backup_failed = false;
    // Over a file size limit the default action of SIGXFSZ kills the editor
    // with every edit; ignored, the write fails with EFBIG and is reported.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &old);

    remove_stale_temps();
    struct stat st {};
    const struct stat *replaced =
        fstatat(out_dir, out_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) ? &st : nullptr;
    int err = named_temp_only ? -1 : write_unnamed(text, replaced);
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
    if (backup_failed)
        return "Can't keep the old " + shown + " as " + shown + BACKUP_SUFFIX + ": " + strerror(err);
    return failed + strerror(err);
}

// ---- Reading creature.txt ----------------------------------------------------

size_t template_size_for(size_t len)
{
    return std::max(TEMPLATE_STEP, (len + TEMPLATE_STEP - 1) / TEMPLATE_STEP * TEMPLATE_STEP);
}

// Most of the time of a large load goes into faulting in fresh pages; huge
// pages, where the system offers them, take 512 times fewer faults.
store_bytes new_bytes(size_t cap)
{
    constexpr size_t HUGE_PAGE = size_t{2} << 20;
    void *p = nullptr;
    if (cap >= HUGE_PAGE) {
        if (posix_memalign(&p, HUGE_PAGE, cap) == 0)
            madvise(p, cap / HUGE_PAGE * HUGE_PAGE, MADV_HUGEPAGE);
        else
            p = nullptr;
    } else {
        p = malloc(cap);
    }
    if (!p)
        throw std::bad_alloc();
    return store_bytes(static_cast<unsigned char *>(p));
}

// Splits data into the template t and the numbers. t may be data itself: the
// template never runs ahead of the input, so nothing is overwritten before
// it is read. On success the store is replaced; on a refusal it is left as
// it was. May throw std::bad_alloc before it changes anything.
bool split_into_store(creature_store &s, const unsigned char *data, size_t len, store_bytes tpl, size_t cap,
                      std::string &error)
{
    if (len > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        error = TOO_LARGE;
        return false;
    }
    unsigned char *t = tpl.get();
    // Reserved once: a number takes a TAB and a digit at least, so a file
    // holds at most half its length in numbers. What is reserved and never
    // reached is address space only; no page of it is touched.
    const size_t most = len / 2 + 1;
    std::vector<int32_t> values;
    values.reserve(std::max(most, static_cast<size_t>(VALUES_MIN)));
    std::vector<uint32_t> markers;
    markers.reserve(most);
    std::vector<uint32_t> odd_numbers;
    std::vector<int32_t> odd_values;
    std::vector<uint32_t> odd_ends;
    std::string odd;
    size_t out = 0;
    size_t pos = 0;
    while (pos < len) {
        // Text up to and including the next TAB; only the byte right after a
        // TAB can start a number.
        const void *tab = memchr(data + pos, '\t', len - pos);
        size_t end = tab ? static_cast<size_t>(static_cast<const unsigned char *>(tab) - data) + 1 : len;
        if (t + out != data + pos)
            memmove(t + out, data + pos, end - pos);
        out += end - pos;
        pos = end;
        if (pos >= len || !(is_digit(data[pos]) || data[pos] == '-'))
            continue;
        // A number: a digit or '-', then digits. The byte that ends it is
        // text again, and a TAB there may start the next number.
        size_t field = pos;
        bool negative = data[pos] == '-';
        size_t digits = field + negative;
        pos = digits;
        while (pos < len && data[pos] == '0')
            ++pos;
        // Leading zeros are free; past ten significant digits the field is
        // refused at once, so the magnitude cannot overflow.
        uint64_t magnitude = 0;
        size_t significant = 0;
        for (; pos < len && is_digit(data[pos]); ++pos) {
            if (++significant > SIGNIFICANT_MAX)
                break;
            magnitude = magnitude * 10 + (data[pos] - '0');
        }
        if (significant > SIGNIFICANT_MAX || magnitude > uint64_t{INT32_MAX} + negative) {
            // The template so far has the line ends of the file before the field.
            error = out_of_range(t, out);
            return false;
        }
        size_t width = pos - field;
        bool odd_form = negative ? width == 1 || data[digits] == '0' : width > 1 && data[field] == '0';
        if (odd_form) {
            // Copied before the marker goes in, which may be where the field began.
            odd_numbers.push_back(static_cast<uint32_t>(values.size()));
            odd.append(reinterpret_cast<const char *>(data) + field, width);
            odd_ends.push_back(static_cast<uint32_t>(odd.size()));
        }
        markers.push_back(static_cast<uint32_t>(out));
        t[out++] = MARKER;
        int64_t magnitude_signed = static_cast<int64_t>(magnitude);
        int32_t value = static_cast<int32_t>(negative ? -magnitude_signed : magnitude_signed);
        if (odd_form)
            odd_values.push_back(value);
        values.push_back(value);
    }
    // Every number as read: one copy, so that a front end can tell what changed.
    std::vector<int32_t> records(values);
    // The store grows to fit every number before any page points into it;
    // entries that no number filled hold 0.
    values.resize(std::max(values.size(), static_cast<size_t>(VALUES_MIN)), 0);
    reserve_flags(s);
    s.values = std::move(values);
    s.loaded_records = std::move(records);
    s.marker_at = std::move(markers);
    s.odd_number = std::move(odd_numbers);
    s.odd_value = std::move(odd_values);
    s.odd_end = std::move(odd_ends);
    s.odd_text = std::move(odd);
    s.template_buf = std::move(tpl);
    s.template_cap = cap;
    s.data.values = s.values.data();
    s.data.held = s.marker_at.size();
    s.size = static_cast<int32_t>(out);
    unpack_records(s);
    return true;
}

} // namespace

void store_bytes_free::operator()(unsigned char *p) const { free(p); }

bool store_load_buffer(creature_store &s, const unsigned char *data, size_t len, std::string &error)
{
    // Refused before the template is allocated for it.
    if (len > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        error = TOO_LARGE;
        return false;
    }
    try {
        size_t cap = template_size_for(len);
        store_bytes tpl = new_bytes(cap);
        return split_into_store(s, data, len, std::move(tpl), cap, error);
    } catch (const std::bad_alloc &) {
        error = OUT_OF_MEMORY;
        return false;
    }
}

void store_save_buffer(const creature_store &s, std::string &out)
{
    out.clear();
    if (!s.data.values)
        return;
    const unsigned char *txtfile = s.template_buf.get();
    const std::vector<uint32_t> &marker_at = s.marker_at;
    const std::vector<uint32_t> &odd_number = s.odd_number;
    const std::vector<uint32_t> &odd_end = s.odd_end;
    // Room for the template, the longest "%ld" form of each number
    // ("-2147483648") and the odd fields' own bytes.
    out.resize(static_cast<size_t>(s.size) + marker_at.size() * 10 + s.odd_text.size());
    char *p = out.data();
    size_t from = 0;
    size_t odd = 0;
    for (size_t k = 0; k < marker_at.size(); ++k) {
        size_t text = marker_at[k] - from;
        memcpy(p, txtfile + from, text);
        p += text;
        int32_t v = file_form(s, k);
        if (odd < odd_number.size() && odd_number[odd] == k) {
            size_t begin = odd == 0 ? 0 : odd_end[odd - 1];
            if (v == s.odd_value[odd]) {
                memcpy(p, s.odd_text.data() + begin, odd_end[odd] - begin);
                p += odd_end[odd] - begin;
            } else {
                p = std::to_chars(p, p + 11, v).ptr;
            }
            ++odd;
        } else {
            // The loaded bytes of such a field are its value's "%ld" form.
            p = std::to_chars(p, p + 11, v).ptr;
        }
        from = marker_at[k] + 1;
    }
    memcpy(p, txtfile + from, static_cast<size_t>(s.size) - from);
    p += static_cast<size_t>(s.size) - from;
    out.resize(static_cast<size_t>(p - out.data()));
}

int32_t store_file_value(const creature_store &s, size_t k) { return file_form(s, k); }

int32_t store_loaded_value(const creature_store &s, size_t k)
{
    return k < s.loaded_records.size() ? s.loaded_records[k] : 0;
}

std::vector<store_place> store_places(const creature_store &s)
{
    std::vector<store_place> places(s.marker_at.size());
    const unsigned char *t = s.template_buf.get();
    uint32_t line = 1;
    size_t line_start = 0; // template offset just after the last line end
    size_t shift = 0;      // bytes the numbers before on this line take in the file, less their markers
    size_t from = 0;
    size_t odd = 0;
    for (size_t k = 0; k < s.marker_at.size(); ++k) {
        const size_t m = s.marker_at[k];
        for (const unsigned char *p = t + from; (p = static_cast<const unsigned char *>(memchr(p, '\n', t + m - p)));
             ++p) {
            ++line;
            line_start = static_cast<size_t>(p - t) + 1;
            shift = 0;
        }
        places[k] = {line, static_cast<uint32_t>(m - line_start + shift + 1)};
        // The width of the field in the file: its own bytes where it had an
        // odd form, else its value's "%ld" form.
        size_t width;
        if (odd < s.odd_number.size() && s.odd_number[odd] == k) {
            width = s.odd_end[odd] - (odd == 0 ? 0 : s.odd_end[odd - 1]);
            ++odd;
        } else {
            char digits[12];
            width = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, s.loaded_records[k]).ptr - digits);
        }
        shift += width - 1;
        from = m + 1;
    }
    return places;
}

size_t store_count(const creature_store &s) { return s.marker_at.size(); }

bool store_has(const creature_store &s, size_t index) { return index < s.marker_at.size(); }

bool store_remove_temp()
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

void store_named_temp_only(bool on) { named_temp_only = on; }

void store_backup_copy_only(bool on) { backup_copy_only = on; }

namespace {

std::string read_file_into(creature_store &s, const std::string &path, const std::string &shown)
{
    // Without blocking on a FIFO: it is refused below, unread.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return "Can't open " + shown + ". Aborting.\n";
    struct fd_closer {
        int fd;
        ~fd_closer() { close(fd); }
    } closer{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return "Can't read " + shown + ": " + strerror(errno);
    // A device or a FIFO would be read for ever or block: only a regular
    // file can be a creature file.
    if (!S_ISREG(st.st_mode))
        return "Can't read " + shown + ": not a regular file";
    if (static_cast<uintmax_t>(st.st_size) > static_cast<uintmax_t>(std::numeric_limits<int32_t>::max()))
        return shown + ": " + TOO_LARGE;
    // One read of the whole file, into the buffer that becomes the template;
    // what is appended while we read is not taken.
    const size_t want = static_cast<size_t>(st.st_size);
    std::string error;
    try {
        size_t cap = template_size_for(want);
        store_bytes buf = new_bytes(cap);
        size_t have = 0;
        while (have < want) {
            ssize_t n = read(fd, buf.get() + have, want - have);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return "Can't read " + shown + ": " + strerror(errno);
            }
            if (n == 0)
                break;
            have += static_cast<size_t>(n);
        }
        const unsigned char *data = buf.get();
        if (split_into_store(s, data, have, std::move(buf), cap, error))
            return "";
    } catch (const std::bad_alloc &) {
        return OUT_OF_MEMORY;
    }
    return shown + ":" + (is_digit(static_cast<unsigned char>(error[0])) ? "" : " ") + error;
}

} // namespace

std::string store_load_file(creature_store &s, const std::string &path, const std::string &shown)
{
    std::string why = read_file_into(s, path, shown);
    if (why.empty())
        return why;
    // A store whose file could not be read holds zeros (set here rather
    // than before the read, so that a load that succeeds allocates its
    // values once).
    try {
        s.values.assign(VALUES_MIN, 0);
        s.data.values = s.values.data();
        reserve_flags(s);
    } catch (const std::bad_alloc &) {
        return OUT_OF_MEMORY;
    }
    return why;
}

std::string store_save_file(const creature_store &s, const std::string &dir, const std::string &name,
                            const std::string &shown)
{
    // Rendering reads the store and changes nothing in it, so a failed save
    // leaves it exactly as it was.
    std::string text;
    try {
        store_save_buffer(s, text);
    } catch (const std::bad_alloc &) {
        return "Can't write " + shown + ": " + OUT_OF_MEMORY;
    }
    return write_output(text, dir, name, shown);
}

bool store_adopt_file(const std::string &dir, const std::string &name)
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
    const own_file adopted{dir_st.st_dev, dir_st.st_ino, name, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    for (own_file &f : own_files)
        if (f.dir_dev == adopted.dir_dev && f.dir_ino == adopted.dir_ino && f.name == name) {
            f = adopted;
            return true;
        }
    own_files.push_back(adopted);
    return true;
}

// ---- The editor's store -------------------------------------------------------

gv_creature_data crdata{};
unsigned char *txtfile = nullptr;
int32_t size = 0;

creature_store &editor_store()
{
    static creature_store s;
    return s;
}

void store_publish()
{
    creature_store &s = editor_store();
    crdata = s.data;
    txtfile = s.template_buf.get();
    size = s.size;
}

bool store_load_buffer(const unsigned char *data, size_t len, std::string &error)
{
    bool taken = store_load_buffer(editor_store(), data, len, error);
    store_publish();
    return taken;
}

void store_save_buffer(std::string &out) { store_save_buffer(editor_store(), out); }

size_t store_count() { return store_count(editor_store()); }

bool store_has(size_t index) { return store_has(editor_store(), index); }

size_t store_capacity() { return editor_store().values.size(); }

size_t store_template_capacity() { return editor_store().template_cap; }
