// Files that no editor would write: the store either takes them and a save
// without edits writes them back byte for byte, or refuses them with a
// line-numbered message. It never crashes, hangs or grows out of proportion.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/store_reference.h"
#include "hostile_bytes.h"
#include "store_test_util.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using store_test::first_difference;

// Nothing is copied, so the string must stay alive and unchanged while the pointer is in use.
const unsigned char *bytes(const std::string &s) { return reinterpret_cast<const unsigned char *>(s.data()); }

using hostile::pick_bytes;
using hostile::repeat;

// The seed is fixed and the standard lays down mt19937's sequence, so each run makes the same
// file: 1000002 numbers with the two int32_t extremes last, and no final line end.
std::string million_numbers()
{
    std::mt19937 rng(7);
    std::string s;
    for (int i = 0; i < 1000000; ++i) {
        int32_t v = static_cast<int32_t>(rng());
        if (i % 3)
            v %= 100000;
        // The line end goes before the tab at i = 9, 19 and so on, so the first line holds nine
        // numbers, not ten.
        s += (i % 10 == 9 ? "\n" : "") + std::string("\t") + std::to_string(v);
    }
    return s + "\t-2147483648\t2147483647";
}

std::string long_line()
{
    std::string s = "Row";
    // Every seventh field has text before its tab. The values climb from -500 in steps of 37 and
    // turn positive at i = 14, with 18.
    for (int i = 0; s.size() < 10000; ++i)
        s += (i % 7 == 0 ? " x\t" : "\t") + std::to_string(i * 37 - 500);
    return s + "\r\n";
}

struct HostileCase {
    const char *name;
    // A function, so that a large input is built only when its own test runs and not while the
    // table is initialised.
    std::function<std::string()> make;
    const char *error; // the refusal this file must get, or null when the reference decides
};

void PrintTo(const HostileCase &c, std::ostream *os) { *os << c.name; }

const std::string DIGITS_AND_TABS = "\t0123456789";

// Literals with a NUL carry the s suffix or a length, or they would end at that byte. "\xff"
// stands apart from a following "9", which the escape would otherwise take as another hex digit.
// The value decides a refusal, not the width: 25 nines are too big, while 22 zeros and 123, also
// 25 characters, are taken.
const HostileCase HOSTILE[] = {
    {"random_binary", [] { return pick_bytes(1 << 20, 1, ""); }, nullptr},
    {"random_number_bytes", [] { return pick_bytes(1 << 20, 2, "\t\t\t-0123456789\n\r \xff\x00"s); }, nullptr},
    {"nul_bytes", [] { return repeat(std::string("a\0\t5\0\t\0\t-\0\0\t12", 15) + "\n", 5000); }, nullptr},
    {"bytes_255_in_text", [] { return repeat("\xff\t5\xff\t\xff\xff\t\xff" "9\t-\xff\n", 5000); }, nullptr},
    {"tabs_and_digits_at_random", [] { return pick_bytes(1 << 20, 3, DIGITS_AND_TABS); }, nullptr},
    {"tabs_and_short_numbers", [] { return repeat("\t1\t22\t333\t4444\t55555\t-666666\t7777777\t0", 40000); },
     nullptr},
    {"line_of_10000_characters", long_line, nullptr},
    {"only_minus_signs", [] { return repeat("\t-\t--\t-\t\t-", 10000); }, nullptr},
    {"field_of_25_digits", [] { return "Name\t1\nWide\t" + std::string(25, '9') + "\nEnd\t2\n"; },
     "2: number out of range"},
    {"field_of_25_characters_zero_padded", [] { return "Name\t1\nWide\t" + std::string(22, '0') + "123\n"; },
     nullptr},
    {"million_digit_field", [] { return "\n\n\n\t" + std::string(1000000, '1'); }, "4: number out of range"},
    {"million_zeros_then_too_big", [] { return "\n\t" + std::string(1000000, '0') + "4294967296"; },
     "2: number out of range"},
    {"odd_forms_everywhere", [] { return repeat("\t-\t-0\t007\t-007\t00\t0\t-2147483648\t000002147483647", 20000); },
     nullptr},
    {"one_million_numbers", million_numbers, nullptr},
    // As many numbers as a file of its length can hold: one per two bytes.
    {"a_number_every_two_bytes", [] { return repeat("\t7", 300000); }, nullptr},
};

class StoreHostile : public ::testing::TestWithParam<HostileCase> {};

// The store and the reference read the same bytes and must agree. A refusal is checked by its
// message only; a taken file goes on to its numbers, its memory and a save.
void expect_taken_or_refused(const std::string &input, const char *error)
{
    reference_result want = store_reference(bytes(input), input.size());
    std::string got_error;
    bool taken = store_load_buffer(store_test::store(), bytes(input), input.size(), got_error);
    ASSERT_EQ(taken, want.accepted) << got_error;
    if (error) {
        EXPECT_EQ(got_error, error);
    }
    if (!taken) {
        EXPECT_EQ(got_error, want.error);
        EXPECT_TRUE(std::regex_match(got_error, std::regex("[0-9]+: number out of range"))) << got_error;
        return;
    }
    ASSERT_EQ(store_count(store_test::store()), want.numbers.size());
    // Memory is tied to the input's size: the 600000 bytes of "\t7" allow a capacity of 1265536 at
    // most.
    EXPECT_LE(store_test::store().template_cap, 2 * input.size() + 65536);
    EXPECT_EQ(store_test::store().values.size(), std::max<size_t>(VALUES_MIN, want.numbers.size()));
    // Numbers before this start are covered by the saved bytes below; a file with no more than
    // those skips the loop.
    for (size_t k = CREATURE_COUNT * CREATURE_RECORD; k < want.numbers.size(); ++k)
        ASSERT_EQ(store_test::store().data.values[k], want.numbers[k]) << "number " << k;
    std::string saved;
    store_save_buffer(store_test::store(), saved);
    // Nothing was edited, so forms such as 007 or a lone minus must come back as read, not printed
    // anew.
    EXPECT_EQ(first_difference(saved, input), "");
}

TEST_P(StoreHostile, IsTakenAsReadOrRefusedClearly)
{
    const HostileCase &c = GetParam();
    expect_taken_or_refused(c.make(), c.error);
}

// Case names become part of the test names, so they must be distinct and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, StoreHostile, ::testing::ValuesIn(HOSTILE),
                         [](const auto &info) { return std::string(info.param.name); });

// 50 MB of our own, through the real file names in a directory of its own.
TEST(StoreHostileFiles, FiftyMegabytesThroughLoadAndSave)
{
    fs::path old_dir = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "store-hostile-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so from here on pattern is the directory's
    // path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << strerror(errno);
    fs::current_path(pattern);

    // One megabyte of varied lines, fifty times over: the size is what
    // counts here, and the blocks cannot merge since each ends a line.
    std::string block;
    std::mt19937 rng(50);
    for (int i = 0; block.size() < (1u << 20); ++i) {
        if (i % 3 == 0)
            block += "; a remark of our own, with -1 and 2 that are no numbers\n";
        block += "creature_property_" + std::to_string(i);
        // Counting down from 0, 1 or 2 to zero gives each line one to three numbers.
        for (int n = static_cast<int>(rng() % 3); n >= 0; --n)
            block += "\t" + std::to_string(static_cast<int32_t>(rng()) >> (rng() % 31));
        block += i % 5 ? "\n" : "\r\n";
    }
    std::string input = repeat(block, 50);
    {
        // The inner scope closes the file, which flushes it, before it is loaded.
        std::ofstream out("creature.txt", std::ios::binary);
        out << input;
    }
    reference_result want = store_reference(bytes(input), input.size());
    ASSERT_TRUE(want.accepted);
    store_test::load();
    EXPECT_EQ(store_count(store_test::store()), want.numbers.size());
    EXPECT_LE(store_test::store().template_cap, 2 * input.size() + 65536);
    EXPECT_EQ(store_test::save_now(), "");
    std::ifstream in("creature.new", std::ios::binary);
    std::ostringstream saved;
    saved << in.rdbuf();
    EXPECT_EQ(first_difference(saved.str(), input), "");

    // Leave the directory before removing it, or the process would be left in a path that is gone.
    fs::current_path(old_dir);
    fs::remove_all(pattern);
}

} // namespace
