#include "open_file.h"

#include "gvcrtmnu.h"
#include "shown_text.h"

namespace {

constexpr const char *OUTPUT_NAME = "creature.new";

void record_change(void *context, menuitem it, int32_t before, int32_t after)
{
    auto &f = *static_cast<open_file *>(context);
    history_record(f.history, {it->page, it, before, after});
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
    f.output = output_beside(path, OUTPUT_NAME);
    f.output.shown = shown_text(f.output.shown);
}

std::string open_file_load(open_file &f) { return store_load_file(f.store, f.input, f.input_shown); }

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
    history_clear(f.history);
    f.tree->hooks.context = &f;
    f.tree->hooks.changed = record_change;
}

std::string open_file_save(open_file &f, save_method how)
{
    return store_save_file(f.store, f.saved, f.output.dir, f.output.name, f.output.shown, how);
}
