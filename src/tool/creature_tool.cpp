// creature-tool: the values of a creature file by name, from the command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tool/git_setup.h"
#include "tool/run.h"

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
    // A listing is written as it is made; the first failed write is
    // reported once the run is over, as one at the end would be.
    int write_error = 0;
    const tool::output_spill spill = [&write_error](std::string &text) {
        if (!write_error && !put(text, stdout))
            write_error = errno ? errno : EIO;
        text.clear();
    };
    int status = tool::run(args, out, err, spill);
    if (!write_error && !put(out, stdout))
        write_error = errno ? errno : EIO;
    if (write_error) {
        err += "creature-tool: Can't write standard output: " + std::string(std::strerror(write_error)) + "\n";
        status = 7;
    }
    put(err, stderr);
    return status;
}
