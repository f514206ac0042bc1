// The list of changes: every value that differs from the file as loaded, or
// from the original beside a creature.new.
#include <algorithm>

#include "boxes.h"
#include "codes.h"
#include "editor.h"

namespace {

struct changes_box final : box {
    list_scroll list;
    std::vector<size_t> changes; // positions in the catalogue's values

    void list_again(editor &ed)
    {
        catalogue_values(ed.cat, ed.file);
        changes = list_changes(ed.cat.values, open_file_baseline(ed.file));
        const int last = changes.empty() ? 0 : static_cast<int>(changes.size()) - 1;
        list.selected = std::clamp(list.selected, 0, last);
    }

    key_result key(editor &ed, int key) override
    {
        if (key_result r; list_box_key(key, r))
            return r;
        switch (key) {
        case key::ENTER:
        case 'u': {
            if (changes.empty()) {
                refuse_key(ed);
                return key_result::used;
            }
            const value_location &e = ed.cat.values[changes[static_cast<size_t>(list.selected)]];
            if (key == key::ENTER) {
                jump_to(ed, e.page, e.item);
                return key_result::closed;
            }
            // The value compared with put back: an edit like any other, so
            // 'u' on the page takes it back.
            int32_t was = 0;
            if (loaded_value(open_file_baseline(ed.file), e.item->value.slot, was))
                menu_set_value(e.item, was);
            list_again(ed);
            return key_result::used;
        }
        default:
            move_in_list(list, key, changes.size());
            return key_result::used;
        }
    }

    void draw(const editor &ed, int rows, int cols) override
    {
        draw_changes_box(
            list, changes.size(),
            [this, &ed](size_t k) {
                const size_t v = changes[k];
                const menu_item *it = ed.cat.values[v].item;
                return box_row{std::string(search_display(ed.cat.finder, ed.cat.row_of_value[v])),
                               loaded_value_text(open_file_baseline(ed.file), it) + " -> " + value_text(it)};
            },
            rows, cols);
    }
};

} // namespace

void open_changes_box(editor &ed, int)
{
    auto b = std::make_unique<changes_box>();
    b->list_again(ed);
    ed.open_box = std::move(b);
}
