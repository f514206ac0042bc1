// The list of the values that differ from OTHER ('d' with --compare).
#include <algorithm>

#include "boxes.h"
#include "codes.h"
#include "column_draw.h"
#include "differences.h"
#include "editor.h"
#include "merge_view.h"

namespace {

// Every difference at once, OTHER's values as one edit, said on the last row.
void take_all(editor &ed)
{
    compare_file &c = ed.compare;
    // The edits are gathered first and made in one call, so that a single u takes them all back.
    std::vector<value_setting> set;
    set.reserve(c.diffs.size());
    for (size_t v : c.diffs) {
        menu_item *it = ed.cat.values[v].item;
        // A value for which matching_slot gives null is left out, so set can be shorter than
        // c.diffs.
        if (const int32_t *other = matching_slot(ed.file.store.data, c.other.store.data, it->value.slot))
            set.push_back({it, *other});
    }
    const size_t n = open_file_set_batch(ed.file, set);
    // The edits have changed which values differ, so the list is found again before anything else
    // reads it.
    find_differences(ed);
    if (n == 0) {
        refuse_key(ed);
        say(ed, "No differences");
        return;
    }
    say(ed, "Took " + std::to_string(n) + (n == 1 ? " value" : " values") + " of " + c.other.input_shown +
                "; u takes " + (n == 1 ? "it" : "them") + " back");
}

struct differences_box final : box {
    list_scroll list;

    key_result key(editor &ed, int key) override
    {
        // r is read only when list_box_key returns true; a key it takes never reaches the switch.
        if (key_result r; list_box_key(key, r))
            return r;
        compare_file &c = ed.compare;
        switch (key) {
        case key::ENTER:
        case '>': {
            if (c.diffs.empty()) {
                refuse_key(ed);
                return key_result::used;
            }
            // An empty list was refused above because its upper bound here would be -1, below the
            // lower one. With 5 differences a selection of 7 becomes 4.
            const size_t k = static_cast<size_t>(std::clamp(list.selected, 0, static_cast<int>(c.diffs.size()) - 1));
            // A copy of the location, which stays good even if c.diffs changes during the edit.
            const value_location e = ed.cat.values[c.diffs[k]];
            if (key == '>') {
                take_other(ed, e.item);
                return key_result::used;
            }
            jump_to(ed, e.page, e.item);
            // editor_key cleared the message before this key ran, so the note set here lasts until
            // the next key.
            say(ed, count_note(c, k));
            return key_result::closed;
        }
        case 'A':
            take_all(ed);
            return key_result::closed;
        default:
            move_in_list(list, key, c.diffs.size());
            return key_result::used;
        }
    }

    void draw(const editor &ed, int rows, int cols) override
    {
        const compare_file &c = ed.compare;
        const size_t n = c.diffs.size();
        const std::string title =
            n == 0 ? "Differences from " + c.other.input_shown
                   : "Differences from " + c.other.input_shown + ": " + std::to_string(n) +
                         (n == 1 ? " value" : " values") + ", this | other (Enter go to, > take)";
        draw_fitted_list_box(
            list, n,
            [&ed](size_t k) {
                // k counts rows of this list, while v is the position in the catalogue, which
                // indexes both values and row_of_value.
                const size_t v = ed.compare.diffs[k];
                const menu_item *it = ed.cat.values[v].item;
                return box_row{std::string(search_display(ed.cat.finder, ed.cat.row_of_value[v])),
                               value_text(it) + " | " + other_text(ed, it)};
            },
            title, "No differences", rows, cols);
    }
};

} // namespace

void open_differences_box(editor &ed, int key)
{
    // With a merge on, the same key opens the merge's list and the comparison is not searched.
    if (merge_on(ed))
        return open_merge_list_box(ed, key);
    // Drawing and choosing only read c.diffs, so it must be brought up to date before the box
    // opens.
    find_differences(ed);
    ed.open_box = std::make_unique<differences_box>();
}
