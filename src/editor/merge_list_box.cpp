// d with --merge: the conflicts not decided yet. Enter goes to one, < and >
// take a side (a number no page shows is decided only here), Esc closes.
#include <algorithm>

#include "boxes.h"
#include "codes.h"
#include "column_draw.h"
#include "editor.h"
#include "merge_view.h"

namespace {

// The list of undecided conflicts. Its rows are not conflict numbers: left maps a row to its index
// in the report, and has to be rebuilt whenever a conflict is decided here.
struct merge_list_box final : box {
    list_scroll list;
    std::vector<size_t> left; // the undecided conflicts, as listed

    void find_left(const merge_view &m)
    {
        left.clear();
        for (size_t k = 0; k < m.decided.size(); ++k)
            if (!m.decided[k])
                left.push_back(k);
    }

    key_result key(editor &ed, int key) override
    {
        if (key_result r; list_box_key(key, r))
            return r;
        switch (key) {
        case key::ENTER:
        case '<':
        case '>': {
            // Must come before the clamp below, whose upper bound would be -1 for an empty list,
            // less than its lower bound.
            if (left.empty()) {
                refuse_key(ed);
                return key_result::used;
            }
            // The selection can lie past the end once a row has gone: with three rows and the last
            // one decided, selected is still 2 while left has two rows, so it is taken as 1.
            const size_t k = left[static_cast<size_t>(std::clamp(list.selected, 0, static_cast<int>(left.size()) - 1))];
            if (key != key::ENTER) {
                take_side(ed, k, key == '>');
                // The decided conflict leaves the list at once and the box stays open, so several
                // can be decided in a row.
                find_left(ed.merge);
                return key_result::used;
            }
            if (!ed.merge.page_of[k]) {
                refuse_key(ed); // no page shows it
                return key_result::used;
            }
            jump_to(ed, ed.merge.page_of[k], ed.merge.item_of[k]);
            say(ed, "Conflict " + std::to_string(k + 1) + " of " + std::to_string(ed.merge.decided.size()));
            return key_result::closed;
        }
        default:
            move_in_list(list, key, left.size());
            return key_result::used;
        }
    }

    void draw(const editor &ed, int rows, int cols) override
    {
        const merge_view &m = ed.merge;
        const size_t n = left.size();
        const std::string title = "Conflicts left: " + std::to_string(n) + " of " + std::to_string(m.decided.size()) +
                                  " (Enter go to, < ours, > theirs)";
        draw_fitted_list_box(
            list, n,
            [this, &m](size_t r) {
                const merge_conflict &c = m.report.conflicts[left_at(r)];
                // A negative entry means that the value index has none for this conflict, so the
                // path from the report stands in for the display name.
                const std::string name =
                    c.entry >= 0 ? std::string(m.index.entries[static_cast<size_t>(c.entry)].display) : c.path;
                return box_row{name, conflict_values(c)};
            },
            title, "No conflicts left", rows, cols);
    }

    size_t left_at(size_t r) const { return left[r]; }
};

} // namespace

void open_merge_list_box(editor &ed, int)
{
    auto b = std::make_unique<merge_list_box>();
    // Filled before the editor takes the box over, since draw and key only read left and do not
    // build it.
    b->find_left(ed.merge);
    ed.open_box = std::move(b);
}
