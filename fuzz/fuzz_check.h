// CHECK(cond, format, ...) for the fuzz targets: a broken property prints
// "NAME: cond: " and the printf-style detail on stderr and aborts, which
// libFuzzer reports as a finding and keeps the input of. Each target defines
// FUZZ_NAME, its name in those lines, before including this.
#pragma once

#include <cstdio>
#include <cstdlib>

#ifndef FUZZ_NAME
#error "define FUZZ_NAME before including fuzz_check.h"
#endif

#define CHECK(cond, ...)                                                                                               \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            fprintf(stderr, FUZZ_NAME ": %s: ", #cond);                                                                \
            fprintf(stderr, __VA_ARGS__);                                                                              \
            fputc('\n', stderr);                                                                                       \
            abort();                                                                                                   \
        }                                                                                                              \
    } while (0)
