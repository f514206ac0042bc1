// Names anyone can type: slugs, paths, display forms, tails and #N.
#include <gtest/gtest.h>

#include <set>

#include "page_tree.h"
#include "page_walk.h"
#include "value_index.h"

using namespace page_tree;

namespace {

// The first call builds the index and later calls return the same object, so build_value_index
// runs once for the tests that share it. As a function static it also outlives the views that a
// test takes from its entries.
const value_index &index_of_tree()
{
    static const value_index index = build_value_index(root());
    return index;
}

} // namespace

// Each run of bytes other than ASCII letters and digits becomes one dash, and none is left at
// either end. The two bytes of an accented letter separate words too: with the space after them
// they make a single dash, so "caf\xc3\xa9 2" gives caf-2. Text without a letter or digit gives an
// empty slug.
TEST(Slugs, LowerCaseWordsJoinedByOneDash)
{
    struct {
        const char *text, *slug;
    } const cases[] = {
        {"Keeper spells (page 1)", "keeper-spells-page-1"},
        {"Basic stats for Wizard", "basic-stats-for-wizard"},
        {"Research models (?) and costs", "research-models-and-costs"},
        {"Disease transfer %", "disease-transfer"},
        {"A'g'don t/port your time gap", "a-g-don-t-port-your-time-gap"},
        {"  --Man. Lvl  ", "man-lvl"},
        {"\"Not do\" jobs", "not-do-jobs"},
        {"caf\xc3\xa9 2", "caf-2"},
        {"", ""},
        {"%%", ""},
        {"Spell: Cost:", "spell-cost"},
        {"a__b..c", "a-b-c"},
        {"ABC123xyz", "abc123xyz"},
        {"\xFF" "x" "\x80", "x"},
        {" -_- ", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(slug(c.text), c.slug) << c.text;
}

// Three passes over the same entries: the paths must be distinct, then equal to what their page
// titles and name parts spell, and last each name must lead back through find_value to its own
// entry.
TEST(ValuePaths, EveryValueHasAPathOfItsOwn)
{
    const value_index &index = index_of_tree();
    // With an empty index the loops below would pass without checking anything, so the test stops
    // here.
    ASSERT_FALSE(index.entries.empty());
    std::set<std::string_view> paths;
    for (const value_entry &e : index.entries) {
        // insert returns false in second when an equal path came earlier, which is how a duplicate
        // shows.
        EXPECT_TRUE(paths.insert(e.path).second) << e.path;
        EXPECT_EQ(e.path.find("//"), std::string::npos) << e.path;
        EXPECT_NE(e.path.front(), '/');
        EXPECT_NE(e.path.back(), '/');
    }
    // Every path is its page trail and name parts as slugs: none needed a
    // "-2" to be told apart from another value's.
    for (const value_entry &e : index.entries) {
        std::string whole;
        for (const char *title : page_trail(e.page))
            whole += slug(title) + "/";
        const name_parts parts = value_name_parts(e.item);
        // Each title brought its own slash, so the parts put one only between themselves. The
        // slugs creature-variables, basic-stats-for-wizard and health give
        // creature-variables/basic-stats-for-wizard/health.
        for (int k = 0; k < parts.count; ++k)
            whole += (k ? "/" : "") + slug(parts.part[k]);
        EXPECT_EQ(e.path, whole);
    }
    // Each path and display form names its own value, the display form in
    // any case.
    for (size_t i = 0; i < index.entries.size(); ++i) {
        const value_entry &e = index.entries[i];
        // Only the display form is tried in capitals, because a path has to match in its own case:
        // Dragon/Health is unknown in the last test.
        std::string upper(e.display);
        // toupper is defined for the values of unsigned char and EOF, so a byte above 127 must be
        // cast first where char is signed.
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string_view name : {e.path, e.display, std::string_view(upper)}) {
            const lookup l = find_value(index, name);
            // entry is compared only after a found result, so a failed lookup ends the test here.
            ASSERT_EQ(l.result, lookup_result::found) << name;
            EXPECT_EQ(l.entry, i) << name;
        }
    }
}

// Full names, tails and numbers all go through find_value. A tail has to begin at a word, so
// izard/health finds nothing. One that several values share is ambiguous instead of going to the
// first of them, and "#" must be followed by digits alone, which makes "#12x" unknown.
TEST(ValuePaths, AValueIsFoundByPathDisplayFormTailOrNumber)
{
    const value_index &index = index_of_tree();
    struct {
        const char *name;
        lookup_result result;
        const char *path; // of the value found
    } const cases[] = {
        {"creature-variables/basic-stats-for-wizard/health", lookup_result::found,
         "creature-variables/basic-stats-for-wizard/health"},
        {"Creature variables > Basic stats for Wizard > Health", lookup_result::found,
         "creature-variables/basic-stats-for-wizard/health"},
        {"creature VARIABLES > basic stats for wizard > health", lookup_result::found,
         "creature-variables/basic-stats-for-wizard/health"},
        {"basic-stats-for-wizard/health", lookup_result::found, "creature-variables/basic-stats-for-wizard/health"},
        {"keeper-spells-page-1/slap/cost-3", lookup_result::found, "keeper-spells-page-1/slap/cost-3"},
        {"#3925", lookup_result::number, "keeper-spells-page-1/slap/cost-3"},
        {"keeper-spells-page-2/slap/power-3", lookup_result::found, "keeper-spells-page-2/slap/power-3"},
        {"#5", lookup_result::number, "creature-variables/basic-stats-for-wizard/health"},
        {"health", lookup_result::ambiguous, nullptr},
        {"cost-3", lookup_result::ambiguous, nullptr},    // every power's
        // A display form's tail reads as a path's, any case.
        {"Basic stats for Wizard > Health", lookup_result::found, "creature-variables/basic-stats-for-wizard/health"},
        {"slap > COST 3", lookup_result::found, "keeper-spells-page-1/slap/cost-3"},
        {"\"Not do\" jobs > Dig", lookup_result::ambiguous, nullptr},
        {"Basic stats for Wizard > Helth", lookup_result::unknown, nullptr},
        {"slap/cost-3", lookup_result::found, "keeper-spells-page-1/slap/cost-3"},
        {"not-do-jobs/dig", lookup_result::ambiguous, nullptr}, // every creature's
        {"izard/health", lookup_result::unknown, nullptr}, // not a tail of whole words
        {"basic-stats-for-wizard/helth", lookup_result::unknown, nullptr},
        {"", lookup_result::unknown, nullptr},
        {"#", lookup_result::unknown, nullptr},
        {"#12x", lookup_result::unknown, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const lookup l = find_value(index, c.name);
        EXPECT_EQ(l.result, c.result);
        if (c.path) {
            // "#5" comes back as number, not as found, yet its entry is read as well. That is
            // meaningful only when the number has a single match, so the test insists on one
            // before indexing.
            ASSERT_TRUE(l.result == lookup_result::found || l.matches.size() == 1);
            EXPECT_EQ(index.entries[l.entry].path, c.path);
        }
        if (c.result == lookup_result::ambiguous) {
            EXPECT_GT(l.matches.size(), 1u);
        }
    }
    // A job mask is shown by its flags: #N names them all, no single value.
    const lookup mask = find_value(index, "#3");
    // The result stays number even when several values share it. The size of matches tells the
    // cases apart: 1 for "#5", 15 for this mask.
    EXPECT_EQ(mask.result, lookup_result::number);
    EXPECT_EQ(mask.matches.size(), 15u);
    EXPECT_EQ(index.entries[mask.matches[0]].path, "creature-variables/daily-life-for-wizard/not-do-jobs/tunnel");
    // A number no page shows is no value.
    EXPECT_TRUE(find_value(index, "#0").matches.empty());
}

// A name whose segments are each the last words of a path's segments, in
// the same places from its end; what no hash finds.
TEST(ValuePaths, AValueIsFoundByTheLastWordsOfItsSegments)
{
    // Segments are lined up from the end. For variables/wizard/health, variables ends
    // creature-variables, wizard ends basic-stats-for-wizard and health is a whole segment. ragon
    // fails because it starts inside a word, and basic/health because basic is the first word of
    // its segment, not the last.
    const value_index &index = index_of_tree();
    const std::string long_name = std::string(5000, 'a') + "/health";
    // 2000 times wizard and then health make 2001 segments. The last two alone fit the path of
    // Wizard's health, so the lookup must not ignore the surplus in front of them.
    const std::string many_segments = [] {
        std::string n;
        for (int k = 0; k < 2000; ++k)
            n += "wizard/";
        return n + "health";
    }();
    struct {
        // A std::string and not a pointer, because one name has a NUL in its middle: its length of
        // 14 covers dragon, the NUL, the slash and health.
        std::string name;
        lookup_result result;
        const char *path; // found
        size_t matches = 0; // ambiguous
    } const cases[] = {
        {"dragon/health", lookup_result::found, "creature-variables/basic-stats-for-dragon/health"},
        {"wizard/pay", lookup_result::found, "creature-variables/basic-stats-for-wizard/pay"},
        {"for-dragon/health", lookup_result::found, "creature-variables/basic-stats-for-dragon/health"},
        {"variables/wizard/health", lookup_result::found, "creature-variables/basic-stats-for-wizard/health"},
        {"wizard/jobs/dig", lookup_result::found, "creature-variables/daily-life-for-wizard/not-do-jobs/dig"},
        {"Dragon > Health", lookup_result::found, "creature-variables/basic-stats-for-dragon/health"},
        {"do-jobs/dig", lookup_result::ambiguous, nullptr, 31}, // every creature's
        {"enemy", lookup_result::ambiguous, nullptr, 124},
        // Segments in their places: none skipped, none matched inside a word.
        {"wizard/exp", lookup_result::unknown, nullptr},
        {"basic/health", lookup_result::unknown, nullptr},
        {"ragon/health", lookup_result::unknown, nullptr},
        {"dragon/helth", lookup_result::unknown, nullptr},
        {"wizard/health/x", lookup_result::unknown, nullptr},
        // Hostile: empty segments, dashes at the ends, bytes of no slug.
        {"/", lookup_result::unknown, nullptr},
        {"//", lookup_result::unknown, nullptr},
        {"dragon//health", lookup_result::unknown, nullptr},
        {"/dragon/health", lookup_result::unknown, nullptr},
        {"dragon/health/", lookup_result::unknown, nullptr},
        {"-dragon/health", lookup_result::unknown, nullptr},
        {"dragon-/health", lookup_result::unknown, nullptr},
        {"dragon/-health", lookup_result::unknown, nullptr},
        {"Dragon/Health", lookup_result::unknown, nullptr}, // paths keep their case
        {"drag\xc3\xb6n/health", lookup_result::unknown, nullptr},
        {"\xc3\xb6/health", lookup_result::unknown, nullptr},
        {"dragon/health\n", lookup_result::unknown, nullptr},
        {std::string("dragon\0/health", 14), lookup_result::unknown, nullptr},
        {long_name, lookup_result::unknown, nullptr},
        {many_segments, lookup_result::unknown, nullptr},
        {"creature-variables/basic-stats-for-dragon/health/health", lookup_result::unknown, nullptr},
    };
    for (const auto &c : cases) {
        // Cut short so that a name of 5007 bytes does not flood the failure message; substr from 0
        // accepts shorter and empty names too.
        SCOPED_TRACE(c.name.substr(0, 60));
        const lookup l = find_value(index, c.name);
        EXPECT_EQ(l.result, c.result);
        // A wrong result is already reported above, and entry is not used as an index unless
        // something was found.
        if (c.path && l.result == lookup_result::found) {
            EXPECT_EQ(index.entries[l.entry].path, c.path);
        }
        if (c.result == lookup_result::ambiguous) {
            // Exact counts, where the test before asks only for more than one: a lookup that drops
            // or repeats a value would change them.
            EXPECT_EQ(l.matches.size(), c.matches);
            // In page order, each one the name's.
            EXPECT_TRUE(std::is_sorted(l.matches.begin(), l.matches.end()));
        }
    }
}
