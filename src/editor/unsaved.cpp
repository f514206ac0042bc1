/*
 * Keeps unsaved edits recoverable through a journal of text lines, each holding a value's path,
 * its old text and its new text. During a sitting, aim_journal sets where the lines go and
 * journal_edit appends one per change. At start, look_for_journal finds a journal left on disk,
 * has journal_fits replay it against the open file or the tuning file, and leaves the net edits in
 * ed.unsaved as an offer. The offer is then answered by restore_journal or decline_journal.
 * Problems are reported through ed.save_line.
 */
#include "unsaved.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sys/stat.h>

#include "editor.h"
#include "journal.h"
#include "journal_text.h"
#include "value_index.h"

namespace {

// The text of value v as item it shows it.
std::string text_of(const menu_item *it, int32_t v)
{
    // A copy of the item is pointed at v, so the text follows the item's type and labels while the
    // file's own number stays untouched.
    menu_item then = *it;
    then.value.slot = &v;
    return menu_value_text(&then);
}

// Compares device and inode, so two spellings of one path or a hard link match; a path that cannot
// be read by stat matches nothing.
bool same_file(const std::string &a, const std::string &b)
{
    struct stat sa {}, sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The first journal there is of the editor's output, else of its input
// (a file saved elsewhere and opened again).
bool find_journal(const editor &ed, output_place &at, std::string &text, struct stat &st)
{
    std::vector<output_place> files{ed.file.output};
    if (const output_place in = output_at(ed.file.input); in.name != ed.file.output.name || in.dir != ed.file.output.dir)
        files.push_back({in.dir, in.name, ed.file.input_shown});
    for (const output_place &f : files)
        for (const output_place &p : journal_places(f)) {
            const std::string path = p.dir == "." ? p.name : p.dir + "/" + p.name;
            // A journal that is held is passed over like a missing one, and the search goes on to
            // the next place.
            if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || journal_held(p))
                continue;
            std::ifstream in(path, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), {});
            at = p;
            return true;
        }
    return false;
}

menu_item *item_of(const value_index &index, menu_page *root, const std::string &path)
{
    const lookup l = find_value(index, path);
    if (l.result != lookup_result::found)
        return nullptr;
    menu_item *it = value_entry_item(root, index.entries[l.entry]);
    return it && !it->missing ? it : nullptr;
}

} // namespace

void aim_journal(editor &ed, const std::string &base)
{
    ed.journal.output = ed.file.output;
    ed.journal.input = ed.file.input;
    ed.journal.base = absolute_path(base);
}

void journal_edit(editor &ed, const menu_item *it, int32_t before, int32_t after)
{
    // A value without a catalogue entry has no path to write, so its change gets no line.
    const value_entry *e = catalogue_entry_of(ed.cat, ed.file, it);
    if (!e)
        return;
    const std::string why = journal_append(ed.journal, journal_line(e->path, text_of(it, before), text_of(it, after)));
    if (!why.empty())
        ed.save_line = "Unsaved edits are not being kept: " + why;
}

bool journal_fits(open_file &f, const journal_contents &j, std::vector<std::pair<std::string, std::string>> &out)
{
    const value_index index = build_value_index(page_names());
    std::map<std::string, std::string> now; // each path's value after the lines so far
    std::vector<std::pair<std::string, std::string>> first; // path, value in the file
    for (const journal_entry &e : j.entries) {
        menu_item *it = item_of(index, f.tree->root, e.path);
        int32_t v = 0;
        if (!it || !menu_parse_value(it, e.value, v).empty())
            return false;
        // Only a path's first line takes the value from the file; later lines are checked against
        // the running one.
        auto [at, added] = now.try_emplace(e.path, menu_value_text(it));
        if (added)
            first.emplace_back(e.path, at->second);
        if (at->second != e.old_value)
            return false;
        // Stored in the form journal_edit writes, so a yes/no given as 1 becomes "yes" and matches
        // the next line's old value.
        at->second = text_of(it, v);
    }
    out.clear();
    for (const auto &[path, was] : first)
        if (now[path] != was)
            out.emplace_back(path, now[path]);
    return true;
}

void look_for_journal(editor &ed)
{
    output_place at;
    std::string text;
    struct stat st {};
    if (!find_journal(ed, at, text, st))
        return;
    journal_contents j;
    journal_offer offer{at, false, {}, written_at(st)};
    const char *why = nullptr;
    open_file *base = nullptr;
    if (!read_journal(text, j).empty())
        why = "cannot be read";
    else if (same_file(j.file, ed.file.input))
        base = &ed.file;
    else if (ed.tuning.file && same_file(j.file, ed.tuning.file->input))
        base = ed.tuning.file.get(), offer.on_tuning = true;
    else
        why = "are of another file";
    // Runs only once a file was matched, so an earlier reason is not overwritten.
    if (base && !journal_fits(*base, j, offer.edits))
        why = "no longer fit";
    if (why) {
        ed.save_line = "Unsaved edits in " + at.shown + " " + why + ": not restored";
        return;
    }
    if (offer.edits.empty()) {
        // Every edit taken back: nothing to offer, nothing lost.
        journal_put_aside(at);
        return;
    }
    ed.unsaved = std::move(offer);
}

void restore_journal(editor &ed, const journal_offer &offer)
{
    const value_index index = build_value_index(page_names());
    // Restored edits are in the journal already: it goes on from them.
    auto listener = std::move(ed.file.on_change);
    ed.file.on_change = nullptr;
    // The edits go to ed.file even when offer.on_tuning is set, so that file must be the open one
    // by now. A path not found or a value refused is skipped.
    for (const auto &[path, value] : offer.edits)
        if (menu_item *it = item_of(index, ed.file.tree->root, path)) {
            int32_t v = 0;
            if (menu_parse_value(it, value, v).empty())
                menu_set_value(it, v);
        }
    ed.file.on_change = std::move(listener);
    if (!journal_take_over(ed.journal, offer.at))
        ed.save_line = "Unsaved edits are not being kept: Can't append to " + offer.at.shown;
}

void decline_journal(const journal_offer &offer) { journal_put_aside(offer.at); }
