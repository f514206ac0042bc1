// Keyboard: raw terminal mode over S-Lang, one key code per call; after a
// resize or a stop (signals.cpp sets the flags) the terminal is measured or
// taken again.
#include "keyboard.h"

#include <slang.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "codes.h"
#include "screen.h"
#include "fatal.h"
#include "shown_text.h"
#include "signals.h"
#include "terminfo_dir.h"
#include "utf8_locale.h"

int16_t input_initied = 0;
unsigned beep_count = 0;
unsigned screen_event_count = 0;

namespace {

constexpr unsigned KEY_CTRL_G = 7;
constexpr unsigned KEY_CTRL_Z = 26;
constexpr unsigned KEY_ESC = 27;
// How long the bytes of a key sequence may lag behind each other; a lone
// Esc is one with nothing behind it for this long.
constexpr int SEQUENCE_WAIT_MS = 50;

// What the signal handlers need to give the terminal's modes back, prepared
// outside them: they may not call S-Lang.
// Our own descriptor of the terminal S-Lang reads from: S-Lang opens the
// terminal afresh at every SLang_init_tty, so its descriptor can change.
int tty_fd = -1;
// The terminal's modes before the editor took it.
termios tty_original{};
// 1 while the terminal may be in our modes.
volatile sig_atomic_t tty_held = 0;

// Home and End as the terminals around us send them; S-Lang's own table
// misses several forms (tmux sends ESC [ 1 ~ and ESC [ 4 ~).
const struct {
    const char *seq;
    unsigned code;
} EXTRA_KEYS[] = {
    {"\033[1~", SL_KEY_HOME}, {"\033[7~", SL_KEY_HOME}, {"\033[H", SL_KEY_HOME},
    {"\033OH", SL_KEY_HOME},  {"\033[4~", SL_KEY_END},  {"\033[8~", SL_KEY_END},
    {"\033[F", SL_KEY_END},   {"\033OF", SL_KEY_END},
};

// Whether the keypad's key table is made: at the first read of a key.
bool keypad_ready = false;


// SLtt_get_terminfo exits by itself on an unknown or unusable TERM, with a
// multi-line text of its own; this turns that into one line of ours.
void bad_terminal(const char *, va_list)
{
    const char *term = getenv("TERM");
    if (term == nullptr || *term == '\0')
        die("creature-editor: TERM is not set");
    // Quoted as what a user typed: a TERM holding escape sequences must not
    // clear the screen it is reported on.
    const std::string shown = shown_text(term);
    if (SLtt_initialize(term) == -2)
        die("creature-editor: terminal type '%s' cannot position the cursor", shown.c_str());
    die("creature-editor: unknown terminal type '%s'", shown.c_str());
}

// The terminal S-Lang will read from, tried in S-Lang's own order. Opened
// here so that a run without one is refused with our message alone (S-Lang
// would put its own text, without a newline, in front of it).
int open_terminal()
{
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0)
        return fd;
    for (int std_fd : {STDERR_FILENO, STDIN_FILENO})
        if (isatty(std_fd))
            return fcntl(std_fd, F_DUPFD_CLOEXEC, 0);
    return -1;
}

// Raw mode as S-Lang sets it, but with no interrupt character: Ctrl-G then
// arrives as a plain byte instead of the terminal sending SIGINT to the
// whole foreground process group (a shell script around the editor
// included). Ctrl-Z and Ctrl-\ S-Lang already takes away.
bool take_tty()
{
    tty_held = 1;
    if (SLang_init_tty(KEY_CTRL_G, 1, 0) == -1)
        return false;
    termios t{};
    if (tcgetattr(SLang_TT_Read_FD, &t) == 0 && t.c_cc[VINTR] != _POSIX_VDISABLE) {
        t.c_cc[VINTR] = _POSIX_VDISABLE;
        tcsetattr(SLang_TT_Read_FD, TCSANOW, &t);
    }
    return true;
}

void release_tty()
{
    SLang_reset_tty();
    tty_held = 0;
}

// Gives the terminal back and takes it afresh: clears whatever state the
// terminal or S-Lang's input layer was left in.
void retake_tty()
{
    release_tty();
    if (!take_tty())
        die("get_key: SLang_init_tty: returned error code");
}

// A read error with no signal behind it means the terminal is gone (hang-up
// or end of input): S-Lang then returns the error at once on every call and
// would spin, so end the run here.
unsigned checked(unsigned c)
{
    if (c == SLANG_GETKEY_ERROR && !resize_pending && !retake_pending)
        die("get_key: terminal lost");
    return c;
}

// The keypad layer reads the bytes of a sequence through this. It has no
// timeout of its own: an incomplete sequence (ESC [ and nothing more) would
// swallow the next key. A byte that lags too far behind ends the sequence;
// the keypad layer then drops it as one unknown key.
int read_byte()
{
    if (SLang_Key_TimeOut_Flag && SLang_input_pending(-SEQUENCE_WAIT_MS) <= 0)
        return static_cast<int>(SLANG_GETKEY_ERROR);
    return static_cast<int>(checked(SLang_getkey()));
}

// Waits, stopped, while another process group holds the terminal: setting
// its modes from the background stops the process (SIGTTOU) until a shell
// brings it to the foreground. A continued editor thus never draws over
// the shell.
void wait_for_foreground()
{
    while (tcsetattr(tty_fd, TCSANOW, &tty_original) == -1 && errno == EINTR) {
    }
}

// After a stop: the terminal's modes and screen are taken again, and the
// whole screen is drawn afresh at its current size.
unsigned take_terminal_again(bool screen_given_back)
{
    retake_pending = 0;
    wait_for_foreground();
    retake_tty();
    screen_retake(screen_given_back);
    ++screen_event_count;
    return SL_KEY_ERR;
}

// Ctrl-Z: suspend as other full-screen programs do. The whole process group
// stops (a shell script around the editor too), so the shell sees the job
// stopped; without job control the kernel drops the stop and the editor
// goes on at once.
unsigned suspend()
{
    if (!stops_allowed) // whoever started the editor ignores stops
        return SL_KEY_ERR;
    screen_suspend();
    release_tty();
    signal(SIGTSTP, SIG_DFL);
    kill(0, SIGTSTP);
    sigaction(SIGTSTP, &stop_action, nullptr);
    return take_terminal_again(true);
}

unsigned take_resize()
{
    resize_pending = 0;
    ++screen_event_count;
    screen_resize();
    return SL_KEY_ERR;
}

// The events that get_key answers with 65535 instead of a key.
bool take_event(unsigned &code)
{
    if (retake_pending) {
        code = take_terminal_again(false);
        return true;
    }
    if (resize_pending) {
        code = take_resize();
        return true;
    }
    return false;
}

// The keypad's key table, from the terminal's description and the extra
// forms of Home and End. Made at the first read of a key, so the first frame
// goes out before it (S-Lang takes a tenth of a millisecond over it); a key
// typed meanwhile waits in the terminal's buffer and is decoded with the
// whole table.
void init_keypad()
{
    if (keypad_ready)
        return;
    keypad_ready = true;
    if (SLkp_init() == -1)
        die("orv: SLkp_init: returned error code");
    for (const auto &k : EXTRA_KEYS)
        if (SLkp_define_keysym(k.seq, k.code) != 0)
            die("orv: SLkp_define_keysym: returned error code");
    SLkp_set_getkey_function(read_byte);
}

// Loads the terminal's description, S-Lang told first where it lies: it
// reads TERMINFO before its own list of directories, where it would fail a
// dozen opens before Debian's. The environment is left as it was.
void load_terminal_description()
{
    const char *term = getenv("TERM");
    const std::string dir = term != nullptr ? terminfo_dir(term, terminfo_places_from_environment()) : "";
    const char *old = getenv("TERMINFO");
    const std::string saved = old != nullptr ? old : "";
    if (!dir.empty())
        setenv("TERMINFO", dir.c_str(), 1);
    SLtt_get_terminfo();
    if (dir.empty())
        return;
    if (old != nullptr)
        setenv("TERMINFO", saved.c_str(), 1);
    else
        unsetenv("TERMINFO");
}

} // namespace

// Async-signal-safe: the terminal's screen and modes as they were at start.
void give_terminal_back_now()
{
    screen_release_from_signal();
    if (tty_held && tty_fd >= 0)
        tcsetattr(tty_fd, TCSANOW, &tty_original);
    tty_held = 0;
}

// The codes the rest of the program knows keys by are S-Lang's own.
static_assert(key::UP == SL_KEY_UP && key::DOWN == SL_KEY_DOWN && key::LEFT == SL_KEY_LEFT &&
              key::RIGHT == SL_KEY_RIGHT && key::PPAGE == SL_KEY_PPAGE && key::NPAGE == SL_KEY_NPAGE &&
              key::HOME == SL_KEY_HOME && key::END == SL_KEY_END && key::DELETE == SL_KEY_DELETE &&
              key::BACKSPACE == SL_KEY_BACKSPACE && key::UNKNOWN == SL_KEY_ERR);

// What a fatal exit does first, from anywhere in the program.
static void release_terminal()
{
    screen_done();
    input_done();
}

int16_t input_init()
{
    set_fatal_cleanup(release_terminal);
    // Before any terminal set-up: the screen layer picks UTF-8 or 8-bit
    // output when it starts and cannot switch later.
    SLutf8_enable(locale_wants_utf8() ? 1 : 0);
    SLang_Exit_Error_Hook = bad_terminal;
    load_terminal_description();
    SLang_Exit_Error_Hook = nullptr;
    tty_fd = open_terminal();
    if (tty_fd < 0 || tcgetattr(tty_fd, &tty_original) != 0)
        die("orv: SLang_init_tty: returned error code");
    if (!take_tty())
        die("orv: SLang_init_tty: returned error code");
    SLang_set_abort_signal(nullptr);
    // After S-Lang's abort handler, so that ours is the one that runs.
    install_signal_handlers();
    SLang_flush_input();
    input_initied = 1;
    return 0;
}

int16_t input_done()
{
    if (!input_initied)
        return 1;
    release_tty();
    input_initied = 0;
    return 0;
}

unsigned get_key()
{
    init_keypad();
    unsigned code = 0;
    if (take_event(code))
        return code;
    const unsigned c = checked(SLang_getkey());
    if (c == SLANG_GETKEY_ERROR && take_event(code))
        return code;
    if (c == KEY_ESC) {
        if (SLang_input_pending(-SEQUENCE_WAIT_MS) <= 0)
            return KEY_ESC;
        // Esc pressed twice in quick succession (or held) is two Escs, each
        // going back a page, not one unknown sequence.
        const unsigned next = SLang_getkey();
        SLang_ungetkey(static_cast<unsigned char>(next));
        if (next == KEY_ESC)
            return KEY_ESC;
    }
    SLang_ungetkey(static_cast<unsigned char>(c));
    unsigned key = SLkp_getkey();
    if (key == SL_KEY_ERR && take_event(code))
        return code;
    switch (key) {
    case SL_KEY_BACKSPACE:
        return 127;
    case KEY_CTRL_G:
        // The editor's reset key: the terminal's modes and screen are set
        // up afresh and every cell drawn again (whatever was written over
        // it, modes included, is gone); the code goes on as a key that
        // nothing acts on.
        retake_tty();
        screen_retake(false);
        return key;
    case KEY_CTRL_Z:
        return suspend();
    default:
        return key;
    }
}

void speaker_beep()
{
    ++beep_count;
    if (input_initied)
        SLtt_beep();
}
