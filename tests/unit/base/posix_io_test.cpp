// The POSIX helpers every part uses: all the bytes through short counts and
// signals that interrupt a blocked call, one close, and which files are one.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#include "posix_io.h"

namespace {

void on_alarm(int) {}

// A signal every millisecond, whose handler lets a blocked read or write
// fail with EINTR (no SA_RESTART), for the scope of the object.
struct interrupting_timer {
    struct sigaction old {};
    interrupting_timer()
    {
        struct sigaction act {};
        act.sa_handler = on_alarm;
        sigemptyset(&act.sa_mask);
        sigaction(SIGALRM, &act, &old);
        const itimerval every{{0, 1000}, {0, 1000}};
        setitimer(ITIMER_REAL, &every, nullptr);
    }
    ~interrupting_timer()
    {
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &old, nullptr);
    }
};

// Runs f on a thread that never takes the timer's signal, so that it
// interrupts the test's own call.
template <class F> std::thread helper(F f)
{
    sigset_t alarm, old;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarm, &old);
    std::thread t(f);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return t;
}

std::string pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t k = 0; k < n; ++k)
        s[k] = static_cast<char>('a' + (k * 7 + k / 251) % 26);
    return s;
}

void pause_ms(long ms)
{
    const timespec t{0, ms * 1000 * 1000};
    nanosleep(&t, nullptr);
}

} // namespace

// A pipe full for a while: the writer is interrupted with nothing written
// (EINTR) and with part written (a short write), and still writes it all.
TEST(PosixIo, WriteAllGoesOnThroughSignalsAndShortWrites)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    unique_fd in(fds[0]), out(fds[1]);
    const std::string bytes = pattern(size_t{1} << 20);
    std::string got;
    std::thread reader = helper([&] {
        pause_ms(30); // the pipe fills and the writer blocks meanwhile
        char buf[4096];
        for (ssize_t n; (n = read(in.get(), buf, sizeof buf)) > 0;) {
            got.append(buf, static_cast<size_t>(n));
            if (got.size() % (size_t{1} << 16) == 0)
                pause_ms(2);
        }
    });
    int err = 0;
    {
        const interrupting_timer timer;
        err = write_all(out.get(), bytes);
    }
    EXPECT_EQ(out.close(), 0);
    reader.join();
    EXPECT_EQ(err, 0) << strerror(err);
    EXPECT_TRUE(got == bytes) << "read back " << got.size() << " of " << bytes.size() << " bytes";
}

// A reader interrupted while it waits for data reads on; read_all stops at
// its limit and says so; read_full stops at the end of the file.
TEST(PosixIo, ReadsGoOnThroughSignalsAndStopWhereTheyShould)
{
    const std::string bytes = pattern(300000);
    // A writer cut off by a reader that stopped gets EPIPE, not the end of
    // the test program.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &old);
    for (const size_t most : {size_t(-1), bytes.size(), bytes.size() - 1}) {
        SCOPED_TRACE(most);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        unique_fd in(fds[0]), out(fds[1]);
        std::thread writer = helper([&] {
            for (size_t at = 0; at < bytes.size(); at += 50000) {
                pause_ms(5);
                if (write_all(out.get(), std::string_view(bytes).substr(at, 50000)) != 0)
                    break;
            }
            (void)out.close();
        });
        std::string got;
        int err = 0;
        {
            const interrupting_timer timer;
            err = read_all(in.get(), got, most);
        }
        (void)in.close(); // a writer still writing gets EPIPE, not a hang
        writer.join();
        if (most < bytes.size()) {
            EXPECT_EQ(err, EFBIG);
            EXPECT_LE(got.size(), most);
        } else {
            EXPECT_EQ(err, 0) << strerror(err);
            EXPECT_TRUE(got == bytes) << "read " << got.size() << " of " << bytes.size() << " bytes";
        }
    }

    sigaction(SIGPIPE, &old, nullptr);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    unique_fd in(fds[0]), out(fds[1]);
    ASSERT_EQ(write_all(out.get(), "abc"), 0);
    ASSERT_EQ(out.close(), 0);
    char buf[8];
    size_t got = 99;
    EXPECT_EQ(read_full(in.get(), buf, sizeof buf, got), 0);
    EXPECT_EQ(got, 3u) << "the end of the file ends the read";
    EXPECT_EQ(std::string(buf, got), "abc");
}

// A descriptor is closed once: at the end of its scope, or by close(), which
// reports the error; a moved-from one closes nothing.
TEST(PosixIo, AUniqueFdClosesOnce)
{
    int raw = -1;
    {
        unique_fd fd(open("/dev/null", O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(fd.valid());
        raw = fd.get();
        unique_fd moved(std::move(fd));
        EXPECT_FALSE(fd.valid());
        EXPECT_EQ(moved.get(), raw);
        EXPECT_NE(fcntl(raw, F_GETFD), -1) << "still open while one owner holds it";
    }
    EXPECT_EQ(fcntl(raw, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);

    unique_fd fd(open("/dev/null", O_RDONLY | O_CLOEXEC));
    raw = fd.get();
    EXPECT_EQ(fd.close(), 0);
    EXPECT_FALSE(fd.valid());
    EXPECT_EQ(fd.close(), 0) << "a second close closes nothing";
    EXPECT_EQ(fcntl(raw, F_GETFD), -1);
}

// One file is one device and one inode: the same inode number on another
// device is another file.
TEST(PosixIo, SameFileIsTheDeviceAndTheInode)
{
    struct stat a {}, b {};
    ASSERT_EQ(stat("/dev/null", &a), 0);
    ASSERT_EQ(stat("/dev/null", &b), 0);
    EXPECT_TRUE(same_file(a, b));
    struct stat other_device = b;
    other_device.st_dev = b.st_dev + 1;
    EXPECT_FALSE(same_file(a, other_device));
    struct stat other_inode = b;
    other_inode.st_ino = b.st_ino + 1;
    EXPECT_FALSE(same_file(a, other_inode));
    struct stat other_size = b;
    other_size.st_size = b.st_size + 1;
    EXPECT_TRUE(same_file(a, other_size)) << "a file that grew is the same file";
}
