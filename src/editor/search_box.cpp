// The search box: words typed find values and pages; n and N walk the last
// search's matches.
#include <string>

#include "boxes.h"
#include "codes.h"

namespace {

// Long enough for any display form; a longer search is refused key by key.
constexpr size_t QUERY_MAX = 120;

void search_again()
{
    tools.matches = search_matches(tools.finder, tools.query);
    tools.list = list_scroll{};
}

void jump_to_row(size_t row)
{
    const search_row &r = tools.finder.rows[row];
    menu_page *root = tools.file->tree->root;
    tools_jump(named_page_of(root, r.page),
               r.value >= 0 ? named_item_of(root, tools.finder.names->values[static_cast<size_t>(r.value)]) : nullptr);
}

} // namespace

void search_open()
{
    tools.box = tool_box::search;
    tools.list = list_scroll{};
    tools.query.clear();
    tools.matches.clear();
}

int16_t search_key(int key)
{
    if (key >= ' ' && key <= '~') {
        if (tools.query.size() >= QUERY_MAX) {
            tools_beep();
            return 1;
        }
        tools.query += static_cast<char>(key);
        search_again();
        return 1;
    }
    switch (key) {
    case key::DEL:
    case key::DELETE:
        if (!tools.query.empty()) {
            tools.query.pop_back();
            search_again();
        }
        return 1;
    case key::ESC:
        tools.box = tool_box::none;
        return 1;
    case key::ENTER:
        if (tools.matches.empty()) {
            tools_beep();
            return 1;
        }
        tools.last_matches = tools.matches;
        tools.last_at = static_cast<size_t>(tools.list.selected);
        tools.box = tool_box::none;
        jump_to_row(tools.last_matches[tools.last_at]);
        return 1;
    default:
        return tools_move_in_list(key, tools.matches.size()) ? 1 : 0;
    }
}

void search_next(int step)
{
    const size_t n = tools.last_matches.size();
    if (n == 0) {
        tools_beep();
        return;
    }
    tools.last_at = (tools.last_at + (step > 0 ? 1 : n - 1)) % n;
    jump_to_row(tools.last_matches[tools.last_at]);
}

void search_draw(int rows, int cols)
{
    draw_search_box(
        tools.list, tools.matches.size(),
        [](size_t k) {
            const size_t row = tools.matches[k];
            const search_row &r = tools.finder.rows[row];
            if (r.value < 0)
                return box_row{std::string(search_display(tools.finder, row)), "(page)"};
            // The value as its page shows it ("Yes", a choice's label),
            // read from the store: no page is filled to show a match.
            const menu_item it =
                named_item_over(tools.finder.names->values[static_cast<size_t>(r.value)], tools.file->store.data);
            return box_row{std::string(search_display(tools.finder, row)), menu_shown_text(&it)};
        },
        tools.query, rows, cols);
}
