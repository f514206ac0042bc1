// A slow, literal model of what the store must do with a file: the byte-wise
// reading rules, the "%ld" write-back and the creature record conversions.
// It shares no code with the store, so the two can be checked one against
// the other (by the fuzz target and the hostile-file tests).
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct reference_result {
    bool accepted = false;
    std::string error;               // "LINE: number out of range" when refused
    std::vector<int32_t> numbers;    // as read from the file, in file order
    std::string saved;               // what a save without edits must write
};

// What a first save writes for number k of the file, read as v.
inline int32_t reference_saved_value(size_t k, int32_t v)
{
    if (k >= 31 * 123)
        return v;
    uint32_t bits = static_cast<uint32_t>(v);
    switch (k % 123) {
    case 1:
    case 2: // a job choice keeps only its highest bit among 0..14
        for (int b = 14; b >= 0; --b)
            if (bits & (1u << b))
                return static_cast<int32_t>(1u << b);
        return 0;
    case 3:
        return static_cast<int32_t>(bits & 0x7fffu);
    case 4:
        return static_cast<int32_t>(bits & 0xffu);
    default:
        return v;
    }
}

inline reference_result store_reference(const unsigned char *data, size_t len)
{
    reference_result r;
    r.saved.reserve(len);
    bool in_number = false;
    bool tab_last = false;
    size_t field = 0;     // where the number in progress began
    size_t text_from = 0; // text not yet copied to saved starts here
    size_t line = 1;
    size_t field_line = 0;
    // Ends the number data[field, end): converts it and writes it back.
    auto end_number = [&](size_t end) {
        std::string number(reinterpret_cast<const char *>(data) + field, end - field);
        long long v = 0;
        bool bad = number.size() > 19;
        if (!bad && number != "-") {
            errno = 0;
            v = strtoll(number.c_str(), nullptr, 10);
            bad = errno == ERANGE || v < INT32_MIN || v > INT32_MAX;
        }
        if (bad) {
            r.error = std::to_string(field_line) + ": number out of range";
            return false;
        }
        char text[32];
        snprintf(text, sizeof text, "%ld",
                 static_cast<long>(reference_saved_value(r.numbers.size(), static_cast<int32_t>(v))));
        r.saved += text;
        r.numbers.push_back(static_cast<int32_t>(v));
        in_number = false;
        text_from = end;
        return true;
    };
    for (size_t i = 0; i < len; ++i) {
        unsigned char c = data[i];
        if (!(in_number && c >= '0' && c <= '9')) {
            if (in_number && !end_number(i))
                return r;
            if (tab_last && ((c >= '0' && c <= '9') || c == '-')) {
                r.saved.append(reinterpret_cast<const char *>(data) + text_from, i - text_from);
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
    r.saved.append(reinterpret_cast<const char *>(data) + text_from, len - text_from);
    r.accepted = true;
    return r;
}
