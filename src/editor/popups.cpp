// The popups that take keys: a message (the short-file notice, a failed
// save) that the next key closes and does nothing else (a 'q' meant to close
// it must not quit), and the question at start, which Enter and Esc answer.
#include "boxes.h"
#include "codes.h"
#include "editor.h"
#include "keyboard.h"
#include "popup.h"

namespace {

// popup_show writes each line against the box's left border: a space before
// each keeps the one-column margin of the other boxes. It refreshes: the
// popup ends the frame.
void show_popup(const std::string &title, const std::string &text)
{
    std::string padded = " ";
    for (char c : text)
        padded += c == '\n' ? "\n " : std::string(1, c);
    popup_show(title.c_str(), "%s", padded.c_str());
}

struct notice_box final : box {
    std::string title;
    std::string text;

    key_result key(editor &, int) override { return key_result::closed; }
    void draw(const editor &, int, int) override { show_popup(title, text); }
};

// Go on from creature.new, or start from creature.txt as loaded. It holds
// the tuning it offers (loaded and built) until answered.
struct question_box final : box {
    tuning_offer tuning;
    std::string title;
    std::string text;

    key_result key(editor &ed, int key) override
    {
        if (key == key::CTRL_Q || key == 'q' || key == 'Q')
            return key_result::passed; // nothing is edited yet
        if (key != key::ENTER && key != key::ESC) {
            speaker_beep();
            return key_result::used;
        }
        if (key == key::ENTER) {
            open_file_take(ed.file, *tuning.file);
            start_editing(ed);
        }
        show_start_notices(ed); // the short-file notice, if due
        return key_result::closed;
    }
    void draw(const editor &, int, int) override { show_popup(title, text); }
};

} // namespace

std::unique_ptr<box> notice_popup(std::string title, std::string text)
{
    auto b = std::make_unique<notice_box>();
    b->title = std::move(title);
    b->text = std::move(text);
    return b;
}

std::unique_ptr<box> start_question(editor &ed)
{
    auto b = std::make_unique<question_box>();
    b->tuning = std::move(ed.tuning);
    ed.tuning = tuning_offer{};
    const tuning_offer &t = b->tuning;
    const std::string &name = t.file->input_shown;
    b->title = "Go on from " + name + "?";
    b->text = name + " changes " + std::to_string(t.changes) + (t.changes == 1 ? " value of " : " values of ") +
              editor_file(ed) + "; written " + t.written + ".\nEnter: go on from " + name +
              "    Esc: start from " + editor_file(ed);
    return b;
}
