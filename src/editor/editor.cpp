// The editor object's life: loading, the start, saving, and the main loop's
// frame and keys.
#include "editor.h"

#include <algorithm>
#include <ctime>
#include <sys/stat.h>

#include "box_draw.h"
#include "boxes.h"
#include "codes.h"
#include "fatal.h"
#include "keyboard.h"
#include "keymap.h"
#include "page_builders.h"
#include "save_merge.h"
#include "screen.h"
#include "shown_text.h"

namespace {

bool typing_number(const editor &ed)
{
    const page_cursor &c = ed.cursor;
    return (c.item_open && c.page && c.item >= 0 && c.item < c.page->nitems &&
            c.page->items[c.item]->type == itNumeric) ||
           (ed.open_box && ed.open_box->typing_number());
}

// What the save did with another program's save at the output, for the
// line after "Saved creature.new: N changes": in full, and briefly.
std::pair<std::string, std::string> merge_words(const merge_note &m, bool backup_kept, const std::string &out)
{
    if (!m.not_merged.empty()) {
        if (backup_kept)
            return {"; the earlier " + out + ", " + m.not_merged + ", kept as " + out + "~ and not merged",
                    "; not merged, " + m.not_merged + ": kept as " + out + "~"};
        return {"; " + out + " saved elsewhere is " + m.not_merged + ": not merged",
                "; not merged (" + m.not_merged + ")"};
    }
    const std::string kept = "; kept " + std::to_string(m.kept) + (m.kept == 1 ? " change" : " changes");
    const std::string brief = "; kept " + std::to_string(m.kept) + " saved elsewhere";
    if (backup_kept)
        return {kept + " saved by another program, its file as " + out + "~", brief + ", also in " + out + "~"};
    return {kept + " saved by another program", brief};
}

std::string saved_message(editor &ed)
{
    const size_t n = change_count(ed);
    const std::string &out = editor_output(ed);
    // The file as the command line named its directory: "Saved sub/creature.new".
    std::string line = "Saved " + out + ": " + std::to_string(n) + (n == 1 ? " change" : " changes");
    const merge_note &merge = ed.file.last_merge;
    const bool backup_kept = ed.file.last_save.backup_kept;
    if ((merge.merged && merge.kept > 0) || !merge.not_merged.empty() || backup_kept) {
        // Named twice the output may not fit the last row: then once.
        const auto [full, brief] = (merge.merged && merge.kept > 0) || !merge.not_merged.empty()
                                       ? merge_words(merge, backup_kept, out)
                                       : std::pair{"; the earlier " + out + " kept as " + out + "~",
                                                   "; the earlier one kept as " + out + "~"};
        line += line.size() + full.size() <= static_cast<size_t>(std::max(get_screen_cols(), 0)) ? full : brief;
    }
    if (typing_number(ed))
        line += "; the number being typed is not saved yet";
    return line;
}

void ring_bell(void *) { speaker_beep(); }

// Without FILE: a creature.new beside creature.txt that holds values of
// its own is a tuning to offer. One that cannot be read, of another text,
// or holding creature.txt's values changes nothing at start.
void look_for_tuning(editor &ed)
{
    struct stat st {};
    auto f = std::make_unique<open_file>();
    open_file_name(*f, TUNING_FILE);
    if (stat(f->input.c_str(), &st) != 0 || !open_file_load(*f).empty() || !f->original_store)
        return;
    open_file_build(*f);
    const size_t changes = list_changes(list_values(f->tree->root), f->original).size();
    if (changes == 0)
        return;
    ed.tuning = tuning_offer{std::move(f), changes, written_at(st)};
}

} // namespace

std::string written_at(const struct stat &st)
{
    const time_t when = st.st_mtim.tv_sec;
    struct tm local {};
    char text[32] = "";
    if (localtime_r(&when, &local))
        strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

void set_editor_file(editor &ed, const std::string &path)
{
    open_file_name(ed.file, path);
    ed.file_named = true;
}

void set_compare_file(editor &ed, const std::string &path) { compare_name(ed.compare, path); }

void set_merge_files(editor &ed, const std::string &base, const std::string &ours, const std::string &theirs,
                     const std::string &out)
{
    set_editor_file(ed, ours);
    merge_name(ed.merge, base, theirs);
    const std::string &to = out.empty() ? ours : out;
    ed.file.output = output_at(to);
    ed.file.output.shown = shown_text(to);
}

const std::string &editor_file(const editor &ed) { return ed.file.input_shown; }

const std::string &editor_output(const editor &ed) { return ed.file.output.shown; }

void editor_load(editor &ed)
{
    if (const std::string why = open_file_load(ed.file); !why.empty())
        die("%s", why.c_str());
    if (!ed.file_named)
        look_for_tuning(ed);
    compare_load(ed.compare, ed.file);
    merge_load(ed.merge, ed.file);
}

void start_editing(editor &ed)
{
    open_file_build(ed.file);
    // The pages of this editor have no itSpecial items: no special hook.
    ed.file.tree->hooks.bell = ring_bell;
    ed.open_box.reset();
    ed.cat = catalogue{};
    ed.last_search = search_walk{};
    ed.cursor = page_cursor{};
    ed.cursor.page = ed.file.tree->root;
    ed.cursor.item = ed.file.tree->root->first;
    ed.view = menu_view{};
    ed.file.on_change = [&ed](const menu_item *it, int32_t before, int32_t after) {
        journal_edit(ed, it, before, after);
    };
    aim_journal(ed, ed.file.input);
    if (ed.merge.on) {
        merge_start(ed);
        // A place of its own for the result (git's MERGED, holding its
        // draft): replaced without a backup; OURS itself keeps the rule.
        const output_place &out = ed.file.output;
        if (output_at(ed.file.input).name != out.name || output_at(ed.file.input).dir != out.dir)
            (void)save_adopt_file(ed.file.saved, out.dir, out.name);
    }
}

std::string write_save(editor &ed)
{
    std::string why = open_file_save(ed.file);
    if (why.empty()) {
        // Every edit is in the saved file now, which later edits start from.
        journal_remove(ed.journal);
        const output_place &out = ed.file.output;
        aim_journal(ed, out.dir == "." ? out.name : out.dir + "/" + out.name);
        ed.merge.written = true;
    }
    return why;
}

std::string save(editor &ed)
{
    auto m = std::make_unique<save_merge>();
    if (merge_before_save(ed.file, *m) == merge_step::conflicts) {
        open_conflicts_box(ed, std::move(m));
        return "";
    }
    return write_save(ed);
}

void show_start_notices(editor &ed)
{
    if (compare_on(ed))
        say(ed, start_note(ed));
    if (merge_on(ed))
        say(ed, merge_start_note(ed));
    if (!ed.journal_looked) {
        ed.journal_looked = true;
        look_for_journal(ed);
    }
    if (ed.tuning.file || !ed.unsaved.edits.empty()) {
        ed.popup = start_question(ed);
        return;
    }
    const size_t n = store_count(ed.file.store);
    if (n < PAGE_NUMBERS)
        ed.popup = notice_popup("Short file", editor_file(ed) + " holds " + std::to_string(n) +
                                                  (n == 1 ? " number" : " numbers") +
                                                  "; values past them are not in the file");
}

bool browsing(const editor &ed)
{
    const page_cursor &c = ed.cursor;
    return !c.item_open && c.page && c.item >= 0 && c.item < c.page->nitems;
}

void jump_to(editor &ed, menu_page *page, const menu_item *item)
{
    menu_enter_page(&ed.cursor, page);
    if (item && item->num >= 0 && item->num < page->nitems && page->items[item->num] == item)
        ed.cursor.item = item->num;
}

void refuse_key(editor &ed) { menu_beep(ed.file.tree.get()); }

void say(editor &ed, std::string text) { ed.message = std::move(text); }

size_t change_count(editor &ed)
{
    if (!ed.file.tree)
        return 0;
    catalogue_values(ed.cat, ed.file);
    return list_changes(ed.cat.values, open_file_baseline(ed.file)).size();
}

void quit_key(editor &ed, int) { ed.finished = true; }

bool save_and_tell(editor &ed)
{
    std::string reason = save(ed);
    const bool done = reason.empty();
    say_saved(ed, std::move(reason));
    return done;
}

void save_key(editor &ed, int) { save_and_tell(ed); }

void say_saved(editor &ed, std::string reason)
{
    if (!reason.empty())
        ed.popup = save_failed_popup(std::move(reason)); // the user keeps every edit
    else if (!ed.file.last_merge.pending)
        ed.save_line = saved_message(ed);
}

void editor_draw(editor &ed)
{
    const int rows = get_screen_rows(), cols = get_screen_cols();
    const auto urows = static_cast<unsigned>(rows), ucols = static_cast<unsigned>(cols);
    screen_setcolor(0);
    screen_clear();
    draw_page(&ed.cursor, ed.view, urows, ucols,
              compare_on(ed)  ? item_predicate([&ed](const menu_item *it) { return compare_differs(ed, it); })
              : merge_on(ed) ? item_predicate([&ed](const menu_item *it) { return undecided_conflict(ed, it); })
                             : item_predicate(),
              merge_on(ed));
    if (ed.open_box)
        ed.open_box->draw(ed, rows, cols);
    std::string bottom = ed.save_line.empty() ? compare_bottom_line(ed) : ed.save_line;
    // A value drawn cut by the next item on its row is read whole here.
    if (bottom.empty() && !ed.open_box)
        bottom = cut_value_line(&ed.cursor);
    if (!bottom.empty())
        draw_bottom_line(bottom, rows, cols, colour::TITLE);
    place_page_cursor(&ed.cursor, ed.view, urows, ucols);
    if (ed.save_line.empty() && ed.open_box)
        ed.open_box->place_cursor(rows, cols);
    if (ed.popup)
        ed.popup->draw(ed, rows, cols); // refreshes
    else
        screen_refresh();
}

void editor_read_key(editor &ed)
{
    // The key's frame is drawn: its edit goes to the disk before the next.
    journal_sync(ed.journal);
    const unsigned events = screen_event_count;
    const int key = static_cast<int>(get_key());
    // A resized or retaken screen is no key: a popup, a box and the last
    // row are only drawn again.
    if (screen_event_count != events &&
        (ed.popup || ed.open_box || !ed.save_line.empty() || !compare_bottom_line(ed).empty()))
        return;
    editor_key(ed, key);
}

bool editor_key(editor &ed, int key)
{
    ed.save_line.clear();
    ed.message.clear();
    // The screen's keys act whatever is open.
    if (const key_binding *b = keymap_row(key); b && b->scope == key_scope::screen) {
        b->act(ed, key);
        return true;
    }
    // The popup, else the open box; a box that closes goes only once its
    // key is done (it may have opened another in its place).
    if (std::unique_ptr<box> &slot = ed.popup ? ed.popup : ed.open_box) {
        std::unique_ptr<box> *const where = &slot;
        std::unique_ptr<box> running = std::move(slot);
        const key_result r = running->key(ed, key);
        if (r != key_result::closed && !*where)
            *where = std::move(running);
        if (r != key_result::passed)
            return true;
    }
    if (keymap_key(ed, key))
        return true;
    return menu_key(&ed.cursor, key) != 0;
}
