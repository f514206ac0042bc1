// What counts as changed: the values as loaded against what the pages show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "changes.h"
#include "page_tree.h"

using namespace page_tree;

namespace {

// An item of each kind over a small_store.
menu_item *item(int type, int32_t *slot, const void *param = nullptr)
{
    // Place and label are fixed because these tests compare values only. A null slot is allowed
    // and makes an item without a value.
    return menu_new_item(test_tree(), 0, 2, "", type, menu_value_slot(slot), param);
}

// Both checks go through what the item shows. A flag loaded as 2 and now 1 shows yes both times,
// so it is unchanged, while its loaded text is still "yes".
TEST(Changes, AValueIsChangedWhenItShowsAnotherValueThanAtLoad)
{
    struct change_case {
        const char *name;
        int type;
        // `now` is written straight into the slot, because menu_set_value would refuse to turn a
        // flag of 2 into 1.
        int32_t loaded, now;
        bool changed;
        const char *was; // the loaded value as text
    };
    const change_case cases[] = {
        {"a number left alone", itNumeric, 500, 500, false, "500"},
        {"a number edited", itNumeric, 500, -7, true, "500"},
        {"a number edited and put back", itNumeric, 500, 500, false, "500"},
        {"a flag of 2 still showing Yes", itYesNo, 2, 1, false, "yes"},
        {"a flag of 2 switched off", itYesNo, 2, 0, true, "yes"},
        {"a flag switched on", itYesNo, 0, 1, true, "no"},
        {"a choice picked", itChoice, 1, 2, true, "Melee"},
        {"a choice that named no label, left alone", itChoice, 57, 57, false, "57"},
    };
    for (const change_case &c : cases) {
        SCOPED_TRACE(c.name);
        small_store s;
        s.values[10] = c.loaded;
        // The snapshot has to fall between the two writes: it keeps the loaded value while the
        // store moves on to the new one.
        const loaded_values l = snapshot_loaded(s.data);
        s.values[10] = c.now;
        menu_item *it = item(c.type, &s.values[10], c.type == itChoice ? KINDS : nullptr);
        EXPECT_EQ(value_changed(l, it), c.changed);
        EXPECT_EQ(loaded_value_text(l, it), c.was);
    }
}

// Probes the edges of the arrays: the last value, the first not-do flag and the last anger flag.
// All three are overwritten after the snapshot, so the old numbers can only come from it.
TEST(Changes, TheLoadedValueIsFoundInEachOfTheThreeArraysOnly)
{
    small_store s;
    s.values[VALUES_MIN - 1] = 11;
    s.notdo[0] = 1;
    s.anger[CREATURE_COUNT * JOBANGER_FLAGS - 1] = 1;
    const loaded_values l = snapshot_loaded(s.data);
    s.values[VALUES_MIN - 1] = 12;
    s.notdo[0] = 0;
    s.anger.back() = 0;
    int32_t was = 0;
    EXPECT_TRUE(loaded_value(l, &s.values[VALUES_MIN - 1], was));
    EXPECT_EQ(was, 11);
    EXPECT_TRUE(loaded_value(l, &s.notdo[0], was));
    EXPECT_EQ(was, 1);
    EXPECT_TRUE(loaded_value(l, &s.anger.back(), was));
    EXPECT_EQ(was, 1);
    // Past the end of an array, or anywhere else: nothing to compare with.
    int32_t elsewhere = 3;
    // One past the last value is the nearest address that must not be found; an unrelated local
    // and a null slot count as unchanged, not as errors.
    EXPECT_FALSE(loaded_value(l, s.values.data() + s.values.size(), was));
    EXPECT_FALSE(loaded_value(l, &elsewhere, was));
    EXPECT_FALSE(value_changed(l, item(itNumeric, &elsewhere)));
    EXPECT_FALSE(value_changed(l, item(itNumeric, nullptr)));
}

TEST(Changes, ListedInPageOrderWhateverTheOrderOfTheEdits)
{
    // This store is shared, so the edits made here must be undone before the test ends.
    Store &s = store();
    const std::vector<value_location> values = list_values(root());
    const loaded_values l = snapshot_loaded(s.data);
    // Three values far apart in page order, edited last to first.
    const size_t picks[] = {values.size() - 1, values.size() / 2, 3};
    std::vector<int32_t> saved;
    for (size_t k : picks) {
        int32_t *slot = values[k].item->value.slot;
        saved.push_back(*slot);
        // Zero becomes 1 and anything else becomes 0, which alters what a number or a flag shows;
        // the assertion confirms that the set took effect.
        ASSERT_TRUE(menu_set_value(values[k].item, *slot == 0 ? 1 : 0));
    }
    // The result holds indexes into `values` in rising order, although the highest one was edited
    // first.
    EXPECT_EQ(list_changes(values, l), (std::vector<size_t>{3, values.size() / 2, values.size() - 1}));
    // Puts back the raw numbers directly, since a set by shown value could keep a different raw
    // one. The empty list afterwards confirms the restore.
    for (size_t i = 0; i < 3; ++i)
        *values[picks[i]].item->value.slot = saved[i];
    EXPECT_TRUE(list_changes(values, l).empty());
}

} // namespace
