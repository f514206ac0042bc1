/*
 * Keeps one time and one page-fault count per phase in static arrays, and writes them out in a
 * single go when the frame phase is marked. The main mark decides whether anything is recorded:
 * until it has found a path, other marks return early. A phase that was never marked gets no line
 * in the file.
 */
#include "startup_phases.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr const char *NAMES[] = {"main", "load", "root", "terminal", "frame"};
constexpr int PHASES = sizeof NAMES / sizeof NAMES[0];

const char *out_path = nullptr;
long long at[PHASES];
long faults[PHASES];
bool marked[PHASES];

long long now_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void write_marks()
{
    // The longest line is 51 bytes: an 8-letter name, two 64-bit numbers of up to 20 characters,
    // two spaces and a newline.
    char text[PHASES * 64];
    size_t len = 0;
    for (int k = 0; k < PHASES; ++k) {
        if (marked[k])
            len += static_cast<size_t>(snprintf(text + len, sizeof text - len, "%s %lld %ld\n", NAMES[k], at[k], faults[k]));
    }
    // A benchmark aid: a file that cannot be written only loses the figures.
    int fd = open(out_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    ssize_t n = write(fd, text, len);
    (void)n;
    close(fd);
}

} // namespace

void startup_mark(startup_phase p)
{
    const int k = static_cast<int>(p);
    if (p == startup_phase::main) {
        out_path = getenv("CREATURE_EDITOR_PHASES");
        // An empty variable counts as unset.
        if (out_path != nullptr && *out_path == '\0')
            out_path = nullptr;
    }
    if (out_path == nullptr || marked[k])
        return;
    at[k] = now_ns();
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    faults[k] = r.ru_minflt + r.ru_majflt;
    marked[k] = true;
    if (p == startup_phase::frame)
        write_marks();
}
