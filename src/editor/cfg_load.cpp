// The editor's creature file: creature.txt and creature.new in the current
// directory, through the store; a file that cannot be read ends the run.
#include "cfg.h"

#include "var_utils.h"

void load()
{
    const std::string why = store_load_file(editor_store(), "creature.txt", "creature.txt");
    store_publish();
    if (!why.empty())
        die("%s", why.c_str());
}

std::string save() { return store_save_file(editor_store(), ".", "creature.new", "creature.new"); }
