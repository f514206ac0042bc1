#include "tool/write_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "posix_io.h"
#include "shown_text.h"

namespace tool {

std::string write_text_file(const std::string &path, const std::string &text, int flags)
{
    unique_fd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666));
    int err = fd.valid() ? write_all(fd.get(), text) : errno;
    if (const int closed = fd.close(); err == 0)
        err = closed;
    return err == 0 ? "" : "Can't write " + shown_text(path) + ": " + std::strerror(err);
}

} // namespace tool
