// Shared helpers of the page tests: one tree built over a zero-filled store,
// page and item look-ups, and the map from an item's pointer back to the
// store slot it edits.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "creature_store.h"
#include "page_builders.h"
#include "test_tree.h"

namespace page_tree {

constexpr int VALUES = 5144;
constexpr int NOTDO = CREATURE_COUNT * JOBNOTDO_FLAGS; // 465
constexpr int ANGER = CREATURE_COUNT * JOBANGER_FLAGS; // 248

struct Store {
    std::vector<int32_t> values = std::vector<int32_t>(VALUES);
    std::vector<int32_t> jobnotdo = std::vector<int32_t>(NOTDO);
    std::vector<int32_t> jobanger = std::vector<int32_t>(ANGER);
    gv_creature_data data{values.data(), jobanger.data(), jobnotdo.data()};
};

// A store of a test's own, of the sizes a loaded file has, beside the
// shared one; and the labels of a small choice to put over it.
struct small_store {
    std::vector<int32_t> values = std::vector<int32_t>(VALUES_MIN);
    std::vector<int32_t> notdo = std::vector<int32_t>(CREATURE_COUNT * JOBNOTDO_FLAGS);
    std::vector<int32_t> anger = std::vector<int32_t>(CREATURE_COUNT * JOBANGER_FLAGS);
    gv_creature_data data{values.data(), anger.data(), notdo.data()};
};
inline const char *const KINDS[] = {"None", "Melee", "Ranged", nullptr};

inline Store &store()
{
    static Store s;
    return s;
}

// The tree is built once per test program, as the editor builds it once.
inline menu_page *root()
{
    // Pages are filled when first entered; the tests look at all of them.
    static const std::unique_ptr<menu_tree> tree = [] {
        auto t = init_menus(&store().data);
        fill_all_pages(t->root);
        return t;
    }();
    return tree->root;
}

enum class Arr { none, values, jobnotdo, jobanger, elsewhere };

struct Slot {
    Arr arr;
    long index;
    bool operator==(const Slot &o) const { return arr == o.arr && index == o.index; }
};

inline Slot V(long i) { return {Arr::values, i}; }
inline Slot NotDo(long i) { return {Arr::jobnotdo, i}; }
inline Slot Anger(long i) { return {Arr::jobanger, i}; }
inline const Slot NoSlot{Arr::none, 0};

inline std::ostream &operator<<(std::ostream &os, const Slot &s)
{
    static const char *const names[] = {"none", "values", "jobnotdo", "jobanger", "elsewhere"};
    return os << names[static_cast<int>(s.arr)] << "[" << s.index << "]";
}

// Which store slot an item points at, found by pointer arithmetic; a missing
// item gives a slot that matches nothing.
inline Slot slot_of(const menu_item *it)
{
    if (!it)
        return {Arr::none, -1};
    const int32_t *p = it->value.slot;
    Store &s = store();
    auto in = [p](const std::vector<int32_t> &v) {
        return p >= v.data() && p < v.data() + v.size();
    };
    if (!p)
        return NoSlot;
    if (in(s.values))
        return {Arr::values, p - s.values.data()};
    if (in(s.jobnotdo))
        return {Arr::jobnotdo, p - s.jobnotdo.data()};
    if (in(s.jobanger))
        return {Arr::jobanger, p - s.jobanger.data()};
    return {Arr::elsewhere, 0};
}

inline bool selectable(const menu_item *it) { return it->type != itLabel; }

inline std::string title_of(menu_page *m) { return m && m->title ? m->title : "(none)"; }

// Every page reachable from the root through itSubmenu items, each once, in
// the order they are first met. The tree never changes, so it is walked once.
inline const std::vector<menu_page *> &all_pages()
{
    static std::vector<menu_page *> pages;
    if (!pages.empty())
        return pages;
    pages.push_back(root());
    for (size_t i = 0; i < pages.size(); i++) {
        menu_page *m = pages[i];
        for (int k = 0; k < m->nitems; k++) {
            const menu_item *it = m->items[k];
            if (it->type != itSubmenu)
                continue;
            menu_page *target = it->target;
            bool seen = false;
            for (menu_page *p : pages)
                seen = seen || p == target;
            if (!seen && target)
                pages.push_back(target);
        }
    }
    return pages;
}

inline menu_page *page_titled(const std::string &title)
{
    for (menu_page *m : all_pages())
        if (title_of(m) == title)
            return m;
    ADD_FAILURE() << "no page titled \"" << title << "\"";
    return nullptr;
}

// The item whose label is exactly `label`, or null.
inline menu_item *labelled(menu_page *m, const std::string &label)
{
    for (int k = 0; m && k < m->nitems; k++)
        if (m->items[k]->label && label == m->items[k]->label)
            return m->items[k];
    return nullptr;
}

// The item of the given kind (label or selectable) at a position, or null.
inline menu_item *label_at(menu_page *m, int x, int y)
{
    for (int k = 0; m && k < m->nitems; k++)
        if (!selectable(m->items[k]) && m->items[k]->x == x && m->items[k]->y == y)
            return m->items[k];
    return nullptr;
}

// The item of page m that shows slot, or null.
inline const menu_item *item_showing(menu_page *m, const int32_t *slot)
{
    for (int i = 0; i < m->nitems; ++i)
        if (m->items[i]->value.slot == slot)
            return m->items[i];
    return nullptr;
}

inline menu_item *value_at(menu_page *m, int x, int y)
{
    for (int k = 0; m && k < m->nitems; k++)
        if (selectable(m->items[k]) && m->items[k]->x == x && m->items[k]->y == y)
            return m->items[k];
    return nullptr;
}

// A cell named as a person reads it: the n-th selectable item to the right
// of the text `row` on the same row (n from 0), or, with n = -1, the item
// labelled `row` itself.
struct Cell {
    const char *row;
    int n;
};

inline menu_item *cell(menu_page *m, Cell c)
{
    menu_item *it = labelled(m, c.row);
    if (!it || c.n < 0)
        return it;
    std::vector<menu_item *> right;
    for (int k = 0; k < m->nitems; k++) {
        menu_item *o = m->items[k];
        if (selectable(o) && o->y == it->y && o->x > it->x)
            right.push_back(o);
    }
    std::sort(right.begin(), right.end(), [](menu_item *a, menu_item *b) { return a->x < b->x; });
    return c.n < static_cast<int>(right.size()) ? right[c.n] : nullptr;
}

inline std::string describe(const menu_item *it)
{
    if (!it)
        return "(no item)";
    std::string s = "item #" + std::to_string(it->num) + " at (" + std::to_string(it->x) +
                    ", " + std::to_string(it->y) + ")";
    if (it->label && *it->label)
        s += " \"" + std::string(it->label) + "\"";
    return s;
}

enum Dir { Up, Down, Left, Right };

inline menu_item *step(menu_page *m, const menu_item *it, Dir d)
{
    int to = d == Up ? it->up : d == Down ? it->down : d == Left ? it->left : it->right;
    return to >= 0 && to < m->nitems ? m->items[to] : nullptr;
}

inline menu_item *first_item(menu_page *m) { return m->first >= 0 ? m->items[m->first] : nullptr; }
inline menu_item *last_item(menu_page *m) { return m->last >= 0 ? m->items[m->last] : nullptr; }

// Checks one value item: where it is, what it shows and which list it uses.
inline void expect_value(menu_page *m, int x, int y, int type, Slot slot, const void *param = nullptr,
                         const char *label = "")
{
    menu_item *it = value_at(m, x, y);
    ASSERT_NE(it, nullptr) << title_of(m) << ": no value at (" << x << ", " << y << ")";
    EXPECT_EQ(it->type, type) << title_of(m) << ": " << describe(it);
    EXPECT_EQ(slot_of(it), slot) << title_of(m) << ": " << describe(it);
    EXPECT_EQ(menu_item_param(it), param) << title_of(m) << ": " << describe(it);
    EXPECT_STREQ(it->label, label) << title_of(m) << ": " << describe(it);
}

inline void expect_label(menu_page *m, int x, int y, const char *text)
{
    menu_item *it = label_at(m, x, y);
    ASSERT_NE(it, nullptr) << title_of(m) << ": no label at (" << x << ", " << y << ")";
    EXPECT_STREQ(it->label, text) << title_of(m) << " at (" << x << ", " << y << ")";
    EXPECT_EQ(slot_of(it), NoSlot) << title_of(m) << ": " << describe(it);
}

inline void expect_link(menu_page *m, int x, int y, const char *label, menu_page *target)
{
    menu_item *it = value_at(m, x, y);
    ASSERT_NE(it, nullptr) << title_of(m) << ": no link at (" << x << ", " << y << ")";
    EXPECT_EQ(it->type, itSubmenu) << title_of(m) << ": " << describe(it);
    EXPECT_STREQ(it->label, label) << title_of(m) << ": " << describe(it);
    EXPECT_EQ(menu_item_param(it), target) << title_of(m) << ": " << describe(it) << " opens "
                                 << title_of(it->target);
    EXPECT_EQ(slot_of(it), NoSlot) << title_of(m) << ": " << describe(it);
}

inline int count_selectable(menu_page *m)
{
    int n = 0;
    for (int k = 0; k < m->nitems; k++)
        n += selectable(m->items[k]);
    return n;
}

// One expected item of a page, in the order the page receives its items.
struct Want {
    int x;
    int y;
    int type;
    const char *label;
    Slot slot = NoSlot;
    const void *param = nullptr;
};

inline Want label(int x, int y, const char *text) { return {x, y, itLabel, text}; }
inline Want number(int x, int y, Slot s, const char *text = "") { return {x, y, itNumeric, text, s}; }
inline Want link(int x, int y, const char *text, menu_page *to) { return {x, y, itSubmenu, text, NoSlot, to}; }

// Compares a page item by item: order (so the indices), place, type, label,
// slot and param. Stops after a few bad items, since one shift spoils the rest.
inline void expect_items(menu_page *m, const std::vector<Want> &want)
{
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->nitems, static_cast<int>(want.size())) << title_of(m);
    int bad = 0;
    for (size_t i = 0; i < want.size() && i < static_cast<size_t>(m->nitems) && bad < 5; i++) {
        const menu_item *it = m->items[i];
        const Want &w = want[i];
        std::string label_text = it->label ? it->label : "(null)";
        bool ok = it->x == w.x && it->y == w.y && it->type == w.type && label_text == w.label &&
                  slot_of(it) == w.slot && menu_item_param(it) == w.param && it->num == static_cast<int>(i);
        if (!ok) {
            bad++;
            ADD_FAILURE() << title_of(m) << ", item " << i << ":\n  got    (" << it->x << ", "
                          << it->y << ") type " << it->type << " \"" << label_text << "\" "
                          << slot_of(it) << " param " << menu_item_param(it) << " num " << it->num
                          << "\n  wanted (" << w.x << ", " << w.y << ") type " << w.type
                          << " \"" << w.label << "\" " << w.slot << " param " << w.param;
        }
    }
}

} // namespace page_tree
