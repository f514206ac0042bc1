/*
 * Merges into the store what another program saved at the output, before the editor writes there.
 * merge_before_save does the three-way merge and settles it at once when nothing conflicts.
 * Otherwise the save_merge carries the state on: merge_take_other may be called for single
 * conflicts, and then either merge_settle accepts the result or merge_abandon puts the earlier
 * values back.
 */
#include "save_merge.h"

#include <algorithm>

#include "name_table.h"

namespace {

// The three arrays of l written back over the arrays they were taken of.
void put_values(const loaded_values &l, const gv_creature_data &to)
{
    std::copy(l.values_at_load.begin(), l.values_at_load.end(), to.values);
    std::copy(l.notdo_at_load.begin(), l.notdo_at_load.end(), to.jobnotdo);
    std::copy(l.anger_at_load.begin(), l.anger_at_load.end(), to.jobanger);
}

// The merge's own writes are no edit of the user's: no history hears them.
struct hooks_off {
    menu_tree &tree;
    // Declared after tree because its initialiser reads through it, before the constructor body
    // clears the hook. With the hook off, on_change is not told either.
    decltype(menu_hooks::changed) was = tree.hooks.changed;
    explicit hooks_off(menu_tree &t) : tree(t) { tree.hooks.changed = nullptr; }
    ~hooks_off() { tree.hooks.changed = was; }
    hooks_off(const hooks_off &) = delete;
    hooks_off &operator=(const hooks_off &) = delete;
};

// Marks the entries of now that differ from before, and takes them into loaded.
void settle_array(const std::vector<int32_t> &before, const int32_t *now, std::vector<int32_t> &loaded,
                  std::vector<const int32_t *> &changed)
{
    for (size_t k = 0; k < before.size(); ++k)
        if (now[k] != before[k]) {
            // The entry's address serves as its key: merge_settle looks up the slots of the
            // history's items among these.
            changed.push_back(now + k);
            if (k < loaded.size())
                loaded[k] = now[k];
        }
}

} // namespace

merge_step merge_before_save(open_file &f, save_merge &m)
{
    // Cleared before any return, so no note of an earlier save lingers.
    f.last_merge = {};
    if (save_file_standing(f.known, f.output.dir, f.output.name) != file_standing::other || !f.tree)
        return merge_step::none;
    const std::string path = f.output.dir + "/" + f.output.name;
    // Recorded before the read, so a save landing during it makes merge_still_current answer
    // false.
    save_adopt_file(m.seen, f.output.dir, f.output.name);
    m.theirs = std::make_unique<creature_store>();
    if (!store_load_file(*m.theirs, path, f.output.shown).done()) {
        f.last_merge.not_merged = "unreadable";
        return merge_step::not_merged;
    }
    if (!same_template(f.store, *m.theirs)) {
        f.last_merge.not_merged = "of another text";
        return merge_step::not_merged;
    }
    // The base: this file's text with the values last loaded or saved.
    creature_store base;
    std::string text;
    // Writing the store out and reading it back gives base the same text with arrays of its own,
    // so the known values can be put there without touching f.store.
    store_save_buffer(f.store, text);
    std::string error;
    if (!store_load_buffer(base, reinterpret_cast<const unsigned char *>(text.data()), text.size(), error)) {
        f.last_merge.not_merged = "unreadable";
        return merge_step::not_merged;
    }
    put_values(f.known_values, base.data);
    // Taken before the merge writes anything: merge_settle finds the merged values by it, and
    // merge_abandon restores it.
    m.before = snapshot_loaded(f.store.data);
    m.index = build_value_index(page_names());
    {
        hooks_off quiet(*f.tree);
        m.report = merge_values(base, f.store, *m.theirs, m.index, f.tree->root, merge_side::none);
    }
    f.last_merge.merged = true;
    f.last_merge.kept = m.report.taken;
    if (!m.report.conflicts.empty()) {
        f.last_merge.pending = true;
        // Not settled yet: pending stays set until merge_settle runs.
        return merge_step::conflicts;
    }
    merge_settle(f, m);
    return merge_step::merged;
}

void merge_take_other(open_file &f, save_merge &m, const merge_conflict &c)
{
    hooks_off quiet(*f.tree);
    merge_take_theirs(c, f.store, *m.theirs, m.index, f.tree->root);
}

void merge_settle(open_file &f, const save_merge &m)
{
    // Say the user changed 500 to 600 and the other file's 700 was taken: before is 600 and the
    // store 700, so loaded becomes 700 and the edit leaves the history. Had 600 been kept, before
    // and store would agree, and the edit could still be undone.
    std::vector<const int32_t *> changed;
    const gv_creature_data &d = f.store.data;
    settle_array(m.before.values_at_load, d.values, f.loaded.values_at_load, changed);
    settle_array(m.before.notdo_at_load, d.jobnotdo, f.loaded.notdo_at_load, changed);
    settle_array(m.before.anger_at_load, d.jobanger, f.loaded.anger_at_load, changed);
    // binary_search below needs the addresses in order.
    std::sort(changed.begin(), changed.end());
    const auto merged = [&changed](const edit_record &r) {
        return std::binary_search(changed.begin(), changed.end(), static_cast<const int32_t *>(r.item->value.slot));
    };
    history_forget(f.history, merged);
    f.last_merge.pending = false;
}

void merge_abandon(open_file &f, const save_merge &m)
{
    // In place of merge_settle, not after it: the loaded values and the history, which settling
    // changes, are not restored here.
    put_values(m.before, f.store.data);
    f.last_merge = {};
}

bool merge_still_current(const open_file &f, const save_merge &m)
{
    return save_file_standing(m.seen, f.output.dir, f.output.name) == file_standing::same;
}
