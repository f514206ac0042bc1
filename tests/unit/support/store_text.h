// Small creature files made in a test, and a store loaded from one.
#pragma once

#include <string>

#include "creature_store.h"

namespace test_support {

// count lines "v<TAB>N", N counting up from first.
inline std::string file_of(int first, int count)
{
    std::string text;
    for (int k = 0; k < count; ++k)
        text += "v\t" + std::to_string(first + k) + "\n";
    return text;
}

// text split into s, as if a file held it; false when the store refuses it.
inline bool load(creature_store &s, const std::string &text)
{
    std::string error;
    return store_load_buffer(s, reinterpret_cast<const unsigned char *>(text.data()), text.size(), error);
}

} // namespace test_support
