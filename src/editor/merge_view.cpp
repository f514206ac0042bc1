// --merge: THEIRS' changes from BASE merged into the open file (OURS) by
// the one merge rule, and the conflicts it leaves, decided key by key.
#include "merge_view.h"

#include "differences.h"
#include "editor.h"
#include "fatal.h"
#include "name_table.h"
#include "text_diff.h"
#include "utf8_locale.h"

namespace {

std::string plural(size_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string left_note(const editor &ed)
{
    const size_t n = conflicts_left(ed.merge);
    return n == 0 ? "No conflicts left; s saves " + editor_output(ed) : plural(n, "conflict", "conflicts") + " left";
}

// Loads one side and ends the program if it cannot be read or if its text differs from the open
// file's outside the values. The messages go through "%s", so a '%' in a file name is not read as
// a format.
void load_side(open_file &side, const open_file &f)
{
    if (const std::string why = open_file_load(side); !why.empty())
        die("%s", why.c_str());
    // Merged by value only: a file of another text needs a merge of its text first.
    if (const auto text = store_text_difference(f.store, f.input_shown, side.store, side.input_shown))
        die("creature-editor: cannot merge %s into %s by value: %s", side.input_shown.c_str(), f.input_shown.c_str(),
            text->c_str());
}

// The conflict the current item is the value of, or -1.
long current_conflict(const editor &ed)
{
    const page_cursor &cur = ed.cursor;
    // The cursor may have no page or an item outside the page's range, so both are checked before
    // items is indexed.
    if (!cur.page || cur.item < 0 || cur.item >= cur.page->nitems)
        return -1;
    const auto at = ed.merge.conflict_of.find(cur.page->items[cur.item]);
    return at == ed.merge.conflict_of.end() ? -1 : static_cast<long>(at->second);
}

} // namespace

void merge_name(merge_view &m, const std::string &base, const std::string &theirs)
{
    m.on = true;
    open_file_name(m.base, base);
    open_file_name(m.theirs, theirs);
}

void merge_load(merge_view &m, const open_file &f)
{
    if (!m.on)
        return;
    // OURS is loaded a second time from the same input, because the merge and later edits change
    // f.store. This copy keeps the values that '<' puts back.
    open_file_name(m.ours, f.input);
    load_side(m.ours, f);
    load_side(m.base, f);
    load_side(m.theirs, f);
}

// Runs the merge and sets up the tables that the keys use; it needs the sides loaded by
// merge_load. on_change is set last, when conflict_of and decided are filled. The lambda keeps a
// reference to ed, so ed must outlive its use.
void merge_start(editor &ed)
{
    merge_view &m = ed.merge;
    open_file &f = ed.file;
    m.index = build_value_index(page_names());
    {
        // THEIRS' changes are no edit of the user's: no history hears them.
        const auto was = f.tree->hooks.changed;
        f.tree->hooks.changed = nullptr;
        m.report = merge_values(m.base.store, f.store, m.theirs.store, m.index, f.tree->root, merge_side::none);
        f.tree->hooks.changed = was;
    }
    const size_t n = m.report.conflicts.size();
    m.decided.assign(n, false);
    m.page_of.assign(n, nullptr);
    m.item_of.assign(n, nullptr);
    m.conflict_of.clear();
    catalogue_values(ed.cat, f);
    // Maps each item to the page that shows it; emplace keeps the first page if the catalogue
    // lists an item twice.
    std::unordered_map<const menu_item *, menu_page *> page_of_item;
    for (const value_location &v : ed.cat.values)
        page_of_item.emplace(v.item, v.page);
    for (size_t k = 0; k < n; ++k) {
        const merge_conflict &c = m.report.conflicts[k];
        // A conflict without an index entry keeps a null item and page and is not in conflict_of,
        // so it can be decided only through take_side.
        if (c.entry < 0)
            continue;
        menu_item *it = value_entry_item(f.tree->root, m.index.entries[static_cast<size_t>(c.entry)]);
        const auto p = page_of_item.find(it);
        m.item_of[k] = it;
        m.page_of[k] = p == page_of_item.end() ? nullptr : p->second;
        m.conflict_of.emplace(it, k);
    }
    m.written = false;
    // A merge's edits are the result being made, not a sitting to keep:
    // no journal beside the temporary files git hands over.
    ed.journal_looked = true;
    f.on_change = [&ed](const menu_item *it, int32_t, int32_t) {
        merge_view &mv = ed.merge;
        // Any change clears written, but only a change to a conflict's own item decides that
        // conflict, so typing a third value settles it just as taking a side does.
        mv.written = false;
        if (const auto at = mv.conflict_of.find(it); at != mv.conflict_of.end())
            mv.decided[at->second] = true;
    };
}

// Asking for a merge is not enough: until the open file has its tree there is nothing to walk or
// decide.
bool merge_on(const editor &ed) { return ed.merge.on && ed.file.tree; }

bool undecided_conflict(const editor &ed, const menu_item *it)
{
    if (!merge_on(ed))
        return false;
    const auto at = ed.merge.conflict_of.find(it);
    return at != ed.merge.conflict_of.end() && !ed.merge.decided[at->second];
}

size_t conflicts_left(const merge_view &m)
{
    size_t n = 0;
    for (bool d : m.decided)
        n += d ? 0 : 1;
    return n;
}

std::string merge_start_note(const editor &ed)
{
    const size_t n = conflicts_left(ed.merge);
    if (n == 0)
        return "No conflicts: merged by value; s saves " + editor_output(ed);
    return plural(n, "conflict", "conflicts") + (n == 1 ? "; ] goes to it" : "; ] goes to the first") +
           ", < takes ours, > theirs";
}

std::string conflict_values(const merge_conflict &c)
{
    const char *dot = locale_wants_utf8() ? " \u00b7 " : " | ";
    return "base " + c.base + dot + "ours " + c.ours + dot + "theirs " + c.theirs;
}

std::string merge_bottom_line(const editor &ed)
{
    if (ed.open_box)
        return "";
    std::string line = ed.message;
    const long k = current_conflict(ed);
    if (k < 0)
        return line;
    const auto u = static_cast<size_t>(k);
    // The values follow whatever message is there: "Saved" would become "Saved; base 1 | ours 2 |
    // theirs 3" in a locale without UTF-8.
    line += (line.empty() ? "" : "; ") + conflict_values(ed.merge.report.conflicts[u]);
    if (ed.merge.decided[u])
        line += " (decided)";
    return line;
}

void walk_conflicts(editor &ed, int key)
{
    const int step = key == ']' ? 1 : -1;
    merge_view &m = ed.merge;
    // The conflicts a page shows come first in the report, in page order.
    std::vector<page_pos> at;
    // Stops at the first conflict without a page instead of skipping it, so that an index into at
    // is also the conflict's number. If conflicts 0 to 2 have pages and 3 has none, at holds
    // exactly 0 to 2.
    for (size_t k = 0; k < m.page_of.size() && m.page_of[k]; ++k)
        at.push_back(page_position(ed.compare, ed.file, m.page_of[k], m.item_of[k]->num));
    const long k = step_difference(at, page_position(ed.compare, ed.file, ed.cursor.page, ed.cursor.item), step);
    // A negative result means no conflict in that direction: the walk does not wrap round, and the
    // cursor stays where it is.
    if (k < 0) {
        refuse_key(ed);
        say(ed, at.empty() ? "No conflicts" : step > 0 ? "No conflict after this one" : "No conflict before this one");
        return;
    }
    const auto u = static_cast<size_t>(k);
    jump_to(ed, m.page_of[u], m.item_of[u]);
    say(ed, "Conflict " + std::to_string(u + 1) + " of " + std::to_string(m.decided.size()));
}

void take_side(editor &ed, size_t k, bool theirs)
{
    merge_view &m = ed.merge;
    // Both sides go through the same call: for '<' the untouched copy of OURS is passed as the
    // store to take from.
    merge_take_theirs(m.report.conflicts[k], ed.file.store, theirs ? m.theirs.store : m.ours.store, m.index,
                      ed.file.tree->root);
    // Set here and not left to on_change, which cannot find a conflict that has no item in
    // conflict_of.
    m.decided[k] = true;
    m.written = false;
}

void take_side_key(editor &ed, int key)
{
    if (!merge_on(ed)) {
        refuse_key(ed);
        say(ed, "Start with --merge BASE OURS THEIRS to take a side");
        return;
    }
    const long k = current_conflict(ed);
    if (k < 0) {
        refuse_key(ed);
        say(ed, "No conflict here");
        return;
    }
    take_side(ed, static_cast<size_t>(k), key == '>');
    say(ed, left_note(ed));
}

// Zero needs both conditions. Even a merge without conflicts gives 1 while written is false, and a
// change made after a save clears written again.
int merge_exit_status(const editor &ed) { return conflicts_left(ed.merge) == 0 && ed.merge.written ? 0 : 1; }
