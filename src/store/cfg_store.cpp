// The creature file store: creature.txt split into a template (the text, one
// marker byte per number) and the numbers themselves, in file order.
#include "cfg_store.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "var_utils.h"

gv_creature_data crdata{};
unsigned char *txtfile = nullptr;
int32_t size = 0;

namespace {

constexpr unsigned char MARKER = 255;
constexpr size_t TEMPLATE_STEP = 65536;
// A field is collected in a buffer of 20 characters, terminator included.
constexpr size_t FIELD_MAX = 19;
constexpr const char *OUT_OF_MEMORY = "Out of memory";
constexpr const char *TOO_LARGE = "file too large (more than 2147483647 bytes)";

struct free_bytes {
    void operator()(unsigned char *p) const { free(p); }
};
using byte_buffer = std::unique_ptr<unsigned char[], free_bytes>;

// The pages point into these, so after load() they never move.
std::vector<int32_t> store_values;
std::vector<int32_t> store_notdo;
std::vector<int32_t> store_anger;
byte_buffer template_buf;
size_t template_cap = 0;
// Template offset of each number's marker. A byte 255 that was text in the
// file is not in here, so it is written back as itself.
std::vector<uint32_t> marker_at;

void reserve_flags()
{
    store_notdo.resize(CREATURE_COUNT * JOBNOTDO_FLAGS);
    store_anger.resize(CREATURE_COUNT * JOBANGER_FLAGS);
    crdata.jobnotdo = store_notdo.data();
    crdata.jobanger = store_anger.data();
}

// List index of a job mask: 1 + its highest bit among 0..14, 0 for none.
int32_t job_index(int32_t mask)
{
    uint32_t bits = static_cast<uint32_t>(mask) & 0x7fffu;
    int32_t index = 0;
    while (bits) {
        ++index;
        bits >>= 1;
    }
    return index;
}

// One-bit mask of list index k; an index outside the job list means no job.
int32_t job_mask(int32_t index)
{
    return index >= 1 && index <= JOBNOTDO_FLAGS ? int32_t{1} << (index - 1) : 0;
}

void unpack_records()
{
    for (int c = 0; c < CREATURE_COUNT; ++c) {
        int32_t *rec = &crdata.values[c * CREATURE_RECORD];
        uint32_t notdo = static_cast<uint32_t>(rec[3]);
        uint32_t anger = static_cast<uint32_t>(rec[4]);
        for (int b = 0; b < JOBNOTDO_FLAGS; ++b)
            crdata.jobnotdo[c * JOBNOTDO_FLAGS + b] = (notdo >> b) & 1u;
        for (int b = 0; b < JOBANGER_FLAGS; ++b)
            crdata.jobanger[c * JOBANGER_FLAGS + b] = (anger >> b) & 1u;
        rec[1] = job_index(rec[1]);
        rec[2] = job_index(rec[2]);
    }
}

// Rebuilds the file form of the four fields; returns the list indices of
// offsets 1 and 2 so that they can be put back exactly.
std::vector<int32_t> pack_records()
{
    std::vector<int32_t> indices(CREATURE_COUNT * 2);
    for (int c = 0; c < CREATURE_COUNT; ++c) {
        int32_t *rec = &crdata.values[c * CREATURE_RECORD];
        int32_t notdo = 0;
        int32_t anger = 0;
        for (int b = 0; b < JOBNOTDO_FLAGS; ++b)
            if (crdata.jobnotdo[c * JOBNOTDO_FLAGS + b])
                notdo |= int32_t{1} << b;
        for (int b = 0; b < JOBANGER_FLAGS; ++b)
            if (crdata.jobanger[c * JOBANGER_FLAGS + b])
                anger |= int32_t{1} << b;
        rec[3] = notdo;
        rec[4] = anger;
        indices[2 * c] = rec[1];
        indices[2 * c + 1] = rec[2];
        rec[1] = job_mask(rec[1]);
        rec[2] = job_mask(rec[2]);
    }
    return indices;
}

void restore_indices(const std::vector<int32_t> &indices)
{
    for (int c = 0; c < CREATURE_COUNT; ++c) {
        crdata.values[c * CREATURE_RECORD + 1] = indices[2 * c];
        crdata.values[c * CREATURE_RECORD + 2] = indices[2 * c + 1];
    }
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

std::string out_of_range(const unsigned char *data, size_t field)
{
    size_t line = 1 + static_cast<size_t>(std::count(data, data + field, '\n'));
    return std::to_string(line) + ": number out of range";
}

// Writes all of text to fd, through short writes and interrupted calls.
bool write_all(int fd, const std::string &text)
{
    const char *p = text.data();
    size_t left = text.size();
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

// Replaces creature.new with text, or leaves it as it was and says why.
std::string write_output(const std::string &text)
{
    const std::string failed = "Can't write creature.new: ";
    // Over a file size limit the default action of SIGXFSZ kills the editor
    // with every edit; ignored, the write fails with EFBIG and is reported.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &old);

    char tmp[] = "creature.new.XXXXXX";
    int fd = mkostemp(tmp, O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        sigaction(SIGXFSZ, &old, nullptr);
        return failed + strerror(err);
    }
    mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0 && write_all(fd, text) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(tmp, "creature.new") != 0) {
        ok = false;
        err = errno;
    }
    if (!ok)
        unlink(tmp);
    sigaction(SIGXFSZ, &old, nullptr);
    return ok ? std::string() : failed + strerror(err);
}

size_t template_size_for(size_t len)
{
    return std::max(TEMPLATE_STEP, (len + TEMPLATE_STEP - 1) / TEMPLATE_STEP * TEMPLATE_STEP);
}

// Most of the time of a large load goes into faulting in fresh pages; huge
// pages, where the system offers them, take 512 times fewer faults.
byte_buffer new_bytes(size_t cap)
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
    return byte_buffer(static_cast<unsigned char *>(p));
}

// Splits data into the template t and the numbers. t may be data itself: the
// template never runs ahead of the input, so nothing is overwritten before
// it is read. On success the store is replaced; on a refusal it is left as
// it was. May throw std::bad_alloc before it changes anything.
bool split_into_store(const unsigned char *data, size_t len, byte_buffer tpl, size_t cap, std::string &error)
{
    if (len > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        error = TOO_LARGE;
        return false;
    }
    unsigned char *t = tpl.get();
    std::vector<int32_t> values;
    std::vector<uint32_t> markers;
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
        // At most one character past the limit is read; 20 digits wrap
        // harmlessly in 64 bits unsigned, and such a field is refused.
        size_t stop = std::min(len, field + FIELD_MAX + 1);
        uint64_t magnitude = negative ? 0 : data[pos] - '0';
        for (++pos; pos < stop && is_digit(data[pos]); ++pos)
            magnitude = magnitude * 10 + (data[pos] - '0');
        if (pos - field > FIELD_MAX || magnitude > uint64_t{INT32_MAX} + negative) {
            // The template so far has the line ends of the file before the field.
            error = out_of_range(t, out);
            return false;
        }
        markers.push_back(static_cast<uint32_t>(out));
        t[out++] = MARKER;
        int64_t value = static_cast<int64_t>(magnitude);
        values.push_back(static_cast<int32_t>(negative ? -value : value));
    }
    // The store grows to fit every number before any page points into it;
    // entries that no number filled hold 0.
    values.resize(std::max(values.size(), static_cast<size_t>(VALUES_MIN)), 0);
    reserve_flags();
    store_values = std::move(values);
    marker_at = std::move(markers);
    template_buf = std::move(tpl);
    template_cap = cap;
    crdata.values = store_values.data();
    crdata.held = marker_at.size();
    txtfile = template_buf.get();
    size = static_cast<int32_t>(out);
    unpack_records();
    return true;
}

} // namespace

bool store_load_buffer(const unsigned char *data, size_t len, std::string &error)
{
    // Refused before the template is allocated for it.
    if (len > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        error = TOO_LARGE;
        return false;
    }
    try {
        size_t cap = template_size_for(len);
        byte_buffer tpl = new_bytes(cap);
        return split_into_store(data, len, std::move(tpl), cap, error);
    } catch (const std::bad_alloc &) {
        error = OUT_OF_MEMORY;
        return false;
    }
}

void store_save_buffer(std::string &out)
{
    out.clear();
    if (!crdata.values)
        return;
    // Every allocation comes before the store is touched: room for the
    // template and the longest form of each number ("-2147483648").
    out.resize(static_cast<size_t>(size) + marker_at.size() * 10);
    std::vector<int32_t> indices = pack_records();
    char *p = out.data();
    size_t from = 0;
    for (size_t k = 0; k < marker_at.size(); ++k) {
        size_t text = marker_at[k] - from;
        memcpy(p, txtfile + from, text);
        p = std::to_chars(p + text, p + text + 11, crdata.values[k]).ptr;
        from = marker_at[k] + 1;
    }
    memcpy(p, txtfile + from, static_cast<size_t>(size) - from);
    p += static_cast<size_t>(size) - from;
    out.resize(static_cast<size_t>(p - out.data()));
    restore_indices(indices);
}

size_t store_count() { return marker_at.size(); }

size_t store_capacity() { return store_values.size(); }

size_t store_template_capacity() { return template_cap; }

void load()
{
    try {
        store_values.assign(VALUES_MIN, 0);
        crdata.values = store_values.data();
        reserve_flags();
    } catch (const std::bad_alloc &) {
        die("%s", OUT_OF_MEMORY);
    }
    int fd = open("creature.txt", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        die("Can't open creature.txt. Aborting.\n");
    // One read of the whole file, into the buffer that becomes the template.
    // The size is only a hint: the file may grow, or not be a regular file.
    const size_t most = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    struct stat st {};
    size_t hint = fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    if (hint > most)
        die("creature.txt: %s", TOO_LARGE);
    std::string error;
    bool taken = false;
    try {
        size_t cap = template_size_for(hint + 1);
        byte_buffer buf = new_bytes(cap);
        size_t have = 0;
        for (;;) {
            if (have == cap) {
                if (have > most)
                    die("creature.txt: %s", TOO_LARGE);
                size_t bigger = template_size_for(have * 2);
                byte_buffer grown = new_bytes(bigger);
                memcpy(grown.get(), buf.get(), have);
                buf = std::move(grown);
                cap = bigger;
            }
            ssize_t n = read(fd, buf.get() + have, cap - have);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                die("Can't read creature.txt: %s", strerror(errno));
            }
            if (n == 0)
                break;
            have += static_cast<size_t>(n);
        }
        close(fd);
        const unsigned char *data = buf.get();
        taken = split_into_store(data, have, std::move(buf), cap, error);
    } catch (const std::bad_alloc &) {
        die("%s", OUT_OF_MEMORY);
    }
    if (!taken)
        die("creature.txt:%s%s", is_digit(static_cast<unsigned char>(error[0])) ? "" : " ", error.c_str());
}

std::string save()
{
    // A save rebuilds the masks at offsets 3 and 4 from the flags; a failed
    // one puts the old masks back, so the store is exactly as it was.
    std::vector<int32_t> masks;
    std::string text;
    try {
        if (crdata.values)
            for (int c = 0; c < CREATURE_COUNT; ++c)
                for (int off = 3; off <= 4; ++off)
                    masks.push_back(crdata.values[c * CREATURE_RECORD + off]);
        store_save_buffer(text);
    } catch (const std::bad_alloc &) {
        // store_save_buffer allocates before it changes anything.
        return std::string("Can't write creature.new: ") + OUT_OF_MEMORY;
    }
    std::string reason = write_output(text);
    if (!reason.empty() && !masks.empty())
        for (int c = 0; c < CREATURE_COUNT; ++c)
            for (int off = 3; off <= 4; ++off)
                crdata.values[c * CREATURE_RECORD + off] = masks[2 * c + off - 3];
    return reason;
}
