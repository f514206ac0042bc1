// The creature file store: creature.txt split into a template (the text, one
// marker byte per number) and the numbers themselves, in file order.
//
// What the user did not change is written back as it was read: a save
// writes every number whose file form is still the loaded one with its
// loaded bytes, and only a changed one in "%ld" form. For that the store
// keeps, beside the forms the pages edit, every number as read and the
// bytes of the fields whose bytes are not their value's "%ld" form.
#include "creature_store.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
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

#include "posix_io.h"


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
    std::vector<uint8_t> widths;
    widths.reserve(most);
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
        widths.push_back(static_cast<uint8_t>(std::min<size_t>(width, UINT8_MAX)));
        t[out++] = MARKER;
        int64_t magnitude_signed = static_cast<int64_t>(magnitude);
        int32_t value = static_cast<int32_t>(negative ? -magnitude_signed : magnitude_signed);
        if (odd_form)
            odd_values.push_back(value);
        values.push_back(value);
    }
    // The records as read: the job masks' bits that no page shows.
    std::vector<int32_t> records(values.begin(), values.begin() + static_cast<long>(std::min(values.size(), RECORD_AREA)));
    // The store grows to fit every number before any page points into it;
    // entries that no number filled hold 0.
    values.resize(std::max(values.size(), static_cast<size_t>(VALUES_MIN)), 0);
    reserve_flags(s);
    s.values = std::move(values);
    s.loaded_records = std::move(records);
    s.marker_at = std::move(markers);
    s.loaded_width = std::move(widths);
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

void store_append_number(const creature_store &s, size_t k, std::string &out)
{
    const int32_t v = file_form(s, k);
    const auto odd = std::lower_bound(s.odd_number.begin(), s.odd_number.end(), static_cast<uint32_t>(k));
    if (odd != s.odd_number.end() && *odd == k) {
        const size_t i = static_cast<size_t>(odd - s.odd_number.begin());
        if (v == s.odd_value[i]) {
            const size_t begin = i == 0 ? 0 : s.odd_end[i - 1];
            out.append(s.odd_text, begin, s.odd_end[i] - begin);
            return;
        }
    }
    char digits[12];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
}

std::string store_number_text(const creature_store &s, size_t k)
{
    std::string out;
    store_append_number(s, k, out);
    return out;
}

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
            width = s.loaded_width[k];
        }
        shift += width - 1;
        from = m + 1;
    }
    return places;
}

size_t store_count(const creature_store &s) { return s.marker_at.size(); }

bool store_has(const creature_store &s, size_t index) { return index < s.marker_at.size(); }

store_slot store_slot_of(const gv_creature_data &d, const int32_t *slot)
{
    // Addresses compared as integers: the three arrays are unrelated objects.
    const auto at = reinterpret_cast<uintptr_t>(slot);
    const auto in = [at](const int32_t *base, size_t n, size_t &k) {
        const auto b = reinterpret_cast<uintptr_t>(base);
        if (!base || at < b || at >= b + n * sizeof(int32_t))
            return false;
        k = (at - b) / sizeof(int32_t);
        return true;
    };
    store_slot out;
    if (in(d.values, std::max(d.held, static_cast<size_t>(VALUES_MIN)), out.entry))
        out.array = store_array::values;
    else if (in(d.jobnotdo, size_t{CREATURE_COUNT} * JOBNOTDO_FLAGS, out.entry))
        out.array = store_array::notdo;
    else if (in(d.jobanger, size_t{CREATURE_COUNT} * JOBANGER_FLAGS, out.entry))
        out.array = store_array::anger;
    return out;
}

long store_slot_number(const gv_creature_data &d, const int32_t *slot)
{
    const store_slot at = store_slot_of(d, slot);
    const long k = static_cast<long>(at.entry);
    switch (at.array) {
    case store_array::values:
        return k;
    // A flag is one bit of its creature's mask at record offset 3 or 4.
    case store_array::notdo:
        return CREATURE_RECORD * (k / JOBNOTDO_FLAGS) + RECORD_NOTDO;
    case store_array::anger:
        return CREATURE_RECORD * (k / JOBANGER_FLAGS) + RECORD_ANGER;
    default:
        return -1;
    }
}

namespace {

std::string split_message(const std::string &shown, const std::string &error)
{
    return shown + ":" + (is_digit(static_cast<unsigned char>(error[0])) ? "" : " ") + error;
}

// A pipe that some writer holds open is read once to its end (a process
// substitution's /dev/fd/N, a FIFO being written); one no writer holds
// would give nothing, or block the start: refused, unread.
std::string read_pipe_into(creature_store &s, int fd, const std::string &shown)
{
    std::string bytes(65536, '\0');
    ssize_t first = read(fd, bytes.data(), bytes.size());
    while (first < 0 && errno == EINTR)
        first = read(fd, bytes.data(), bytes.size());
    if (first == 0)
        return "Can't read " + shown + ": not a regular file";
    if (first < 0 && errno != EAGAIN)
        return "Can't read " + shown + ": " + strerror(errno);
    bytes.resize(static_cast<size_t>(std::max<ssize_t>(first, 0)));
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return "Can't read " + shown + ": " + strerror(errno);
    std::string rest;
    const size_t most = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    if (const int err = read_all(fd, rest, most - bytes.size()))
        return err == EFBIG ? shown + ": " + TOO_LARGE : "Can't read " + shown + ": " + strerror(err);
    bytes += rest;
    std::string error;
    if (store_load_buffer(s, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), error))
        return "";
    return error == OUT_OF_MEMORY ? error : split_message(shown, error);
}

std::string read_file_into(creature_store &s, const std::string &path, const std::string &shown, int &open_error)
{
    // Without blocking on a FIFO: it is refused below, unread.
    const unique_fd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        open_error = errno;
        return "Can't open " + shown + ". Aborting.\n";
    }
    struct stat st {};
    if (fstat(fd.get(), &st) != 0)
        return "Can't read " + shown + ": " + strerror(errno);
    // A pipe (a FIFO, a process substitution's /dev/fd/N) is read once to
    // its end; a device could be read for ever: refused.
    if (S_ISFIFO(st.st_mode))
        return read_pipe_into(s, fd.get(), shown);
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
        if (const int err = read_full(fd.get(), buf.get(), want, have))
            return "Can't read " + shown + ": " + strerror(err);
        const unsigned char *data = buf.get();
        if (split_into_store(s, data, have, std::move(buf), cap, error))
            return "";
    } catch (const std::bad_alloc &) {
        return OUT_OF_MEMORY;
    }
    return split_message(shown, error);
}

} // namespace

load_outcome store_load_file(creature_store &s, const std::string &path, const std::string &shown)
{
    // The file is split into a store of its own: a failed load leaves s
    // exactly as it was, so a later save cannot write a half-read file.
    creature_store loaded;
    load_outcome r;
    r.why = read_file_into(loaded, path, shown, r.open_error);
    if (r.done())
        s = std::move(loaded);
    return r;
}

bool store_same_text(const creature_store &a, const creature_store &b)
{
    if (a.size != b.size || a.marker_at != b.marker_at)
        return false;
    return a.size == 0 || std::memcmp(a.template_buf.get(), b.template_buf.get(), static_cast<size_t>(a.size)) == 0;
}
