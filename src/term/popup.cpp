// The popup message box.
#include "popup.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codes.h"
#include "keyboard.h"
#include "screen.h"
#include "fatal.h"

void popup_show(const char *title, const char *format, ...)
{
    // The box holds one line: a longer message is cut to the buffer.
    constexpr size_t POPUP_TEXT_SIZE = 160;
    char *msg = static_cast<char *>(malloc(POPUP_TEXT_SIZE));
    if (!msg)
        die("popup_show: Cannot allocate memory");
    va_list ap;
    va_start(ap, format);
    if (vsnprintf(msg, POPUP_TEXT_SIZE, format, ap) < 0)
        msg[0] = '\0';
    va_end(ap);
    if (!title)
        title = "";

    // Lines are separated by '\n'; the box grows by a row for each.
    const int rows = get_screen_rows();
    const int cols = get_screen_cols();
    const int title_len = static_cast<int>(strlen(title));
    int lines = 1, w = title_len, len = 0;
    for (const char *p = msg;; ++p) {
        if (*p == '\n' || *p == '\0') {
            w = len > w ? len : w;
            len = 0;
            if (*p == '\0')
                break;
            ++lines;
        } else {
            ++len;
        }
    }
    int sizex = (3 * cols) / 4;
    if (w + 2 > sizex)
        sizex = w + 2;
    if (sizex > cols - 2)
        sizex = cols - 2;
    if (sizex < 0)
        sizex = 0;
    const int posx = (cols - sizex) / 2;
    const int height = 3 + lines;
    // A screen of fewer rows than the box would put it above row 0.
    const int posy = rows < height ? 0 : (rows - height) / 2;

    screen_setcolor(colour::POPUP);
    screen_draw_window(posy, posx, height, sizex, 1, bsDouble);
    int title_col = (cols - title_len - 2) / 2;
    if (title_col < posx)
        title_col = posx;
    set_cursor_pos(posy, title_col);
    screen_printf(" %s ", title);
    int row = posy + 2;
    for (char *line = msg;; ++row) {
        char *end = strchr(line, '\n');
        if (end)
            *end = '\0';
        set_cursor_pos(row, posx + 1);
        screen_printf("%s", line);
        if (!end)
            break;
        line = end + 1;
    }
    screen_refresh();
    free(msg);
}
