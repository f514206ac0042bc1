// creature-tool: the values of a creature file by name, from the command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tool/git_setup.h"
#include "tool/tool_commands.h"

namespace {

// Writes all of text to stream; false when the stream refused it.
bool put(const std::string &text, FILE *stream)
{
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size())
        return false;
    return std::fflush(stream) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    tool::set_program_name(argc > 0 ? argv[0] : nullptr);
    std::string out, err;
    int status = tool::run(args, out, err);
    if (!put(out, stdout)) {
        err += "creature-tool: Can't write standard output: " + std::string(std::strerror(errno)) + "\n";
        status = 7;
    }
    put(err, stderr);
    return status;
}
