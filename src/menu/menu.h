// Menu engine: pages of positioned items, neighbour rings, keys and drawing.
//
// Positions: x is the column, y the row, both from 0 at the top left; row 0
// holds the page title. The neighbour rings order items by the keys
// x * 256 + y (column order) and y * 256 + x (reading order), so every
// position must lie in 0..255; the page builders stay well inside that.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum itemType {
    itNumeric = 0,
    itYesNo = 1,
    itChoice = 2,
    itSubmenu = 3,
    itSpecial = 4,
    itLabel = 5,
};

union menu_value {
    int32_t *slot;
    int32_t num;
};

struct menu_limits {
    int32_t min;
    int32_t max;
};

// A label list (the param of an itChoice item): leading null entries, the
// labels, then a null end marker. Nothing tells the engine a list's length,
// so the leading nulls are skipped only this far; a list whose first
// MENU_LEADING_NULLS_MAX + 1 entries are all null counts as holding no label
// and does not open.
constexpr int MENU_LEADING_NULLS_MAX = 8;
// An open list is drawn in columns of this many labels.
constexpr int MENU_LIST_ROWS = 10;

struct menu_page;
struct menu_tree;

// A label list: the labels of an itChoice item (see above).
typedef const char *const *label_list;

struct menu_item {
    itemType type;
    int x;
    int y;
    const char *label;
    menu_value value;
    menu_limits limit;
    label_list list; // itChoice: its labels
    menu_page *target;     // itSubmenu: the page it opens
    void *special;   // the param of any other type; itSpecial passes it on
    int num;
    int up;
    int down;
    int left;
    int right;
    // The value stands for a number the file does not hold (a short file):
    // it is shown as "--" and cannot be edited, since no save would keep it.
    bool missing;
    // The value's name, from the labels the user sees: the one beside it
    // and, where its row holds several values, the heading above it (null
    // for none). Labels and links have no name. section is the heading
    // standing above the value's group on its page ("\"Not do\" jobs"),
    // null for none; a name reads section, name, heading.
    const char *name;
    const char *heading;
    const char *section;
    // The index of the file's number the value shows (a flag: its mask's),
    // -1 for none; set by whoever builds the item over a store.
    long number;
    // The tree the item belongs to (a change tells its hooks), and the page
    // it was added to (null before).
    menu_tree *tree;
    menu_page *page;
};

// Whether the item shows a value (a number, a flag or a choice).
inline bool menu_is_value(const menu_item *it)
{
    return it->type == itNumeric || it->type == itYesNo || it->type == itChoice;
}

// What menu_new_item took as param, whatever the type.
inline const void *menu_item_param(const menu_item *it)
{
    return it->list ? static_cast<const void *>(it->list) : it->target ? static_cast<const void *>(it->target) : it->special;
}

struct menu_page {
    menu_page() = default;
    menu_page(const menu_page &) = delete;
    menu_page &operator=(const menu_page &) = delete;
    ~menu_page();
    menu_tree *tree = nullptr; // the owner
    menu_page *back = nullptr;
    int nitems = 0;
    menu_item **items = nullptr;
    const char *title = nullptr;
    int first = -1;
    int last = -1;
    // A page is filled the first time it is entered: fill adds its items
    // (and may create, still empty, the pages it links to). Null once the
    // page is filled, or for a page built whole.
    void (*fill)(menu_page *page) = nullptr;
    void *fill_data = nullptr;
};

// What the engine calls out to, with the context of whoever owns the tree
// (the engine knows no terminal and no driver). Null members do nothing.
struct menu_hooks {
    void *context = nullptr;
    // A refused key.
    void (*bell)(void *context) = nullptr;
    // After every change menu_set_value makes, with the value before and
    // after; a program's edit history hangs here.
    void (*changed)(void *context, menu_item *it, int32_t before, int32_t after) = nullptr;
    // Enter on an itSpecial item.
    int16_t (*special)(void *context, menu_value val, void *param) = nullptr;
};

// A tree of pages and everything they point at that is not static: its
// pages, items, texts and the records of its fillers. Built over one store
// by its owner and freed with it; several trees live side by side. It does
// not move (its pages and items point at it).
struct menu_tree {
    menu_tree() = default;
    menu_tree(const menu_tree &) = delete;
    menu_tree &operator=(const menu_tree &) = delete;

    menu_page *root = nullptr;
    menu_hooks hooks;
    unsigned beeps = 0; // refused keys, counted
    size_t pages_filled = 0; // by menu_fill: what a command or a key built

    // Storage. Items come in blocks: pages are filled a few hundred items at
    // a time, and a block's unused tail is never touched.
    std::vector<std::unique_ptr<menu_page>> pages;
    std::vector<std::unique_ptr<menu_item[]>> item_blocks;
    size_t items_used = 0;
    std::vector<std::unique_ptr<char[]>> text_blocks;
    char *text_next = nullptr;
    size_t text_left = 0;
    // Whatever the fillers keep (their per-topic records), freed with the tree.
    std::vector<std::shared_ptr<void>> kept;
};

// Copies text into the tree; the copy lives as long as the tree.
const char *menu_tree_text(menu_tree &tree, std::string_view text);
// Keeps a filler's record with the tree.
template <typename T> T *menu_tree_keep(menu_tree &tree, std::shared_ptr<T> record)
{
    T *p = record.get();
    tree.kept.push_back(std::move(record));
    return p;
}

// The cursor state of a front end over one tree.
struct page_cursor {
    menu_page *page;
    int item;
    bool item_open;
    int limit_min;
    int limit_max;
    int choicen;
    int choicecols;
    int choicew;
    char edit_value[160];
};

// A refused key on tree: counted, and its bell hook rung. Null does nothing.
void menu_beep(menu_tree *tree);
// The same for the tree of the cursor's page.
void menu_beep(const page_cursor *cursor);

// Model (menu_tree.cpp)
menu_value menu_value_num(int32_t num);
menu_value menu_value_slot(int32_t *slot);
// param is the label list of an itChoice item, the target page of an
// itSubmenu item, and what an itSpecial item passes on; others take null.
menu_item *menu_new_item(menu_tree &tree, int x, int y, const char *label, int type, menu_value value,
                       const void *param);
void menu_item_limits(menu_item *dest, int32_t min, int32_t max);
void menu_item_name(menu_item *dest, const char *name, const char *heading);
void menu_item_section(menu_item *dest, const char *section);
// A new page of tree; the title is not copied.
menu_page *menu_new_page(menu_tree &tree, const char *title);
void menu_add_item(menu_page *dest, menu_item *src);
// Fills page if it is not yet filled. Every path that enters a page calls it
// before the page is drawn; drawing only reads the tree.
void menu_fill(menu_page *page);
// Makes page the current one, filled, with the cursor on its first item.
void menu_enter_page(page_cursor *cursor, menu_page *page);

// Values (value_rule.cpp): the one rule of what an item accepts.
// The label at index in a label list, or null when index names none; reads
// no entry past index or the end marker.
const char *menu_choice_label(const char *const *list, int32_t index);
// The labels of an itChoice item without their padding, and the index the
// first stands for (past the list's leading nulls); none without a list.
struct menu_labels {
    int first = 0;
    std::vector<std::string_view> texts;
};
menu_labels menu_choice_labels(const menu_item *it);
// "" when the item takes v, else why not ("99999999999 is outside
// -2147483648..2147483647", "a yes/no takes yes, no, 1 or 0", "not one of:
// None, Melee, Ranged").
std::string menu_check_value(const menu_item *it, int64_t v);
// Reads text as the item's value: a number; yes, no, 1 or 0; a label unique
// in its list (case ignored) or an index. "" and out set, or the reason.
std::string menu_parse_value(const menu_item *it, std::string_view text, int32_t &out);
// Text quoted for a message, escaped and cut after max characters by
// shown_text ("'abc...'", an ESC as \x1b).
std::string menu_quoted(std::string_view text, size_t max);
// Stores v unless the item already shows it (a flag holding 2 set to 1
// stays 2). Returns whether the value changed, and then tells the changed
// hook of the item's tree.
bool menu_set_value(menu_item *it, int32_t v);
// The value as the page shows it: a number, "Yes" or "No", a choice's label
// ("?7" for a number that names none), "--" for a value the file lacks.
std::string menu_shown_text(const menu_item *it);
// The value as text: a number, "yes" or "no", a choice's label without its
// padding, or its index where it names no label or one that is not unique.
std::string menu_value_text(const menu_item *it);

// Keys (menu_keys.cpp)
int16_t menu_key(page_cursor *cursor, int key);
int16_t menu_key_move(page_cursor *cursor, int key);
int16_t menu_key_number(page_cursor *cursor, int key);
int16_t menu_key_choice(page_cursor *cursor, int key);

