// The search box: words typed find values and pages; n and N walk the last
// search's matches.
#include <string>

#include "boxes.h"
#include "codes.h"
#include "editor.h"

namespace {

// Long enough for any display form; a longer search is refused key by key.
constexpr size_t QUERY_MAX = 120;

void jump_to_row(editor &ed, size_t row)
{
    const search_row &r = ed.cat.finder.rows[row];
    menu_page *root = ed.file.tree->root;
    jump_to(ed, named_page_of(root, r.page),
            r.value >= 0 ? named_item_of(root, ed.cat.finder.names->values[static_cast<size_t>(r.value)]) : nullptr);
}

struct search_box final : box {
    list_scroll list;
    std::string query;
    std::vector<size_t> matches;

    void search_again(const editor &ed)
    {
        matches = search_matches(ed.cat.finder, query);
        list = list_scroll{};
    }

    key_result key(editor &ed, int key) override
    {
        // Every other key is text of the search, 'q' and 's' too.
        if (key == key::CTRL_Q || key == key::CTRL_S)
            return key_result::passed;
        if (key >= ' ' && key <= '~') {
            if (query.size() >= QUERY_MAX) {
                refuse_key(ed);
                return key_result::used;
            }
            query += static_cast<char>(key);
            search_again(ed);
            return key_result::used;
        }
        switch (key) {
        case key::DEL:
        case key::DELETE:
            if (!query.empty()) {
                query.pop_back();
                search_again(ed);
            }
            return key_result::used;
        case key::ESC:
            return key_result::closed;
        case key::ENTER:
            if (matches.empty()) {
                refuse_key(ed);
                return key_result::used;
            }
            ed.last_search.matches = matches;
            ed.last_search.at = static_cast<size_t>(list.selected);
            jump_to_row(ed, ed.last_search.matches[ed.last_search.at]);
            return key_result::closed;
        default:
            move_in_list(list, key, matches.size());
            return key_result::used;
        }
    }

    void draw(const editor &ed, int rows, int cols) override
    {
        draw_search_box(
            list, matches.size(),
            [this, &ed](size_t k) {
                const size_t row = matches[k];
                const search_row &r = ed.cat.finder.rows[row];
                if (r.value < 0)
                    return box_row{std::string(search_display(ed.cat.finder, row)), "(page)"};
                // The value as its page shows it ("Yes", a choice's label),
                // read from the store: no page is filled to show a match.
                const menu_item it =
                    named_item_over(ed.cat.finder.names->values[static_cast<size_t>(r.value)], ed.file.store.data);
                return box_row{std::string(search_display(ed.cat.finder, row)), menu_shown_text(&it)};
            },
            query, rows, cols);
    }

    bool place_cursor(int rows, int cols) const override
    {
        if (rows < 1 || cols < 1)
            return false;
        place_search_cursor(query, rows, cols);
        return true;
    }
};

} // namespace

void open_search_box(editor &ed, int) { ed.open_box = std::make_unique<search_box>(); }

void search_next(editor &ed, int key)
{
    search_walk &w = ed.last_search;
    const size_t n = w.matches.size();
    if (n == 0) {
        refuse_key(ed);
        say(ed, "No search yet; / starts one");
        return;
    }
    w.at = (w.at + (key == 'n' ? 1 : n - 1)) % n;
    jump_to_row(ed, w.matches[w.at]);
    say(ed, "Match " + std::to_string(w.at + 1) + " of " + std::to_string(n));
}
