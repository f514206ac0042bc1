// libFuzzer target for the creature file store. For every input:
// - the store takes it exactly when the byte-by-byte model does, and a refusal
//   names the same line ("N: number out of range");
// - a taken file holds the model's numbers in the forms the pages edit, and
//   a save without edits writes the input byte for byte;
// - after random edits (values, job choices 0..15, flag flips, also of
//   entries that the file does not hold) the save differs from the input
//   only inside the edited numbers, each written as the model says;
// - saving twice writes the same bytes, and loading what was saved and saving
//   again gives those bytes back.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "creature_store.h"
#include "store_reference.h"

namespace {
// The store under test, loaded afresh from every input.
creature_store the_store;
}

#define FUZZ_NAME "store_fuzz"
#include "fuzz_check.h"

namespace {

const size_t RECORD_AREA = CREATURE_COUNT * CREATURE_RECORD;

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
    if (k >= RECORD_AREA || k % CREATURE_RECORD < 1 || k % CREATURE_RECORD > 4) {
        CHECK(the_store.data.values[k] == v, "number %zu: %d, file has %d", k, the_store.data.values[k], v);
        return;
    }
    size_t c = k / CREATURE_RECORD;
    uint32_t bits = static_cast<uint32_t>(v);
    switch (k % CREATURE_RECORD) {
    case 1:
    case 2:
        CHECK(the_store.data.values[k] == reference_job_index(v), "job %zu: index %d, mask %d", k, the_store.data.values[k], v);
        break;
    case 3:
        for (int b = 0; b < 15; ++b)
            CHECK(the_store.data.jobnotdo[c * 15 + b] == static_cast<int32_t>((bits >> b) & 1u), "not-do flag %zu.%d", c, b);
        CHECK(the_store.data.values[k] == v, "not-do mask %zu changed at load", k);
        break;
    case 4:
        for (int b = 0; b < 8; ++b)
            CHECK(the_store.data.jobanger[c * 8 + b] == static_cast<int32_t>((bits >> b) & 1u), "anger flag %zu.%d", c, b);
        CHECK(the_store.data.values[k] == v, "anger mask %zu changed at load", k);
        break;
    }
}

// splitmix64: the edits follow from the input, so a finding reproduces.
struct rng {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    size_t below(size_t n) { return static_cast<size_t>(next() % n); }
};

uint64_t seed_of(const uint8_t *data, size_t len)
{
    uint64_t h = 14695981039346656037u;
    for (size_t i = 0; i < len; ++i)
        h = (h ^ data[i]) * 1099511628211u;
    return h;
}

// Edits as a page makes them, at random entries of the store; returns which
// numbers of the file were touched.
std::vector<bool> edit_at_random(rng &r, size_t count)
{
    std::vector<bool> touched(count, false);
    size_t edits = r.below(9);
    for (size_t e = 0; e < edits; ++e) {
        // Mostly the numbers the file holds, now and then any entry.
        size_t k = r.below(r.below(4) == 0 ? the_store.values.size() : std::max<size_t>(1, count));
        size_t c = k / CREATURE_RECORD;
        int off = k < RECORD_AREA ? static_cast<int>(k % CREATURE_RECORD) : 0;
        if (off == 1 || off == 2) {
            the_store.data.values[k] = static_cast<int32_t>(r.below(16));
        } else if (off == 3) {
            int32_t &flag = the_store.data.jobnotdo[c * 15 + r.below(15)];
            flag = !flag;
        } else if (off == 4) {
            int32_t &flag = the_store.data.jobanger[c * 8 + r.below(8)];
            flag = !flag;
        } else {
            switch (r.below(4)) {
            case 0: // the value it already has: still unchanged
                break;
            case 1:
                the_store.data.values[k] = static_cast<int32_t>(r.next());
                break;
            case 2:
                the_store.data.values[k] = static_cast<int32_t>(r.below(2001)) - 1000;
                break;
            default:
                the_store.data.values[k] = r.below(2) ? INT32_MIN : INT32_MAX;
            }
        }
        if (k < count)
            touched[k] = true;
    }
    return touched;
}

// The bytes a save must write now: the input, with each touched number
// written as the model says.
std::string expected_save(const uint8_t *data, size_t len, const reference_result &want,
                          const std::vector<bool> &touched)
{
    std::string out;
    size_t from = 0;
    for (size_t k = 0; k < want.fields.size(); ++k) {
        const reference_field &f = want.fields[k];
        std::string original(reinterpret_cast<const char *>(data) + f.begin, f.end - f.begin);
        out.append(reinterpret_cast<const char *>(data) + from, f.begin - from);
        if (touched[k]) {
            const int32_t *flags = nullptr;
            if (k < RECORD_AREA) {
                size_t c = k / CREATURE_RECORD;
                flags = k % CREATURE_RECORD == 3 ? the_store.data.jobnotdo + c * 15 : the_store.data.jobanger + c * 8;
            }
            int32_t value = reference_file_value(k, want.numbers[k], the_store.data.values[k], flags);
            out += reference_field_text(original, want.numbers[k], value);
        } else {
            out += original;
        }
        from = f.end;
    }
    out.append(reinterpret_cast<const char *>(data) + from, len - from);
    return out;
}

// Where saved and expected part, field by field: the index of the first
// number of the file whose bytes differ, or of the text before it.
std::string first_difference(const std::string &saved, const std::string &expected)
{
    size_t at = std::mismatch(saved.begin(), saved.end(), expected.begin(), expected.end()).first - saved.begin();
    reference_result split = store_reference(reinterpret_cast<const unsigned char *>(expected.data()), expected.size());
    size_t k = 0;
    while (k < split.fields.size() && split.fields[k].end < at)
        ++k;
    char text[160];
    snprintf(text, sizeof text, "byte %zu of %zu/%zu, near number %zu of %zu", at, saved.size(), expected.size(), k,
             split.fields.size());
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t len)
{
    reference_result want = store_reference(data, len);
    std::string error;
    bool taken = store_load_buffer(the_store, data, len, error);
    CHECK(taken == want.accepted, "store says \"%s\", model says \"%s\"", error.c_str(), want.error.c_str());
    if (!taken) {
        CHECK(error == want.error, "store says \"%s\", model says \"%s\"", error.c_str(), want.error.c_str());
        CHECK(is_out_of_range_message(error), "\"%s\"", error.c_str());
        return 0;
    }
    const size_t count = want.numbers.size();
    CHECK(store_count(the_store) == count, "%zu numbers, model has %zu", store_count(the_store), count);
    CHECK(store_has(the_store, count - 1) == (count > 0) && !store_has(the_store, count), "store_has disagrees with %zu numbers", count);
    CHECK(the_store.values.size() == std::max<size_t>(VALUES_MIN, count), "capacity %zu", the_store.values.size());
    CHECK(the_store.template_cap <= 2 * len + 65536, "template of %zu bytes", the_store.template_cap);
    for (size_t k = 0; k < count; ++k)
        check_held_form(k, want.numbers[k]);
    // One call rather than a loop: the entries that no number filled hold 0.
    static const int32_t zeros[VALUES_MIN] = {};
    size_t unfilled = the_store.values.size() - count;
    CHECK(memcmp(the_store.data.values + count, zeros, unfilled * sizeof(int32_t)) == 0,
          "an entry filled by no number is not 0");

    const std::string input(reinterpret_cast<const char *>(data), len);
    std::string saved;
    store_save_buffer(the_store, saved);
    CHECK(saved == input, "a save without edits differs from the input: %s", first_difference(saved, input).c_str());

    rng r{seed_of(data, len)};
    std::vector<bool> touched = edit_at_random(r, count);
    store_save_buffer(the_store, saved);
    std::string expected = expected_save(data, len, want, touched);
    CHECK(saved == expected, "after edits: %s", first_difference(saved, expected).c_str());
    std::string twice;
    store_save_buffer(the_store, twice);
    CHECK(twice == saved, "a second save differs");

    CHECK(store_load_buffer(the_store, reinterpret_cast<const unsigned char *>(saved.data()), saved.size(), error),
          "saved bytes refused: %s", error.c_str());
    std::string again;
    store_save_buffer(the_store, again);
    CHECK(again == saved, "load(save(x)) saves differently");
    return 0;
}
