// The popups that take keys: a message (the short-file notice, a failed
// save) that the next key closes and does nothing else (a 'q' meant to close
// it must not quit; w after a failed save opens the prompt for another
// file), and the question at start, which Enter and Esc answer: first for
// the unsaved edits of an earlier sitting, then for a creature.new.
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
    bool offers_elsewhere = false; // a failed save: w saves elsewhere

    key_result key(editor &ed, int key) override
    {
        if (offers_elsewhere && key == 'w')
            open_save_elsewhere(ed, key);
        return key_result::closed;
    }
    void draw(const editor &, int, int) override { show_popup(title, text); }
};

std::string tuning_text(const editor &ed, const tuning_offer &t)
{
    const std::string &name = t.file->input_shown;
    return name + " changes " + std::to_string(t.changes) + (t.changes == 1 ? " value of " : " values of ") +
           editor_file(ed) + "; written " + t.written + ".\nEnter: go on from " + name + "    Esc: start from " +
           editor_file(ed);
}

// Restore an earlier sitting's unsaved edits or not, then go on from
// creature.new or start from creature.txt as loaded. It holds what it
// offers (the tuning loaded and built) until answered.
struct question_box final : box {
    journal_offer unsaved; // edits empty once answered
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
        if (!unsaved.edits.empty()) {
            if (key == key::ESC) {
                decline_journal(unsaved);
                unsaved = journal_offer{};
                if (tuning.file) {
                    title = "Go on from " + tuning.file->input_shown + "?";
                    text = tuning_text(ed, tuning);
                    return key_result::used;
                }
            } else {
                // Its edits apply to the file it names.
                if (unsaved.on_tuning) {
                    open_file_take(ed.file, *tuning.file);
                    start_editing(ed);
                }
                restore_journal(ed, unsaved);
            }
        } else if (key == key::ENTER) {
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

std::unique_ptr<box> save_failed_popup(std::string reason)
{
    auto b = std::make_unique<notice_box>();
    b->title = "Save failed";
    b->text = std::move(reason) + "\nw: save elsewhere";
    b->offers_elsewhere = true;
    return b;
}

std::unique_ptr<box> start_question(editor &ed)
{
    auto b = std::make_unique<question_box>();
    b->tuning = std::move(ed.tuning);
    ed.tuning = tuning_offer{};
    b->unsaved = std::move(ed.unsaved);
    ed.unsaved = journal_offer{};
    if (const journal_offer &u = b->unsaved; !u.edits.empty()) {
        const size_t n = u.edits.size();
        const std::string &of = u.on_tuning ? b->tuning.file->input_shown : editor_file(ed);
        b->title = "Restore unsaved edits?";
        b->text = std::to_string(n) + (n == 1 ? " unsaved edit of " : " unsaved edits of ") + of + " from " +
                  u.written + ",\nkept in " + u.at.shown + ".\nEnter: restore " + (n == 1 ? "it" : "them") +
                  "    Esc: start without " + (n == 1 ? "it" : "them");
    } else {
        b->title = "Go on from " + b->tuning.file->input_shown + "?";
        b->text = tuning_text(ed, b->tuning);
    }
    return b;
}
