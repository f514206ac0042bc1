// git-setup: the repository of the current directory set up for creature files.
#include "tool/commands.h"
#include "tool/git_setup.h"

namespace tool {

int run_git_setup(command_context &c)
{
    std::string why;
    const int s = c.line.has(option_id::check) ? git_check(c.out, why) : git_setup(c.out, why);
    if (s == 1)
        return s; // what is missing is the answer, on standard output
    return s == status_ok ? s : fail(c, s, why);
}

} // namespace tool
