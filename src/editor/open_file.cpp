/*
 * Takes a file through naming, loading and building, in that order, then carries its edits, undos
 * and saves. Loading fills the store, and building lays a page tree over it, snapshots the values
 * and hooks the tree so that a change goes to the history and then to on_change. The tree and the
 * history hold pointers into what lies below them, so a store is exchanged only after its tree is
 * gone, and building must follow.
 */
#include "open_file.h"

#include "page_builders.h"
#include "shown_text.h"

namespace {

// The last part of a path.
std::string base_name(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// creature.txt beside f's creature.new, when it reads and has f's text.
void load_original(open_file &f)
{
    // Cleared first, so each early return leaves no original and open_file_baseline falls back to
    // the values as loaded.
    f.original_store.reset();
    f.original_shown.clear();
    if (base_name(f.input) != TUNING_FILE)
        return;
    const std::string path = output_beside(f.input, ORIGINAL_FILE).shown; // the path, as given
    auto original = std::make_unique<creature_store>();
    // The texts must match because open_file_build reads the original's values by this file's
    // slots.
    if (!store_load_file(*original, path, shown_text(path)).done() || !store_same_text(*original, f.store))
        return;
    f.original_store = std::move(original);
    f.original_shown = shown_text(path);
}

void record_change(void *context, menu_item *it, int32_t before, int32_t after)
{
    // The context is the address open_file_build stored; it stays good because an open_file can be
    // neither copied nor moved.
    auto &f = *static_cast<open_file *>(context);
    history_record(f.history, {it->page, it, before, after});
    if (f.on_change)
        f.on_change(it, before, after);
}

} // namespace

open_file::~open_file()
{
    // The tree points into the store: it goes first.
    tree.reset();
}

void open_file_name(open_file &f, const std::string &path)
{
    f.input = path;
    f.input_shown = shown_text(path);
    f.output = output_beside(path, TUNING_FILE);
    f.output.shown = shown_text(f.output.shown);
}

std::string open_file_load(open_file &f)
{
    // Taken before the read: a save there meanwhile is another's.
    save_record known;
    if (base_name(f.input) == TUNING_FILE)
        save_adopt_file(known, f.output.dir, f.output.name);
    outcome loaded = store_load_file(f.store, f.input, f.input_shown);
    if (loaded.done()) {
        // Only after the store is filled: the original's text is compared with it.
        load_original(f);
        f.known = std::move(known);
    }
    return std::move(loaded.why);
}

const loaded_values &open_file_baseline(const open_file &f) { return f.original_store ? f.original : f.loaded; }

void open_file_take(open_file &f, open_file &from)
{
    // Both trees point into the stores swapped below, so they go first.
    f.tree.reset();
    from.tree.reset();
    f.input = std::move(from.input);
    f.input_shown = std::move(from.input_shown);
    f.output = std::move(from.output);
    std::swap(f.store, from.store);
    f.original_store = std::move(from.original_store);
    f.original_shown = std::move(from.original_shown);
    // Its arrays belonged to the old store. Until open_file_build runs again it is empty, even
    // where original_store is set.
    f.original = {};
    f.known = std::move(from.known);
}

std::string open_file_load_text(open_file &f, const std::string &text)
{
    std::string error;
    if (!store_load_buffer(f.store, reinterpret_cast<const unsigned char *>(text.data()), text.size(), error))
        return error;
    return "";
}

void open_file_build(open_file &f)
{
    f.tree = init_menus(&f.store.data);
    f.loaded = snapshot_loaded(f.store.data);
    f.known_values = f.loaded;
    if (f.original_store) {
        // The original's values, read through this file's slots.
        f.original = snapshot_loaded(f.original_store->data);
        // The numbers copied stay the original's; only the arrays change, to those the tree's
        // items point into.
        f.original.arrays = f.store.data;
    }
    // Old records point at items of the tree just replaced.
    history_clear(f.history);
    f.tree->hooks.context = &f;
    f.tree->hooks.changed = record_change;
}

bool open_file_undo(open_file &f, bool redo, std::vector<edit_record> &out)
{
    if (!(redo ? history_redo(f.history, out) : history_undo(f.history, out)))
        return false;
    // An undo swaps the two values: for an edit of 500 to 600 it tells 600, 500, and a redo tells
    // 500, 600.
    if (f.on_change)
        for (const edit_record &r : out)
            f.on_change(r.item, redo ? r.before : r.after, redo ? r.after : r.before);
    return true;
}

size_t open_file_set_batch(open_file &f, const std::vector<value_setting> &values)
{
    size_t changed = 0;
    history_begin_batch(f.history);
    for (const value_setting &v : values)
        changed += menu_set_value(v.item, v.value) ? 1 : 0;
    history_end_batch(f.history);
    return changed;
}

std::string open_file_save(open_file &f, save_method how)
{
    f.last_save = store_save_file(f.store, f.saved, f.output.dir, f.output.name, how);
    if (f.last_save.done()) {
        // Only a finished save moves the merge base. f.loaded stays, so the list of changes still
        // compares with the start of the sitting.
        f.known = f.saved;
        f.known_values = snapshot_loaded(f.store.data);
    }
    return save_message(f.last_save, f.output.shown);
}
