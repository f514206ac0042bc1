// The file held beside the open one, read-only: its values where they
// differ, the walk over the differences and the box that lists them.
#include <algorithm>
#include <unordered_map>

#include "editor.h"
#include "text_diff.h"
#include "boxes.h"
#include "codes.h"
#include "column_draw.h"
#include "differences.h"
#include "fatal.h"

namespace {

struct compare_state {
    bool on = false;
    open_file other; // its store only: the open file's items name its slots
    std::unordered_map<menu_page *, size_t> page_rank;
    const menu_tree *ranked = nullptr; // the tree page_rank is of
    std::vector<size_t> diffs; // positions in tools.values, page order
    std::string note;          // until the next key
};
compare_state cmp;

const gv_creature_data &mine() { return tools.file->store.data; }
const gv_creature_data &theirs() { return cmp.other.store.data; }

// OTHER's value of it as the pages write it.
std::string other_text(const menu_item *it)
{
    const int32_t *slot = matching_slot(mine(), theirs(), it->value.slot);
    if (!slot)
        return "--";
    menu_item copy = *it;
    copy.value.slot = const_cast<int32_t *>(slot);
    return tools_value_text(&copy);
}

void find_differences()
{
    tools_catalogue();
    cmp.diffs = list_differences(tools.values, mine(), theirs());
}

page_pos position(menu_page *page, int item)
{
    if (cmp.ranked != tools.file->tree.get()) {
        cmp.page_rank.clear();
        cmp.ranked = tools.file->tree.get();
        const std::vector<menu_page *> pages = list_pages(tools.file->tree->root);
        for (size_t k = 0; k < pages.size(); ++k)
            cmp.page_rank.emplace(pages[k], k);
    }
    const auto r = cmp.page_rank.find(page);
    return {r != cmp.page_rank.end() ? r->second : 0, item};
}

std::string count_note(size_t k)
{
    return "Difference " + std::to_string(k + 1) + " of " + std::to_string(cmp.diffs.size());
}

std::string left_note()
{
    const size_t n = cmp.diffs.size();
    return n == 0 ? "No differences left" : std::to_string(n) + (n == 1 ? " difference left" : " differences left");
}

void walk(int step)
{
    find_differences();
    std::vector<page_pos> at;
    at.reserve(cmp.diffs.size());
    for (size_t v : cmp.diffs)
        at.push_back(position(tools.values[v].page, tools.values[v].item->num));
    const long k = step_difference(at, position(cursor.page, cursor.item), step);
    if (k < 0) {
        tools_beep();
        cmp.note = cmp.diffs.empty() ? "No differences" : step > 0 ? "No difference after this one"
                                                                   : "No difference before this one";
        return;
    }
    const value_location &e = tools.values[cmp.diffs[static_cast<size_t>(k)]];
    tools_jump(e.page, e.item);
    cmp.note = count_note(static_cast<size_t>(k));
}

// OTHER's value into the open file: an edit like any other.
bool take_other(menu_item *it)
{
    if (!compare_differs(it)) {
        tools_beep();
        return false;
    }
    menu_set_value(it, *matching_slot(mine(), theirs(), it->value.slot));
    find_differences();
    return true;
}

void differences_open()
{
    find_differences();
    tools.box = tool_box::differences;
    tools.list = list_scroll{};
}

} // namespace

void compare_name(const std::string &path)
{
    cmp.on = true;
    open_file_name(cmp.other, path);
}

void compare_load(const open_file &f)
{
    if (!cmp.on)
        return;
    if (const std::string why = open_file_load(cmp.other); !why.empty())
        die("%s", why.c_str());
    if (const auto text = store_text_difference(f.store, f.input_shown, cmp.other.store, cmp.other.input_shown))
        die("creature-editor: cannot compare %s with %s: %s", f.input_shown.c_str(), cmp.other.input_shown.c_str(),
            text->c_str());
}

bool compare_on() { return cmp.on && tools.file; }

bool compare_differs(const menu_item *it) { return compare_on() && value_differs(mine(), theirs(), it); }

bool compare_page_key(int key)
{
    if (!compare_on())
        return false;
    switch (key) {
    case ']':
        walk(1);
        return true;
    case '[':
        walk(-1);
        return true;
    case '>':
        if (take_other(cursor.page->items[cursor.item]))
            cmp.note = left_note();
        return true;
    case 'd':
        differences_open();
        return true;
    default:
        return false;
    }
}

std::string compare_bottom_line()
{
    if (!compare_on() || tools_open_box() != tool_box::none)
        return "";
    std::string line = cmp.note;
    if (cursor.page && cursor.item >= 0 && cursor.item < cursor.page->nitems) {
        const menu_item *it = cursor.page->items[cursor.item];
        if (compare_differs(it))
            line += (line.empty() ? "" : "; ") + cmp.other.input_shown + ": " + other_text(it);
    }
    return line;
}

void compare_key_seen() { cmp.note.clear(); }

int16_t differences_key(int key)
{
    if (tools_close_key(key))
        return 1;
    switch (key) {
    case key::ENTER:
    case '>':
        if (cmp.diffs.empty()) {
            tools_beep();
            return 1;
        }
        {
            const size_t k = static_cast<size_t>(std::clamp(tools.list.selected, 0,
                                                            static_cast<int>(cmp.diffs.size()) - 1));
            const value_location e = tools.values[cmp.diffs[k]];
            if (key == key::ENTER) {
                tools.box = tool_box::none;
                tools_jump(e.page, e.item);
                cmp.note = count_note(k);
            } else {
                take_other(e.item);
            }
        }
        return 1;
    default:
        return tools_move_in_list(key, cmp.diffs.size()) ? 1 : 0;
    }
}

void differences_draw(int rows, int cols)
{
    const size_t n = cmp.diffs.size();
    const std::string title =
        n == 0 ? "Differences from " + cmp.other.input_shown
               : "Differences from " + cmp.other.input_shown + ": " + std::to_string(n) +
                     (n == 1 ? " value" : " values") + ", this | other (Enter go to, > take)";
    draw_fitted_list_box(
        tools.list, n,
        [](size_t k) {
            const size_t v = cmp.diffs[k];
            const menu_item *it = tools.values[v].item;
            return box_row{std::string(search_display(tools.finder, tools.row_of_value[v])),
                           tools_value_text(it) + " | " + other_text(it)};
        },
        title, "No differences", rows, cols);
}
