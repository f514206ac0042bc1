// Runs a command and prints its peak memory (maxrss, KiB) and exit status:
// "peak KIB STATUS". A child's maxrss counts the memory of whoever spawned
// it, so this small static program does, not the benchmark's interpreter.
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fputs("usage: peak COMMAND [ARGUMENT...]\n", stderr);
        return 2;
    }
    const pid_t pid = vfork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0)
        return 2;
    std::printf("peak %ld %d\n", usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128);
    return 0;
}
