// The editor's tools over the pages of the open file: the search, the box
// about the current item, the list of changes, undo and redo. None of them
// writes a file. The driver (editor.cpp) hands a key to the box on top when one
// is open and it does not leave that key to the driver, else to the page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "changes.h"
#include "history.h"
#include "open_file.h"
#include "page_walk.h"
#include "search.h"
#include "menu.h"
#include "list_boxes.h"
#include "value_index.h"

enum class tool_box { none, search, about, changes, differences, table };

// What the boxes know of the open file and show of it.
struct tools_state {
    open_file *file = nullptr;
    // The search reads the names made with the program: nothing to build.
    search_index finder = page_search();
    // Built at the first use of a box that lists values; the whole tree is
    // filled for them. The values in page order, as the search's value rows.
    bool catalogued = false;
    std::vector<value_location> values; // value v: the row value v of finder
    std::vector<size_t> row_of_value;
    // Paths, for the box about a value only: the rule creature-tool reads,
    // from the names made with the program.
    bool indexed = false;
    value_index paths;
    bool placed = false;
    std::vector<store_place> places;

    tool_box box = tool_box::none;
    list_scroll list; // the open list (search or changes)
    std::string query;
    std::vector<size_t> matches;
    // The last search that jumped: n and N walk its matches from there.
    std::vector<size_t> last_matches;
    size_t last_at = 0;
    std::vector<size_t> changes;
    std::string about_title;
    std::vector<std::string> about;
};

// The tools of the editor's open file.
extern tools_state tools;

// Starts the tools on file f (and its tree): nothing catalogued, no box open.
void tools_start(open_file &f);
tool_box tools_open_box();
// Whether the open box leaves key to the driver (a global key it does not
// take as its own).
bool tools_box_passes(int key);
// A key for the open box.
int16_t tools_box_key(int key);
// A key on the page with no edit open: '/', '?', 'n', 'N', 'c', 'u' and
// Ctrl-R are the tools' keys. False for any other key.
bool tools_page_key(int key);
// The rows the list of changes would show now.
size_t tools_change_count();
// The open box over the page, drawn after the page.
void tools_draw(int rows, int cols);
// The terminal cursor for the open box, drawn after the page's cursor: on
// the search line while the search is open; false where the page's stays.
bool tools_place_cursor(int rows, int cols);

// Shared by the boxes (boxes.cpp).
void tools_catalogue();
// The entry of tools.paths that names the value item it shows, or null.
const value_entry *tools_entry_of(const menu_item *it);
const std::vector<store_place> &tools_places();
// Enters the page as Enter on a link would, then puts the cursor on item.
void tools_jump(menu_page *page, const menu_item *item);
void tools_beep();
// Esc, Backspace and Delete close the open list box: true when key was one.
bool tools_close_key(int key);
// Up, Down, PgUp, PgDn, Home and End in the open list of n rows.
bool tools_move_in_list(int key, size_t n);
// The value as the tools show it: the text a user types to set it.
std::string tools_value_text(const menu_item *it);

// The boxes, each in its own file.
void search_open();
int16_t search_key(int key);
void search_next(int step);
void search_draw(int rows, int cols);
void changes_open();
int16_t changes_key(int key);
void changes_draw(int rows, int cols);
void about_open();
void about_draw(int rows, int cols);
bool undo_key(int key);

// The file held beside the open one (compare.cpp): --compare OTHER.
// Names OTHER; compare_load reads it and ends the run through die when it
// cannot be read or is no creature file with f's text around its numbers.
void compare_name(const std::string &path);
void compare_load(const open_file &f);
bool compare_on();
// Whether it shows another value than OTHER (false without OTHER).
bool compare_differs(const menu_item *it);
// ']', '[', '>' and 'd' while OTHER is held; false for any other key.
bool compare_page_key(int key);
// What the last row says over the page: the walk's "Difference 3 of 17"
// after ']' or '[' (until the next key), and OTHER's value where the
// cursor's value differs; "" for nothing.
std::string compare_bottom_line();
void compare_key_seen();
int16_t differences_key(int key);
void differences_draw(int rows, int cols);

// The box of one value across its kin (table_box.cpp), 't'.
void table_open();
int16_t table_key(int key);
void table_draw(int rows, int cols);
bool table_place_cursor();
// Whether a number is being typed in it (a save does not hold it yet).
bool table_typing_number();
