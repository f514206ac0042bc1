// The popup message box, and done(), the release at the end of a run.
#include "popup.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codes.h"
#include "input_kb.h"
#include "output_scr.h"
#include "var_utils.h"

void done() { input_done(); }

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

    const int rows = get_screen_rows();
    const int cols = get_screen_cols();
    const int title_len = static_cast<int>(strlen(title));
    const int msg_len = static_cast<int>(strlen(msg));
    const int w = title_len > msg_len ? title_len : msg_len;
    int sizex = (3 * cols) / 4;
    if (w + 2 > sizex)
        sizex = w + 2;
    if (sizex > cols - 2)
        sizex = cols - 2;
    if (sizex < 0)
        sizex = 0;
    const int posx = (cols - sizex) / 2;
    // A screen of fewer than 4 rows would put the box above row 0.
    const int posy = rows < 4 ? 0 : (rows - 4) / 2;

    screen_setcolor(colour::POPUP);
    screen_draw_window(posy, posx, 4, sizex, 1, bsDouble);
    int title_col = (cols - title_len - 2) / 2;
    if (title_col < posx)
        title_col = posx;
    set_cursor_pos(posy, title_col);
    screen_printf(" %s ", title);
    set_cursor_pos(posy + 2, posx + 1);
    screen_printf("%s", msg);
    screen_refresh();
    free(msg);
}
