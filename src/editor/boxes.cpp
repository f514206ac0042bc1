// What the editor's boxes share, and which box a key goes to.
#include "boxes.h"

#include <algorithm>

#include "editor.h"
#include "codes.h"

tools_state tools;

void tools_start(open_file &f)
{
    // Replacing the whole state drops what was built for an earlier file; the file is set after
    // it, or it would be lost. Only the address is kept, so f must outlive its use here.
    tools = tools_state{};
    tools.file = &f;
}

void tools_catalogue()
{
    if (tools.catalogued)
        return;
    tools.values = list_values(tools.file->tree->root);
    // Pairs by order: the v-th finder row that holds a value belongs to values[v]. Rows whose
    // value is -1, 0, -1, 1 give {1, 3}. A second pass would append them all again, hence the
    // early return above.
    for (size_t r = 0; r < tools.finder.rows.size(); ++r)
        if (tools.finder.rows[r].value >= 0)
            tools.row_of_value.push_back(r);
    tools.catalogued = true;
}

// Several values can share one number, as the flags of a mask do, so the candidates are told apart
// by item address. The result points into tools.paths and holds until tools_start replaces it;
// null means no value or no entry.
const value_entry *tools_entry_of(const menu_item *it)
{
    if (!tools.indexed) {
        tools.paths = build_value_index(page_names());
        tools.indexed = true;
    }
    if (!menu_is_value(it))
        return nullptr;
    // The values showing its number (a mask's: its flags) are on its page,
    // which is filled: finding their items fills nothing else.
    for (uint32_t e : entries_showing(tools.paths, it->number))
        if (value_entry_item(tools.file->tree->root, tools.paths.entries[e]) == it)
            return &tools.paths.entries[e];
    return nullptr;
}

const std::vector<store_place> &tools_places()
{
    if (!tools.placed) {
        tools.places = store_places(tools.file->store);
        tools.placed = true;
    }
    return tools.places;
}

void tools_jump(menu_page *page, const menu_item *item)
{
    menu_enter_page(&cursor, page);
    // The item must be found at its own num on this page before the cursor goes to it; otherwise
    // the cursor stays where entering the page left it.
    if (item && item->num >= 0 && item->num < page->nitems && page->items[item->num] == item)
        cursor.item = item->num;
}

void tools_beep() { menu_beep(tools.file ? tools.file->tree.get() : nullptr); }

bool tools_close_key(int key)
{
    if (key != key::ESC && key != key::DEL && key != key::DELETE)
        return false;
    tools.box = tool_box::none;
    return true;
}

bool tools_move_in_list(int key, size_t n)
{
    list_scroll &l = tools.list;
    const int last = n > 0 ? static_cast<int>(n) - 1 : 0;
    const int step = std::max(l.shown_rows, 1);
    int s = l.selected;
    switch (key) {
    case key::UP:
        --s;
        break;
    case key::DOWN:
        ++s;
        break;
    // A page key turns the page: the rows shown move with the chosen one.
    case key::PPAGE:
        s -= step;
        l.first -= step;
        break;
    case key::NPAGE:
        s += step;
        l.first += step;
        break;
    case key::HOME:
        s = 0;
        break;
    case key::END:
        s = last;
        break;
    default:
        return false;
    }
    // Of 3 rows, Up from 0 gives -1, held to 0, and the key still counts as used. Only the chosen
    // row is bounded here, not first.
    l.selected = std::clamp(s, 0, last);
    return true;
}

std::string tools_value_text(const menu_item *it) { return it->missing ? "--" : menu_value_text(it); }

tool_box tools_open_box() { return tools.box; }

bool tools_box_passes(int key)
{
    switch (tools.box) {
    case tool_box::search:
        // Every other key is text of the search, 'q' and 's' too.
        return key == key::CTRL_Q || key == key::CTRL_S;
    case tool_box::changes:
    case tool_box::differences:
    case tool_box::table:
        return is_global_key(key);
    case tool_box::about: // any key only closes it
    default:
        return false;
    }
}

int16_t tools_box_key(int key)
{
    switch (tools.box) {
    case tool_box::search:
        return search_key(key);
    case tool_box::changes:
        return changes_key(key);
    case tool_box::differences:
        return differences_key(key);
    case tool_box::table:
        return table_key(key);
    case tool_box::about:
        // The key is spent on closing, whatever it is, and 1 reports it as handled.
        tools.box = tool_box::none;
        return 1;
    default:
        return 0;
    }
}

bool tools_page_key(int key)
{
    switch (key) {
    case '/':
        search_open();
        return true;
    case '?':
        about_open();
        return true;
    case 'n':
        search_next(1);
        return true;
    case 'N':
        search_next(-1);
        return true;
    case 'c':
        changes_open();
        return true;
    case 't':
        table_open();
        return true;
    default:
        // undo_key is asked only when compare_page_key has turned the key down.
        return compare_page_key(key) || undo_key(key);
    }
}

size_t tools_change_count()
{
    if (!tools.file)
        return 0;
    // list_changes reads tools.values, so they must be filled first. The list is made afresh at
    // each call, so the count follows every edit.
    tools_catalogue();
    return list_changes(tools.values, open_file_baseline(*tools.file)).size();
}

void tools_draw(int rows, int cols)
{
    switch (tools.box) {
    case tool_box::search:
        search_draw(rows, cols);
        break;
    case tool_box::changes:
        changes_draw(rows, cols);
        break;
    case tool_box::about:
        about_draw(rows, cols);
        break;
    case tool_box::differences:
        differences_draw(rows, cols);
        break;
    case tool_box::table:
        table_draw(rows, cols);
        break;
    default:
        break;
    }
}

bool tools_place_cursor(int rows, int cols)
{
    // The table is asked before the size check; of the other boxes only the search moves the
    // terminal cursor.
    if (tools.box == tool_box::table)
        return table_place_cursor();
    if (tools.box != tool_box::search || rows < 1 || cols < 1)
        return false;
    place_search_cursor(tools.query, rows, cols);
    return true;
}
