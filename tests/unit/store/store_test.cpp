// The creature file store: reading creature.txt into template and values,
// the record conversions, and writing creature.new back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <sys/mman.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "store_test_util.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using store_test::first_difference;

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every test runs in a fresh directory of its own, since store_test::load()
// and store_test::save_now() work on fixed names in the current directory.
class StoreFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_dir = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "store-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << strerror(errno);
        dir = pattern;
        fs::current_path(dir);
    }
    void TearDown() override
    {
        fs::current_path(old_dir);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    // Names in the directory that a save may have left behind.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(dir)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("creature.new.", 0) == 0)
                names.push_back(name);
        }
        return names;
    }
    fs::path old_dir;
    fs::path dir;
};

std::vector<int32_t> numbers_read()
{
    return std::vector<int32_t>(store_test::store().data.values, store_test::store().data.values + store_count(store_test::store()));
}

// The first five numbers of a file are creature 0's id and its four converted
// fields; a case that starts with this head has its own numbers from entry 5
// on, where the store holds them exactly as read.
const std::string HEAD = "head\t0\t0\t0\t0\t0\n";

std::vector<int32_t> after_head(std::initializer_list<int32_t> tail)
{
    std::vector<int32_t> v(5, 0);
    v.insert(v.end(), tail);
    return v;
}

// Numbers that the record conversions leave as they are: each its own
// index, but a converted field holds its offset (1 and 2 are one-bit job
// masks whose list index is the same figure, 3 and 4 small flag masks).
std::vector<int32_t> stable_numbers(int count)
{
    std::vector<int32_t> v(count);
    for (int k = 0; k < count; ++k) {
        int off = k % CREATURE_RECORD;
        bool converted = k < CREATURE_COUNT * CREATURE_RECORD && off >= 1 && off <= 4;
        v[k] = converted ? off : k;
    }
    return v;
}

std::string one_per_line(const std::vector<int32_t> &numbers)
{
    std::string text;
    for (size_t k = 0; k < numbers.size(); ++k)
        text += "n" + std::to_string(k) + "\t" + std::to_string(numbers[k]) + "\n";
    return text;
}

struct FileCase {
    const char *name;
    std::string input;
    std::vector<int32_t> numbers; // the store's entries 0.. after load
    std::string saved;            // creature.new after a save without edits
    std::string error;            // set when the file is refused
};

std::vector<FileCase> file_cases()
{
    // Twenty and more characters of leading zeros: the value is what counts.
    const std::string twenty = "00000000000000000001";
    const std::string zeros(20, '0');
    return {
        {"health_line_crlf", HEAD + "Health\t350\r\n", after_head({350}), HEAD + "Health\t350\r\n", ""},
        {"space_after_tab_is_text", HEAD + "Health\t 350\n", after_head({}), HEAD + "Health\t 350\n", ""},
        {"letter_after_tab_is_text", HEAD + "Health\tx350\n", after_head({}), HEAD + "Health\tx350\n", ""},
        {"digits_without_tab_are_text", HEAD + "Health 350 -4\n", after_head({}), HEAD + "Health 350 -4\n", ""},
        {"negative", HEAD + "Speed\t-5\n", after_head({-5}), HEAD + "Speed\t-5\n", ""},
        {"lone_minus_is_zero_kept_as_minus", HEAD + "Speed\t-x\n", after_head({0}), HEAD + "Speed\t-x\n", ""},
        {"lone_minus_ends_file", HEAD + "Speed\t-", after_head({0}), HEAD + "Speed\t-", ""},
        {"minus_minus", HEAD + "Speed\t--5\n", after_head({0}), HEAD + "Speed\t--5\n", ""},
        {"leading_zeros_kept", HEAD + "Speed\t007\t-007\t-0\t00\n", after_head({7, -7, 0, 0}),
         HEAD + "Speed\t007\t-007\t-0\t00\n", ""},
        {"plus_is_text", HEAD + "Speed\t+5\n", after_head({}), HEAD + "Speed\t+5\n", ""},
        {"ending_byte_is_text", HEAD + "Speed\t5-3\n", after_head({5}), HEAD + "Speed\t5-3\n", ""},
        {"tab_ending_a_number_starts_the_next", HEAD + "Pair\t12\t34\t\t56\n", after_head({12, 34, 56}),
         HEAD + "Pair\t12\t34\t\t56\n", ""},
        {"number_ends_file", HEAD + "Last\t99", after_head({99}), HEAD + "Last\t99", ""},
        {"crlf_lines", HEAD + "A\t1\r\n\r\nB\t-2\r\n", after_head({1, -2}), HEAD + "A\t1\r\n\r\nB\t-2\r\n", ""},
        {"byte_255_in_text", HEAD + "\xff\t5\xff\n\xff\t\xff" "7\n\t\xff\xff", after_head({5}),
         HEAD + "\xff\t5\xff\n\xff\t\xff" "7\n\t\xff\xff", ""},
        {"nul_bytes_in_text", HEAD + "a\0\t8\0\t\0"s, after_head({8}), HEAD + "a\0\t8\0\t\0"s, ""},
        {"int32_limits", HEAD + "Lo\t-2147483648\nHi\t2147483647\n", after_head({INT32_MIN, INT32_MAX}),
         HEAD + "Lo\t-2147483648\nHi\t2147483647\n", ""},
        {"nineteen_characters", HEAD + "\t-000000000000000042\t0000000000000000042", after_head({-42, 42}),
         HEAD + "\t-000000000000000042\t0000000000000000042", ""},
        {"twenty_characters_of_zeros", HEAD + "x\t1\ny\t" + twenty + "\t-" + twenty + "\n", after_head({1, 1, -1}),
         HEAD + "x\t1\ny\t" + twenty + "\t-" + twenty + "\n", ""},
        {"limits_behind_many_zeros", HEAD + "\t" + zeros + "2147483647\t-" + zeros + "2147483648",
         after_head({INT32_MAX, INT32_MIN}), HEAD + "\t" + zeros + "2147483647\t-" + zeros + "2147483648", ""},
        {"million_zeros", HEAD + "\t" + std::string(1000000, '0') + "7\n", after_head({7}),
         HEAD + "\t" + std::string(1000000, '0') + "7\n", ""},
        {"empty_file", "", {}, "", ""},
        {"text_only", "no numbers here\n", {}, "no numbers here\n", ""},
        {"more_than_5144_numbers", one_per_line(stable_numbers(6000)), stable_numbers(6000),
         one_per_line(stable_numbers(6000)), ""},
        {"above_int32_behind_zeros_refused", "x\t1\ny\t" + zeros + "2147483648\n", {}, "", "2: number out of range"},
        {"below_int32_behind_zeros_refused", "\t-" + zeros + "2147483649", {}, "", "1: number out of range"},
        {"eleven_significant_digits_refused", "\t-00010000000000", {}, "", "1: number out of range"},
        {"above_int32_refused", "\n\nBig\t2147483648\n", {}, "", "3: number out of range"},
        {"below_int32_refused", "a\t1\nLow\t-2147483649", {}, "", "2: number out of range"},
        {"wrapping_in_64_bits_refused", "a\t18446744073709551617\n", {}, "", "1: number out of range"},
        {"cr_does_not_count_as_a_line", "a\r\rb\t99999999999\n", {}, "", "1: number out of range"},
        {"first_bad_field_is_named", "\t1\n\t5000000000\n\t6000000000\n", {}, "", "2: number out of range"},
    };
}

void PrintTo(const FileCase &c, std::ostream *os) { *os << c.name; }

class StoreFileCases : public StoreFiles, public ::testing::WithParamInterface<FileCase> {};

TEST_P(StoreFileCases, LoadsAndSavesBack)
{
    const FileCase &c = GetParam();
    if (!c.error.empty()) {
        // A refused file leaves the store as it was.
        std::string error;
        ASSERT_TRUE(store_load_buffer(store_test::store(), reinterpret_cast<const unsigned char *>("a\t41\n"), 5, error));
        EXPECT_FALSE(store_load_buffer(store_test::store(), reinterpret_cast<const unsigned char *>(c.input.data()), c.input.size(), error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(numbers_read(), std::vector<int32_t>{41});
        return;
    }
    write_file("creature.txt", c.input);
    store_test::load();
    EXPECT_TRUE(numbers_read() == c.numbers) << ::testing::PrintToString(numbers_read());
    ASSERT_EQ(store_test::store().values.size(), std::max<size_t>(VALUES_MIN, c.numbers.size()));
    for (size_t k = c.numbers.size(); k < store_test::store().values.size(); ++k)
        ASSERT_EQ(store_test::store().data.values[k], 0) << "entry " << k << " was filled by no number";
    ASSERT_EQ(store_test::save_now(), "");
    EXPECT_EQ(first_difference(read_file("creature.new"), c.saved), "");
    EXPECT_EQ(first_difference(read_file("creature.txt"), c.input), "") << "creature.txt must never be written";
    EXPECT_TRUE(leftovers().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, StoreFileCases, ::testing::ValuesIn(file_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// The template is the file with each number replaced by one marker byte;
// a byte 255 of the text stays as it is beside the markers.
TEST(StoreTemplate, HoldsOneMarkerPerNumber)
{
    const struct {
        std::string input;
        std::string template_bytes;
    } cases[] = {
        {"Health\t350\r\n", "Health\t\xff\r\n"},
        {"a\t-12\t7x\t-", "a\t\xff\t\xffx\t\xff"},
        {"\xff\t5\xff\t \xff", "\xff\t\xff\xff\t \xff"},
        {"", ""},
    };
    for (const auto &c : cases) {
        std::string error;
        ASSERT_TRUE(store_load_buffer(store_test::store(), reinterpret_cast<const unsigned char *>(c.input.data()), c.input.size(), error));
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(store_test::store().template_buf.get()), static_cast<size_t>(store_test::store().size)), c.template_bytes)
            << "input \"" << c.input << "\"";
    }
}

// A file of 5143 numbers, one per line, with the fields of the creature
// records set from the given values and every other number its own index.
std::string record_file(const std::vector<int32_t> &values)
{
    std::string text;
    for (size_t k = 0; k < values.size(); ++k)
        text += "f" + std::to_string(k) + "\t" + std::to_string(values[k]) + "\r\n";
    return text;
}

// The same with some fields written as given (odd forms such as "007").
std::string record_file(const std::vector<int32_t> &values, const std::map<size_t, std::string> &written)
{
    std::string text;
    for (size_t k = 0; k < values.size(); ++k) {
        auto it = written.find(k);
        text += "f" + std::to_string(k) + "\t" + (it != written.end() ? it->second : std::to_string(values[k])) + "\r\n";
    }
    return text;
}

std::vector<int32_t> record_numbers()
{
    std::vector<int32_t> v(5143);
    for (size_t k = 0; k < v.size(); ++k) {
        int off = static_cast<int>(k % CREATURE_RECORD);
        bool converted = k < size_t{CREATURE_COUNT * CREATURE_RECORD} && off >= 1 && off <= 4;
        v[k] = converted ? 0 : static_cast<int32_t>(k) - 2000;
    }
    return v;
}

size_t field(int creature, int offset) { return static_cast<size_t>(creature * CREATURE_RECORD + offset); }

// What the pages hold for number k: the value, the list index (record
// offsets 1 and 2) or the mask that the flags spell (3 and 4).
int32_t held_form(size_t k)
{
    int creature = static_cast<int>(k / CREATURE_RECORD);
    int offset = k < size_t{CREATURE_COUNT * CREATURE_RECORD} ? static_cast<int>(k % CREATURE_RECORD) : 0;
    if (offset != 3 && offset != 4)
        return store_test::store().data.values[k];
    int32_t mask = 0;
    if (offset == 3) {
        for (int b = 0; b < JOBNOTDO_FLAGS; ++b)
            mask |= (store_test::store().data.jobnotdo[creature * JOBNOTDO_FLAGS + b] != 0) << b;
    } else {
        for (int b = 0; b < JOBANGER_FLAGS; ++b)
            mask |= (store_test::store().data.jobanger[creature * JOBANGER_FLAGS + b] != 0) << b;
    }
    return mask;
}

// Edits as the pages make them, on number k of the file.
using Edit = std::function<void(size_t k)>;

Edit no_edit() { return [](size_t) {}; }

// Stores values into the entry in turn (a list index for a job choice).
Edit set(std::initializer_list<int32_t> values)
{
    std::vector<int32_t> v(values);
    return [v](size_t k) {
        for (int32_t x : v)
            store_test::store().data.values[k] = x;
    };
}

int32_t &flag(size_t k, int b)
{
    int creature = static_cast<int>(k / CREATURE_RECORD);
    return k % CREATURE_RECORD == 3 ? store_test::store().data.jobnotdo[creature * JOBNOTDO_FLAGS + b]
                                    : store_test::store().data.jobanger[creature * JOBANGER_FLAGS + b];
}

// Switches flags b of the record field k (3 or 4) over, one after the other.
Edit flip(std::initializer_list<int> bits)
{
    std::vector<int> v(bits);
    return [v](size_t k) {
        for (int b : v)
            flag(k, b) = !flag(k, b);
    };
}

Edit set_flag(int b, int32_t value)
{
    return [b, value](size_t k) { flag(k, b) = value; };
}

struct RecordCase {
    const char *name;
    size_t number;       // which number of the file
    const char *in_file; // its bytes in creature.txt
    int32_t held;        // what the pages hold for it after loading
    Edit edit;
    const char *saved;   // its bytes in creature.new after the edit
};

const size_t PLAIN = 4000; // a number outside the creature records

// Users' files: job masks of several bits and bits above the jobs, flag
// masks with bits above the flags shown, odd number forms. A save writes
// back what no edit changed as it was, and changes only what was edited.
const RecordCase RECORD_CASES[] = {
    // Job choices (offsets 1 and 2): the list index of the highest of bits 0..14.
    {"main_job_bits_2_and_3_kept", field(0, 1), "12", 4, no_edit(), "12"},
    {"main_job_bits_0_and_2", field(10, 1), "5", 3, set({3}), "5"},
    {"main_job_same_job_again", field(0, 1), "12", 4, set({4}), "12"},
    {"main_job_changed_back", field(0, 1), "12", 4, set({1, 4}), "12"},
    {"main_job_other_job_replaces_bits_0_to_14", field(0, 1), "12", 4, set({1}), "1"},
    {"main_job_no_job", field(5, 1), "12", 4, set({0}), "0"},
    {"main_job_bit_14", field(12, 1), "16384", 15, set({2}), "2"},
    {"side_job_bit_15_alone", field(3, 2), "32768", 0, no_edit(), "32768"},
    {"side_job_bit_15_kept_on_a_new_job", field(3, 2), "32768", 0, set({3}), "32772"},
    {"side_job_bits_15_16_kept_on_no_job", field(7, 2), "98309", 3, set({0}), "98304"},
    {"side_job_every_bit", field(30, 2), "-1", 15, set({2}), "-32766"},
    {"side_job_leading_zeros", field(1, 2), "0008", 4, set({2, 4}), "0008"},
    {"side_job_lone_minus", field(1, 2), "-", 0, set({1}), "1"},
    {"main_job_no_job_kept", field(1, 1), "0", 0, set({0}), "0"},
    // Jobs not to do (offset 3): flags for bits 0..14, the bits above kept.
    {"not_do_bits_above_flags_kept", field(4, 3), "77050", 77050 & 0x7fff, no_edit(), "77050"},
    {"not_do_flip_sets_one_bit", field(4, 3), "77050", 77050 & 0x7fff, flip({0}), "77051"},
    {"not_do_flip_clears_one_bit", field(4, 3), "77050", 77050 & 0x7fff, flip({1}), "77048"},
    {"not_do_flip_last_flag", field(30, 3), "77050", 77050 & 0x7fff, flip({14}), "93434"},
    {"not_do_flipped_back", field(4, 3), "077050", 77050 & 0x7fff, flip({3, 5, 3, 5}), "077050"},
    {"not_do_any_non_zero_flag_is_set", field(4, 3), "77050", 77050 & 0x7fff, set_flag(1, 2), "77050"},
    {"not_do_negative_mask", field(8, 3), "-32768", 0, flip({0}), "-32767"},
    {"not_do_every_flag", field(2, 3), "32767", 0x7fff, flip({14}), "16383"},
    {"not_do_bit_14", field(30, 3), "16384", 16384, flip({14}), "0"},
    // Behaviour when angry (offset 4): flags for bits 0..7, the bits above kept.
    {"anger_bits_above_flags_kept", field(6, 4), "472", 472 & 0xff, no_edit(), "472"},
    {"anger_flip_last_flag", field(6, 4), "472", 472 & 0xff, flip({7}), "344"},
    {"anger_flip_first_flag", field(6, 4), "472", 472 & 0xff, flip({0}), "473"},
    {"anger_bit_8_alone", field(9, 4), "256", 0, flip({0, 0}), "256"},
    {"anger_first_and_last", field(0, 4), "129", 129, flip({7}), "1"},
    {"anger_minus_zero", field(9, 4), "-0", 0, no_edit(), "-0"},
    {"anger_minus_zero_flag_set", field(9, 4), "-0", 0, flip({2}), "4"},
    // Plain numbers, in a record and outside.
    {"lone_minus", PLAIN, "-", 0, no_edit(), "-"},
    {"lone_minus_set_to_zero", PLAIN, "-", 0, set({0}), "-"},
    {"lone_minus_set", PLAIN, "-", 0, set({5}), "5"},
    {"leading_zeros", PLAIN, "007", 7, no_edit(), "007"},
    {"leading_zeros_same_value", PLAIN, "007", 7, set({7}), "007"},
    {"leading_zeros_changed", PLAIN, "007", 7, set({8}), "8"},
    {"leading_zeros_in_a_record", field(2, 0), "007", 7, set({70, 7}), "007"},
    {"minus_zero", PLAIN, "-0", 0, no_edit(), "-0"},
    {"minus_zero_changed", PLAIN, "-0", 0, set({-3}), "-3"},
    {"negative_leading_zeros", PLAIN, "-007", -7, set({-7}), "-007"},
    {"zero_padded_to_25", PLAIN, "0000000000000000000000042", 42, no_edit(), "0000000000000000000000042"},
    {"zero_padded_to_25_changed", PLAIN, "0000000000000000000000042", 42, set({43}), "43"},
    {"negative_zero_padded_to_25", field(0, 0), "-000000000000000000000042", -42, set({-1, -42}),
     "-000000000000000000000042"},
    {"plain_number_changed", PLAIN, "350", 350, set({INT32_MIN}), "-2147483648"},
    {"plain_number_same_value", PLAIN, "350", 350, set({351, 350}), "350"},
};

void PrintTo(const RecordCase &c, std::ostream *os) { *os << c.name; }

class StoreRecordCases : public ::testing::TestWithParam<RecordCase> {};

TEST_P(StoreRecordCases, SaveChangesOnlyWhatWasEdited)
{
    const RecordCase &c = GetParam();
    const std::vector<int32_t> numbers = record_numbers();
    const std::string input = record_file(numbers, {{c.number, c.in_file}});
    std::string error;
    ASSERT_TRUE(store_load_buffer(store_test::store(), reinterpret_cast<const unsigned char *>(input.data()), input.size(), error)) << error;
    EXPECT_EQ(held_form(c.number), c.held) << "after load";

    std::string saved;
    store_save_buffer(store_test::store(), saved);
    EXPECT_EQ(first_difference(saved, input), "") << "a save without edits";
    EXPECT_EQ(store_number_text(store_test::store(), c.number), c.in_file) << "its bytes, as a save writes them";

    c.edit(c.number);
    const int32_t held = held_form(c.number);
    store_save_buffer(store_test::store(), saved);
    EXPECT_EQ(first_difference(saved, record_file(numbers, {{c.number, c.saved}})), "") << "after the edit";
    EXPECT_EQ(store_number_text(store_test::store(), c.number), c.saved) << "its bytes after the edit";
    EXPECT_EQ(held_form(c.number), held) << "the save changed what the page holds";
    std::string again;
    store_save_buffer(store_test::store(), again);
    EXPECT_EQ(first_difference(again, saved), "") << "two saves differ";
}

INSTANTIATE_TEST_SUITE_P(Records, StoreRecordCases, ::testing::ValuesIn(RECORD_CASES),
                         [](const auto &info) { return std::string(info.param.name); });

// The cases at once, in one file: each keeps its bytes beside the others.
TEST(StoreRecords, EveryHostileFieldKeptInOneFile)
{
    std::map<size_t, std::string> written;
    for (const auto &c : RECORD_CASES)
        written.emplace(c.number, c.in_file);
    const std::string input = record_file(record_numbers(), written);
    std::string error;
    ASSERT_TRUE(store_load_buffer(store_test::store(), reinterpret_cast<const unsigned char *>(input.data()), input.size(), error)) << error;
    std::string saved;
    store_save_buffer(store_test::store(), saved);
    EXPECT_EQ(first_difference(saved, input), "");
}

// A file shorter than the pages expect: entries past its numbers can be
// edited but are never written, and a record cut short is written as far as
// the file holds it.
TEST(StoreShortFile, WritesOnlyTheNumbersItHolds)
{
    // Creature 1's record starts at 123: its id and main job are in the
    // file, its side job (125) and flag fields (126, 127) are not.
    std::vector<int32_t> numbers(125, 3);
    numbers[field(1, 1)] = 0x18004;
    const std::string input = record_file(numbers);
    std::string error;
    ASSERT_TRUE(store_load_buffer(store_test::store(), reinterpret_cast<const unsigned char *>(input.data()), input.size(), error)) << error;
    EXPECT_EQ(store_count(store_test::store()), 125u);
    EXPECT_EQ(store_test::store().values.size(), size_t{VALUES_MIN});
    EXPECT_TRUE(store_has(store_test::store(), 0));
    EXPECT_TRUE(store_has(store_test::store(), 124));
    EXPECT_FALSE(store_has(store_test::store(), 125));
    EXPECT_FALSE(store_has(store_test::store(), VALUES_MIN - 1));
    EXPECT_FALSE(store_has(store_test::store(), VALUES_MIN));
    EXPECT_EQ(store_test::store().data.values[field(1, 1)], 3);

    store_test::store().data.values[field(1, 2)] = 5;
    store_test::store().data.jobnotdo[1 * JOBNOTDO_FLAGS + 0] = 1;
    store_test::store().data.jobanger[1 * JOBANGER_FLAGS + 7] = 1;
    store_test::store().data.jobanger[30 * JOBANGER_FLAGS + 7] = 1;
    store_test::store().data.values[field(2, 1)] = 1;
    store_test::store().data.values[PLAIN] = 12;
    store_test::store().data.values[VALUES_MIN - 1] = 99;
    std::string saved;
    store_save_buffer(store_test::store(), saved);
    EXPECT_EQ(first_difference(saved, input), "") << "entries past the file's numbers were written";

    store_test::store().data.values[field(1, 1)] = 1;
    numbers[field(1, 1)] = 0x18001;
    store_save_buffer(store_test::store(), saved);
    EXPECT_EQ(first_difference(saved, record_file(numbers)), "");
}

struct EditCase {
    const char *name;
    int32_t *(*array)();
    size_t index;
    int32_t value;
    size_t file_field;
    int32_t saved;
};

int32_t *values_array() { return store_test::store().data.values; }
int32_t *notdo_array() { return store_test::store().data.jobnotdo; }
int32_t *anger_array() { return store_test::store().data.jobanger; }

const EditCase EDITS[] = {
    {"last_creature_last_not_do_flag", notdo_array, 30 * 15 + 14, 1, field(30, 3), 16384},
    {"first_not_do_flag", notdo_array, 4 * 15, 1, field(4, 3), 1},
    {"last_anger_flag", anger_array, 30 * 8 + 7, 1, field(30, 4), 128},
    {"primary_job_15", values_array, field(30, 1), 15, field(30, 1), 16384},
    {"primary_job_1", values_array, field(6, 1), 1, field(6, 1), 1},
    {"secondary_job_4", values_array, field(0, 2), 4, field(0, 2), 8},
    {"plain_number", values_array, 5000, -77, 5000, -77},
};

TEST_F(StoreFiles, SavesEditsOfEveryForm)
{
    std::vector<int32_t> expected = record_numbers();
    write_file("creature.txt", record_file(expected));
    store_test::load();
    for (const auto &e : EDITS) {
        e.array()[e.index] = e.value;
        expected[e.file_field] = e.saved;
    }
    ASSERT_EQ(store_test::save_now(), "");
    EXPECT_EQ(first_difference(read_file("creature.new"), record_file(expected)), "");
    for (const auto &e : EDITS)
        EXPECT_EQ(e.array()[e.index], e.value) << e.name << ": the edit must survive the save";
}

// How creature.new comes to be: through an unnamed temporary file where the
// file system has them, else through a named one.
class StoreSaveWays : public StoreFiles, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        store_test::named_temp_only(GetParam());
    }
    void TearDown() override
    {
        store_test::named_temp_only(false);
        StoreFiles::TearDown();
    }
};

std::string save_way_name(const ::testing::TestParamInfo<bool> &info)
{
    return info.param ? "named_temp" : "unnamed_temp";
}

struct st_info {
    mode_t mode;
    uid_t uid;
    gid_t gid;
};

st_info file_info(const char *path)
{
    struct stat st {};
    EXPECT_EQ(lstat(path, &st), 0) << path << ": " << strerror(errno);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << path;
    return {static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
}

TEST_P(StoreSaveWays, NewFileTakesTheUmask)
{
    write_file("creature.txt", "a\t1\n");
    store_test::load();
    mode_t old = umask(027);
    std::string reason = store_test::save_now();
    umask(old);
    ASSERT_EQ(reason, "");
    EXPECT_EQ(file_info("creature.new").mode, 0640u);
    EXPECT_EQ(read_file("creature.new"), "a\t1\n");
    EXPECT_TRUE(leftovers().empty());
}

TEST_P(StoreSaveWays, ReplacedFileKeepsItsModeAndOwner)
{
    write_file("creature.txt", "a\t1\n");
    store_test::load();
    write_file("creature.new", "an earlier save\n");
    ASSERT_EQ(chmod("creature.new", 0604), 0);
    // Only root can give a file away; others keep their own files' owner.
    const bool give_away = geteuid() == 0;
    if (give_away) {
        ASSERT_EQ(chown("creature.new", 65534, 65534), 0) << strerror(errno);
    }
    st_info before = file_info("creature.new");
    mode_t old = umask(077);
    std::string reason = store_test::save_now();
    umask(old);
    ASSERT_EQ(reason, "");
    st_info after = file_info("creature.new");
    EXPECT_EQ(after.mode, 0604u);
    EXPECT_EQ(after.uid, before.uid);
    EXPECT_EQ(after.gid, before.gid);
    EXPECT_EQ(read_file("creature.new"), "a\t1\n");
    EXPECT_TRUE(leftovers().empty());
}

// A save killed while its temporary file had a name leaves it behind; the
// next save clears every such file away, and nothing else.
TEST_P(StoreSaveWays, StaleTemporaryFilesAreRemoved)
{
    write_file("creature.txt", "a\t1\n");
    store_test::load();
    const std::vector<std::string> stale = {"creature.new.tmp-AbC123", "creature.new.tmp-zzzzzz"};
    const std::vector<std::string> others = {"creature.new.tmp-AbC12", "creature.new.tmp-AbC1234",
                                             "creature.new.tmp-AbC.12", "creature.new.keep", "creature.new.AbC123"};
    for (const auto &name : stale)
        write_file(name, "left by a killed save");
    for (const auto &name : others)
        write_file(name, "the user's");
    ASSERT_EQ(store_test::save_now(), "");
    for (const auto &name : stale)
        EXPECT_FALSE(fs::exists(name)) << name;
    for (const auto &name : others)
        EXPECT_EQ(read_file(name), "the user's") << name;
}

// Whether process pid sleeps between tries of a lock: in nanosleep.
bool sleeping(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
    std::string wchan;
    std::getline(in, wchan);
    return wchan.find("nanosleep") != std::string::npos;
}

// A signal, fatal or SIGKILL, while a save waits for the directory's lock:
// the file has no name before the lock is held, so nothing is left. The
// test holds the lock, so the save waits however slow the machine; the
// named file's own clean-up is AFatalSignalDuringASaveLeavesNoTemporaryFile.
TEST_P(StoreSaveWays, ASignalWhileTheSaveWaitsForTheLockLeavesNothing)
{
    write_file("creature.txt", "a\t1\n");
    store_test::load();
    for (const int sig : {SIGTERM, SIGHUP, SIGALRM, SIGKILL}) {
        SCOPED_TRACE(strsignal(sig));
        const int dir_fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(dir_fd, 0) << strerror(errno);
        ASSERT_EQ(flock(dir_fd, LOCK_EX), 0) << strerror(errno);
        const pid_t child = fork();
        ASSERT_GE(child, 0) << strerror(errno);
        if (child == 0) {
            signal(sig, SIG_DFL);
            for (int i = 0; i < 30; ++i)
                store_test::save_now();
            _exit(11);
        }
        bool waiting = false, named = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!(waiting = sleeping(child)) && std::chrono::steady_clock::now() < until)
            usleep(1000);
        named = !leftovers().empty();
        kill(child, waiting ? sig : SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(dir_fd);
        ASSERT_TRUE(waiting) << "the save did not wait for the lock";
        EXPECT_FALSE(named) << "a temporary file had a name before the lock was held";
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_TRUE(leftovers().empty()) << "left behind: " << leftovers().front();
        EXPECT_FALSE(fs::exists("creature.new"));
        for (const std::string &name : leftovers())
            fs::remove(name);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, StoreSaveWays, ::testing::Bool(), save_way_name);

// The file a save replaces is kept as creature.new~ unless it is the very
// file this process saved there last. Both ways of writing, and both ways of
// keeping: a hard link, or a copy where links are refused.
class StoreBackups : public StoreFiles, public ::testing::WithParamInterface<std::tuple<bool, bool>> {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        store_test::named_temp_only(std::get<0>(GetParam()));
        store_test::backup_copy_only(std::get<1>(GetParam()));
        write_file("creature.txt", "a\t1\n");
        store_test::load();
    }
    void TearDown() override
    {
        store_test::named_temp_only(false);
        store_test::backup_copy_only(false);
        StoreFiles::TearDown();
    }
    bool copies() const { return std::get<1>(GetParam()); }
    // Another program's save: a whole new file renamed into place. Its
    // length differs from every file the store writes here.
    static void other_writer(const std::string &bytes)
    {
        write_file("other.tmp", bytes);
        fs::rename("other.tmp", "creature.new");
    }
};

ino_t inode_of(const char *path)
{
    struct stat st {};
    EXPECT_EQ(lstat(path, &st), 0) << path << ": " << strerror(errno);
    return st.st_ino;
}

TEST_P(StoreBackups, AnotherWritersFileIsKeptOnce)
{
    const std::string theirs = "another session's save\n";
    write_file("creature.new", theirs);
    ASSERT_EQ(chmod("creature.new", 0640), 0);
    const ino_t their_inode = inode_of("creature.new");
    write_file("creature.new~", "an older backup\n");

    ASSERT_EQ(store_test::save_now(), "");
    EXPECT_EQ(read_file("creature.new"), "a\t1\n");
    EXPECT_EQ(read_file("creature.new~"), theirs);
    EXPECT_EQ(file_info("creature.new~").mode, 0640u);
    if (!copies()) {
        EXPECT_EQ(inode_of("creature.new~"), their_inode) << "kept by a link, not a copy";
    }
    EXPECT_TRUE(leftovers().empty()) << "left behind: " << leftovers().front();

    // Our own file is replaced without a backup, again and again.
    store_test::store().data.values[0] = 22;
    ASSERT_EQ(store_test::save_now(), "");
    store_test::store().data.values[0] = 333;
    ASSERT_EQ(store_test::save_now(), "");
    EXPECT_EQ(read_file("creature.new"), "a\t333\n");
    EXPECT_EQ(read_file("creature.new~"), theirs);
    EXPECT_TRUE(leftovers().empty()) << "left behind: " << leftovers().front();
}

// After a save of ours, what happens to creature.new before the next save,
// and whether that save keeps a backup of it.
TEST_P(StoreBackups, OnlyOurUnchangedFileGoesWithoutBackup)
{
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    const struct {
        const char *name;
        std::function<void()> change;
        bool kept;
        const char *backup; // its bytes when kept
    } cases[] = {
        {"untouched", [] {}, false, nullptr},
        {"replaced_by_rename", [] { other_writer("a\t7 from another program\n"); }, true,
         "a\t7 from another program\n"},
        {"replaced_by_rename_same_bytes", [] { other_writer("a\t1\n"); }, true, "a\t1\n"},
        {"appended_in_place",
         [] {
             std::ofstream out("creature.new", std::ios::binary | std::ios::app);
             out << "; note\n";
         },
         true, "a\t1\n; note\n"},
        {"same_size_rewritten_in_place",
         [&] {
             {
                 std::fstream f("creature.new", std::ios::binary | std::ios::in | std::ios::out);
                 f << "b\t2\n";
             }
             ASSERT_EQ(utimensat(AT_FDCWD, "creature.new", past, 0), 0);
         },
         true, "b\t2\n"},
        {"only_touched", [&] { ASSERT_EQ(utimensat(AT_FDCWD, "creature.new", past, 0), 0); }, true, "a\t1\n"},
        {"removed", [] { fs::remove("creature.new"); }, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("creature.new");
        fs::remove("creature.new~");
        ASSERT_EQ(store_test::save_now(), "");
        ASSERT_FALSE(fs::exists("creature.new~")) << "nothing was there to keep";
        EXPECT_FALSE(store_test::last_save().backup_kept);
        c.change();
        ASSERT_EQ(store_test::save_now(), "");
        EXPECT_EQ(read_file("creature.new"), "a\t1\n");
        EXPECT_EQ(fs::exists("creature.new~"), c.kept);
        EXPECT_EQ(store_test::last_save().backup_kept, c.kept) << "the save says what it kept";
        if (c.kept) {
            EXPECT_EQ(read_file("creature.new~"), c.backup);
        }
        EXPECT_TRUE(leftovers().empty()) << "left behind: " << leftovers().front();
    }
}

// A save replaces only a regular file, a symbolic link (not its target) or
// nothing: a FIFO, a socket or a directory in the output's place is refused
// with its name and left as it was, and nothing is written beside it.
TEST_P(StoreBackups, OnlyARegularFileALinkOrNothingIsReplaced)
{
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    fs::create_directory("dir");
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    strcpy(addr.sun_path, "sock");
    ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr *>(&addr), sizeof addr), 0);
    close(sock);
    auto names = [] {
        std::vector<std::string> out;
        for (const auto &entry : fs::directory_iterator("."))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> before = names();
    const struct {
        const char *name;
        std::string why;
        fs::file_type type;
    } refused[] = {
        {"fifo", "Can't write fifo: not a regular file (a FIFO)", fs::file_type::fifo},
        {"sock", "Can't write sock: not a regular file (a socket)", fs::file_type::socket},
        {"dir", "Can't write dir: Is a directory", fs::file_type::directory},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store_test::save_to(".", c.name, c.name), c.why);
        EXPECT_EQ(fs::symlink_status(c.name).type(), c.type);
        EXPECT_EQ(names(), before) << "nothing written beside it";
    }
    write_file("target", "not ours\n");
    fs::create_symlink("target", "link");
    ASSERT_EQ(store_test::save_to(".", "link", "link"), "");
    EXPECT_EQ(fs::symlink_status("link").type(), fs::file_type::regular);
    EXPECT_EQ(read_file("link"), "a\t1\n");
    EXPECT_EQ(read_file("target"), "not ours\n");
    EXPECT_FALSE(store_test::last_save().backup_kept) << "a link is replaced without a backup";
}

// Ours is the file last saved at that place, however the directory is
// named; the same file under another directory is not.
TEST_P(StoreBackups, OwnFileIsKnownByItsPlace)
{
    fs::create_directory("sub");
    ASSERT_EQ(store_test::save_to(".", "creature.new", "creature.new", {}), "");
    ASSERT_EQ(store_test::save_to("sub/..", "creature.new", "creature.new", {}), "");
    EXPECT_FALSE(fs::exists("creature.new~"));

    fs::create_hard_link("creature.new", "sub/creature.new");
    ASSERT_EQ(store_test::save_to("sub", "creature.new", "sub/creature.new", {}), "");
    EXPECT_EQ(read_file("sub/creature.new~"), "a\t1\n");
}

// A backup that cannot be kept stops the save: creature.new stays, and so
// does whatever stands in the backup's place.
TEST_P(StoreBackups, BackupThatCannotBeKeptFailsTheSave)
{
    const std::string theirs = "another session's save\n";
    write_file("creature.new", theirs);
    fs::create_directory("creature.new~");
    write_file("creature.new~/keep", "the user's");

    EXPECT_EQ(store_test::save_now(), "Can't keep the old creature.new as creature.new~: "s + strerror(EISDIR));
    EXPECT_EQ(read_file("creature.new"), theirs);
    EXPECT_EQ(read_file("creature.new~/keep"), "the user's");
    EXPECT_TRUE(leftovers().empty()) << "left behind: " << leftovers().front();

    fs::remove_all("creature.new~");
    ASSERT_EQ(store_test::save_now(), "");
    EXPECT_EQ(read_file("creature.new"), "a\t1\n");
    EXPECT_EQ(read_file("creature.new~"), theirs);
}

INSTANTIATE_TEST_SUITE_P(Ways, StoreBackups, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) ? "named_temp" : "unnamed_temp") +
                                    (std::get<1>(info.param) ? "_copy" : "_link");
                         });

std::string large_file(int lines);

// A fatal signal during a save: the save's own handler takes the named
// temporary file away, then the signal does what the program set up (here
// its default: the end of the process). A child saves over and over under a
// fast timer; nearly all its time is spent saving, so the tick that kills it
// comes during a save.
TEST_F(StoreFiles, AFatalSignalDuringASaveLeavesNoTemporaryFile)
{
    std::string input = large_file(400000);
    write_file("creature.txt", input);
    store_test::load();
    store_test::named_temp_only(true);
    // The first tick halfway through a save, once the file is being written
    // under its temporary name rather than while the text is being made.
    timeval before{}, after{};
    gettimeofday(&before, nullptr);
    ASSERT_EQ(store_test::save_now(), "");
    gettimeofday(&after, nullptr);
    const long save_us = (after.tv_sec - before.tv_sec) * 1000000L + (after.tv_usec - before.tv_usec);
    pid_t child = fork();
    ASSERT_GE(child, 0) << strerror(errno);
    if (child == 0) {
        signal(SIGALRM, SIG_DFL);
        itimerval every{};
        every.it_value.tv_sec = save_us / 2 / 1000000;
        every.it_value.tv_usec = std::max(500L, save_us / 2 % 1000000);
        every.it_interval.tv_usec = 500;
        setitimer(ITIMER_REAL, &every, nullptr);
        for (int i = 0; i < 100; ++i)
            if (!store_test::save_now().empty())
                _exit(12);
        _exit(11);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    store_test::named_temp_only(false);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status << (WIFEXITED(status) && WEXITSTATUS(status) == 12 ? ": a save failed" : "");
    EXPECT_EQ(WTERMSIG(status), SIGALRM) << "the program's own action follows the clean-up";
    EXPECT_TRUE(leftovers().empty()) << "left behind: " << leftovers().front();
    if (fs::exists("creature.new")) {
        EXPECT_EQ(fs::file_size("creature.new"), input.size()) << "creature.new is not whole";
    }
    EXPECT_FALSE(save_remove_temp()) << "no save runs here";
}

// Our own generated file: sections, comments, CRLF and LF lines, numbers of
// every sign, size and form, job and flag masks of any bits, texts that
// look almost like numbers.
std::string large_file(int lines)
{
    std::mt19937 rng(20240611);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto number = [&]() -> std::string {
        switch (pick(12)) {
        case 0:
            return "-";
        case 1:
            return "-0";
        case 2:
            return std::string(static_cast<size_t>(pick(20) + 1), '0') + std::to_string(pick(100000));
        case 3:
            return std::to_string(pick(1000) - 500);
        default:
            return std::to_string(static_cast<int32_t>(rng()));
        }
    };
    std::string text;
    for (int i = 0; i < lines; ++i) {
        const char *eol = pick(4) ? "\n" : "\r\n";
        switch (pick(6)) {
        case 0:
            text += "[section" + std::to_string(i) + "]" + eol;
            break;
        case 1:
            text += "; note - 5 +3 \t x7 \t 9" + std::string(eol);
            break;
        case 2:
            text += std::string(eol);
            break;
        default:
            text += "Key" + std::to_string(i);
            for (int n = pick(5) + 1; n > 0; --n)
                text += "\t" + number();
            text += eol;
        }
    }
    return text;
}

TEST_F(StoreFiles, LargeFileRoundTripsByteForByte)
{
    std::string input = large_file(100000);
    write_file("creature.txt", input);
    store_test::load();
    ASSERT_GT(store_count(store_test::store()), size_t{VALUES_MIN});
    ASSERT_EQ(store_test::save_now(), "");
    EXPECT_EQ(first_difference(read_file("creature.new"), input), "");
}

using StoreFilesDeathTest = StoreFiles;

TEST_F(StoreFilesDeathTest, MissingFileIsFatal)
{
    EXPECT_EXIT(store_test::load(), ::testing::ExitedWithCode(1), "^Can't open creature\\.txt\\. Aborting\\.\n\n$");
}

TEST_F(StoreFilesDeathTest, RefusedFileNamesTheLine)
{
    write_file("creature.txt", "a\t1\nb\t2\n\nc\t-99999999999\n");
    EXPECT_EXIT(store_test::load(), ::testing::ExitedWithCode(1), "^creature\\.txt:4: number out of range\n$");
}

TEST_F(StoreFilesDeathTest, FileTooLargeIsRefusedUnread)
{
    // Sparse: nothing of it is stored or read when the size is checked first.
    {
        std::ofstream out("creature.txt");
    }
    fs::resize_file("creature.txt", uintmax_t{1} << 31);
    EXPECT_EXIT(store_test::load(), ::testing::ExitedWithCode(1),
                "^creature\\.txt: file too large \\(more than 2147483647 bytes\\)\n$");
}

// What cannot be a creature file is refused at once, unread: a device
// would be read for ever.
TEST_F(StoreFilesDeathTest, NotARegularFileIsRefusedUnread)
{
    const struct {
        const char *name;
        std::function<void()> make;
    } cases[] = {
        {"dev_zero", [] { fs::create_symlink("/dev/zero", "creature.txt"); }},
        {"dev_urandom", [] { fs::create_symlink("/dev/urandom", "creature.txt"); }},
        {"directory", [] { fs::create_directory("creature.txt"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("creature.txt");
        c.make();
        EXPECT_EXIT(store_test::load(), ::testing::ExitedWithCode(1), "^Can't read creature\\.txt: not a regular file\n$");
    }
}

// A file is read up to the size it has when opened, however much more a
// read would give: this one says 0 bytes and has text.
// A pipe is read once to its end, however the writer splits it: a process
// substitution's /dev/fd/N, a FIFO being written. A FIFO no one writes and
// a socket are no files to read.
TEST_F(StoreFiles, PipesAreReadWholeSocketsRefused)
{
    // Past a pipe's buffer, so the writer must wait for the reader; the
    // numbers of the last line show a read cut short.
    std::string text;
    for (int k = 0; k < 40000; ++k)
        text += "line " + std::to_string(k) + "\t" + std::to_string(k) + "\n";
    // A reader that stops early leaves the writer an error, not a wait.
    signal(SIGPIPE, SIG_IGN);
    const auto write_slowly = [&text](int fd) {
        for (size_t at = 0; at < text.size(); at += 777)
            if (write(fd, text.data() + at, std::min<size_t>(777, text.size() - at)) <= 0)
                break;
        close(fd);
    };
    const auto check = [&text](const std::string &path) {
        creature_store s;
        ASSERT_EQ(store_load_file(s, path, "shown").why, "");
        std::string back;
        store_save_buffer(s, back);
        EXPECT_EQ(back, text);
        EXPECT_EQ(store_count(s), 40000u);
    };
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::thread writer(write_slowly, ends[1]);
    check("/dev/fd/" + std::to_string(ends[0]));
    close(ends[0]);
    writer.join();

    // A FIFO no one writes is refused at once; one being written is read.
    ASSERT_EQ(mkfifo("fifo", 0644), 0) << strerror(errno);
    creature_store unread;
    EXPECT_EQ(store_load_file(unread, "fifo", "fifo").why, "Can't read fifo: not a regular file");
    const int held = open("fifo", O_RDONLY | O_NONBLOCK | O_CLOEXEC); // so the writer's open returns
    const int fifo_in = open("fifo", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fifo_in, 0) << strerror(errno);
    std::thread fifo_writer(write_slowly, fifo_in);
    check("fifo");
    close(held);
    fifo_writer.join();

    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    creature_store s;
    EXPECT_EQ(store_load_file(s, "/dev/fd/" + std::to_string(pair[0]), "sock").why, "Can't open sock. Aborting.\n");
    close(pair[0]);
    close(pair[1]);
}

TEST_F(StoreFiles, FileIsReadUpToItsSize)
{
    fs::create_symlink("/proc/self/status", "creature.txt");
    ASSERT_TRUE(fs::is_regular_file("creature.txt"));
    ASSERT_EQ(fs::file_size("creature.txt"), 0u);
    store_test::load();
    EXPECT_EQ(store_test::store().size, 0);
    EXPECT_EQ(store_count(store_test::store()), 0u);
}

TEST(StoreBuffer, FileTooLargeIsRefused)
{
    const size_t len = size_t{1} << 31;
    void *zeros = mmap(nullptr, len, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(zeros, MAP_FAILED);
    std::string error;
    EXPECT_FALSE(store_load_buffer(store_test::store(), static_cast<const unsigned char *>(zeros), len, error));
    EXPECT_EQ(error, "file too large (more than 2147483647 bytes)");
    munmap(zeros, len);
}

// Restores a resource limit when the test ends, however it ends.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
        old_handler = signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, old_handler);
    }
    rlimit old{};
    void (*old_handler)(int);
};

struct FailingSave {
    const char *name;
    bool needs_permissions;        // root writes through permissions
    std::function<std::shared_ptr<void>()> cause; // held while saving
    const char *reason;
};

const FailingSave FAILING_SAVES[] = {
    {"directory_named_creature_new", false,
     [] {
         fs::remove("creature.new");
         fs::create_directory("creature.new");
         return std::shared_ptr<void>(nullptr, [](void *) { fs::remove("creature.new"); });
     },
     "Can't write creature.new: Is a directory"},
    {"read_only_directory", true,
     [] {
         fs::permissions(".", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
         return std::shared_ptr<void>(nullptr, [](void *) {
             fs::permissions(".", fs::perms::owner_write, fs::perm_options::add);
         });
     },
     "Can't write creature.new: Permission denied"},
    {"file_size_limit_part_way", false,
     [] { return std::shared_ptr<void>(std::make_shared<FileSizeLimit>(4096)); },
     "Can't write creature.new: File too large"},
};

void PrintTo(const FailingSave &f, std::ostream *os) { *os << f.name; }

class StoreFailingSaves : public StoreFiles,
                          public ::testing::WithParamInterface<std::tuple<FailingSave, bool>> {
protected:
    void TearDown() override
    {
        store_test::named_temp_only(false);
        StoreFiles::TearDown();
    }
};

TEST_P(StoreFailingSaves, KeepEverything)
{
    const FailingSave &f = std::get<0>(GetParam());
    store_test::named_temp_only(std::get<1>(GetParam()));
    if (f.needs_permissions && geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    // Bits above the flags and the jobs: kept by every save, lost by none.
    std::vector<int32_t> in_file = record_numbers();
    in_file[field(3, 3)] = 0x38005;
    in_file[field(3, 1)] = 5;
    write_file("creature.txt", record_file(in_file));
    store_test::load();
    store_test::store().data.jobanger[8 * 30 + 7] = 1; // an edit not saved yet
    const std::string previous = "an earlier save\n";
    write_file("creature.new", previous);

    auto snapshot = [] {
        std::vector<int32_t> all(store_test::store().data.values, store_test::store().data.values + store_test::store().values.size());
        all.insert(all.end(), store_test::store().data.jobnotdo, store_test::store().data.jobnotdo + CREATURE_COUNT * JOBNOTDO_FLAGS);
        all.insert(all.end(), store_test::store().data.jobanger, store_test::store().data.jobanger + CREATURE_COUNT * JOBANGER_FLAGS);
        return all;
    };
    std::vector<int32_t> before = snapshot();
    {
        std::shared_ptr<void> cause = f.cause();
        EXPECT_EQ(store_test::save_now(), f.reason);
        if (fs::is_directory("creature.new"))
            EXPECT_TRUE(fs::is_empty("creature.new"));
        else
            EXPECT_EQ(read_file("creature.new"), previous);
    }
    EXPECT_EQ(snapshot(), before) << "a failed save changed the store";
    EXPECT_TRUE(leftovers().empty()) << "temporary file left: " << leftovers().front();

    ASSERT_EQ(store_test::save_now(), "") << "the cause is gone";
    std::vector<int32_t> saved = in_file;
    saved[field(30, 4)] = 128;
    EXPECT_EQ(first_difference(read_file("creature.new"), record_file(saved)), "");
}

INSTANTIATE_TEST_SUITE_P(Causes, StoreFailingSaves,
                         ::testing::Combine(::testing::ValuesIn(FAILING_SAVES), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_named_temp" : "_unnamed_temp");
                         });

} // namespace

// The new creature.new takes the old one's permission bits, but never a
// set-id or sticky bit.
TEST_F(StoreFiles, ASaveCarriesNoSetIdBits)
{
    write_file("creature.txt", "a\t1\n");
    store_test::load();
    write_file("creature.new", "someone's\n");
    for (mode_t mode : {mode_t{04755}, mode_t{02640}, mode_t{01600}, mode_t{06777}}) {
        SCOPED_TRACE(std::to_string(mode));
        ASSERT_EQ(chmod("creature.new", mode), 0);
        ASSERT_EQ(store_test::save_now(), "");
        struct stat st {};
        ASSERT_EQ(stat("creature.new", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode & 0777);
    }
}

// creature.new~ that is a hard link of creature.new: the save keeps it and
// leaves no temporary name behind.
TEST_F(StoreFiles, ABackupThatIsTheSameFileLeavesNothingBehind)
{
    write_file("creature.txt", "a\t1\n");
    store_test::load();
    write_file("creature.new", "another session's\n");
    ASSERT_EQ(link("creature.new", "creature.new~"), 0);
    ASSERT_EQ(store_test::save_now(), "");
    EXPECT_EQ(read_file("creature.new~"), "another session's\n");
    EXPECT_EQ(read_file("creature.new"), "a\t1\n");
    EXPECT_TRUE(leftovers().empty()) << "left behind: " << leftovers().front();
}

// A save that cannot put its file in place changes neither creature.new nor
// creature.new~: here creature.new~ is a directory, which no backup can
// replace, and the save fails before anything is renamed.
TEST_F(StoreFiles, AFailedSaveChangesNeitherFile)
{
    write_file("creature.txt", "a\t1\n");
    store_test::load();
    write_file("creature.new", "another session's\n");
    ASSERT_EQ(mkdir("creature.new~", 0755), 0);
    EXPECT_NE(store_test::save_now(), "");
    EXPECT_EQ(read_file("creature.new"), "another session's\n");
    EXPECT_TRUE(fs::is_directory("creature.new~"));
    EXPECT_TRUE(leftovers().empty()) << "left behind: " << leftovers().front();
}
