// The driver: main loop state, global keys and the itSpecial hook.
#include "cfg.h"

#include "gvcrtmnu.h"

#include "input_kb.h"
#include "output_scr.h"
#include "popup.h"
#include "var_utils.h"

int finished = 0;
workmenu currmnu{};

namespace {

constexpr int KEY_CTRL_L = 12;

// A message over the page. While it is open every redraw puts it back over
// the page, and the key that dismisses it does nothing else (a 'q' meant to
// close it must not quit).
struct popup_state {
    bool open = false;
    std::string title;
    std::string text;
};
popup_state popup;

void open_popup(const char *title, std::string text)
{
    popup.open = true;
    popup.title = title;
    popup.text = std::move(text);
}

} // namespace

int16_t process_special(menu_value val, void *param)
{
    (void)val;
    (void)param;
    return 0;
}

void show_start_notices()
{
    const size_t n = store_count();
    if (n < PAGE_NUMBERS)
        open_popup("Short file", editor_file() + " holds " + std::to_string(n) + (n == 1 ? " number" : " numbers") +
                                     "; values past them are not in the file");
}

void draw_scr()
{
    unsigned rows = static_cast<unsigned>(get_screen_rows());
    unsigned cols = static_cast<unsigned>(get_screen_cols());
    screen_setcolor(0);
    screen_clear();
    draw_menuscr(&currmnu, rows, cols);
    draw_menu_cursor(&currmnu, rows, cols);
    if (popup.open)
        popup_show(popup.title.c_str(), "%s", popup.text.c_str()); // refreshes
    else
        screen_refresh();
}

void proc_key()
{
    const unsigned events = screen_event_count;
    int key = static_cast<int>(get_key());
    if (popup.open) {
        // A resized or retaken screen is no key, and a repaint only draws the
        // popup again: it stays for the next real key.
        if (screen_event_count != events)
            return;
        if (key == KEY_CTRL_L)
            action_key(key);
        else
            popup.open = false;
        return;
    }
    action_key(key);
}

int16_t action_key(int key)
{
    switch (key) {
    case 17: // Ctrl-Q
    case 'Q':
    case 'q':
        finished = 1;
        return 1;
    case 19: // Ctrl-S
    case 'S':
    case 's': {
        std::string reason = save();
        if (!reason.empty()) {
            // The user keeps every edit; the popup waits for the next key.
            open_popup("Save failed", std::move(reason));
            popup_show(popup.title.c_str(), "%s", popup.text.c_str());
        }
        return 1;
    }
    case KEY_CTRL_L:
        screen_repaint();
        return 1;
    default:
        return action_menukey(&currmnu, key) ? 1 : 0;
    }
}
