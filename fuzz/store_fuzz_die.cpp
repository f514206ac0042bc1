// The store's only tie to the terminal layer is the fatal exit of load(),
// which the fuzz target never reaches: any call is a finding.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "var_utils.h"

void die(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    vfprintf(stderr, format, ap);
    va_end(ap);
    fputc('\n', stderr);
    abort();
}
