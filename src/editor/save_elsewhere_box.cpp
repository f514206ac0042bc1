// w: a one-line prompt for another file to save to. Enter writes there
// through the same save as s, and later saves go there too; Esc cancels.
#include <cstdlib>

#include "box_draw.h"
#include "boxes.h"
#include "codes.h"
#include "editor.h"
#include "screen.h"
#include "shown_text.h"

namespace {

constexpr const char *LABEL = "File: ";
constexpr int LABEL_WIDTH = 6;
// Longer than any path a player types; a longer one is refused key by key.
constexpr size_t NAME_MAX_TYPED = 1024;

// "~/" at the start means the home directory, as a shell reads it.
std::string expanded(const std::string &typed)
{
    const char *home = getenv("HOME");
    if (typed.starts_with("~/") && home && *home)
        return home + typed.substr(1);
    return typed;
}

struct save_elsewhere_box final : box {
    std::string name;

    key_result key(editor &ed, int key) override
    {
        switch (key) {
        case key::ESC:
            return key_result::closed;
        case key::ENTER: {
            if (name.empty()) {
                refuse_key(ed);
                return key_result::used;
            }
            const std::string path = expanded(name);
            const output_place was = ed.file.output;
            ed.file.output = output_at(path);
            ed.file.output.shown = shown_text(path);
            if (!save_and_tell(ed))
                ed.file.output = was;
            return key_result::closed;
        }
        case key::DEL:
        case key::BACKSPACE:
        case key::DELETE:
            if (!name.empty())
                name.pop_back();
            return key_result::used;
        default:
            // Every other key is the name's, q and s too.
            if (key >= ' ' && key < 256 && key != key::DEL && name.size() < NAME_MAX_TYPED)
                name += static_cast<char>(key);
            else
                refuse_key(ed);
            return key_result::used;
        }
    }

    box_rect rect(int rows, int cols) const { return box_centred(5, 72, rows, cols); }

    void draw(const editor &, int rows, int cols) override
    {
        const box_rect r = rect(rows, cols);
        // The end of a long name stays in view, as it is being typed.
        const size_t room = static_cast<size_t>(std::max(box_inner_cols(r) - LABEL_WIDTH, 1));
        const std::string shown = shown_text(name);
        const std::string tail = shown.size() > room ? shown.substr(shown.size() - room) : shown;
        draw_text_box(r, "Save to another file", {LABEL + tail, "", "Enter: write    Esc: cancel"});
    }

    bool place_cursor(int rows, int cols) const override
    {
        const box_rect r = rect(rows, cols);
        if (r.height < 3)
            return false;
        const int room = std::max(box_inner_cols(r) - LABEL_WIDTH, 1);
        const int len = std::min(static_cast<int>(shown_text(name).size()), room);
        set_cursor_pos(r.top + 1, std::min(r.left + 2 + LABEL_WIDTH + len, cols - 1));
        set_cursor_visibility(1);
        return true;
    }
};

} // namespace

void open_save_elsewhere(editor &ed, int) { ed.open_box = std::make_unique<save_elsewhere_box>(); }
