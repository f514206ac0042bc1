// Taking and giving back the terminal: input_init and input_done on a
// pseudo-terminal of the test's own, so no real terminal is touched.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "keyboard.h"

namespace {

struct tty_modes {
    bool canonical, echo, flow_control;
    cc_t interrupt_char;
};

tty_modes modes_now()
{
    termios t{};
    tcgetattr(STDIN_FILENO, &t);
    return {(t.c_lflag & ICANON) != 0, (t.c_lflag & ECHO) != 0, (t.c_iflag & IXON) != 0, t.c_cc[VINTR]};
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
        // Held, no key of the terminal sends SIGINT: Ctrl-G comes as a byte.
        if (s.raw_after)
            expect(!now.canonical && !now.echo && !now.flow_control && now.interrupt_char == _POSIX_VDISABLE,
                   s.what);
        else
            expect(now.canonical == before.canonical && now.echo == before.echo &&
                       now.flow_control == before.flow_control && now.interrupt_char == before.interrupt_char,
                   s.what);
    }
    fflush(stderr);
    _exit(failures == 0 ? 0 : 1);
}

// Runs child on a fresh pty as its controlling terminal; returns what it
// wrote there, its wait status, and the pty's modes once it has ended.
struct child_run {
    std::string output;
    int status = 0;
    termios modes_after{};
};

child_run run_on_pty(void (*child)())
{
    child_run run;
    int master = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0)
        ADD_FAILURE() << "forkpty";
    if (pid <= 0) {
        if (pid == 0)
            child();
        return run;
    }
    // Drain the pty so the child never blocks on its output.
    char buf[512];
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;)
        run.output.append(buf, static_cast<size_t>(n));
    EXPECT_EQ(waitpid(pid, &run.status, 0), pid);
    tcgetattr(master, &run.modes_after);
    close(master);
    return run;
}

TEST(Keyboard, InputDoneGivesTheTerminalBackOnce)
{
    const child_run run = run_on_pty(take_and_give_back);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
}

const char HOOK_MARK[] = "cleanup hook ran\n";

void write_hook_mark() { (void)!write(STDERR_FILENO, HOOK_MARK, sizeof HOOK_MARK - 1); }

// Takes the terminal, then ends by a signal as a kill from outside would.
[[noreturn]] void killed_while_holding_the_terminal()
{
    setenv("TERM", "xterm", 1);
    input_init();
    signal_cleanup_hook = write_hook_mark;
    raise(SIGTERM);
    _exit(0); // not reached: the signal ends the process
}

TEST(Keyboard, FatalSignalRunsTheCleanupHookAndRestoresTheModes)
{
    const child_run run = run_on_pty(killed_while_holding_the_terminal);
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.output;
    EXPECT_EQ(WTERMSIG(run.status), SIGTERM);
    EXPECT_NE(run.output.find(HOOK_MARK), std::string::npos) << run.output;
    // The pty's own modes again: canonical, echoing, Ctrl-C the interrupt.
    EXPECT_NE(run.modes_after.c_lflag & ICANON, 0u);
    EXPECT_NE(run.modes_after.c_lflag & ECHO, 0u);
    EXPECT_EQ(run.modes_after.c_cc[VINTR], 3);
}

} // namespace
