// The box of the values a save's merge found changed both here and in the
// file another program saved: each gets mine or theirs, then Enter saves;
// Esc saves nothing and puts the values back as they were before the save.
#include <algorithm>

#include "boxes.h"
#include "codes.h"
#include "column_draw.h"
#include "editor.h"
#include "save_merge.h"

namespace {

// Each conflict starts as open, and Enter is refused while one stays so. Of the decided ones,
// save_now hands only theirs to merge_take_other.
enum class pick : unsigned char { open, mine, theirs };

constexpr const char *KEYS_LINE = "m < mine  t > theirs  M all mine  T all theirs  Enter save  Esc save nothing";

struct conflicts_box final : box {
    std::unique_ptr<save_merge> merge;
    // picks[k] belongs to merge->report.conflicts[k], so the two must keep the same length and
    // order.
    std::vector<pick> picks;
    list_scroll list;

    size_t count() const { return merge->report.conflicts.size(); }

    key_result save_now(editor &ed)
    {
        // Enter with something undecided selects the first such row instead of saving: picks of
        // mine, open, open put the selection on row 1, counted from 0.
        const auto open = std::find(picks.begin(), picks.end(), pick::open);
        if (open != picks.end()) {
            list.selected = static_cast<int>(open - picks.begin());
            refuse_key(ed);
            return key_result::used;
        }
        open_file &f = ed.file;
        if (!merge_still_current(f, *merge)) {
            // Saved over again meanwhile: merge that file instead.
            merge_abandon(f, *merge);
            // This save may put a new conflicts box in ed.open_box. editor_key moved the running
            // box out of that slot, so it lives until its key returns, and closed keeps it from
            // being put back.
            save_key(ed, 0);
            return key_result::closed;
        }
        size_t taken = 0;
        for (size_t k = 0; k < count(); ++k)
            if (picks[k] == pick::theirs) {
                merge_take_other(f, *merge, merge->report.conflicts[k]);
                ++taken;
            }
        merge_settle(f, *merge);
        // The sum is formed before write_save and stored again after it, so the saved line counts
        // the values taken here whatever the save does to last_merge: 2 kept already and 1 theirs
        // give 3.
        const size_t kept = f.last_merge.kept + taken;
        std::string reason = write_save(ed);
        f.last_merge.kept = kept;
        say_saved(ed, std::move(reason));
        return key_result::closed;
    }

    key_result key(editor &ed, int key) override
    {
        const size_t at = static_cast<size_t>(std::clamp(list.selected, 0, static_cast<int>(count()) - 1));
        // Before :: only namespaces and types are looked up, so the parameter key does not hide
        // the key that holds the constants.
        switch (key) {
        case key::CTRL_Q:
        case 'q':
        case 'Q':
            return key_result::passed; // quit at once, as anywhere
        case key::ESC:
            merge_abandon(ed.file, *merge);
            ed.save_line = "Nothing saved to " + editor_output(ed) + "; the values are as before the save";
            return key_result::closed;
        case key::ENTER:
            return save_now(ed);
        case 'm':
        case '<':
        case 't':
        case '>':
            picks[at] = key == 'm' || key == '<' ? pick::mine : pick::theirs;
            // Moving down after each pick lets a run of m and t decide the list row by row.
            move_in_list(list, key::DOWN, count());
            return key_result::used;
        case 'M':
        case 'T':
            std::fill(picks.begin(), picks.end(), key == 'M' ? pick::mine : pick::theirs);
            return key_result::used;
        default:
            if (!move_in_list(list, key, count()))
                refuse_key(ed);
            return key_result::used;
        }
    }

    void draw(const editor &ed, int rows, int cols) override
    {
        const size_t n = count();
        const std::string title = "Changed here and in " + editor_output(ed) + " by another program: " +
                                  std::to_string(n) + (n == 1 ? " value" : " values") + ", base | mine | theirs";
        draw_fitted_list_box(
            list, n,
            [this](size_t k) {
                const merge_conflict &c = merge->report.conflicts[k];
                // A negative entry is no index into the entries, so such a row is named by its
                // path.
                const std::string name =
                    c.entry >= 0 ? std::string(merge->index.entries[static_cast<size_t>(c.entry)].display) : c.path;
                const char *chosen = picks[k] == pick::mine ? "mine" : picks[k] == pick::theirs ? "theirs" : "?";
                return box_row{name, c.base + " | " + c.ours + " | " + c.theirs + " -> " + chosen};
            },
            title, "", rows, cols);
        draw_bottom_line(KEYS_LINE, rows, cols, colour::TITLE);
    }
};

} // namespace

void open_conflicts_box(editor &ed, std::unique_ptr<save_merge> merge)
{
    auto b = std::make_unique<conflicts_box>();
    // The count is read before the move below, which leaves merge null.
    b->picks.assign(merge->report.conflicts.size(), pick::open);
    b->merge = std::move(merge);
    ed.open_box = std::move(b);
}
