// Reads keys through get_key in a real terminal and logs each code as one
// decimal line to the file named by argv[1], until 'q'. After the code 65535
// (a resize among others) the line also holds the screen size S-Lang now has.
// The log file appears only once the terminal is taken: keys sent after that
// are read, not flushed.
//
// keyprobe --typed-ahead LOGFILE waits, once the log file is there, until
// bytes are pending before its first get_key: what it then reads was typed
// before the keypad's key table was made.
//
// keyprobe --fatal opens the screen, shows one line, waits for a key and then
// ends through die, as any fatal condition ends a run while a page is shown.
#include <slang.h>

#include <cstdio>
#include <cstring>

#include "keyboard.h"
#include "screen.h"
#include "popup.h"
#include "fatal.h"

static const char FATAL_SCREEN_LINE[] = "keyprobe: screen open, any key ends it";

[[noreturn]] static void fatal_with_screen_open()
{
    input_init();
    screen_init();
    screen_setcolor(0);
    screen_clear();
    set_cursor_pos(0, 0);
    screen_printf("%s", FATAL_SCREEN_LINE);
    // Hidden as the editor hides it, so that giving it back can be seen.
    set_cursor_visibility(0);
    screen_refresh();
    get_key();
    die("probe: fatal with the screen open");
}

int main(int argc, char **argv)
{
    if (argc == 2 && strcmp(argv[1], "--fatal") == 0)
        fatal_with_screen_open();
    const bool typed_ahead = argc == 3 && strcmp(argv[1], "--typed-ahead") == 0;
    if (argc != 2 && !typed_ahead) {
        fprintf(stderr, "usage: keyprobe [--typed-ahead] LOGFILE | keyprobe --fatal\n");
        return 2;
    }
    const char *log_path = argv[argc - 1];
    input_init();
    screen_init();
    FILE *log = fopen(log_path, "w");
    if (log == nullptr)
        die("keyprobe: cannot open %s", log_path);
    if (typed_ahead)
        while (SLang_input_pending(10) == 0) {
        }
    for (;;) {
        unsigned key = get_key();
        if (key == SL_KEY_ERR)
            fprintf(log, "%u rows=%d cols=%d\n", key, SLtt_Screen_Rows, SLtt_Screen_Cols);
        else
            fprintf(log, "%u\n", key);
        fflush(log);
        if (key == 'q')
            break;
    }
    fclose(log);
    screen_done();
    input_done();
    return 0;
}
