// Screen output over S-Lang's screen management. Everything the editor draws
// goes through these wrappers into S-Lang's virtual screen; the terminal only
// changes at screen_refresh, which sends the differences.
#include "screen.h"

#include <slang.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <iterator>
#include <unistd.h>

#include "codes.h"

int16_t screen_initied = 0;
int screen_cursor_visible = -1;

namespace {

struct ColourObject {
    int object;
    const char *name;
    const char *fg;
    const char *bg;
    // Attributes on a terminal without colours, where S-Lang would otherwise
    // draw every object but 0 as the same reverse video: the current item,
    // the title, the open list and its chosen label must stay apart.
    SLtt_Char_Type mono;
};

const ColourObject COLOUR_OBJECTS[] = {
    {0, "buffer", "lightgray", "black", 0},
    {2, "status", "yellow", "blue", SLTT_REV_MASK},
    {4, "invalid", "yellow", "black", SLTT_BOLD_MASK},
    {8, "y_on_r", "yellow", "red", SLTT_ULINE_MASK},
    {9, "cursor", "red", "white", SLTT_REV_MASK | SLTT_BOLD_MASK},
    // Apart from plain text, the current item (reverse) and the title (bold).
    {10, "differs", "black", "cyan", SLTT_ULINE_MASK | SLTT_BOLD_MASK},
};

enum LinePiece { lpVertical, lpHorizontal, lpTopLeft, lpTopRight, lpBottomLeft, lpBottomRight, LINE_PIECES };

// S-Lang's alternate character set: lines on every terminal, in both modes
// (DEC graphics in 8-bit mode, Unicode box characters in UTF-8 mode).
const unsigned char ACS_PIECES[LINE_PIECES] = {
    SLSMG_VLINE_CHAR, SLSMG_HLINE_CHAR, SLSMG_ULCORN_CHAR,
    SLSMG_URCORN_CHAR, SLSMG_LLCORN_CHAR, SLSMG_LRCORN_CHAR,
};
// The alternate set has no double lines; they exist only as Unicode.
const SLwchar_Type DOUBLE_PIECES[LINE_PIECES] = {0x2551, 0x2550, 0x2554, 0x2557, 0x255A, 0x255D};

void get_screen_size() { SLtt_get_screen_size(); }

// Where S-Lang writes the screen: its own descriptor when one is set, else
// standard output.
int screen_fd() { return SLang_TT_Write_FD >= 0 ? SLang_TT_Write_FD : STDOUT_FILENO; }

// What gives the terminal's screen back inside a signal handler, where
// S-Lang may not run: attributes off, cursor normal, keypad off, the normal
// screen again. Made from the terminal's description when the screen opens.
char release_seq[256];
size_t release_len = 0;
int release_fd = STDOUT_FILENO;
// 1 while the screen may be shown on the terminal.
volatile sig_atomic_t screen_on_terminal = 0;

void prepare_release_sequence()
{
    release_len = 0;
    release_fd = screen_fd();
    for (const char *cap : {"me", "ve", "ke", "te"}) {
        // S-Lang hands these out with any padding already taken away.
        const char *s = SLtt_tgetstr(cap);
        for (; s != nullptr && *s != '\0' && release_len < sizeof release_seq; ++s)
            release_seq[release_len++] = *s;
    }
}

// Opens S-Lang's screen for the terminal's current size.
void open_smg()
{
    get_screen_size();
    if (SLsmg_init_smg() != 0) {
        fputs("screen_init: SLsmg_init_smg returned error code\n", stderr);
        SLang_reset_tty();
        exit(1);
    }
    screen_cursor_visible = -1; // whatever the terminal had, send the next change
    screen_on_terminal = 1;
}

// The terminal description was read and S-Lang found no colours in it (and no
// COLORTERM): vt100 and the like. Colour escapes there show nothing, so the
// mono attributes must take over; they apply only with SLtt_Use_Ansi_Colors 0.
bool terminal_without_colours() { return SLtt_tgetstr("cm") != nullptr && SLtt_Use_Ansi_Colors == 0; }

// What S-Lang made of the terminal's description, taken at the first
// screen_init, before ours sets SLtt_Use_Ansi_Colors: 1 without colours, 0
// with, -1 not yet known.
int described_without_colours = -1;

// https://no-color.org: set and not empty.
bool colours_refused()
{
    const char *v = getenv("NO_COLOR");
    return v != nullptr && *v != '\0';
}

// Which of COLOUR_OBJECTS S-Lang has been given. Each is given at its first
// use: S-Lang parses the names and sets the object up in its table then,
// and most frames use two or three of the six.
std::array<bool, std::size(COLOUR_OBJECTS)> colours_set_up{};

void set_up_colour(int object)
{
    for (size_t i = 0; i < std::size(COLOUR_OBJECTS); ++i) {
        const ColourObject &c = COLOUR_OBJECTS[i];
        if (c.object != object || colours_set_up[i])
            continue;
        SLtt_set_color(c.object, c.name, c.fg, c.bg);
        SLtt_set_mono(c.object, nullptr, c.mono);
        colours_set_up[i] = true;
    }
}

// Writes count line pieces of a border style at the drawing position.
void put_line_pieces(int piece, int border_style, int count)
{
    if (!screen_initied)
        return;
    switch (static_cast<int16_t>(border_style)) {
    case bsDouble:
        // Both layers must be in UTF-8 mode, or a code point is cut to a byte.
        if (SLsmg_is_utf8_mode() && SLtt_is_utf8_mode()) {
            for (int i = 0; i < count; ++i)
                SLsmg_write_char(DOUBLE_PIECES[piece]);
            break;
        }
        [[fallthrough]];
    case bsSingle:
        SLsmg_set_char_set(1);
        for (int i = 0; i < count; ++i)
            SLsmg_write_char(ACS_PIECES[piece]);
        SLsmg_set_char_set(0);
        break;
    case bsSolid: {
        // A row of spaces at once: a box's background is most of its cells.
        static constexpr auto SPACES = [] {
            std::array<char, 64> a{};
            a.fill(' ');
            return a;
        }();
        for (int left = count; left > 0; left -= static_cast<int>(SPACES.size()))
            SLsmg_write_nchars(const_cast<char *>(SPACES.data()),
                               static_cast<SLstrlen_Type>(std::min(left, static_cast<int>(SPACES.size()))));
        break;
    }
    default:
        for (int i = 0; i < count; ++i)
            SLsmg_write_char('.');
        break;
    }
}

void put_piece_at(int row, int col, int piece, int border_style)
{
    set_cursor_pos(row, col);
    put_line_pieces(piece, border_style, 1);
}

} // namespace

void screen_init()
{
    // Colours wherever the terminal may have them, even where its description
    // is silent; a terminal described without colours keeps S-Lang's 0 so
    // that the mono attributes are used, and so does a user who asks for no
    // colour (NO_COLOR set and not empty). Colour terminals see no change.
    if (described_without_colours < 0)
        described_without_colours = terminal_without_colours() ? 1 : 0;
    SLtt_Use_Ansi_Colors = colours_refused() || described_without_colours == 1 ? 0 : 1;
    prepare_release_sequence();
    open_smg();
    colours_set_up.fill(false);
    set_up_colour(colour::PLAIN); // every blank cell has it, from the first frame on
    screen_initied = 1;
}

int get_screen_rows() { return SLtt_Screen_Rows; }

int get_screen_cols() { return SLtt_Screen_Cols; }

// S-Lang sends the sequence on every call; the main loop hides the cursor on
// every pass, so an unchanged state is not sent again (6 bytes per key).
void set_cursor_visibility(int val)
{
    if (val == screen_cursor_visible)
        return;
    // -1: nothing was sent (no terminal description yet), so the state is unknown.
    screen_cursor_visible = SLtt_set_cursor_visibility(val) == 0 ? val : -1;
}

void set_cursor_pos(int row, int col)
{
    if (screen_initied)
        SLsmg_gotorc(row, col);
}

void screen_setcolor(int idx)
{
    if (!screen_initied)
        return;
    set_up_colour(idx);
    SLsmg_set_color(static_cast<uint16_t>(idx));
}

void screen_printf(const char *format, ...)
{
    if (!screen_initied)
        return;
    va_list ap;
    va_start(ap, format);
    SLsmg_vprintf(format, ap);
    va_end(ap);
}

void screen_printf_toeol(const char *format, ...)
{
    if (!screen_initied)
        return;
    va_list ap;
    va_start(ap, format);
    SLsmg_vprintf(format, ap);
    va_end(ap);
    SLsmg_erase_eol(); // the rest of the row blank: a shorter text leaves nothing behind
}

void screen_printchr(int dst)
{
    if (screen_initied)
        SLsmg_write_char(static_cast<unsigned char>(dst));
}

// Erases the virtual screen only: a terminal clear would force a full repaint
// on every pass of the main loop instead of sending the differences.
void screen_clear()
{
    if (!screen_initied)
        return;
    SLsmg_gotorc(0, 0);
    SLsmg_erase_eos();
}

void screen_refresh()
{
    if (screen_initied)
        SLsmg_refresh();
}

void screen_draw_vline(int posy, int posx, int length, int border_style)
{
    for (int i = 0; i < length; ++i)
        put_piece_at(posy + i, posx, lpVertical, border_style);
}

void screen_draw_hline(int posy, int posx, int length, int border_style)
{
    set_cursor_pos(posy, posx);
    put_line_pieces(lpHorizontal, border_style, length);
}

void screen_draw_window(int posy, int posx, int sizey, int sizex, int border_size, int border_style)
{
    const int margin = border_size <= 0 ? 0 : (3 * border_size) / 2 + 1;
    for (int row = posy - border_size; row <= posy + sizey + border_size; ++row)
        screen_draw_hline(row, posx - margin, sizex + 2 * margin + 1, bsSolid);

    put_piece_at(posy, posx, lpTopLeft, border_style);
    put_piece_at(posy, posx + sizex, lpTopRight, border_style);
    put_piece_at(posy + sizey, posx, lpBottomLeft, border_style);
    put_piece_at(posy + sizey, posx + sizex, lpBottomRight, border_style);

    screen_draw_vline(posy + 1, posx, sizey - 1, border_style);
    screen_draw_hline(posy, posx + 1, sizex - 1, border_style);
    screen_draw_vline(posy + 1, posx + sizex, sizey - 1, border_style);
    screen_draw_hline(posy + sizey, posx + 1, sizex - 1, border_style);
}

void screen_fill_region(int row, int col, int nrows, int ncols, int c)
{
    // S-Lang takes the size unsigned: a negative one would fill everything.
    if (!screen_initied || nrows <= 0 || ncols <= 0)
        return;
    SLsmg_fill_region(row, col, static_cast<unsigned>(nrows), static_cast<unsigned>(ncols),
                      static_cast<SLwchar_Type>(c));
}

void screen_resize()
{
    get_screen_size();
    if (screen_initied) {
        SLsmg_reinit_smg();
        screen_cursor_visible = -1;
    }
}

bool screen_output_is_terminal() { return isatty(screen_fd()) == 1; }

void screen_repaint()
{
    if (screen_initied)
        SLsmg_touch_screen();
}

void screen_suspend()
{
    if (!screen_initied)
        return;
    set_cursor_visibility(1);
    SLsmg_reset_smg();
    screen_on_terminal = 0;
}

void screen_release_from_signal()
{
    if (!screen_on_terminal)
        return;
    for (size_t done = 0; done < release_len;) {
        const ssize_t n = write(release_fd, release_seq + done, release_len - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR)
            break;
    }
    screen_on_terminal = 0;
}

void screen_retake(bool given_back)
{
    if (!screen_initied)
        return;
    if (!given_back) {
        // A signal handler gave the screen back behind S-Lang's back, or
        // nothing did (a stop that cannot be caught, Ctrl-G). S-Lang's own
        // give-back would write that again, over the shell's screen or as
        // a flash of it: bring its state in line and drop the bytes.
        SLtt_flush_output();
        const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        const int saved_fd = SLang_TT_Write_FD;
        if (null_fd >= 0)
            SLang_TT_Write_FD = null_fd;
        SLsmg_reset_smg();
        SLtt_flush_output();
        SLang_TT_Write_FD = saved_fd;
        if (null_fd >= 0)
            close(null_fd);
    }
    open_smg();
}

// The screen given back as for a stop, and not taken again.
void screen_done()
{
    screen_suspend();
    screen_initied = 0;
}
