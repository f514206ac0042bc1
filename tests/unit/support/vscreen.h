// Test helper: opens the screen layer with no terminal attached and reads
// S-Lang's virtual screen back, cell by cell (character and colour object).
//
//   vscreen::Screen s(25, 80);      // screen_init at 25 x 80, UTF-8 mode
//   ... draw ...
//   EXPECT_EQ(vscreen::text(0, 30, 5), " Tit");
//   EXPECT_EQ(vscreen::colours(0, 30, 5), "44440");   // object 10 reads 'a'
//
// The set-up it does, and why:
// - TERM is pinned to xterm and its description loaded once per process:
//   line characters are then S-Lang's real ones, and a cell's colour reads
//   back as the colour object itself (xterm clears with the background
//   colour; on other terminals S-Lang stores object + 1).
// - The escape stream goes to /dev/null, not into the test log.
// - The size comes from LINES and COLUMNS; a standard stream that is a
//   terminal is hidden while the screen layer measures, since a terminal's
//   own size would win over the environment.
// - S-Lang fixes its UTF-8 mode at the first screen initialisation of a
//   process. Tests run in UTF-8 mode; one that needs 8-bit mode must open
//   the screen in a fresh process (a death test in the "threadsafe" style
//   re-runs the test binary) and pass utf8 = false.
#pragma once

#include <slang.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "screen.h"

namespace vscreen {

// Runs f with every standard stream that is a terminal pointed at /dev/null.
template <typename F> void with_ttys_hidden(F f)
{
    int saved[3] = {-1, -1, -1};
    const int null_fd = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) {
        if (null_fd >= 0 && isatty(fd)) {
            saved[fd] = dup(fd);
            dup2(null_fd, fd);
        }
    }
    f();
    for (int fd = 0; fd < 3; ++fd) {
        if (saved[fd] >= 0) {
            dup2(saved[fd], fd);
            ::close(saved[fd]);
        }
    }
    if (null_fd >= 0)
        ::close(null_fd);
}

// Sets the size the next measurement finds.
inline void set_size(int rows, int cols)
{
    setenv("LINES", std::to_string(rows).c_str(), 1);
    setenv("COLUMNS", std::to_string(cols).c_str(), 1);
}

// Once per process: character mode, terminal description, output stream.
inline void prepare(bool utf8)
{
    static int mode = -1;
    if (mode == -1) {
        SLutf8_enable(utf8 ? 1 : 0);
        setenv("TERM", "xterm", 1);
        SLtt_get_terminfo();
        SLang_TT_Write_FD = ::open("/dev/null", O_WRONLY);
        mode = utf8 ? 1 : 0;
    } else if (mode != (utf8 ? 1 : 0)) {
        throw std::logic_error("vscreen: S-Lang's character mode is fixed for this process");
    }
}

// screen_init at rows x cols, no terminal needed.
inline void open(int rows, int cols, bool utf8 = true)
{
    prepare(utf8);
    set_size(rows, cols);
    with_ttys_hidden([] { screen_init(); });
}

// The screen open for the lifetime of the object.
struct Screen {
    Screen(int rows, int cols, bool utf8 = true) { open(rows, cols, utf8); }
    ~Screen() { screen_done(); }
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;
};

// Runs f with S-Lang's terminal output going to a temporary file and returns
// the bytes f sent (escape sequences included).
template <typename F> std::string capture_output(F f)
{
    SLtt_flush_output();
    FILE *tmp = tmpfile();
    if (!tmp)
        throw std::runtime_error("vscreen: no temporary file");
    const int saved = SLang_TT_Write_FD;
    SLang_TT_Write_FD = fileno(tmp);
    f();
    SLtt_flush_output();
    SLang_TT_Write_FD = saved;
    std::string out;
    rewind(tmp);
    for (int c; (c = fgetc(tmp)) != EOF;)
        out += static_cast<char>(c);
    fclose(tmp);
    return out;
}

struct Cell {
    SLwchar_Type ch; // the character; 0 when the cell is outside the screen
    int colour;      // the colour object; -1 outside the screen
    bool acs;        // drawn from the alternate character set
};

// Reads one cell; the drawing position is left where it was.
inline Cell cell(int row, int col)
{
    const int r = SLsmg_get_row();
    const int c = SLsmg_get_column();
    SLsmg_Char_Type sc{};
    SLsmg_gotorc(row, col);
    const bool ok = row >= 0 && col >= 0 && SLsmg_char_at(&sc) == 0;
    SLsmg_gotorc(r, c);
    if (!ok)
        return {0, -1, false};
    return {sc.wchars[0], sc.color & SLSMG_COLOR_MASK, (sc.color & SLSMG_ACS_MASK) != 0};
}

inline SLwchar_Type char_at(int row, int col) { return cell(row, col).ch; }
inline int colour_at(int row, int col) { return cell(row, col).colour; }

inline void append_utf8(std::string &out, SLwchar_Type ch)
{
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// n cells of a row from col as UTF-8 text (n < 0: to the end of the row).
// Cells outside the screen are left out.
inline std::string text(int row, int col = 0, int n = -1)
{
    if (n < 0)
        n = SLtt_Screen_Cols - col;
    std::string out;
    for (int i = 0; i < n; ++i) {
        const Cell c = cell(row, col + i);
        if (c.colour >= 0)
            append_utf8(out, c.ch);
    }
    return out;
}

// The colour objects of n cells from col, one digit per cell ('?' above 9,
// '-' outside the screen): "0002222" reads as the picture of a highlight.
inline std::string colours(int row, int col, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) {
        const int c = colour_at(row, col + i);
        out += c < 0 ? '-' : c > 35 ? '?' : c > 9 ? static_cast<char>('a' + c - 10) : static_cast<char>('0' + c);
    }
    return out;
}

} // namespace vscreen
