// The file held beside the open one: which values differ, the walk over
// them, taking OTHER's value and the line at the bottom.
#include "compare.h"

#include "differences.h"
#include "editor.h"
#include "fatal.h"
#include "merge_view.h"
#include "text_diff.h"

namespace {

std::string left_note(const compare_file &c)
{
    const size_t n = c.diffs.size();
    return n == 0 ? "No differences left" : std::to_string(n) + (n == 1 ? " difference left" : " differences left");
}

} // namespace

page_pos page_position(compare_file &c, const open_file &f, menu_page *page, int item)
{
    // Ranks belong to one tree, recognised by its address: a call for another tree rebuilds them,
    // while steps within the same one cost only a lookup.
    if (c.ranked != f.tree.get()) {
        c.page_rank.clear();
        c.ranked = f.tree.get();
        const std::vector<menu_page *> pages = list_pages(f.tree->root);
        for (size_t k = 0; k < pages.size(); ++k)
            c.page_rank.emplace(pages[k], k);
    }
    const auto r = c.page_rank.find(page);
    // A page outside the list ranks 0, level with the first page.
    return {r != c.page_rank.end() ? r->second : 0, item};
}

// Only names OTHER and turns the comparison on. It has to run before compare_load, which returns
// at once while on is false.
void compare_name(compare_file &c, const std::string &path)
{
    c.on = true;
    open_file_name(c.other, path);
}

void compare_load(compare_file &c, const open_file &f)
{
    if (!c.on)
        return;
    if (const std::string why = open_file_load(c.other); !why.empty())
        die("%s", why.c_str());
    // Files of other texts compare by the numbers they share, as diff does;
    // the first screen says where the text differs.
    c.text_note = store_text_difference(f.store, f.input_shown, c.other.store, c.other.input_shown).value_or("");
}

bool compare_on(const editor &ed) { return ed.compare.on && ed.file.tree; }

bool compare_differs(const editor &ed, const menu_item *it)
{
    return compare_on(ed) && value_differs(ed.file.store.data, ed.compare.other.store.data, it);
}

std::string other_text(const editor &ed, const menu_item *it)
{
    // The number comes from OTHER but the text is made from this file's item, so both sides read
    // in the same form.
    const menu_item other = reading_over(ed.file.store.data, ed.compare.other.store.data, it);
    return other.missing ? "--" : value_text_as(it, *other.value.slot);
}

void find_differences(editor &ed)
{
    // diffs holds positions in ed.cat.values, so the catalogue comes first. Each call compares
    // again, as an edit may have added or removed a difference.
    catalogue_values(ed.cat, ed.file);
    ed.compare.diffs = list_differences(ed.cat.values, ed.file.store.data, ed.compare.other.store.data);
}

bool take_other(editor &ed, menu_item *it)
{
    // A value one of the files lacks differs, but there is nothing to take.
    if (!compare_differs(ed, it) || it->missing ||
        reading_over(ed.file.store.data, ed.compare.other.store.data, it).missing) {
        refuse_key(ed);
        return false;
    }
    // The checks above leave a number in both files, so OTHER's slot can be read. The value
    // changes through menu_set_value like any other edit, and the list is made again so that a
    // count taken next is right.
    menu_set_value(it, *matching_slot(ed.file.store.data, ed.compare.other.store.data, it->value.slot));
    find_differences(ed);
    return true;
}

std::string count_note(const compare_file &c, size_t k)
{
    // k counts from 0: k = 1 among 5 gives "Difference 2 of 5".
    return "Difference " + std::to_string(k + 1) + " of " + std::to_string(c.diffs.size());
}

std::string start_note(editor &ed)
{
    find_differences(ed);
    const size_t n = ed.compare.diffs.size();
    // Where the texts differ takes the room of the rest: it names OTHER.
    if (const std::string &text = ed.compare.text_note; !text.empty())
        return (n == 0 ? "No differences" : std::to_string(n) + (n == 1 ? " difference" : " differences")) + "; " +
               text;
    const std::string from = " from " + ed.compare.other.input_shown;
    if (n == 0)
        return "No differences" + from;
    return std::to_string(n) + (n == 1 ? " difference" + from + "; ] goes to it"
                                       : " differences" + from + "; ] goes to the first");
}

std::string compare_needed(int key)
{
    if (key == '<')
        return "Start with --merge BASE OURS THEIRS to take a side";
    const char *what = key == '>' ? "take its values" : key == 'd' ? "list the differences" : "step through differences";
    return std::string("Start with --compare OTHER to ") + what;
}

void walk_differences(editor &ed, int key)
{
    if (merge_on(ed))
        return walk_conflicts(ed, key);
    const int step = key == ']' ? 1 : -1;
    compare_file &c = ed.compare;
    find_differences(ed);
    // This list runs parallel to c.diffs, so the k found in it picks the same entry there. The
    // cursor is ranked the same way, so the walk can start from an item that is no difference
    // itself.
    std::vector<page_pos> at;
    at.reserve(c.diffs.size());
    for (size_t v : c.diffs)
        at.push_back(page_position(c, ed.file, ed.cat.values[v].page, ed.cat.values[v].item->num));
    const long k = step_difference(at, page_position(c, ed.file, ed.cursor.page, ed.cursor.item), step);
    // Below 0 there is no difference on that side: the cursor stays and the message says which end
    // was reached.
    if (k < 0) {
        refuse_key(ed);
        say(ed, c.diffs.empty() ? "No differences" : step > 0 ? "No difference after this one"
                                                              : "No difference before this one");
        return;
    }
    const value_location &e = ed.cat.values[c.diffs[static_cast<size_t>(k)]];
    jump_to(ed, e.page, e.item);
    say(ed, count_note(c, static_cast<size_t>(k)));
}

void take_other_key(editor &ed, int key)
{
    if (merge_on(ed) || key == '<')
        return take_side_key(ed, key);
    menu_item *it = ed.cursor.page->items[ed.cursor.item];
    // After a refusal the item is unchanged, so asking compare_differs again tells a number
    // lacking in one file from values that are equal or an item that is no value.
    if (take_other(ed, it))
        say(ed, left_note(ed.compare));
    else if (compare_differs(ed, it))
        say(ed, "Nothing to take: one of the files lacks this number");
    else
        say(ed, menu_is_value(it) ? "No difference here: " + ed.compare.other.input_shown + " holds the same"
                                  : "No value here");
}

std::string compare_bottom_line(const editor &ed)
{
    // A merge writes its own line, an open box leaves it blank, and without a comparison the
    // message stands alone.
    if (merge_on(ed))
        return merge_bottom_line(ed);
    if (ed.open_box)
        return "";
    std::string line = ed.message;
    if (!compare_on(ed))
        return line;
    const page_cursor &cur = ed.cursor;
    if (cur.page && cur.item >= 0 && cur.item < cur.page->nitems) {
        const menu_item *it = cur.page->items[cur.item];
        // With the message "Difference 2 of 5" and creature.txt as OTHER holding 12, the line
        // reads "Difference 2 of 5; creature.txt: 12".
        if (compare_differs(ed, it))
            line += (line.empty() ? "" : "; ") + ed.compare.other.input_shown + ": " + other_text(ed, it);
    }
    return line;
}
