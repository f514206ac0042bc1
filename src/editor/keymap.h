// The editor's keys, one table: the codes, what each does, where it
// applies, and the texts that list it. The dispatch of the editor's own
// keys, --help's list, the ? box's list and (held to it by a test) the
// manual page's KEYS all read it, so none of them can miss a key.
#pragma once

#include <span>
#include <string>
#include <vector>

struct editor;

// Where a row's keys apply.
enum class key_scope : unsigned char {
    terminal, // read by the keyboard layer itself: never reaches the editor (Ctrl-G, Ctrl-Z)
    screen,   // the screen's own, taken before any popup or box (Ctrl-L)
    anywhere, // in every state of the page; an open box or popup may keep it
    page,     // the menu engine's keys on the page: moving, typing, lists
    browsing, // on the page with no number typed and no list open
    compare,  // browsing, with --compare OTHER
};

struct key_binding {
    int codes[3];     // what the editor dispatches (0: none); empty for the engine's and the terminal's rows
    const char *keys; // as --help and the manual page name them
    const char *help; // --help's text, '\n' between its lines
    // As the ? box lists it ("s save"); null: not listed there.
    const char *box_keys;
    const char *box_text;
    key_scope scope;
    void (*act)(editor &ed, int key); // null where the engine or the terminal acts
};

// The rows in the order --help and the manual page list them.
std::span<const key_binding> keymap();
// The row that dispatches code, or null.
const key_binding *keymap_row(int code);
// Acts on key by its row where the editor's state lets it apply: true when
// a row acted.
bool keymap_key(editor &ed, int key);
// The lines under "Keys:" in --help, each ending in '\n'.
std::string keymap_help();
// The ? box's lines of keys; the compare rows only while comparing.
std::vector<std::string> keymap_box_lines(bool comparing);
