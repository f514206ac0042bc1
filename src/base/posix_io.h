// The POSIX calls every part makes the same way: a descriptor closed once,
// reads and writes through short counts and interrupted calls, and whether
// two files are one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>

// Owns a file descriptor and closes it once, at the end of its scope or on
// close(). -1 for none.
class unique_fd {
public:
    unique_fd() = default;
    explicit unique_fd(int fd) : fd_(fd) {}
    unique_fd(unique_fd &&other) noexcept : fd_(other.release()) {}
    unique_fd &operator=(unique_fd &&other) noexcept;
    unique_fd(const unique_fd &) = delete;
    unique_fd &operator=(const unique_fd &) = delete;
    ~unique_fd();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Gives the descriptor up without closing it.
    int release();
    // Closes now: 0 or the errno of close, which a writer must hear (a
    // network file system reports a failed write there).
    [[nodiscard]] int close();

private:
    int fd_ = -1;
};

// Reads up to want bytes into buf, through short reads and EINTR, stopping
// early only at the end of the file; got is how many came. 0 or the errno.
[[nodiscard]] int read_full(int fd, void *buf, size_t want, size_t &got);
// Reads to the end of the file into bytes (replacing what was there). 0, the
// errno, or EFBIG when the file holds more than most bytes (bytes then holds
// what came before the limit was passed).
[[nodiscard]] int read_all(int fd, std::string &bytes, size_t most = static_cast<size_t>(-1));
// Writes all of bytes through short writes and EINTR. 0 or the errno (EIO
// for a write that took nothing).
[[nodiscard]] int write_all(int fd, std::string_view bytes);

// Whether a and b describe the same file: the same device and inode.
bool same_file(const struct stat &a, const struct stat &b);
