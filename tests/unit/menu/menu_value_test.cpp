// The rule of a valid value: what each kind of item takes from text, why it
// refuses, and how its value reads back as text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "test_tree.h"
#include "menu.h"

namespace {

// The closing null ends the list, so its values run from 0 to 2. Index 3 is the null itself, which
// the tests expect to be refused.
const char *ATTACK_LIST[] = {"None", "Melee", "Ranged", nullptr};
// Leading null entries, padding, and a label that occurs twice.
const char *PADDED_LIST[] = {nullptr, "Gold    ", "None", "Rock  ", "None", nullptr};
// Labels that cannot name their value: one twice in two cases, one a number.
const char *AMBIGUOUS_LIST[] = {"Gold", "gold", "7", "Rock", nullptr};

// A menu item bound to an int32_t beside it, so a test can look at the raw stored value as well as
// at what the menu functions return. The item points into its own struct: a copied or moved `item`
// would still point at the value of the first one, so build it in place.
struct item {
    int32_t value;
    menu_item it{};
    // A null list suits numbers and flags, and for a choice it stands for a choice without labels.
    item(int type, int32_t start, const char **list = nullptr) : value(start)
    {
        menu_item *made = menu_new_item(test_tree(), 0, 0, "", type, menu_value_slot(&value), list);
        it = *made;
        // The copy must point at this struct's `value`, so that a set through `it` shows up there.
        it.value.slot = &value;
    }
};

// Reads text into a local number, never into the item. An empty reason means the text was taken;
// otherwise the whole message is compared, including how the limits or the labels are printed.
TEST(ValueRule, TextIsReadOrRefusedWithTheReason)
{
    // Several texts sit where narrowing or wrapping would give a wrong but plausible value:
    // 4294967297 is 2^32 + 1, which cut to 32 bits would be index 1, "Melee", and
    // 18446744073709551616 is 2^64, which would wrap to 0. "99999999999x" is no number at all, so
    // its bad character must win over its being out of range.
    struct {
        const char *name;
        int type;
        const char **list;
        // Used in the numeric rows only; the 0, 1 of the flags and the 0, 0 of the choices are
        // never handed to the item.
        int32_t min, max; // for numbers
        const char *text;
        std::string why; // "" when taken
        // Compared only when `why` is empty; the 0 in a refused row claims nothing. Choice values
        // count from the start of the array, nulls included, so "rock" in PADDED_LIST is 3, not 2.
        int32_t read;
    } const cases[] = {
        {"a number", itNumeric, nullptr, INT32_MIN, INT32_MAX, "300", "", 300},
        {"a negative number", itNumeric, nullptr, INT32_MIN, INT32_MAX, "-5", "", -5},
        {"leading zeros", itNumeric, nullptr, INT32_MIN, INT32_MAX, "007", "", 7},
        {"minus zero", itNumeric, nullptr, INT32_MIN, INT32_MAX, "-0", "", 0},
        {"the smallest", itNumeric, nullptr, INT32_MIN, INT32_MAX, "-2147483648", "", INT32_MIN},
        {"the largest", itNumeric, nullptr, INT32_MIN, INT32_MAX, "2147483647", "", INT32_MAX},
        {"one past the largest", itNumeric, nullptr, INT32_MIN, INT32_MAX, "2147483648",
         "2147483648 is outside -2147483648..2147483647", 0},
        {"beyond 32 bits", itNumeric, nullptr, INT32_MIN, INT32_MAX, "99999999999",
         "99999999999 is outside -2147483648..2147483647", 0},
        {"one below the smallest", itNumeric, nullptr, INT32_MIN, INT32_MAX, "-2147483649",
         "-2147483649 is outside -2147483648..2147483647", 0},
        // The ends of 64 bits: no step of the reading may overflow there.
        {"the smallest of 64 bits", itNumeric, nullptr, INT32_MIN, INT32_MAX, "-9223372036854775808",
         "-9223372036854775808 is outside -2147483648..2147483647", 0},
        {"the largest of 64 bits", itNumeric, nullptr, INT32_MIN, INT32_MAX, "9223372036854775807",
         "9223372036854775807 is outside -2147483648..2147483647", 0},
        {"one past 64 bits unsigned", itNumeric, nullptr, INT32_MIN, INT32_MAX, "18446744073709551616",
         "18446744073709551616 is outside -2147483648..2147483647", 0},
        {"a digit after a long number", itNumeric, nullptr, INT32_MIN, INT32_MAX, "99999999999x",
         "not a number: '99999999999x'", 0},
        {"beyond 64 bits", itNumeric, nullptr, INT32_MIN, INT32_MAX, "-123456789012345678901234567890",
         "-123456789012345678901234567890 is outside -2147483648..2147483647", 0},
        {"outside narrowed limits", itNumeric, nullptr, 0, 100, "101", "101 is outside 0..100", 0},
        {"a plus sign", itNumeric, nullptr, INT32_MIN, INT32_MAX, "+5", "not a number: '+5'", 0},
        {"hexadecimal", itNumeric, nullptr, INT32_MIN, INT32_MAX, "0x10", "not a number: '0x10'", 0},
        {"a sign apart", itNumeric, nullptr, INT32_MIN, INT32_MAX, "- 5", "not a number: '- 5'", 0},
        {"a sign alone", itNumeric, nullptr, INT32_MIN, INT32_MAX, "-", "not a number: '-'", 0},
        {"nothing", itNumeric, nullptr, INT32_MIN, INT32_MAX, "", "not a number: ''", 0},
        {"a space", itNumeric, nullptr, INT32_MIN, INT32_MAX, " 5", "not a number: ' 5'", 0},
        {"yes", itYesNo, nullptr, 0, 1, "yes", "", 1},
        {"YES in capitals", itYesNo, nullptr, 0, 1, "YES", "", 1},
        {"no", itYesNo, nullptr, 0, 1, "No", "", 0},
        {"1", itYesNo, nullptr, 0, 1, "1", "", 1},
        {"0", itYesNo, nullptr, 0, 1, "0", "", 0},
        {"2 is no flag", itYesNo, nullptr, 0, 1, "2", "a yes/no takes yes, no, 1 or 0", 0},
        {"true is no flag", itYesNo, nullptr, 0, 1, "true", "a yes/no takes yes, no, 1 or 0", 0},
        {"a label", itChoice, ATTACK_LIST, 0, 0, "Melee", "", 1},
        {"a label in another case", itChoice, ATTACK_LIST, 0, 0, "rANGED", "", 2},
        {"an index", itChoice, ATTACK_LIST, 0, 0, "2", "", 2},
        {"an index past the list", itChoice, ATTACK_LIST, 0, 0, "3", "not one of: None, Melee, Ranged", 0},
        {"the smallest of 64 bits as an index", itChoice, ATTACK_LIST, 0, 0, "-9223372036854775808",
         "not one of: None, Melee, Ranged", 0},
        {"an index past 32 bits", itChoice, ATTACK_LIST, 0, 0, "4294967297", "not one of: None, Melee, Ranged", 0},
        {"a negative index", itChoice, ATTACK_LIST, 0, 0, "-1", "not one of: None, Melee, Ranged", 0},
        {"an unknown label", itChoice, ATTACK_LIST, 0, 0, "Magic", "not one of: None, Melee, Ranged", 0},
        {"a padded label read without padding", itChoice, PADDED_LIST, 0, 0, "rock", "", 3},
        {"a label twice in its list", itChoice, PADDED_LIST, 0, 0, "None", "'None' names several entries; give the index", 0},
        {"such a label by index", itChoice, PADDED_LIST, 0, 0, "4", "", 4},
        {"the leading null entry", itChoice, PADDED_LIST, 0, 0, "0", "not one of: Gold, None, Rock", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        item i(c.type, 77, c.list);
        // Limits must be in place before the parse, since the refusal quotes them, as in "101 is
        // outside 0..100".
        if (c.type == itNumeric)
            menu_item_limits(&i.it, c.min, c.max);
        // No row expects -999, so a parse that reports success without writing its result fails.
        // In the same way no row reads 77, so a stray store into the item would show.
        int32_t read = -999;
        EXPECT_EQ(menu_parse_value(&i.it, c.text, read), c.why);
        if (c.why.empty()) {
            EXPECT_EQ(read, c.read);
        }
        EXPECT_EQ(i.value, 77) << "reading never stores";
    }
}

// A set is judged by what the item shows, not by the raw number. A flag of 2 already shows yes, so
// setting it to 1 returns false and keeps the 2; a flag of -7 also shows yes, so setting 0 is a
// real change and stores 0.
TEST(ValueRule, SettingWhatTheItemShowsChangesNothing)
{
    struct {
        const char *name;
        int type;
        int32_t start, set;
        bool changed;
        int32_t after;
    } const cases[] = {
        {"a flag of 2 set to yes stays 2", itYesNo, 2, 1, false, 2},
        {"a flag of -7 set to no", itYesNo, -7, 0, true, 0},
        {"a flag of 0 set to no", itYesNo, 0, 0, false, 0},
        {"a number set to itself", itNumeric, 40, 40, false, 40},
        {"a number set to another", itNumeric, 40, 41, true, 41},
        {"a choice set to another", itChoice, 1, 2, true, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The list goes to flags and numbers too; their expected results do not depend on it.
        item i(c.type, c.start, ATTACK_LIST);
        // The returned flag and the stored value are checked apart, so neither a silent store nor
        // a change reported without one can pass.
        EXPECT_EQ(menu_set_value(&i.it, c.set), c.changed);
        EXPECT_EQ(i.value, c.after);
    }
}

// A choice prints its label only if that label leads back to the same value. In AMBIGUOUS_LIST
// value 2 has the label "7", which reads as a number, so "2" is printed; value 1 has "gold", which
// matches "Gold" when case is ignored, so "1" is printed.
TEST(ValueRule, ValuesReadBackAsText)
{
    struct {
        const char *name;
        int type;
        const char **list;
        int32_t value;
        const char *text;
    } const cases[] = {
        {"a number", itNumeric, nullptr, -12, "-12"},
        {"yes", itYesNo, nullptr, 1, "yes"},
        {"yes from 2", itYesNo, nullptr, 2, "yes"},
        {"no", itYesNo, nullptr, 0, "no"},
        {"a label", itChoice, ATTACK_LIST, 1, "Melee"},
        {"a label without padding", itChoice, PADDED_LIST, 1, "Gold"},
        {"a label twice in its list by index", itChoice, PADDED_LIST, 2, "2"},
        {"a value naming no label by index", itChoice, ATTACK_LIST, 57, "57"},
        {"the leading null entry by index", itChoice, PADDED_LIST, 0, "0"},
        {"a label twice in two cases by index", itChoice, AMBIGUOUS_LIST, 1, "1"},
        {"a label that reads as a number by index", itChoice, AMBIGUOUS_LIST, 2, "2"},
        {"a unique label beside them", itChoice, AMBIGUOUS_LIST, 3, "Rock"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        item i(c.type, c.value, c.list);
        EXPECT_EQ(menu_value_text(&i.it), c.text);
        // What is printed reads back as the same value.
        int32_t read = -999;
        // Some printed texts are refused on reading, such as 57 in a list of three labels or 0 for
        // a leading null, and these skip the check. For the rest, setting the value just read must
        // change nothing: a flag of 2 prints "yes", reads as 1 and stays 2.
        if (menu_parse_value(&i.it, menu_value_text(&i.it), read).empty()) {
            EXPECT_FALSE(menu_set_value(&i.it, read));
        }
    }
}

// `texts[i]` is the label of value `first + i`. In PADDED_LIST `first` is 1, so the last "None",
// at place 3 in `texts`, is value 4.
TEST(ValueRule, AChoicesLabelsAreItsListPastTheLeadingNullsWithoutPadding)
{
    // With no label to stop at, only the limit on leading nulls can end the skipping; `first` then
    // equals that limit and no texts follow.
    const char *ALL_NULL[] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    struct {
        const char *name;
        const char **list;
        int first;
        // Views compare by content, so padding left on a label would fail the match.
        std::vector<std::string_view> texts;
    } const cases[] = {
        {"a plain list", ATTACK_LIST, 0, {"None", "Melee", "Ranged"}},
        {"padded, after a leading null", PADDED_LIST, 1, {"Gold", "None", "Rock", "None"}},
        {"no list", nullptr, 0, {}},
        {"only nulls: none past the most that are skipped", ALL_NULL, MENU_LEADING_NULLS_MAX, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        item i(itChoice, 0, c.list);
        const menu_labels l = menu_choice_labels(&i.it);
        EXPECT_EQ(l.first, c.first);
        EXPECT_EQ(l.texts, c.texts);
    }
}

} // namespace
