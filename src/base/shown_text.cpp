/*
 * Decodes UTF-8 just far enough to tell printable text from bytes that need escaping. shown_text
 * walks the input one character at a time, asks utf8_length how many bytes belong together, and
 * copies or escapes them. A length of 0 makes it step over a single byte, so bad input still moves
 * the loop forward.
 */
#include "shown_text.h"

#include <cstdint>

size_t utf8_length(std::string_view s, size_t i)
{
    auto at = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    auto follows = [&](size_t k, uint8_t lo, uint8_t hi) { return k < s.size() && at(k) >= lo && at(k) <= hi; };
    const uint8_t c = at(i);
    if (c < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they fall through to 0.
    if (c >= 0xC2 && c <= 0xDF)
        return follows(i + 1, 0x80, 0xBF) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F would
        // be a surrogate.
        const uint8_t lo = c == 0xE0 ? 0xA0 : 0x80;
        const uint8_t hi = c == 0xED ? 0x9F : 0xBF;
        return follows(i + 1, lo, hi) && follows(i + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const uint8_t lo = c == 0xF0 ? 0x90 : 0x80;
        const uint8_t hi = c == 0xF4 ? 0x8F : 0xBF;
        return follows(i + 1, lo, hi) && follows(i + 2, 0x80, 0xBF) && follows(i + 3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

std::string shown_text(std::string_view text, size_t max)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() < 256 ? text.size() + 8 : 256);
    size_t i = 0;
    for (size_t shown = 0; i < text.size() && shown < max; ++shown) {
        const auto c = static_cast<uint8_t>(text[i]);
        size_t n = utf8_length(text, i);
        // U+0085, for example, arrives as C2 85 and leaves as \xc2\x85.
        const bool c1 = n == 2 && c == 0xC2 && static_cast<uint8_t>(text[i + 1]) < 0xA0;
        if (n == 1 && c >= 0x20 && c != 0x7F) {
            if (c == '\\')
                out += '\\';
            out += static_cast<char>(c);
        } else if (n > 1 && !c1) {
            out.append(text.substr(i, n));
        } else if (c == '\n' || c == '\t' || c == '\r') {
            out += c == '\n' ? "\\n" : c == '\t' ? "\\t" : "\\r";
        } else {
            // A control, or a byte of no valid character: each byte alone.
            n = c1 ? 2 : 1;
            for (size_t k = 0; k < n; ++k) {
                const auto b = static_cast<uint8_t>(text[i + k]);
                out += "\\x";
                out += hex[b >> 4];
                out += hex[b & 15];
            }
        }
        i += n;
    }
    // Input is left over only when max stopped the loop.
    if (i < text.size())
        out += "...";
    return out;
}
