// adopt: the tuning becomes the tracked file. creature.new replaces
// creature.txt by the save's rules and is removed; in a git work tree no
// creature.txt~ is kept, since git holds the file replaced.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_names.h"
#include "tool/commands.h"
#include "tool/git_setup.h"

namespace tool {

int run_adopt(command_context &c)
{
    if (const int s = lock_output(c, ORIGINAL_FILE); s != status_ok)
        return s;
    std::unique_ptr<creature_file> f;
    if (const int s = load(c, f, TUNING_FILE); s != status_ok)
        return s;
    save_method how;
    how.keep_backup = !in_git_work_tree();
    const save_result r = store_save_file(f->store, c.saved, c.lock, ORIGINAL_FILE, how);
    if (!r.done())
        return fail(c, status_output, save_message(r, ORIGINAL_FILE));
    if (unlink(TUNING_FILE) != 0 && errno != ENOENT)
        return fail(c, status_output, std::string("Can't remove ") + TUNING_FILE + ": " + std::strerror(errno));
    c.out += std::string(TUNING_FILE) + " is now " + ORIGINAL_FILE +
             (r.backup_kept ? std::string("; the one it replaced is ") + ORIGINAL_FILE + "~" : std::string()) + "\n";
    return status_ok;
}

} // namespace tool
