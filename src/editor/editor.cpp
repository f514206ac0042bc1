// The driver: main loop state, global keys, popups, the save line, and which
// keys reach the tools' boxes.
#include "editor.h"

#include <algorithm>
#include <ctime>
#include <sys/stat.h>

#include "box_draw.h"
#include "boxes.h"
#include "codes.h"
#include "page_builders.h"
#include "page_walk.h"

#include "keyboard.h"
#include "screen.h"
#include "popup.h"
#include "fatal.h"

open_file edited;
page_cursor cursor{};
menu_view view;
int finished = 0;

namespace {

constexpr int KEY_CTRL_L = 12;

// A message over the page. While it is open every redraw puts it back over
// the page, and the key that dismisses it does nothing else (a 'q' meant to
// close it must not quit).
struct popup_state {
    bool open = false;
    // The question at start: Enter and Esc answer it, no other key closes it.
    bool question = false;
    std::string title;
    std::string text;
};
popup_state popup;

// Whether the command line named the file.
bool file_named = false;
// Without FILE: the creature.new beside creature.txt that holds other
// values, loaded and built, until the question at start is answered.
open_file tuning;
bool tuning_asked = false;
size_t tuning_changes = 0;
std::string tuning_written;

// What the last save did, on the last row until the next key.
std::string save_line;

void open_popup(std::string title, std::string text)
{
    popup.open = true;
    popup.question = false;
    popup.title = std::move(title);
    popup.text = std::move(text);
}

// No number typed, no list open, and a current item to act on.
bool browsing()
{
    return !cursor.item_open && cursor.page && cursor.item >= 0 && cursor.item < cursor.page->nitems;
}

bool typing_number()
{
    return (cursor.item_open && cursor.page && cursor.item >= 0 && cursor.item < cursor.page->nitems &&
            cursor.page->items[cursor.item]->type == itNumeric) ||
           table_typing_number();
}

std::string saved_message()
{
    const size_t n = tools_change_count();
    // The file as the command line named its directory: "Saved sub/creature.new".
    std::string line = "Saved " + editor_output() + ": " + std::to_string(n) + (n == 1 ? " change" : " changes");
    if (edited.last_save.backup_kept) {
        // Named twice the output may not fit the last row: then once.
        const std::string kept = "; the earlier " + editor_output() + " kept as " + editor_output() + "~";
        const std::string short_kept = "; the earlier one kept as " + editor_output() + "~";
        line += line.size() + kept.size() <= static_cast<size_t>(std::max(get_screen_cols(), 0)) ? kept : short_kept;
    }
    if (typing_number())
        line += "; the number being typed is not saved yet";
    return line;
}

// Quit and save, in every state of the page.
int16_t global_key(int key)
{
    if (key == key::CTRL_Q || key == 'Q' || key == 'q') {
        finished = 1;
        return 1;
    }
    std::string reason = save();
    if (!reason.empty()) {
        // The user keeps every edit; the popup waits for the next key.
        open_popup("Save failed", std::move(reason));
        popup_show(popup.title.c_str(), "%s", popup.text.c_str());
    } else {
        save_line = saved_message();
    }
    return 1;
}

void ring_bell(void *) { speaker_beep(); }

} // namespace

bool is_global_key(int key)
{
    switch (key) {
    case key::CTRL_Q:
    case 'Q':
    case 'q':
    case key::CTRL_S:
    case 'S':
    case 's':
        return true;
    default:
        return false;
    }
}

void set_editor_file(const std::string &path)
{
    open_file_name(edited, path);
    file_named = true;
}

void set_compare_file(const std::string &path) { compare_name(path); }

const std::string &editor_file() { return edited.input_shown; }

const std::string &editor_output() { return edited.output.shown; }

namespace {

// The time a file was last written, as the question shows it.
std::string written_at(const struct stat &st)
{
    const time_t when = st.st_mtim.tv_sec;
    struct tm local {};
    char text[32] = "";
    if (localtime_r(&when, &local))
        strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// Without FILE: a creature.new beside creature.txt that holds values of
// its own is a tuning to offer. One that cannot be read, of another text,
// or holding creature.txt's values changes nothing at start.
void drop_tuning()
{
    tuning.tree.reset();
    tuning.original_store.reset();
    tuning.store = creature_store{};
}

void look_for_tuning()
{
    struct stat st {};
    open_file_name(tuning, TUNING_FILE);
    if (stat(tuning.input.c_str(), &st) != 0 || !open_file_load(tuning).empty() || !tuning.original_store) {
        drop_tuning();
        return;
    }
    open_file_build(tuning);
    tuning_changes = list_changes(list_values(tuning.tree->root), tuning.original).size();
    if (tuning_changes == 0) {
        drop_tuning();
        return;
    }
    tuning_asked = true;
    tuning_written = written_at(st);
}

void short_file_notice()
{
    const size_t n = store_count(edited.store);
    if (n < PAGE_NUMBERS)
        open_popup("Short file", editor_file() + " holds " + std::to_string(n) + (n == 1 ? " number" : " numbers") +
                                     "; values past them are not in the file");
}

// The answer to the question at start: go on from creature.new, or start
// from creature.txt as loaded.
void answer_tuning(bool go_on)
{
    popup.open = popup.question = false;
    tuning_asked = false;
    if (go_on) {
        open_file_take(edited, tuning);
        start_editing();
    }
    drop_tuning();
    short_file_notice();
}

} // namespace

void load()
{
    if (const std::string why = open_file_load(edited); !why.empty())
        die("%s", why.c_str());
    if (!file_named)
        look_for_tuning();
    compare_load(edited);
}

void start_editing()
{
    open_file_build(edited);
    // The pages of this editor have no itSpecial items: no special hook.
    edited.tree->hooks.bell = ring_bell;
    tools_start(edited);
    cursor = page_cursor{};
    cursor.page = edited.tree->root;
    cursor.item = edited.tree->root->first;
    view = menu_view{};
}

std::string save() { return open_file_save(edited); }

void show_start_notices()
{
    if (!tuning_asked) {
        short_file_notice();
        return;
    }
    open_popup("Go on from " + tuning.input_shown + "?",
               tuning.input_shown + " changes " + std::to_string(tuning_changes) +
                   (tuning_changes == 1 ? " value of " : " values of ") + editor_file() + "; written " +
                   tuning_written + ".\nEnter: go on from " + tuning.input_shown + "    Esc: start from " +
                   editor_file());
    popup.question = true;
}

void draw_scr()
{
    unsigned rows = static_cast<unsigned>(get_screen_rows());
    unsigned cols = static_cast<unsigned>(get_screen_cols());
    screen_setcolor(0);
    screen_clear();
    draw_page(&cursor, view, rows, cols, compare_on() ? item_predicate(compare_differs) : item_predicate());
    tools_draw(static_cast<int>(rows), static_cast<int>(cols));
    const std::string &bottom = save_line.empty() ? compare_bottom_line() : save_line;
    if (!bottom.empty())
        draw_bottom_line(bottom, static_cast<int>(rows), static_cast<int>(cols), colour::TITLE);
    place_page_cursor(&cursor, view, rows, cols);
    if (save_line.empty())
        tools_place_cursor(static_cast<int>(rows), static_cast<int>(cols));
    if (popup.open)
        popup_show(popup.title.c_str(), "%s", popup.text.c_str()); // refreshes
    else
        screen_refresh();
}

void proc_key()
{
    const unsigned events = screen_event_count;
    int key = static_cast<int>(get_key());
    // A resized or retaken screen is no key: a popup, a box and the save
    // line are only drawn again.
    const bool event = screen_event_count != events;
    if (popup.open) {
        if (event)
            return;
        if (key == KEY_CTRL_L)
            action_key(key);
        else if (!popup.question)
            popup.open = false;
        else if (key == key::ENTER || key == key::ESC)
            answer_tuning(key == key::ENTER);
        else if (key == key::CTRL_Q || key == 'q' || key == 'Q')
            finished = 1; // nothing is edited yet
        else
            speaker_beep();
        return;
    }
    if (event && (tools_open_box() != tool_box::none || !save_line.empty() || !compare_bottom_line().empty()))
        return;
    action_key(key);
}

int16_t action_key(int key)
{
    save_line.clear();
    compare_key_seen();
    if (key == KEY_CTRL_L) {
        screen_repaint();
        return 1;
    }
    // One way for every key: to the open box unless it leaves the key to
    // the driver, else quit and save, else the tools' page keys, else the page.
    if (tools_open_box() != tool_box::none && !tools_box_passes(key))
        return tools_box_key(key);
    if (is_global_key(key))
        return global_key(key);
    if (browsing() && tools_page_key(key))
        return 1;
    return menu_key(&cursor, key) ? 1 : 0;
}
