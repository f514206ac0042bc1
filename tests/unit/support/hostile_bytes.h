// Makers of files no one would write on purpose, shared by the tests of the
// readers that must take them or refuse them cleanly.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace hostile {

// Whether a large input's time says anything: sanitizers and -O0 builds
// take the time checks out, never the checks of what is read.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr bool TIMED = true;
#else
constexpr bool TIMED = false;
#endif

// len bytes drawn from alphabet (any byte when it is empty). Each case
// passes its own seed, so every run sees the same files.
inline std::string pick_bytes(size_t len, uint32_t seed, const std::string &alphabet)
{
    std::mt19937 rng(seed);
    std::string s(len, '\0');
    for (auto &c : s)
        c = alphabet.empty() ? static_cast<char>(rng() & 0xff) : alphabet[rng() % alphabet.size()];
    return s;
}

inline std::string repeat(const std::string &piece, size_t times)
{
    std::string s;
    s.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        s += piece;
    return s;
}

} // namespace hostile
