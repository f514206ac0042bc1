// git-setup: the repository of the current directory set up for creature files.
#include "tool/commands.h"
#include "tool/git_setup.h"

namespace tool {

int run_git_setup(command_context &c)
{
    std::string why;
    const int s = git_setup(c.out, why);
    return s == status_ok ? s : fail(c, s, why);
}

} // namespace tool
