// The numbers at a glance of the t box: the median of odd and even counts,
// the mean's one decimal, and the bounds of a value far from the median.
#include <gtest/gtest.h>

#include <vector>

#include "column_stats.h"

namespace {

TEST(ColumnStats, TextOfOddEvenAndSignedCounts)
{
    struct row {
        const char *name;
        std::vector<int32_t> numbers;
        const char *text;
    };
    const row rows[] = {
        {"odd: the middle one", {9000, 5, 1200, 40, 1300}, "min 5  median 1200  mean 2309.0  max 9000"},
        {"even: the mean of the two middle ones", {1, 1200, 1201, 9000}, "min 1  median 1200.5  mean 2850.5  max 9000"},
        {"even, a whole median", {4, 2, 8, 6}, "min 2  median 5  mean 5.0  max 8"},
        {"one", {7}, "min 7  median 7  mean 7.0  max 7"},
        {"negative halves and the mean rounded away from zero", {-1, -2, -4, -4}, "min -4  median -3  mean -2.8  max -1"},
        {"a negative .5", {-1, -2}, "min -2  median -1.5  mean -1.5  max -1"},
        {"the mean's half rounds up", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "min 0  median 0  mean 0.1  max 1"},
        {"the extremes of 32 bits", {INT32_MIN, INT32_MAX}, "min -2147483648  median -0.5  mean -0.5  max 2147483647"},
        {"none", {}, ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(stats_text(stats_of(r.numbers)), r.text);
    }
}

TEST(ColumnStats, FarFromTheMedianOnBothSidesOfEachBound)
{
    // Median 100: over 200 and under 50 are far; 200 and 50 themselves are not.
    const column_stats s = stats_of({50, 100, 200});
    ASSERT_EQ(s.median2, 200);
    struct row {
        int32_t v;
        bool far;
    };
    for (const row &r : {row{201, true}, row{200, false}, row{199, false}, row{100, false}, row{51, false},
                         row{50, false}, row{49, true}, row{0, true}, row{-5, true}}) {
        SCOPED_TRACE(r.v);
        EXPECT_EQ(far_from_median(r.v, s), r.far);
    }
    // An even median of 100.5: twice it is 201, half 50.25.
    const column_stats even = stats_of({100, 101});
    EXPECT_FALSE(far_from_median(201, even));
    EXPECT_TRUE(far_from_median(202, even));
    EXPECT_FALSE(far_from_median(51, even));
    EXPECT_TRUE(far_from_median(50, even));
    // A negative median: the far are the more negative and those nearer zero.
    const column_stats negative = stats_of({-100, -100, -100});
    EXPECT_TRUE(far_from_median(-201, negative));
    EXPECT_FALSE(far_from_median(-200, negative));
    EXPECT_FALSE(far_from_median(-50, negative));
    EXPECT_TRUE(far_from_median(-49, negative));
    EXPECT_TRUE(far_from_median(10, negative));
}

TEST(ColumnStats, NothingIsFarFromAMedianOfZeroOrWithoutNumbers)
{
    const column_stats zero = stats_of({0, 0, 5000, -5000, 0});
    ASSERT_EQ(zero.median2, 0);
    for (int32_t v : {0, 1, 5000, -5000, INT32_MAX, INT32_MIN})
        EXPECT_FALSE(far_from_median(v, zero)) << v;
    EXPECT_FALSE(far_from_median(5, stats_of({})));
}

} // namespace
