// libFuzzer target for the creature file store. For every input:
// - the store takes it exactly when the byte-by-byte model does, and a refusal
//   names the same line ("N: number out of range");
// - a taken file holds the model's numbers, and saving writes the input with
//   each number in "%ld" form and the record fields as converted;
// - saving twice writes the same bytes, and loading what was saved and saving
//   again gives those bytes back.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cfg_store.h"
#include "store_reference.h"

#define CHECK(cond, ...)                                                                                               \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            fprintf(stderr, "store_fuzz: %s: ", #cond);                                                                \
            fprintf(stderr, __VA_ARGS__);                                                                              \
            fputc('\n', stderr);                                                                                       \
            abort();                                                                                                   \
        }                                                                                                              \
    } while (0)

namespace {

bool is_out_of_range_message(const std::string &e)
{
    const std::string tail = ": number out of range";
    size_t digits = e.find_first_not_of("0123456789");
    return digits > 0 && digits != std::string::npos && e.compare(digits, std::string::npos, tail) == 0 &&
           e[0] != '0';
}

// The form a page sees for number k of the file, read as v.
void check_held_form(size_t k, int32_t v)
{
    const size_t record_area = CREATURE_COUNT * CREATURE_RECORD;
    if (k >= record_area || k % CREATURE_RECORD < 1 || k % CREATURE_RECORD > 4) {
        CHECK(crdata.values[k] == v, "number %zu: %d, file has %d", k, crdata.values[k], v);
        return;
    }
    size_t c = k / CREATURE_RECORD;
    uint32_t bits = static_cast<uint32_t>(v);
    switch (k % CREATURE_RECORD) {
    case 1:
    case 2: {
        int32_t index = 0;
        for (int b = 0; b < 15; ++b)
            if (bits & (1u << b))
                index = b + 1;
        CHECK(crdata.values[k] == index, "job %zu: index %d, mask %d", k, crdata.values[k], v);
        break;
    }
    case 3:
        for (int b = 0; b < 15; ++b)
            CHECK(crdata.jobnotdo[c * 15 + b] == static_cast<int32_t>((bits >> b) & 1u), "not-do flag %zu.%d", c, b);
        CHECK(crdata.values[k] == v, "not-do mask %zu changed at load", k);
        break;
    case 4:
        for (int b = 0; b < 8; ++b)
            CHECK(crdata.jobanger[c * 8 + b] == static_cast<int32_t>((bits >> b) & 1u), "anger flag %zu.%d", c, b);
        CHECK(crdata.values[k] == v, "anger mask %zu changed at load", k);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t len)
{
    reference_result want = store_reference(data, len);
    std::string error;
    bool taken = store_load_buffer(data, len, error);
    CHECK(taken == want.accepted, "store says \"%s\", model says \"%s\"", error.c_str(), want.error.c_str());
    if (!taken) {
        CHECK(error == want.error, "store says \"%s\", model says \"%s\"", error.c_str(), want.error.c_str());
        CHECK(is_out_of_range_message(error), "\"%s\"", error.c_str());
        return 0;
    }
    CHECK(store_count() == want.numbers.size(), "%zu numbers, model has %zu", store_count(), want.numbers.size());
    CHECK(store_capacity() == std::max<size_t>(VALUES_MIN, want.numbers.size()), "capacity %zu", store_capacity());
    CHECK(store_template_capacity() <= 2 * len + 65536, "template of %zu bytes", store_template_capacity());
    for (size_t k = 0; k < want.numbers.size(); ++k)
        check_held_form(k, want.numbers[k]);
    // One call rather than a loop: the entries that no number filled hold 0.
    static const int32_t zeros[VALUES_MIN] = {};
    size_t unfilled = store_capacity() - want.numbers.size();
    CHECK(memcmp(crdata.values + want.numbers.size(), zeros, unfilled * sizeof(int32_t)) == 0,
          "an entry filled by no number is not 0");

    std::string saved;
    store_save_buffer(saved);
    CHECK(saved == want.saved, "saved %zu bytes, model %zu", saved.size(), want.saved.size());
    std::string twice;
    store_save_buffer(twice);
    CHECK(twice == saved, "a second save differs");

    CHECK(store_load_buffer(reinterpret_cast<const unsigned char *>(saved.data()), saved.size(), error),
          "saved bytes refused: %s", error.c_str());
    std::string again;
    store_save_buffer(again);
    CHECK(again == saved, "load(save(x)) saves differently");
    return 0;
}
