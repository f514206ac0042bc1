/*
 * Wraps the POSIX descriptor calls so that callers deal in whole transfers and plain errno
 * results. Both readers go through one helper that retries after a signal, while the writer has
 * its own loop because it must also advance through the bytes. The owning type passes its
 * descriptor on through release(), which leaves -1 behind.
 */
#include "posix_io.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

unique_fd &unique_fd::operator=(unique_fd &&other) noexcept
{
    // Moving onto itself would close the descriptor and then keep its stale number.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

unique_fd::~unique_fd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int unique_fd::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

int unique_fd::close()
{
    // The descriptor is gone whatever close says: never closed twice.
    const int fd = release();
    return fd < 0 || ::close(fd) == 0 ? 0 : errno;
}

namespace {

// One read, again after a signal.
ssize_t read_once(int fd, void *buf, size_t n)
{
    for (;;) {
        const ssize_t got = read(fd, buf, n);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

} // namespace

int read_full(int fd, void *buf, size_t want, size_t &got)
{
    got = 0;
    while (got < want) {
        const ssize_t n = read_once(fd, static_cast<char *>(buf) + got, want - got);
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return 0;
}

int read_all(int fd, std::string &bytes, size_t most)
{
    bytes.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = read_once(fd, buf, sizeof buf);
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        // Tested before appending, so the chunk that passes the limit is dropped whole: with most
        // 100000 and two reads of 65536, bytes ends at 65536.
        if (bytes.size() + static_cast<size_t>(n) > most)
            return EFBIG;
        bytes.append(buf, static_cast<size_t>(n));
    }
}

int write_all(int fd, std::string_view bytes)
{
    const char *p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // At most 1 GiB a call: Linux writes no more than about 2 GiB at once.
        const ssize_t n = write(fd, p, std::min(left, size_t{1} << 30));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // Without this a write that takes nothing would leave the count unchanged and loop
        // forever.
        if (n == 0)
            return EIO;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

// Inode numbers repeat across devices, so neither number is enough alone.
bool same_file(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
