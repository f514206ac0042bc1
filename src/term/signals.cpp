#include "signals.h"

#include <slang.h>

#include <cerrno>

#include "keyboard.h"

volatile sig_atomic_t resize_pending = 0;
volatile sig_atomic_t retake_pending = 0;
bool stops_allowed = true;
struct sigaction stop_action {};
void (*volatile signal_cleanup_hook)() = nullptr;

namespace {

// Signals that end the program: each one first gives the terminal back.
const int FATAL_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT,
                             SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

void on_fatal_signal(int sig)
{
    if (signal_cleanup_hook != nullptr)
        signal_cleanup_hook();
    give_terminal_back_now();
    signal(sig, SIG_DFL);
    raise(sig);
}

// A stop from outside (kill -TSTP): give the terminal back, stop with the
// default action, and once going on again leave the retaking to get_key.
void on_stop_signal(int)
{
    const int saved_errno = errno;
    give_terminal_back_now();
    struct sigaction dfl{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, nullptr);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    // Stops here. In a process group without a shell to come back to the
    // kernel drops the stop and this returns at once.
    raise(SIGTSTP);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    sigaction(SIGTSTP, &stop_action, nullptr);
    retake_pending = 1;
    errno = saved_errno;
}

void on_continue(int)
{
    retake_pending = 1;
}

void on_resize(int)
{
    resize_pending = 1;
}

// Makes a read blocked in S-Lang return at once after a resize or a stop,
// so the screen is drawn again without waiting for a key.
int interrupt_read_on_event()
{
    return resize_pending || retake_pending ? -1 : 0;
}

// A handler or disposition the caller set to "ignore" (nohup, a shell
// without job control) stays as it is.
bool ignored_at_start(int sig)
{
    struct sigaction old{};
    sigaction(sig, nullptr, &old);
    return old.sa_handler == SIG_IGN;
}

} // namespace

void install_signal_handlers()
{
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int sig : FATAL_SIGNALS)
        sigaddset(&blocked, sig);
    sigaddset(&blocked, SIGTSTP);

    // No SA_RESTART anywhere: a read blocked in S-Lang must see the signal.
    struct sigaction sa{};
    sa.sa_handler = on_fatal_signal;
    sa.sa_mask = blocked;
    // SIGINT is always ours: S-Lang's abort handler sits there by now, and
    // it would only make every later read answer Ctrl-G.
    for (int sig : FATAL_SIGNALS)
        if (sig == SIGINT || !ignored_at_start(sig))
            sigaction(sig, &sa, nullptr);

    stops_allowed = !ignored_at_start(SIGTSTP);
    stop_action.sa_handler = on_stop_signal;
    stop_action.sa_mask = blocked;
    if (stops_allowed)
        sigaction(SIGTSTP, &stop_action, nullptr);

    struct sigaction cont{};
    cont.sa_handler = on_continue;
    sigemptyset(&cont.sa_mask);
    sigaction(SIGCONT, &cont, nullptr);

    SLsignal_intr(SIGWINCH, on_resize);
    SLang_getkey_intr_hook = interrupt_read_on_event;
}
