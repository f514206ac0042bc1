// Reads keys through get_key in a real terminal and logs each code as one
// decimal line to the file named by argv[1], until 'q'. After the code 65535
// (a resize among others) the line also holds the screen size S-Lang now has.
// The log file appears only once the terminal is taken: keys sent after that
// are read, not flushed.
#include <slang.h>

#include <cstdio>

#include "input_kb.h"
#include "output_scr.h"
#include "var_utils.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: keyprobe LOGFILE\n");
        return 2;
    }
    input_init();
    screen_init();
    FILE *log = fopen(argv[1], "w");
    if (log == nullptr)
        die("keyprobe: cannot open %s", argv[1]);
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
    done();
    return 0;
}
