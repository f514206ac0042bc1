// The editor's creature file: creature.txt in the current directory unless
// the command line names another, saved as creature.new beside it, through
// the store; a file that cannot be read ends the run.
#include "cfg.h"

#include "shown_text.h"
#include "var_utils.h"

namespace {

constexpr const char *OUTPUT_NAME = "creature.new";

// Messages name both files as the user gave them, escaped.
std::string input_path = "creature.txt";
std::string input_shown = input_path;
std::string output_dir = ".";
std::string output_shown = OUTPUT_NAME;

} // namespace

void set_editor_file(const std::string &path)
{
    input_path = path;
    input_shown = shown_text(path);
    const size_t slash = path.rfind('/');
    // "" for a name without a directory: "creature.new" as before.
    const std::string dir_shown = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    output_dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    output_shown = shown_text(dir_shown) + OUTPUT_NAME;
}

const std::string &editor_file() { return input_shown; }

const std::string &editor_output() { return output_shown; }

void load()
{
    const std::string why = store_load_file(editor_store(), input_path, input_shown);
    store_publish();
    if (!why.empty())
        die("%s", why.c_str());
}

std::string save() { return store_save_file(editor_store(), output_dir, OUTPUT_NAME, output_shown); }
