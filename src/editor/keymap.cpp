/*
 * Holds the key table and the functions that read it. keymap_key finds a pressed key's row through
 * keymap_row, checks the row's scope against the editor's state and then calls its act;
 * keymap_help and keymap_box_lines walk the same table for their texts. Rows without codes are
 * there for the texts alone.
 */
#include "keymap.h"

#include "boxes.h"
#include "codes.h"
#include "compare.h"
#include "editor.h"
#include "merge_view.h"
#include "screen.h"

namespace {

// A control key's code is its letter's place in the alphabet: L is the 12th, R the 18th.
constexpr int CTRL_L = 12, CTRL_R = 18;

void redraw(editor &, int) { screen_repaint(); }

// The page keys of the menu engine and the keyboard layer's keys have no
// action here: they are listed, and the page or the terminal acts on them.
constexpr key_binding KEYMAP[] = {
    {{}, "Up Down Left Right", "move to the neighbouring item", nullptr, nullptr, key_scope::page, nullptr},
    {{}, "PageUp PageDown", "six items up or down the columns", nullptr, nullptr, key_scope::page, nullptr},
    {{}, "Home End", "first or last item of the page", nullptr, nullptr, key_scope::page, nullptr},
    {{},
     "Enter",
     "open a page, switch a flag, start typing a number, open\n"
     "a choice list; in a list or while typing: commit",
     "Enter",
     "edit or open",
     key_scope::page,
     nullptr},
    {{}, "Esc Backspace Delete", "back to the parent page; in a list: close it unchanged", "Esc", "back",
     key_scope::page, nullptr},
    {{}, "0-9 -", "while typing a number: digits and the sign", nullptr, nullptr, key_scope::page, nullptr},
    {{}, "Backspace Delete", "while typing: remove the last character", nullptr, nullptr, key_scope::page, nullptr},
    {{}, "Esc", "while typing: drop the typed text", nullptr, nullptr, key_scope::page, nullptr},
    {{'/'},
     "/",
     "search values and pages by words of their names; Enter\n"
     "goes there, Esc closes",
     "/",
     "search",
     key_scope::browsing,
     open_search_box},
    {{'n', 'N'}, "n N", "the next or previous match of the last search", "n N", "next or previous match",
     key_scope::browsing, search_next},
    {{'?'}, "?", "a box about the current item; any key closes it", "?", "this box", key_scope::browsing,
     open_about_box},
    {{'c'},
     "c",
     "the list of changes: Enter goes there, u puts back the\n"
     "loaded value, Esc closes",
     "c",
     "changes",
     key_scope::browsing,
     open_changes_box},
    {{'t'},
     "t",
     "the value for every creature, or its column of a table,\n"
     "with bars: Enter sets a row, o orders by value, Esc\n"
     "closes; = sets every row by an expression (*1.1, +100,\n"
     "-5%, /2, =500), one edit that u takes back whole; the\n"
     "bottom edge: min, median, mean, max, ! marks a value\n"
     "over twice or under half the median",
     "t",
     "across creatures",
     key_scope::browsing,
     open_table_box},
    {{']', '['}, "] [", "with --compare: the next or previous difference", "] [", "next or previous difference",
     key_scope::compare, walk_differences},
    {{'>'}, ">", "with --compare: take OTHER's value for the current item", ">", "take other's value",
     key_scope::compare, take_other_key},
    {{'<'},
     "<",
     "with --merge: take OURS' value for the conflict; there\n"
     "] [ walk the conflicts, > takes THEIRS', d lists those\n"
     "left",
     "<",
     "take ours",
     key_scope::compare,
     take_other_key},
    {{'d'},
     "d",
     "with --compare: the list of differences: Enter goes\n"
     "there, > takes OTHER's value, A takes every one (one\n"
     "edit), Esc closes",
     "d",
     "differences",
     key_scope::compare,
     open_differences_box},
    {{'u'}, "u", "undo the last edit, on whatever page it was", "u", "undo", key_scope::browsing, undo_key},
    {{CTRL_R}, "Ctrl-R", "redo what u took back", "Ctrl-R", "redo", key_scope::browsing, undo_key},
    {{'s', 'S', key::CTRL_S},
     "s S Ctrl-S",
     "save creature.new and say so on the last row (a number\n"
     "still being typed is not saved yet)",
     "s",
     "save",
     key_scope::anywhere,
     save_key},
    {{'w'},
     "w",
     "save to another file: type its name, Enter writes,\n"
     "Esc cancels; later saves go there too",
     "w",
     "save elsewhere",
     key_scope::browsing,
     open_save_elsewhere},
    {{'q', 'Q', key::CTRL_Q}, "q Q Ctrl-Q", "quit at once, without saving and without asking", "q", "quit",
     key_scope::anywhere, quit_key},
    {{}, "Ctrl-G", "set the terminal up afresh and redraw the whole screen", nullptr, nullptr, key_scope::terminal,
     nullptr},
    {{CTRL_L}, "Ctrl-L", "redraw the whole screen", nullptr, nullptr, key_scope::screen, redraw},
    {{}, "Ctrl-Z", "suspend: the terminal goes back to the shell until fg", nullptr, nullptr, key_scope::terminal,
     nullptr},
};

// The ? box's lines are at most as wide as the box's text at 80 columns.
constexpr size_t BOX_LINE_WIDTH = 76;
// --help's column of the actions.
constexpr size_t HELP_KEYS_WIDTH = 24;

} // namespace

std::span<const key_binding> keymap() { return KEYMAP; }

const key_binding *keymap_row(int code)
{
    // 0 fills the unused places of codes, so without this test a code of 0 would match the first
    // row of the table.
    if (code == 0)
        return nullptr;
    // The first row holding the code wins: a code put in two rows would only ever reach the
    // earlier one.
    for (const key_binding &b : KEYMAP)
        for (int c : b.codes)
            if (c == code)
                return &b;
    return nullptr;
}

bool is_global_key(int key)
{
    const key_binding *b = keymap_row(key);
    // True for the save and quit keys. Ctrl-L is not among them, as its row has the scope screen,
    // though keymap_key treats both scopes alike.
    return b && b->scope == key_scope::anywhere;
}

bool keymap_key(editor &ed, int key)
{
    const key_binding *b = keymap_row(key);
    if (!b || !b->act)
        return false;
    switch (b->scope) {
    case key_scope::screen:
    case key_scope::anywhere:
        break;
    case key_scope::browsing:
        if (!browsing(ed))
            return false;
        break;
    case key_scope::compare:
        // Tested before the mode, so that a '<' or 'd' pressed while a number is typed or a list
        // is open returns false without the message below.
        if (!browsing(ed))
            return false;
        // Either mode will do: the rows of this scope serve --merge as well as --compare.
        if (!compare_on(ed) && !merge_on(ed)) {
            say(ed, compare_needed(key)); // and, as ever, no row acts
            return false;
        }
        break;
    // The scopes page and terminal end here: their keys are acted on elsewhere, so false leaves
    // the key to the caller.
    default:
        return false;
    }
    // The key goes along because one function can serve several keys, as walk_differences does for
    // ']' and '['. The result is true even if the action itself refuses the key.
    b->act(ed, key);
    return true;
}

std::string keymap_help()
{
    std::string text;
    for (const key_binding &b : KEYMAP) {
        std::string line = std::string("  ") + b.keys;
        // resize pads, but would also cut: names over 22 characters lose their end after the two
        // leading blanks. The longest now, "Esc Backspace Delete", takes 22 of the 24 columns and
        // leaves two blanks before the text.
        line.resize(HELP_KEYS_WIDTH, ' ');
        for (const char *p = b.help; *p; ++p) {
            line += *p;
            // A help text's further lines start in the same column as its first, so the table's
            // strings need no indent of their own.
            if (*p == '\n')
                line.append(HELP_KEYS_WIDTH, ' ');
        }
        text += line + "\n";
    }
    return text;
}

std::vector<std::string> keymap_box_lines(bool comparing)
{
    // "Keys: Enter edit or open   Esc back   ...", continued under the first key.
    std::vector<std::string> lines;
    std::string line = "Keys:";
    bool line_empty = true;
    for (const key_binding &b : KEYMAP) {
        if (!b.box_keys || (b.scope == key_scope::compare && !comparing))
            continue;
        const std::string item = std::string(b.box_keys) + " " + b.box_text;
        // The 3 is the gap put between two items. "Keys: Enter edit or open" is 24 wide, and "Esc
        // back" makes it 24 + 3 + 8 = 35, which fits in 76. The first item of a line is not
        // measured, so an item wider than the box gets a line to itself and no line is left
        // without an item.
        if (!line_empty && line.size() + 3 + item.size() > BOX_LINE_WIDTH) {
            lines.push_back(std::move(line));
            // Five blanks are the width of "Keys:", so the items line up under the first one.
            // assign also gives line a known content again after the move.
            line.assign(5, ' ');
            line_empty = true;
        }
        line += (line_empty ? " " : "   ") + item;
        line_empty = false;
    }
    // The line still being filled is pushed after the loop, since the loop pushes a line only when
    // the next item does not fit.
    lines.push_back(std::move(line));
    return lines;
}
