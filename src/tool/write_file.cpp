/*
 * Writes a string to a file with raw POSIX calls, keeping the first errno that ends the work so
 * that one return builds the result.
 */
#include "tool/write_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shown_text.h"

namespace tool {

std::string write_text_file(const std::string &path, const std::string &text, int flags)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
    int err = fd < 0 ? errno : 0;
    for (size_t done = 0; err == 0 && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n >= 0)
            done += static_cast<size_t>(n);
        else if (errno != EINTR)
            err = errno;
    }
    // close can report a failure too, but it must not replace an earlier one.
    if (fd >= 0 && close(fd) != 0 && err == 0)
        err = errno;
    return err == 0 ? "" : "Can't write " + shown_text(path) + ": " + std::strerror(err);
}

} // namespace tool
