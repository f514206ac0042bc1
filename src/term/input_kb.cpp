// Keyboard: raw terminal mode over S-Lang, one key code per call, and the
// signal handlers that give the terminal back however the program ends.
#include "input_kb.h"

#include <slang.h>

#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <clocale>
#include <langinfo.h>

#include "codes.h"
#include "output_scr.h"
#include "var_utils.h"

int16_t input_initied = 0;
unsigned beep_count = 0;
unsigned resize_count = 0;

// Set by the SIGWINCH handler, cleared by get_key once the screen is
// re-measured.
static volatile sig_atomic_t resize_pending = 0;

// Home and End as the terminals around us send them; S-Lang's own table
// misses several forms (tmux sends ESC [ 1 ~ and ESC [ 4 ~).
static const struct {
    const char *seq;
    unsigned code;
} EXTRA_KEYS[] = {
    {"\033[1~", SL_KEY_HOME}, {"\033[7~", SL_KEY_HOME}, {"\033[H", SL_KEY_HOME},
    {"\033OH", SL_KEY_HOME},  {"\033[4~", SL_KEY_END},  {"\033[8~", SL_KEY_END},
    {"\033[F", SL_KEY_END},   {"\033OF", SL_KEY_END},
};

// Signals that end the program: each one first gives the terminal back.
static const int FATAL_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT,
                                    SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

// SLtt_get_terminfo exits by itself on an unknown or unusable TERM, with a
// multi-line text of its own; this turns that into one line of ours.
static void bad_terminal(const char *, va_list)
{
    const char *term = getenv("TERM");
    if (term == nullptr || *term == '\0')
        die("creature-editor: TERM is not set");
    if (SLtt_initialize(term) == -2)
        die("creature-editor: terminal type '%s' cannot position the cursor", term);
    die("creature-editor: unknown terminal type '%s'", term);
}

static void restore_terminal()
{
    screen_done();
    if (input_initied)
        SLang_reset_tty();
}

static void on_fatal_signal(int sig, siginfo_t *info, void *)
{
    // Ctrl-G is the tty's interrupt character, so each press also raises
    // SIGINT from the kernel. Do what S-Lang's own abort handler does: the
    // key itself then arrives through get_key as code 7.
    if (sig == SIGINT && info != nullptr && info->si_code == SI_KERNEL) {
        SLKeyBoard_Quit = 1;
        return;
    }
    restore_terminal();
    signal(sig, SIG_DFL);
    raise(sig);
}

static void on_resize(int)
{
    resize_pending = 1;
}

// Makes a read blocked in S-Lang return at once when the window was resized,
// so the new size is drawn without waiting for a key.
static int interrupt_read_on_resize()
{
    return resize_pending ? -1 : 0;
}

static void install_signal_handlers()
{
    struct sigaction sa = {};
    sa.sa_sigaction = on_fatal_signal;
    // No SA_RESTART: S-Lang sees Ctrl-G as a read interrupted by SIGINT.
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    for (int sig : FATAL_SIGNALS)
        sigaddset(&sa.sa_mask, sig);
    for (int sig : FATAL_SIGNALS) {
        struct sigaction old = {};
        sigaction(sig, nullptr, &old);
        // Keep a hang-up or termination ignored as the caller asked (nohup);
        // SIGINT is always ours, it carries Ctrl-G.
        if (sig != SIGINT && !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN)
            continue;
        sigaction(sig, &sa, nullptr);
    }
    SLsignal_intr(SIGWINCH, on_resize);
    SLang_getkey_intr_hook = interrupt_read_on_resize;
}

// A read error with no resize behind it means the terminal is gone (hang-up
// or end of input): S-Lang then returns the error at once on every call and
// would spin, so end the run here.
static unsigned checked(unsigned c)
{
    if (c == SLANG_GETKEY_ERROR && !resize_pending)
        die("get_key: terminal lost");
    return c;
}

// The keypad layer reads the bytes of a sequence through this.
static int read_byte()
{
    return static_cast<int>(checked(SLang_getkey()));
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
    // output when it starts and cannot switch later. Only the character
    // type matters; SLutf8_enable(-1) would set every locale category and
    // load a dozen locale files at each start.
    setlocale(LC_CTYPE, "");
    const char *codeset = nl_langinfo(CODESET);
    SLutf8_enable(codeset != nullptr && strcmp(codeset, "UTF-8") == 0 ? 1 : 0);
    SLang_Exit_Error_Hook = bad_terminal;
    SLtt_get_terminfo();
    SLang_Exit_Error_Hook = nullptr;
    if (SLkp_init() == -1)
        die("orv: SLkp_init: returned error code");
    for (const auto &k : EXTRA_KEYS)
        if (SLkp_define_keysym(k.seq, k.code) != 0)
            die("orv: SLkp_define_keysym: returned error code");
    SLkp_set_getkey_function(read_byte);
    if (SLang_init_tty(7, 1, 0) == -1)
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
    SLang_reset_tty();
    input_initied = 0;
    return 0;
}

static unsigned take_resize()
{
    resize_pending = 0;
    ++resize_count;
    screen_resize();
    return SL_KEY_ERR;
}

unsigned get_key()
{
    if (resize_pending)
        return take_resize();
    unsigned c = checked(SLang_getkey());
    if (c == SLANG_GETKEY_ERROR)
        return take_resize();
    // The keypad layer has no timeout and would swallow a lone Esc together
    // with the next key; a lone Esc is one with nothing behind it for 50 ms.
    if (c == 27 && SLang_input_pending(-50) <= 0)
        return 27;
    SLang_ungetkey(static_cast<unsigned char>(c));
    unsigned key = SLkp_getkey();
    if (key == SL_KEY_ERR && resize_pending)
        return take_resize();
    if (key == SL_KEY_BACKSPACE)
        key = 127;
    if (key == 7) {
        // S-Lang keeps its abort state after Ctrl-G and would answer 7 to
        // every later read; taking the terminal afresh clears it.
        SLang_reset_tty();
        if (SLang_init_tty(7, 1, 0) == -1)
            die("get_key: SLang_init_tty: returned error code");
    }
    return key;
}

void speaker_beep()
{
    ++beep_count;
    if (input_initied)
        SLtt_beep();
}
