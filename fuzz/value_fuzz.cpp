// libFuzzer target for the value rule: each input is read as the text of a
// value by items of every kind (numbers of several limits, one of limits
// taken from the input, a flag, choice lists with padding, a repeated label,
// leading nulls, a label of digits, no label at all). For every reading:
// - reading never stores;
// - what is taken is what a reference reading of the text gives: a number
//   "-" and digits inside the limits, a flag yes/no/1/0, a choice an index
//   in its list or a label unique in it (case and padding ignored);
// - a refusal gives the reason the kind of item gives for it;
// and a value taken from the input's bytes, where the item takes it, reads
// back from its text as the same value.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "menu.h"

#define FUZZ_NAME "value_fuzz"
#include "fuzz_check.h"

namespace {

const char *const ATTACK[] = {"None", "Melee", "Ranged", nullptr};
const char *const PADDED[] = {nullptr, "Gold    ", "None", "Rock  ", "none", nullptr};
const char *const DIGITS[] = {"1", "  ", "0 ", "x", nullptr};
const char *const NO_LABEL[MENU_LEADING_NULLS_MAX + 2] = {};

struct reading {
    bool decimal = false; // "-" and digits
    bool fits = false;    // and in 64 bits
    int64_t value = 0;
};

reading reference(std::string_view s)
{
    reading r;
    const bool negative = !s.empty() && s[0] == '-';
    std::string_view digits = s.substr(negative);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return r;
    r.decimal = true;
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > 18)
        return r;
    r.fits = true;
    for (char c : digits)
        r.value = r.value * 10 + (c - '0');
    if (negative)
        r.value = -r.value;
    return r;
}

bool same_caseless(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

struct item {
    int32_t slot = 0;
    menu_item it{};
};

item number_item(int32_t min, int32_t max)
{
    item i;
    i.it.type = itNumeric;
    i.it.limit = {min, max};
    return i;
}

item other_item(itemType type, const char *const *list)
{
    item i;
    i.it.type = type;
    i.it.list = list;
    i.it.limit = {0, 1};
    return i;
}

std::string limits_text(const menu_item &it)
{
    return std::to_string(it.limit.min) + ".." + std::to_string(it.limit.max);
}

void check_number(const menu_item &it, std::string_view text, const reading &r, const std::string &why, int32_t out)
{
    const bool inside = r.fits && r.value >= it.limit.min && r.value <= it.limit.max;
    if (!r.decimal) {
        CHECK(why == "not a number: " + menu_quoted(text, 40), "'%s' for %s", why.c_str(), limits_text(it).c_str());
        return;
    }
    if (!inside) {
        const std::string tail = " is outside " + limits_text(it);
        CHECK(why.size() > tail.size() && why.compare(why.size() - tail.size(), tail.size(), tail) == 0,
              "'%s' for %s", why.c_str(), limits_text(it).c_str());
        return;
    }
    CHECK(why.empty() && out == r.value, "'%s', %d for %s", why.c_str(), out, limits_text(it).c_str());
}

void check_flag(std::string_view text, const std::string &why, int32_t out)
{
    const bool yes = same_caseless(text, "yes") || text == "1";
    const bool no = same_caseless(text, "no") || text == "0";
    if (yes || no)
        CHECK(why.empty() && out == (yes ? 1 : 0), "'%s', %d", why.c_str(), out);
    else
        CHECK(why == "a yes/no takes yes, no, 1 or 0", "'%s'", why.c_str());
}

void check_choice(const menu_item &it, std::string_view text, const reading &r, const std::string &why, int32_t out)
{
    // The labels past the leading nulls, without their padding.
    int first = 0;
    while (first < MENU_LEADING_NULLS_MAX && it.list[first] == nullptr)
        ++first;
    std::vector<std::string_view> labels;
    for (int k = first; it.list[k] != nullptr; ++k) {
        std::string_view l = it.list[k];
        labels.push_back(l.substr(0, l.find_last_not_of(' ') + 1));
    }
    const int64_t end = first + static_cast<int64_t>(labels.size());
    if (r.decimal) {
        if (r.fits && r.value >= first && r.value < end)
            CHECK(why.empty() && out == r.value, "'%s', %d", why.c_str(), out);
        else
            CHECK(why.rfind("not one of:", 0) == 0, "'%s'", why.c_str());
        return;
    }
    int matches = 0, found = -1;
    for (size_t k = 0; k < labels.size(); ++k)
        if (same_caseless(labels[k], text)) {
            ++matches;
            found = first + static_cast<int>(k);
        }
    if (matches == 1)
        CHECK(why.empty() && out == found, "'%s', %d, not %d", why.c_str(), out, found);
    else if (matches > 1)
        CHECK(why == menu_quoted(text, 40) + " names several entries; give the index", "'%s'", why.c_str());
    else
        CHECK(why.rfind("not one of:", 0) == 0, "'%s'", why.c_str());
}

void check_reading(item &i, std::string_view text, const reading &r)
{
    const int32_t before = i.slot;
    int32_t out = -77;
    const std::string why = menu_parse_value(&i.it, text, out);
    CHECK(i.slot == before, "reading stored %d", i.slot);
    // A refusal repeats at most the text it refuses.
    CHECK(why.size() <= text.size() + 200, "a message of %zu bytes", why.size());
    switch (i.it.type) {
    case itNumeric:
        return check_number(i.it, text, r, why, out);
    case itYesNo:
        return check_flag(text, why, out);
    case itChoice:
        return check_choice(i.it, text, r, why, out);
    default:
        CHECK(why == "not a value", "'%s'", why.c_str());
    }
}

// A value the item takes reads back from its text as itself (a flag as 0 or 1).
void check_read_back(item &i, int32_t v)
{
    i.slot = v;
    const std::string check = menu_check_value(&i.it, v);
    if (i.it.type == itNumeric)
        CHECK(check.empty() == (v >= i.it.limit.min && v <= i.it.limit.max), "%d for %s: '%s'", v,
              limits_text(i.it).c_str(), check.c_str());
    if (!check.empty() && i.it.type != itYesNo)
        return;
    const std::string text = menu_value_text(&i.it);
    int32_t out = -77;
    const std::string why = menu_parse_value(&i.it, text, out);
    const int32_t expected = i.it.type == itYesNo ? v != 0 : v;
    CHECK(why.empty() && out == expected, "%d shown as '%s' read as %d: '%s'", v, text.c_str(), out, why.c_str());
}

template <typename T> T from_bytes(std::string_view s)
{
    T v{};
    std::memcpy(&v, s.data(), std::min(sizeof v, s.size()));
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t len)
{
    const std::string_view text(reinterpret_cast<const char *>(data), len);
    const auto a = from_bytes<int32_t>(text), b = from_bytes<int32_t>(text.substr(std::min<size_t>(4, len)));
    std::vector<item> items = {
        number_item(INT32_MIN, INT32_MAX),
        number_item(0, 100),
        number_item(-5, -5),
        number_item(std::min(a, b), std::max(a, b)),
        other_item(itYesNo, nullptr),
        other_item(itChoice, ATTACK),
        other_item(itChoice, PADDED),
        other_item(itChoice, DIGITS),
        other_item(itChoice, NO_LABEL),
        other_item(itSubmenu, nullptr),
    };
    for (item &i : items)
        i.it.value.slot = &i.slot;
    const reading r = reference(text);
    for (item &i : items) {
        check_reading(i, text, r);
        check_read_back(i, a);
        check_read_back(i, b);
        if (r.fits && r.value >= INT32_MIN && r.value <= INT32_MAX)
            check_read_back(i, static_cast<int32_t>(r.value));
    }
    // Any 64-bit number is checked without overflow.
    const auto wide = from_bytes<int64_t>(text);
    const std::string why = menu_check_value(&items[0].it, wide);
    CHECK(why.empty() == (wide >= INT32_MIN && wide <= INT32_MAX), "%lld: '%s'", static_cast<long long>(wide),
          why.c_str());
    return 0;
}
