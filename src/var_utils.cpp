#include "var_utils.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "input_kb.h"
#include "output_scr.h"

void done() { input_done(); }

void die(const char *format, ...)
{
    // Close the screen first: otherwise the message lands on the alternate
    // screen and vanishes, and the shell is left without a cursor.
    screen_done();
    done();
    va_list ap;
    va_start(ap, format);
    vfprintf(stderr, format, ap);
    va_end(ap);
    fputc('\n', stderr);
    exit(1);
}

void popup_show(const char *title, const char *format, ...)
{
    (void)title;
    (void)format;
}
