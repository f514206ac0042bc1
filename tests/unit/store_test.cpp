// The creature file store: reading creature.txt into template and values,
// the record conversions, and writing creature.new back.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cfg_store.h"
#include "store_test_util.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using store_test::first_difference;

// A file that cannot be opened reads as "". Binary mode keeps CRLF and NUL bytes as they are,
// which the byte-for-byte comparisons rely on.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces whatever the file held. The stream closes when the function returns, so a load() that
// follows sees every byte; a std::string is written by its length, so NUL bytes in a case reach
// the file too.
void write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every test runs in a fresh directory of its own, since load() and save()
// work on fixed names in the current directory.
class StoreFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the change of directory, because TearDown needs it to get back out.
        old_dir = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "store-test-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so it needs a writable string, and the finished
        // name is then read back from that same string.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << strerror(errno);
        dir = pattern;
        fs::current_path(dir);
    }
    void TearDown() override
    {
        // The order matters: first step out of the directory, then give the owner full rights
        // again, since a test that took away write permission may have ended early, and only then
        // delete, which needs those rights.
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
            // rfind with position 0 matches at the start of the name alone. The final dot in the
            // prefix keeps creature.new itself, the proper result of a save, out of the list.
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
    // Copies just the entries that numbers of the file filled; the zero entries up to
    // store_capacity() are left out and checked separately.
    return std::vector<int32_t>(crdata.values, crdata.values + store_count());
}

// The first five numbers of a file are creature 0's id and its four converted
// fields; a case that starts with this head has its own numbers from entry 5
// on, where the store holds them exactly as read.
const std::string HEAD = "head\t0\t0\t0\t0\t0\n";

std::vector<int32_t> after_head(std::initializer_list<int32_t> tail)
{
    // Five zeros stand for what HEAD puts into entries 0 to 4, so after_head({350}) is {0, 0, 0,
    // 0, 0, 350} and the case's own numbers start at entry 5.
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
        // Past the last creature record nothing is converted, so there each entry can simply hold
        // its own index, whatever its offset would work out to.
        bool converted = k < CREATURE_COUNT * CREATURE_RECORD && off >= 1 && off <= 4;
        v[k] = converted ? off : k;
    }
    return v;
}

std::string one_per_line(const std::vector<int32_t> &numbers)
{
    // Entry 12 holding 12 becomes "n12", a tab, "12" and a newline. The digits in the label are
    // text to the store, because no tab stands directly before them.
    std::string text;
    for (size_t k = 0; k < numbers.size(); ++k)
        text += "n" + std::to_string(k) + "\t" + std::to_string(numbers[k]) + "\n";
    return text;
}

// A non-empty error sends the case down the refusal branch of the test, which looks at neither
// numbers nor saved.
struct FileCase {
    const char *name;
    std::string input;
    std::vector<int32_t> numbers; // the store's entries 0.. after load
    std::string saved;            // creature.new after a save without edits
    std::string error;            // set when the file is refused
};

// The cases pin down what counts as a number: it starts directly after a tab, with a digit or a
// minus. A minus without digits is the number 0, so "-x" comes back as "0x". Numbers are written
// back in their shortest form, "-007" as "-7", while all other bytes must return unchanged.
std::vector<FileCase> file_cases()
{
    // Twenty characters with the value 1: the number would fit an int32, so its refusal can come
    // from the length alone. The signed case puts twenty digits behind the minus.
    const std::string twenty = "00000000000000000001";
    return {
        {"health_line_crlf", HEAD + "Health\t350\r\n", after_head({350}), HEAD + "Health\t350\r\n", ""},
        {"space_after_tab_is_text", HEAD + "Health\t 350\n", after_head({}), HEAD + "Health\t 350\n", ""},
        {"letter_after_tab_is_text", HEAD + "Health\tx350\n", after_head({}), HEAD + "Health\tx350\n", ""},
        {"digits_without_tab_are_text", HEAD + "Health 350 -4\n", after_head({}), HEAD + "Health 350 -4\n", ""},
        {"negative", HEAD + "Speed\t-5\n", after_head({-5}), HEAD + "Speed\t-5\n", ""},
        {"lone_minus_is_zero", HEAD + "Speed\t-x\n", after_head({0}), HEAD + "Speed\t0x\n", ""},
        {"lone_minus_ends_file", HEAD + "Speed\t-", after_head({0}), HEAD + "Speed\t0", ""},
        {"minus_minus", HEAD + "Speed\t--5\n", after_head({0}), HEAD + "Speed\t0-5\n", ""},
        {"leading_zeros_dropped", HEAD + "Speed\t007\t-007\t-0\n", after_head({7, -7, 0}),
         HEAD + "Speed\t7\t-7\t0\n", ""},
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
        {"nineteen_characters_accepted", HEAD + "\t-000000000000000042\t0000000000000000042",
         after_head({-42, 42}), HEAD + "\t-42\t42", ""},
        {"empty_file", "", {}, "", ""},
        {"text_only", "no numbers here\n", {}, "no numbers here\n", ""},
        {"more_than_5144_numbers", one_per_line(stable_numbers(6000)), stable_numbers(6000),
         one_per_line(stable_numbers(6000)), ""},
        {"twenty_characters_refused", "x\t1\ny\t" + twenty + "\n", {}, "", "2: number out of range"},
        {"twenty_with_sign_refused", "\t-" + twenty.substr(1) + "1", {}, "", "1: number out of range"},
        {"above_int32_refused", "\n\nBig\t2147483648\n", {}, "", "3: number out of range"},
        {"below_int32_refused", "a\t1\nLow\t-2147483649", {}, "", "2: number out of range"},
        {"cr_does_not_count_as_a_line", "a\r\rb\t99999999999\n", {}, "", "1: number out of range"},
        {"first_bad_field_is_named", "\t1\n\t5000000000\n\t6000000000\n", {}, "", "2: number out of range"},
    };
}

// GoogleTest finds this overload by argument type and prints the case's name instead of a dump of
// its bytes.
void PrintTo(const FileCase &c, std::ostream *os) { *os << c.name; }

// The directory handling comes from StoreFiles; WithParamInterface adds GetParam() without
// bringing in a second Test base.
class StoreFileCases : public StoreFiles, public ::testing::WithParamInterface<FileCase> {};

// One body serves both kinds of case. A refused input goes through the buffer loader and ends
// there; an accepted one goes through the files, from creature.txt to the store to creature.new.
TEST_P(StoreFileCases, LoadsAndSavesBack)
{
    const FileCase &c = GetParam();
    if (!c.error.empty()) {
        // A refused file leaves the store as it was.
        std::string error;
        // Gives the store known contents, the single number 41 from five bytes, so that the check
        // after the refusal can tell an untouched store from a cleared or half-filled one.
        ASSERT_TRUE(store_load_buffer(reinterpret_cast<const unsigned char *>("a\t41\n"), 5, error));
        EXPECT_FALSE(store_load_buffer(reinterpret_cast<const unsigned char *>(c.input.data()), c.input.size(), error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(numbers_read(), std::vector<int32_t>{41});
        return;
    }
    write_file("creature.txt", c.input);
    load();
    EXPECT_TRUE(numbers_read() == c.numbers) << ::testing::PrintToString(numbers_read());
    // A short file still gets room for VALUES_MIN entries, and a longer one gets exactly as many
    // as it has numbers.
    ASSERT_EQ(store_capacity(), std::max<size_t>(VALUES_MIN, c.numbers.size()));
    // The store outlives a single case, so entries beyond this file's numbers must be zero even if
    // a longer file was loaded before. The assertion stops at the first bad entry rather than
    // reporting thousands.
    for (size_t k = c.numbers.size(); k < store_capacity(); ++k)
        ASSERT_EQ(crdata.values[k], 0) << "entry " << k << " was filled by no number";
    ASSERT_EQ(save(), "");
    EXPECT_EQ(first_difference(read_file("creature.new"), c.saved), "");
    EXPECT_EQ(first_difference(read_file("creature.txt"), c.input), "") << "creature.txt must never be written";
    EXPECT_TRUE(leftovers().empty());
}

// Test names must be unique and made of letters, digits and underscores, so a new case's name has
// to keep to that.
INSTANTIATE_TEST_SUITE_P(Files, StoreFileCases, ::testing::ValuesIn(file_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// The template is the file with each number replaced by one marker byte;
// a byte 255 of the text stays as it is beside the markers.
TEST(StoreTemplate, HoldsOneMarkerPerNumber)
{
    // In the second case three numbers, -12, 7 and the lone minus, become three markers, and the x
    // that ended the 7 stays behind its marker. In the third, a marker and a 255 of the text stand
    // side by side as equal bytes.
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
        ASSERT_TRUE(store_load_buffer(reinterpret_cast<const unsigned char *>(c.input.data()), c.input.size(), error));
        // The string is built with the template's explicit length, so the comparison covers
        // exactly size bytes and does not depend on a terminator.
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(txtfile), static_cast<size_t>(size)), c.template_bytes)
            << "input \"" << c.input << "\"";
    }
}

// A file of 5143 numbers, one per line, with the fields of the creature
// records set from the given values and every other number its own index.
std::string record_file(const std::vector<int32_t> &values)
{
    // Writes as many lines as there are values, each ended by CRLF. The label carries the entry's
    // index, and its digits stay text since they follow no tab.
    std::string text;
    for (size_t k = 0; k < values.size(); ++k)
        text += "f" + std::to_string(k) + "\t" + std::to_string(values[k]) + "\r\n";
    return text;
}

std::vector<int32_t> record_numbers()
{
    std::vector<int32_t> v(5143);
    for (size_t k = 0; k < v.size(); ++k) {
        int off = static_cast<int>(k % CREATURE_RECORD);
        bool converted = k < size_t{CREATURE_COUNT * CREATURE_RECORD} && off >= 1 && off <= 4;
        // Runs from -2000 at entry 0 to 3142 at entry 5142, so both signs occur. Converted fields
        // start at 0, so whatever a test later finds in one comes from the value it set there
        // itself.
        v[k] = converted ? 0 : static_cast<int32_t>(k) - 2000;
    }
    return v;
}

// The same index serves the store's values and the numbers of a record_file(), since the store
// numbers entries in file order.
size_t field(int creature, int offset) { return static_cast<size_t>(creature * CREATURE_RECORD + offset); }

struct ConversionCase {
    const char *name;
    int creature;
    int offset;
    int32_t in_file;
    int32_t held;  // list index (offsets 1, 2) or the mask the flags spell (3, 4)
    int32_t saved;
};

// Job masks keep their highest bit among 0 to 14 and are held as that bit plus one: 5 is binary
// 101, highest bit 2, so held as 3 and saved as 1 << 2 = 4. With nothing but bits 15 and 16 set,
// 0x18000 gives 0. Flag masks lose the bits that have no flag: 0x38001 keeps 1, and 0x1ff keeps
// 0xff.
const ConversionCase CONVERSIONS[] = {
    {"primary_mask_5_keeps_highest_bit", 0, 1, 5, 3, 4},
    {"secondary_mask_5_keeps_highest_bit", 7, 2, 5, 3, 4},
    {"primary_no_job", 1, 1, 0, 0, 0},
    {"primary_bit_14", 12, 1, 16384, 15, 16384},
    {"secondary_only_bits_above_14", 30, 2, 0x18000, 0, 0},
    {"primary_negative_mask", 3, 1, -1, 15, 16384},
    {"not_do_bit_14", 30, 3, 16384, 16384, 16384},
    {"not_do_every_flag", 2, 3, 0x7fff, 0x7fff, 0x7fff},
    {"not_do_bits_above_14_dropped", 5, 3, 0x38001, 1, 1},
    {"anger_bits_above_7_dropped", 30, 4, 0x1ff, 0xff, 0xff},
    {"anger_bit_8_alone", 9, 4, 0x100, 0, 0},
    {"anger_first_and_last", 0, 4, 129, 129, 129},
};

// Brings both ways of holding a field to one number for the table: job fields are read from values
// directly, flag fields are put together from their separate arrays.
int32_t held_form(int creature, int offset)
{
    if (offset == 1 || offset == 2)
        return crdata.values[field(creature, offset)];
    // Flag b of the creature becomes bit b, and any nonzero flag counts as set; anger flags 0 and
    // 7 together give 1 + 128 = 129.
    int32_t mask = 0;
    if (offset == 3) {
        for (int b = 0; b < JOBNOTDO_FLAGS; ++b)
            mask |= (crdata.jobnotdo[creature * JOBNOTDO_FLAGS + b] != 0) << b;
    } else {
        for (int b = 0; b < JOBANGER_FLAGS; ++b)
            mask |= (crdata.jobanger[creature * JOBANGER_FLAGS + b] != 0) << b;
    }
    return mask;
}

TEST_F(StoreFiles, ConvertsCreatureRecordsAtLoadAndSave)
{
    std::vector<int32_t> in_file = record_numbers();
    // Starts as a copy of the input, so any field the table does not name is expected back
    // unchanged.
    std::vector<int32_t> saved = in_file;
    for (const auto &c : CONVERSIONS) {
        in_file[field(c.creature, c.offset)] = c.in_file;
        saved[field(c.creature, c.offset)] = c.saved;
    }
    write_file("creature.txt", record_file(in_file));
    load();
    ASSERT_EQ(store_count(), 5143u);
    // The first entry after the file's 5143 numbers (0 to 5142) must exist and be zero.
    EXPECT_EQ(crdata.values[5143], 0);
    for (const auto &c : CONVERSIONS) {
        EXPECT_EQ(held_form(c.creature, c.offset), c.held) << c.name << " after load";
        // For the flag fields, values keeps the mask as the file had it, high bits included; the
        // editable form is in jobnotdo and jobanger.
        if (c.offset >= 3) {
            EXPECT_EQ(crdata.values[field(c.creature, c.offset)], c.in_file) << c.name << ": the mask is not edited";
        }
    }

    ASSERT_EQ(save(), "");
    std::string first = read_file("creature.new");
    EXPECT_EQ(first_difference(first, record_file(saved)), "");
    // Saving turns list indexes and flags back into masks for the file, but the store must keep
    // the held forms, or editing could not go on after a save.
    for (const auto &c : CONVERSIONS)
        EXPECT_EQ(held_form(c.creature, c.offset), c.held) << c.name << " after save";

    // Catches a save that converts in place: a held index 3 is written as 4, and if 4 then stayed
    // in the store, the second save would write 8.
    ASSERT_EQ(save(), "");
    EXPECT_EQ(first_difference(read_file("creature.new"), first), "") << "two saves without edits differ";
}

// The array is given as a function because the table is built before any load; the pointer is
// fetched in the test body, after load() has filled the store. index counts within that array,
// file_field within the file's numbers, and the two differ for flags.
struct EditCase {
    const char *name;
    int32_t *(*array)();
    size_t index;
    int32_t value;
    size_t file_field;
    int32_t saved;
};

int32_t *values_array() { return crdata.values; }
int32_t *notdo_array() { return crdata.jobnotdo; }
int32_t *anger_array() { return crdata.jobanger; }

// Flag 30 * 15 + 14 is bit 14 of creature 30's not-do mask, saved as 16384; job 4 in the list is
// saved as 1 << 3 = 8. The masks start at 0 in record_numbers(), so the one edited flag is the
// whole saved value.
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
    load();
    // All edits go in before the single save, so an edit that spilled into a neighbouring field
    // would show up in the comparison of the whole file.
    for (const auto &e : EDITS) {
        e.array()[e.index] = e.value;
        expected[e.file_field] = e.saved;
    }
    ASSERT_EQ(save(), "");
    EXPECT_EQ(first_difference(read_file("creature.new"), record_file(expected)), "");
    for (const auto &e : EDITS)
        EXPECT_EQ(e.array()[e.index], e.value) << e.name << ": the edit must survive the save";
}

TEST_F(StoreFiles, SaveCreatesAnOrdinaryFile)
{
    write_file("creature.txt", "a\t1\n");
    load();
    // With this mask an ordinary new file gets 0666 & ~027 = 0640. A file left with the private
    // 0600 that temporary files are commonly created with would fail the check.
    mode_t old = umask(027);
    std::string reason = save();
    // Put back before the first assertion, since a failed ASSERT leaves the function and the umask
    // belongs to the whole process.
    umask(old);
    ASSERT_EQ(reason, "");
    struct stat st {};
    ASSERT_EQ(stat("creature.new", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(leftovers().empty());
}

// Our own generated file: sections, comments, CRLF and LF lines, numbers of
// every sign and size, texts that look almost like numbers.
std::string large_file(int lines)
{
    // A fixed seed gives the same file on every run, so a failure can be repeated.
    std::mt19937 rng(20240611);
    // Yields 0 to n - 1, so n must be positive. The remainder is taken unsigned, as a signed one
    // could be negative.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    size_t count = 0;
    // A number that every conversion leaves as it is, so the file must come
    // back byte for byte.
    auto number = [&]() {
        // Counts the numbers in the order they enter the text, which is the order of the store's
        // entries, so k tells which field of which record the number will land in.
        size_t k = count++;
        int off = static_cast<int>(k % CREATURE_RECORD);
        int32_t v = static_cast<int32_t>(rng());
        if (k < size_t{CREATURE_COUNT * CREATURE_RECORD}) {
            if (off == 1 || off == 2)
                v = pick(2) ? 1 << pick(15) : 0;
            else if (off == 3)
                v = pick(32768);
            else if (off == 4)
                v = pick(256);
        }
        if (pick(3) == 0)
            v %= 1000;
        return std::to_string(v);
    };
    std::string text;
    for (int i = 0; i < lines; ++i) {
        const char *eol = pick(4) ? "\n" : "\r\n";
        switch (pick(6)) {
        case 0:
            text += "[section" + std::to_string(i) + "]" + eol;
            break;
        case 1:
            // Looks like numbers but holds none: both tabs are followed by a space. The line
            // therefore must not advance count, or later numbers would be made for the wrong
            // fields.
            text += "; note - 5 +3 \t x7 \t 9" + std::string(eol);
            break;
        case 2:
            text += std::string(eol);
            break;
        default:
            text += "Key" + std::to_string(i);
            // One to five numbers per key, so records run across line ends and fields do not line
            // up with lines.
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
    load();
    // Makes sure the generated file outgrows the store's minimum size; with fewer numbers the test
    // would not cover a larger store.
    ASSERT_GT(store_count(), size_t{VALUES_MIN});
    ASSERT_EQ(save(), "");
    EXPECT_EQ(first_difference(read_file("creature.new"), input), "");
}

using StoreFilesDeathTest = StoreFiles;

TEST_F(StoreFilesDeathTest, MissingFileIsFatal)
{
    // The load runs in a child process, which is expected to exit with status 1; the pattern is
    // matched against what it wrote to stderr.
    EXPECT_EXIT(load(), ::testing::ExitedWithCode(1), "^Can't open creature\\.txt\\. Aborting\\.\n\n$");
}

TEST_F(StoreFilesDeathTest, RefusedFileNamesTheLine)
{
    write_file("creature.txt", "a\t1\nb\t2\n\nc\t-99999999999\n");
    EXPECT_EXIT(load(), ::testing::ExitedWithCode(1), "^creature\\.txt:4: number out of range\n$");
}

TEST_F(StoreFilesDeathTest, FileTooLargeIsRefusedUnread)
{
    // Sparse: nothing of it is stored or read when the size is checked first.
    {
        std::ofstream out("creature.txt");
    }
    // 2^31 bytes is 2147483648, one more than the largest accepted size. The block above has
    // created and closed the file, which must exist before it can be resized.
    fs::resize_file("creature.txt", uintmax_t{1} << 31);
    EXPECT_EXIT(load(), ::testing::ExitedWithCode(1),
                "^creature\\.txt: file too large \\(more than 2147483647 bytes\\)\n$");
}

TEST(StoreBuffer, FileTooLargeIsRefused)
{
    const size_t len = size_t{1} << 31;
    // Anonymous read-only pages give a 2 GiB buffer of zeros without taking that much memory, as
    // long as the loader refuses by length before it reads them.
    void *zeros = mmap(nullptr, len, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(zeros, MAP_FAILED);
    std::string error;
    EXPECT_FALSE(store_load_buffer(static_cast<const unsigned char *>(zeros), len, error));
    // The buffer loader knows no file name, so its message lacks the "creature.txt: " that load()
    // puts in front.
    EXPECT_EQ(error, "file too large (more than 2147483647 bytes)");
    munmap(zeros, len);
}

// Restores a resource limit when the test ends, however it ends.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Lowers just the soft limit; with the hard limit left alone, the process may raise it
        // again without privileges.
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
        // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
        // EFBIG instead, the error the save is expected to report.
        old_handler = signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the signal's old handling returns, so no write can meet the
        // small limit with the default action in force.
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, old_handler);
    }
    rlimit old{};
    void (*old_handler)(int);
};

// cause sets up the obstacle and returns an object whose destruction removes it again, so the
// obstacle lasts as long as the test holds that pointer, even if an assertion leaves the scope
// early.
struct FailingSave {
    const char *name;
    bool needs_permissions;        // root writes through permissions
    std::function<std::shared_ptr<void>()> cause; // held while saving
    const char *reason;
};

// The size limit of 4096 bytes is far below the 5143 lines the test saves, so writing begins and
// then fails. Its shared_ptr<void> still runs the FileSizeLimit destructor.
const FailingSave FAILING_SAVES[] = {
    {"directory_named_creature_new", false,
     [] {
         // The earlier save has to go first, as a directory cannot be created under a name a file
         // already uses.
         fs::remove("creature.new");
         fs::create_directory("creature.new");
         // A shared_ptr built with a deleter calls it even for a null pointer, which makes it a
         // plain clean-up action; a unique_ptr would skip it.
         return std::shared_ptr<void>(nullptr, [](void *) { fs::remove("creature.new"); });
     },
     "Can't write creature.new: Is a directory"},
    {"read_only_directory", true,
     [] {
         // Takes away write permission alone. Reading and searching still work, so the test can go
         // on checking the files while the obstacle stands.
         fs::permissions(".", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
         return std::shared_ptr<void>(nullptr, [](void *) {
             // The owner's write bit is enough for the retry after the failure and for clearing
             // up.
             fs::permissions(".", fs::perms::owner_write, fs::perm_options::add);
         });
     },
     "Can't write creature.new: Permission denied"},
    {"file_size_limit_part_way", false,
     [] { return std::shared_ptr<void>(std::make_shared<FileSizeLimit>(4096)); },
     "Can't write creature.new: File too large"},
};

void PrintTo(const FailingSave &f, std::ostream *os) { *os << f.name; }

class StoreFailingSaves : public StoreFiles, public ::testing::WithParamInterface<FailingSave> {};

TEST_P(StoreFailingSaves, KeepEverything)
{
    const FailingSave &f = GetParam();
    if (f.needs_permissions && geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    // High bits in a not-do mask: a save drops them, a failed one must not.
    std::vector<int32_t> in_file = record_numbers();
    // 0x38005 has bits 0 and 2 plus 15 to 17, which have no flag. The job mask 5 below likewise
    // changes on a save, to 4, so a store altered by the failed attempt would be noticed.
    in_file[field(3, 3)] = 0x38005;
    in_file[field(3, 1)] = 5;
    write_file("creature.txt", record_file(in_file));
    load();
    // Index 247 is flag 7 of creature 30, so it must reach the file as 128 once a save succeeds.
    crdata.jobanger[8 * 30 + 7] = 1; // an edit not saved yet
    const std::string previous = "an earlier save\n";
    write_file("creature.new", previous);

    auto snapshot = [] {
        // Covers the whole capacity, not just the numbers read, and the two flag arrays, so a
        // change anywhere in the held data shows.
        std::vector<int32_t> all(crdata.values, crdata.values + store_capacity());
        all.insert(all.end(), crdata.jobnotdo, crdata.jobnotdo + CREATURE_COUNT * JOBNOTDO_FLAGS);
        all.insert(all.end(), crdata.jobanger, crdata.jobanger + CREATURE_COUNT * JOBANGER_FLAGS);
        return all;
    };
    std::vector<int32_t> before = snapshot();
    {
        // Held to the end of this block, so the checks inside see the directory as the failed save
        // left it, and the later save runs without the obstacle.
        std::shared_ptr<void> cause = f.cause();
        EXPECT_EQ(save(), f.reason);
        // In the directory case the earlier file is gone, so what is checked is that nothing was
        // put into the directory; in the other cases the earlier save must still be there in full.
        if (fs::is_directory("creature.new"))
            EXPECT_TRUE(fs::is_empty("creature.new"));
        else
            EXPECT_EQ(read_file("creature.new"), previous);
    }
    EXPECT_EQ(snapshot(), before) << "a failed save changed the store";
    // The message is built just when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(leftovers().empty()) << "temporary file left: " << leftovers().front();

    // The same store is saved again without a reload, which shows that the failure lost neither
    // the loaded numbers nor the pending edit.
    ASSERT_EQ(save(), "") << "the cause is gone";
    std::vector<int32_t> saved = in_file;
    // The three fields a successful save changes: 0x38005 & 0x7fff = 5, job mask 5 reduced to its
    // highest bit 4, and the pending edit as 1 << 7 = 128.
    saved[field(3, 3)] = 5;
    saved[field(3, 1)] = 4;
    saved[field(30, 4)] = 128;
    EXPECT_EQ(first_difference(read_file("creature.new"), record_file(saved)), "");
}

INSTANTIATE_TEST_SUITE_P(Causes, StoreFailingSaves, ::testing::ValuesIn(FAILING_SAVES),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
