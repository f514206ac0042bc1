// A store is a value: two files can be held at once, each knowing where its
// numbers stand and whether it shares its text with another. (Page trees
// over several stores at once: pages/store_trees_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "creature_store.h"
#include "text_diff.h"
#include "store_text.h"

using test_support::file_of;
using test_support::load;

// Line and column of every number in the file as read, whatever its form,
// also after edits that change its width.
TEST(StoreObject, EveryNumberKnowsItsLineAndColumn)
{
    const std::string text = "a\t12\tb\t-\t007\r\n\tx\t5\n\n\t-2147483648\t0";
    creature_store s;
    ASSERT_TRUE(load(s, text));
    s.data.values[0] = 123456; // edits do not move what the file held
    const std::vector<store_place> places = store_places(s);
    const std::vector<std::pair<uint32_t, uint32_t>> want = {{1, 3}, {1, 8}, {1, 10}, {2, 4}, {4, 2}, {4, 14}};
    ASSERT_EQ(places.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(places[k].line, want[k].first) << "number " << k;
        EXPECT_EQ(places[k].column, want[k].second) << "number " << k;
    }
    EXPECT_EQ(store_loaded_value(s, 0), 12);
    EXPECT_EQ(store_file_value(s, 0), 123456);
}

// A tuning is compared with its original only where both have one text:
// the bytes between the numbers and their count, whatever the digits.
TEST(StoreObject, SameTextIsTheBytesBetweenTheNumbersAndTheirCount)
{
    const struct {
        const char *what;
        std::string a, b;
        bool same;
    } cases[] = {
        {"other values", file_of(1000, 5144), file_of(2000, 5144), true},
        {"leading zeros", "a\t007\nb\t-\n", "a\t7\nb\t0\n", true},
        {"a sign alone and minus zero", "a\t-\n", "a\t-0\n", true},
        {"a byte 255 in the text", "\xff" "a\t1\n", "\xff" "a\t2\n", true},
        {"no numbers", "text only\n", "text only\n", true},
        {"one letter", "a\t1\n", "b\t1\n", false},
        {"one more number", "a\t1\n", "a\t1\t2\n", false},
        {"a number one shorter file lacks", file_of(1000, 5144), file_of(1000, 5143), false},
        {"a line end more", "a\t1\n", "a\t1\n\n", false},
        {"a number where text was", "a\t1 x\n", "a\t1\tx\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        creature_store a, b;
        ASSERT_TRUE(load(a, c.a));
        ASSERT_TRUE(load(b, c.b));
        EXPECT_EQ(store_same_text(a, b), c.same);
        EXPECT_EQ(store_same_text(b, a), c.same);
        // The comparison that says where two texts part agrees.
        EXPECT_EQ(!store_text_difference(a, "a", b, "b"), c.same);
        EXPECT_EQ(!store_text_difference(b, "b", a, "a"), c.same);
    }
}
