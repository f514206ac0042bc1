// A slow, literal model of what the store must do with a file: the byte-wise
// reading rules, and what a save writes for each number: the bytes it was
// read with while the user left it as loaded, else the "%ld" form of its new
// file value, with the creature record fields rebuilt around the loaded
// masks. It shares no code with the store, so the two can be checked one
// against the other (by the fuzz target and the hostile-file tests).
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct reference_field {
    size_t begin = 0; // the field's bytes in the file: [begin, end)
    size_t end = 0;
};

struct reference_result {
    bool accepted = false;
    std::string error;                  // "LINE: number out of range" when refused
    std::vector<int32_t> numbers;       // as read from the file, in file order
    std::vector<reference_field> fields; // where each number stands in the file
};

inline reference_result store_reference(const unsigned char *data, size_t len)
{
    reference_result r;
    bool in_number = false;
    bool tab_last = false;
    size_t field = 0; // where the number in progress began
    size_t line = 1;
    size_t field_line = 0;
    // Ends the number data[field, end) and converts it.
    auto end_number = [&](size_t end) {
        std::string number(reinterpret_cast<const char *>(data) + field, end - field);
        long long v = 0;
        bool bad = false;
        if (number != "-") {
            // Leading zeros are no limit: only the value counts.
            errno = 0;
            v = strtoll(number.c_str(), nullptr, 10);
            bad = errno == ERANGE || v < INT32_MIN || v > INT32_MAX;
        }
        if (bad) {
            r.error = std::to_string(field_line) + ": number out of range";
            return false;
        }
        r.numbers.push_back(static_cast<int32_t>(v));
        r.fields.push_back({field, end});
        in_number = false;
        return true;
    };
    for (size_t i = 0; i < len; ++i) {
        unsigned char c = data[i];
        if (!(in_number && c >= '0' && c <= '9')) {
            if (in_number && !end_number(i))
                return r;
            if (tab_last && ((c >= '0' && c <= '9') || c == '-')) {
                in_number = true;
                field = i;
                field_line = line;
            }
        }
        tab_last = c == '\t';
        if (c == '\n')
            ++line;
    }
    if (in_number && !end_number(len))
        return r;
    r.accepted = true;
    return r;
}

// The list index the pages show for a job mask: the highest of bits 0..14.
inline int32_t reference_job_index(int32_t mask)
{
    for (int b = 14; b >= 0; --b)
        if (static_cast<uint32_t>(mask) & (1u << b))
            return b + 1;
    return 0;
}

// The file value of number k, loaded as was, now held by the pages as
// shown: the value itself, the list index (record offsets 1 and 2), or the
// flags (offsets 3 and 4: 15 and 8 of them).
inline int32_t reference_file_value(size_t k, int32_t was, int32_t shown, const int32_t *flags)
{
    if (k >= 31 * 123)
        return shown;
    uint32_t old = static_cast<uint32_t>(was);
    switch (k % 123) {
    case 1:
    case 2: {
        if (shown == reference_job_index(was))
            return was;
        uint32_t job = shown >= 1 && shown <= 15 ? 1u << (shown - 1) : 0;
        return static_cast<int32_t>((old & 0xffff8000u) | job);
    }
    case 3:
    case 4: {
        int count = k % 123 == 3 ? 15 : 8;
        uint32_t low = (1u << count) - 1;
        uint32_t bits = 0;
        for (int b = 0; b < count; ++b)
            if (flags[b] != 0)
                bits |= 1u << b;
        return static_cast<int32_t>((old & ~low) | bits);
    }
    default:
        return shown;
    }
}

// What a save writes for a number of the file value value, read as the
// bytes original with the value was.
inline std::string reference_field_text(const std::string &original, int32_t was, int32_t value)
{
    if (value == was)
        return original;
    char text[32];
    snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    return text;
}
