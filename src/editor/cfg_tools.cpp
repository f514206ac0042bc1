/*
 * Runs the search, the list of changes, the box about the current item, undo and redo on top of
 * the menu pages. All of it shares the one `tools` object, which tools_follow must first tie to a
 * menu tree. After that a key goes to tools_page_key on a bare page or to tools_box_key while a
 * box is open, and tools_draw paints from the same state. The tables over the tree are built at
 * first use and hold indexes and item pointers, so they last only as long as that tree. Edits
 * reach the history through the menu_changed hook.
 */
#include "cfg_tools.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "box_draw.h"
#include "cfg_store.h"
#include "changes.h"
#include "codes.h"
#include "gvcrtmnu.h"
#include "history.h"
#include "output_scr.h"
#include "search.h"
#include "value_index.h"

#include "cfg.h"

namespace {

// A terminal sends Ctrl with a letter as the letter's place in the alphabet, and R is the 18th.
constexpr int KEY_CTRL_R = 18;
// Long enough for any display form; a longer search is refused key by key.
constexpr size_t QUERY_MAX = 120;
const char *const FILE_SHOWN = "creature.txt";
const char *const ABOUT_KEYS[] = {
    "Keys: Enter edit or open   Esc back   / search   n N next or previous match",
    "      c changes   u undo   Ctrl-R redo   s save   q quit   ? this box",
    "Any key closes this box.",
};

// Three kinds of index live here: matches and last_matches hold rows of finder, changes holds
// positions in values, and row_of_value turns a position in values into a row of finder. Mixing
// them up compiles without complaint but shows the wrong item.
struct tools_state {
    menu root = nullptr;
    // The numbers as they stood when tools_follow ran; the list of changes compares with them and
    // revert puts them back.
    loaded_values loaded;
    edit_history history;
    // Built at the first use; the whole tree is filled for them. The rows of
    // the search are also the values in page order with their display forms.
    bool catalogued = false;
    search_index finder;
    std::vector<value_location> values; // the value rows of finder
    std::vector<size_t> row_of_value;
    // Paths, for the box about a value only: the rule creature-tool reads.
    bool indexed = false;
    value_index paths;
    // Finds an item's position in paths.entries by its address, so the items must stay where they
    // are while this map is in use.
    std::unordered_map<const menu_item *, size_t> entry_of;
    bool placed = false;
    std::vector<store_place> places;

    tool_box box = tool_box::none;
    // The open list (search or changes): the chosen row and the first shown.
    int selected = 0;
    int first = 0;
    int shown_rows = 1; // rows of the list at the last drawing: PgUp/PgDn step
    std::string query;
    std::vector<size_t> matches;
    // The last search that jumped: n and N walk its matches from there.
    std::vector<size_t> last_matches;
    // A position in last_matches, not a row; it stays below the size of that list whenever the
    // list is not empty.
    size_t last_at = 0;
    std::vector<size_t> changes;
    std::string about_title;
    std::vector<std::string> about;
    // The page of a change made from the list of changes (not the current one).
    menu change_page = nullptr;
};

tools_state tools;

// Installed as the menu_changed hook. The page is stored with the edit because undo and redo jump
// to it; an edit made from the list of changes names its own page, since the current page may be a
// different one.
void record_change(menuitem it, int32_t before, int32_t after)
{
    history_record(tools.history, {tools.change_page ? tools.change_page : currmnu.cmenu, it, before, after});
}

// Splits the value rows out of finder, skipping the rows that stand for pages. With rows page, A,
// B, page, C, values becomes A, B, C and row_of_value becomes 1, 2, 4. Both vectors grow together,
// so one position serves for both.
void ensure_catalogue()
{
    if (tools.catalogued)
        return;
    tools.finder = build_search_index(tools.root);
    for (size_t r = 0; r < tools.finder.rows.size(); ++r)
        if (const search_row &row = tools.finder.rows[r]; row.item) {
            tools.values.push_back({row.page, row.item});
            tools.row_of_value.push_back(r);
        }
    tools.catalogued = true;
}

void ensure_paths()
{
    if (tools.indexed)
        return;
    tools.paths = build_value_index(tools.root, &crdata);
    tools.entry_of.reserve(tools.paths.entries.size());
    // If an item occurs in several entries, emplace keeps the first one.
    for (size_t i = 0; i < tools.paths.entries.size(); ++i)
        tools.entry_of.emplace(tools.paths.entries[i].item, i);
    tools.indexed = true;
}

// Computed at the first call and kept until tools_follow resets the state, which also ends the
// life of the returned reference. about_value indexes it by a value's number.
const std::vector<store_place> &places()
{
    if (!tools.placed) {
        tools.places = store_places(editor_store());
        tools.placed = true;
    }
    return tools.places;
}

// Enters the page as Enter on a link would, then puts the cursor on item.
void jump(menu page, const menu_item *item)
{
    menu_enter_page(&currmnu, page);
    // The cursor moves only if the item's own number leads back to it on this page. A null item,
    // as page rows have, leaves the cursor where menu_enter_page put it.
    if (item && item->num >= 0 && item->num < page->nitems && page->items[item->num] == item)
        currmnu.citem = item->num;
}

void jump_to_row(size_t row)
{
    const search_row &r = tools.finder.rows[row];
    jump(r.page, r.item);
}

void close_box() { tools.box = tool_box::none; }

// Resets the position only; the caller fills the rows of the list it opens.
void open_list(tool_box box)
{
    tools.box = box;
    tools.selected = 0;
    tools.first = 0;
}

// Up, Down, PgUp, PgDn, Home and End in a list of n rows.
bool move_in_list(int key, size_t n)
{
    // An empty list gets 0 as its last row, so the clamp below always has a valid range and the
    // choice rests at 0.
    const int last = n > 0 ? static_cast<int>(n) - 1 : 0;
    const int step = std::max(tools.shown_rows, 1);
    int s = tools.selected;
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
        // This may run below zero or past the end; scroll_list mends it at the next drawing. With
        // 12 rows, 10 shown and row 3 chosen, PgDn gives row 11 and first 10, and drawing then
        // pulls first back to 2.
        tools.first -= step;
        break;
    case key::NPAGE:
        s += step;
        tools.first += step;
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
    tools.selected = std::clamp(s, 0, last);
    return true;
}

// The value as the tools show it: the text a user types to set it.
std::string value_text(const menu_item *it)
{
    // Tested before the item is formatted, so a value the file does not hold never shows as a
    // number.
    if (it->missing)
        return "--";
    return menu_value_text(it);
}

// ---- search ----

void search_again()
{
    // The old choice is dropped with the old matches, because the same position in the new list
    // can be a wholly different row.
    tools.matches = search_matches(tools.finder, tools.query);
    tools.selected = 0;
    tools.first = 0;
}

// Returns 1 for a key it used, a refused one included, and 0 for a key it has no use for.
int16_t search_key(int key)
{
    // Printable characters are taken first, so letters that are commands on a page, such as n, u
    // or ?, are plain text here.
    if (key >= ' ' && key <= '~') {
        if (tools.query.size() >= QUERY_MAX) {
            menu_beep();
            return 1;
        }
        tools.query += static_cast<char>(key);
        search_again();
        return 1;
    }
    switch (key) {
    case key::DEL:
    case key::DELETE:
        // Erasing from an empty search does nothing and leaves the box open; only Esc or a
        // successful Enter closes it.
        if (!tools.query.empty()) {
            tools.query.pop_back();
            search_again();
        }
        return 1;
    case key::ESC:
        close_box();
        return 1;
    case key::ENTER:
        if (tools.matches.empty()) {
            menu_beep();
            return 1;
        }
        // A copy, so that typing another search and leaving it with Esc does not disturb what n
        // and N walk. With no match, Enter returns above and the earlier walk is kept too.
        tools.last_matches = tools.matches;
        tools.last_at = static_cast<size_t>(tools.selected);
        close_box();
        jump_to_row(tools.last_matches[tools.last_at]);
        return 1;
    default:
        return move_in_list(key, tools.matches.size()) ? 1 : 0;
    }
}

void next_match(int step)
{
    const size_t n = tools.last_matches.size();
    if (n == 0) {
        menu_beep();
        return;
    }
    // Wraps at both ends. Adding n - 1 steps back without taking the unsigned position below zero:
    // with 5 matches, N at 0 gives (0 + 4) % 5 = 4, and n at 4 gives 5 % 5 = 0.
    tools.last_at = (tools.last_at + (step > 0 ? 1 : n - 1)) % n;
    jump_to_row(tools.last_matches[tools.last_at]);
}

// ---- changes ----

void list_changes_again()
{
    // The positions in changes refer to values, so the catalogue has to exist before the
    // comparison.
    ensure_catalogue();
    tools.changes = list_changes(tools.values, tools.loaded);
    const int last = tools.changes.empty() ? 0 : static_cast<int>(tools.changes.size()) - 1;
    // Putting a value back can shorten the list under the choice: with three changes and the last
    // chosen, selected 2 becomes 1 once two are left.
    tools.selected = std::clamp(tools.selected, 0, last);
}

// Puts the loaded value back: an edit like any other, so 'u' takes it back.
void revert(const value_location &e)
{
    int32_t was = 0;
    // Without a loaded number for this slot there is nothing to put back, and the value stays as
    // it is.
    if (!loaded_value(tools.loaded, e.item->value.longptr, was))
        return;
    // Set just around the edit, so that record_change files it under the value's page. Left set,
    // it would send later edits made on other pages to this one in the history.
    tools.change_page = e.page;
    menu_set_value(e.item, was);
    tools.change_page = nullptr;
}

// No text is typed in this box, so Backspace and Delete close it as Esc does, unlike in the
// search.
int16_t changes_key(int key)
{
    switch (key) {
    case key::ESC:
    case key::DEL:
    case key::DELETE:
        close_box();
        return 1;
    case key::ENTER:
    case 'u':
        if (tools.changes.empty()) {
            menu_beep();
            return 1;
        }
        {
            // The reference points into values, which list_changes_again does not rebuild, so it
            // outlives the replacement of changes below. The index is in range because selected is
            // clamped after each rebuild and each move.
            const value_location &e = tools.values[tools.changes[static_cast<size_t>(tools.selected)]];
            if (key == key::ENTER) {
                close_box();
                jump(e.page, e.item);
            } else {
                revert(e);
                list_changes_again();
            }
        }
        return 1;
    default:
        return move_in_list(key, tools.changes.size()) ? 1 : 0;
    }
}

// ---- about ----

std::string shell_word(const std::string &s)
{
    // Characters a shell takes literally inside a word; one character outside this set makes the
    // whole word quoted.
    const bool plain = std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
               c == '-' || c == '_' || c == '.' || c == '=' || c == '#';
    });
    // A # is harmless inside a word but starts a comment at its front, and an empty word must be
    // written as '' or it would vanish from the command line.
    if (plain && !s.empty() && s[0] != '#')
        return s;
    // Within single quotes only the quote itself needs care: it closes the quoting, adds an
    // escaped quote and opens it again, so it's becomes 'it'\''s'.
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A null label gives an empty string, as does one made only of spaces.
std::string trimmed(const char *label)
{
    std::string s(label ? label : "");
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The labels of a choice with the index each stands for: "1 Wizard, 2 ...".
std::string labels_line(const menu_item *it)
{
    std::string out;
    const menu_labels l = menu_choice_labels(it);
    for (size_t k = 0; k < l.texts.size(); ++k) {
        if (!out.empty())
            out += ", ";
        // The numbers count from the choice's own first index, not from zero, so they agree with
        // what the slot stores.
        out += std::to_string(l.first + static_cast<int>(k)) + " " + std::string(l.texts[k]);
    }
    return out;
}

// The value and, where the text is not the number itself, the number.
std::string value_and_number(const menu_item *it, int32_t v)
{
    // Formats any number in the item's own style by pointing a copy of the item at v. The real
    // slot is not touched, which lets the loaded number be shown beside the current one.
    menu_item shown = *it;
    shown.value.longptr = &v;
    const std::string text = menu_value_text(&shown);
    // A plain number appears once, as 12; if the text for 1 is yes, the result is "yes (1)".
    return text == std::to_string(v) ? text : text + " (" + std::to_string(v) + ")";
}

std::vector<std::string> about_value(const menu_item *it, const value_entry &e)
{
    const std::string path(e.path);
    std::vector<std::string> lines{std::string(e.display), "Path: " + path};
    // Stays unknown if the snapshot has no number for the slot; the line then leaves out the "as
    // loaded" part.
    int32_t was = 0;
    const bool known = loaded_value(tools.loaded, it->value.longptr, was);
    if (it->missing) {
        lines.push_back("Value: --, " + std::string(FILE_SHOWN) + " holds no number for it");
    } else {
        std::string line = "Value: " + value_and_number(it, *it->value.longptr);
        if (known)
            line += "    as loaded: " + value_and_number(it, was);
        lines.push_back(line);
    }
    // Tells what the value accepts; other item types get no such line.
    switch (it->type) {
    case itNumeric:
        lines.push_back("Limits: " + std::to_string(it->limit.min) + ".." + std::to_string(it->limit.max));
        break;
    case itYesNo:
        lines.push_back("Takes: yes or no (1 or 0)");
        break;
    case itChoice:
        lines.push_back("Labels: " + labels_line(it));
        break;
    default:
        break;
    }
    const std::vector<store_place> &at = places();
    std::string where = number_name(e.number);
    // A number outside the list of places has no position in the file. The check for a negative
    // number comes before the cast, which would turn it into a huge index.
    if (e.number >= 0 && static_cast<size_t>(e.number) < at.size()) {
        const store_place p = at[static_cast<size_t>(e.number)];
        where += "  " + std::string(FILE_SHOWN) + " line " + std::to_string(p.line) + ", column " +
                 std::to_string(p.column);
        // An item that shows the whole number points right at its slot in crdata; one that points
        // elsewhere holds just a flag of it, although line and column are those of the whole
        // number.
        if (it->value.longptr != crdata.values + e.number)
            where += " (one flag of that number)";
    } else {
        where += "  not in " + std::string(FILE_SHOWN);
    }
    lines.push_back(where);
    // The command is offered only for a value that is in the file. Path and value are quoted
    // together, so a label with a space in it still arrives as a single argument.
    if (it->missing)
        lines.push_back("creature-tool cannot set it: not in the file");
    else
        lines.push_back("creature-tool set " + shell_word(path + "=" + menu_value_text(it)));
    return lines;
}

std::string trail_text(menu page)
{
    std::string out;
    for (const char *title : page_trail(page))
        out += (out.empty() ? "" : " > ") + std::string(title);
    return out;
}

// The lines are put together once, here, and drawing only wraps them. That is enough because the
// next key closes the box, so no value can change behind it.
void open_about()
{
    ensure_paths();
    const menu_item *it = currmnu.cmenu->items[currmnu.citem];
    tools.about.clear();
    // Items without an entry, such as links and plain text, get the shorter form: where a link
    // leads, or else the label.
    if (auto e = tools.entry_of.find(it); e != tools.entry_of.end()) {
        tools.about_title = "About this value";
        tools.about = about_value(it, tools.paths.entries[e->second]);
    } else {
        tools.about_title = "About this item";
        if (it->type == itSubmenu && it->target)
            tools.about.push_back("Opens " + trail_text(it->target));
        else
            tools.about.push_back(trimmed(it->label));
    }
    // An empty line to set the help on keys apart from what was said about the item.
    tools.about.emplace_back();
    for (const char *line : ABOUT_KEYS)
        tools.about.push_back(line);
    tools.box = tool_box::about;
}

// ---- drawing ----

// Keeps the chosen row of a list in its box: the first row shown moves only
// as far as needed.
void scroll_list(int inner, size_t n)
{
    // Kept for the next PgUp or PgDn, and at least 1 so that a page key moves even in a box with
    // no room.
    tools.shown_rows = std::max(inner, 1);
    if (tools.selected < tools.first)
        tools.first = tools.selected;
    // Makes the chosen row the last one shown: with 5 rows of room and row 7 chosen, first becomes
    // 3 and rows 3 to 7 are seen. The clamp below then avoids empty space after the end of a long
    // list.
    if (tools.selected >= tools.first + inner)
        tools.first = tools.selected - inner + 1;
    tools.first = std::clamp(tools.first, 0, std::max(static_cast<int>(n) - inner, 0));
}

std::string count_of(size_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void draw_search(int rows, int cols)
{
    const box_rect r = box_full(rows, cols);
    const int inner = box_inner_rows(r);
    // Must come before the rows are gathered, since it settles which one is first.
    scroll_list(inner, tools.matches.size());
    std::vector<box_row> shown;
    for (int k = 0; k < inner && tools.first + k < static_cast<int>(tools.matches.size()); ++k) {
        const search_row &row = tools.finder.rows[tools.matches[static_cast<size_t>(tools.first + k)]];
        shown.push_back({std::string(search_display(tools.finder, tools.matches[static_cast<size_t>(tools.first + k)])),
                         row.item ? value_text(row.item) : "(page)"});
    }
    const std::string title =
        tools.query.empty() ? "Search" : "Search: " + count_of(tools.matches.size(), "match", "matches");
    // The box knows only the rows handed to it, so the choice is given relative to the first of
    // them.
    draw_list_box(r, title, shown, 0, tools.selected - tools.first,
                  tools.query.empty() ? "Type words of a name or a page title" : "No match");
    // The search line: its end stays in view as the text grows.
    const std::string line = "/" + tools.query;
    // One column is held back for the cursor. At 80 columns a line of 100 characters shows its
    // last 79, and tools_place_cursor puts the cursor in column 79, counted from 0.
    const int keep = std::max(cols - 1, 1);
    draw_bottom_line(static_cast<int>(line.size()) > keep ? line.substr(line.size() - static_cast<size_t>(keep)) : line,
                     rows, cols, colour::PLAIN);
}

void draw_changes(int rows, int cols)
{
    // As tall as its rows need, below the title.
    box_rect r = box_full(rows, cols);
    // Two more than the rows of text, and never less than one row, which an empty list needs for
    // its message. Three changes ask for a height of 5, cut to the full box if the screen is
    // lower.
    r.height = std::min(r.height, static_cast<int>(std::max(tools.changes.size(), size_t{1})) + 2);
    const int inner = box_inner_rows(r);
    scroll_list(inner, tools.changes.size());
    std::vector<box_row> shown;
    for (int k = 0; k < inner && tools.first + k < static_cast<int>(tools.changes.size()); ++k) {
        // Two steps lead to the name: the change gives a position in values, and row_of_value
        // gives the row of finder that holds its display form.
        const size_t v = tools.changes[static_cast<size_t>(tools.first + k)];
        const menu_item *it = tools.values[v].item;
        shown.push_back({std::string(search_display(tools.finder, tools.row_of_value[v])),
                         loaded_value_text(tools.loaded, it) + " -> " + value_text(it)});
    }
    const std::string title = tools.changes.empty()
                                  ? "Changes"
                                  : "Changes: " + count_of(tools.changes.size(), "value", "values") +
                                        " (Enter go to, u put back, Esc close)";
    draw_list_box(r, title, shown, 0, tools.selected - tools.first, "No changes");
}

void draw_about(int rows, int cols)
{
    // Text is wrapped 4 columns narrower than this, and the same 4 are added back to the widest
    // line below. A wide terminal thus gets lines of at most 76 columns; the lower bound of 8
    // keeps the wrapping width positive.
    const int width = std::max(std::min(cols, 80), 8);
    std::vector<std::string> lines;
    for (const std::string &l : tools.about)
        for (std::string &w : wrap_text(l, width - 4, 2))
            lines.push_back(std::move(w));
    size_t widest = 0;
    for (const std::string &l : lines)
        widest = std::max(widest, l.size());
    const box_rect r = box_centred(static_cast<int>(lines.size()) + 2,
                                   std::max(static_cast<int>(widest) + 4, static_cast<int>(tools.about_title.size()) + 6),
                                   rows, cols);
    draw_text_box(r, tools.about_title, lines);
}

} // namespace

// Call it before any edit to the tree: the values found now count as the loaded ones. Calling it
// again with the same root changes nothing, so the history and an open box survive; another root
// drops them all.
void tools_follow(menu root)
{
    if (root == tools.root)
        return;
    // Everything goes at once, because the old indexes and item pointers mean nothing in another
    // tree.
    tools = tools_state{};
    tools.root = root;
    tools.loaded = snapshot_loaded(crdata);
    menu_changed = record_change;
}

tool_box tools_open_box() { return tools.box; }

bool tools_page_key(int key)
{
    switch (key) {
    case '/':
        ensure_catalogue();
        open_list(tool_box::search);
        // Only the new search is emptied; last_matches stays, so n and N still work if this one is
        // given up.
        tools.query.clear();
        tools.matches.clear();
        return true;
    case '?':
        open_about();
        return true;
    case 'n':
        next_match(1);
        return true;
    case 'N':
        next_match(-1);
        return true;
    case 'c':
        open_list(tool_box::changes);
        // Comes after open_list, whose row 0 is then checked against the fresh list.
        list_changes_again();
        return true;
    case 'u': {
        edit_record r;
        // The jump brings the value just undone into view, even when it is on another page. The
        // record is read only if the history had something to give.
        if (history_undo(tools.history, r))
            jump(r.page, r.item);
        else
            menu_beep();
        return true;
    }
    case KEY_CTRL_R: {
        edit_record r;
        if (history_redo(tools.history, r))
            jump(r.page, r.item);
        else
            menu_beep();
        return true;
    }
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
    case tool_box::about:
        // Any key only closes it.
        close_box();
        return 1;
    default:
        return 0;
    }
}

// Compares all values anew at each call and leaves tools.changes alone, so asking for the count
// does not shift the rows of an open list.
size_t tools_change_count()
{
    if (!tools.root)
        return 0;
    ensure_catalogue();
    return list_changes(tools.values, tools.loaded).size();
}

// Drawing a list also updates its first row and page size, so the next page key depends on the
// last drawing.
void tools_draw(int rows, int cols)
{
    switch (tools.box) {
    case tool_box::search:
        draw_search(rows, cols);
        break;
    case tool_box::changes:
        draw_changes(rows, cols);
        break;
    case tool_box::about:
        draw_about(rows, cols);
        break;
    default:
        break;
    }
}

bool tools_place_cursor(int rows, int cols)
{
    if (tools.box != tool_box::search || rows < 1 || cols < 1)
        return false;
    // The text follows the slash, so a search of 4 characters puts the cursor in column 5; a
    // longer line stops it at the last column.
    set_cursor_pos(rows - 1, std::min(static_cast<int>(tools.query.size()) + 1, cols - 1));
    set_cursor_visibility(1);
    return true;
}
