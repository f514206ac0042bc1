// Taking and giving back the terminal: input_init and input_done on a
// pseudo-terminal of the test's own, so no real terminal is touched.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "input_kb.h"

namespace {

struct tty_modes {
    bool canonical, echo, flow_control;
};

tty_modes modes_now()
{
    termios t{};
    tcgetattr(STDIN_FILENO, &t);
    return {(t.c_lflag & ICANON) != 0, (t.c_lflag & ECHO) != 0, (t.c_iflag & IXON) != 0};
}

// Runs in the child, on the pty as its controlling terminal. Writes what
// went wrong to stderr (the pty) and exits 0 only if all held.
[[noreturn]] void take_and_give_back()
{
    setenv("TERM", "xterm", 1);
    int failures = 0;
    auto expect = [&](bool ok, const char *what) {
        if (!ok) {
            fprintf(stderr, "FAILED: %s\n", what);
            ++failures;
        }
    };
    const tty_modes before = modes_now();
    expect(before.canonical && before.echo, "the pty starts in its normal mode");

    const struct {
        const char *what;
        int16_t (*call)();
        int16_t result;
        int16_t held_after;
        bool raw_after;
    } steps[] = {
        {"input_done before input_init does nothing", input_done, 1, 0, false},
        {"input_init takes the terminal in raw mode", input_init, 0, 1, true},
        {"input_done gives it back", input_done, 0, 0, false},
        {"a second input_done does nothing", input_done, 1, 0, false},
    };
    for (const auto &s : steps) {
        expect(s.call() == s.result, s.what);
        expect(input_initied == s.held_after, s.what);
        const tty_modes now = modes_now();
        if (s.raw_after)
            expect(!now.canonical && !now.echo && !now.flow_control, s.what);
        else
            expect(now.canonical == before.canonical && now.echo == before.echo &&
                       now.flow_control == before.flow_control,
                   s.what);
    }
    fflush(stderr);
    _exit(failures == 0 ? 0 : 1);
}

TEST(Keyboard, InputDoneGivesTheTerminalBackOnce)
{
    int master = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(pid, 0) << "forkpty";
    if (pid == 0)
        take_and_give_back();
    // Drain the pty so the child never blocks on its output.
    std::string output;
    char buf[512];
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;)
        output.append(buf, static_cast<size_t>(n));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(master);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}

} // namespace
