#include "fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
void (*fatal_cleanup)() = nullptr;
}

void set_fatal_cleanup(void (*cleanup)()) { fatal_cleanup = cleanup; }

void die(const char *format, ...)
{
    // The screen is closed first: otherwise the message lands on the
    // alternate screen and vanishes, and the shell is left without a cursor.
    if (void (*cleanup)() = fatal_cleanup) {
        fatal_cleanup = nullptr; // a failure inside the clean-up must not loop
        cleanup();
    }
    va_list ap;
    va_start(ap, format);
    vfprintf(stderr, format, ap);
    va_end(ap);
    fputc('\n', stderr);
    exit(1);
}
