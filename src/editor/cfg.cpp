// The driver: main loop state, global keys, popups, the save line, and which
// keys reach the tools' boxes.
#include "cfg.h"

#include "box_draw.h"
#include "cfg_tools.h"
#include "codes.h"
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

// What the last save did, on the last row until the next key.
std::string save_line;

void open_popup(const char *title, std::string text)
{
    popup.open = true;
    popup.title = title;
    popup.text = std::move(text);
}

menu root_of(menu page)
{
    for (int depth = 0; page && page->back && depth < 64; ++depth)
        page = page->back;
    return page;
}

// No number typed, no list open, and a current item to act on.
bool browsing()
{
    return !currmnu.item_open && currmnu.cmenu && currmnu.citem >= 0 && currmnu.citem < currmnu.cmenu->nitems;
}

bool typing_number()
{
    return currmnu.item_open && currmnu.cmenu && currmnu.citem >= 0 && currmnu.citem < currmnu.cmenu->nitems &&
           currmnu.cmenu->items[currmnu.citem]->type == itNumeric;
}

bool is_global(int key)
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

std::string saved_message()
{
    const size_t n = tools_change_count();
    // The file as the command line named its directory: "Saved sub/creature.new".
    std::string line = "Saved " + editor_output() + ": " + std::to_string(n) + (n == 1 ? " change" : " changes");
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
    tools_draw(static_cast<int>(rows), static_cast<int>(cols));
    if (!save_line.empty())
        draw_bottom_line(save_line, static_cast<int>(rows), static_cast<int>(cols), colour::TITLE);
    draw_menu_cursor(&currmnu, rows, cols);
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
        else
            popup.open = false;
        return;
    }
    if (event && (tools_open_box() != tool_box::none || !save_line.empty()))
        return;
    action_key(key);
}

int16_t action_key(int key)
{
    tools_follow(root_of(currmnu.cmenu));
    save_line.clear();
    if (key == KEY_CTRL_L) {
        screen_repaint();
        return 1;
    }
    switch (tools_open_box()) {
    case tool_box::about:
        return tools_box_key(key);
    case tool_box::search:
        // Every other key is text of the search, 'q' and 's' too.
        if (key != key::CTRL_Q && key != key::CTRL_S)
            return tools_box_key(key);
        break;
    case tool_box::changes:
        if (!is_global(key))
            return tools_box_key(key);
        break;
    case tool_box::none:
        break;
    }
    if (is_global(key))
        return global_key(key);
    if (browsing() && tools_page_key(key))
        return 1;
    return action_menukey(&currmnu, key) ? 1 : 0;
}
