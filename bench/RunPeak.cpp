// Runs a program and prints its peak resident size in KiB, the way GNU time
// reports it, to standard error.
//
//   bench_runpeak PROGRAM [ARGS...]
//
// A process started straight from a large one inherits the large one's peak
// (the kernel carries the old address space's high-water mark across exec),
// so bench_picture measures djpeg through this small process instead.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_runpeak PROGRAM [ARGS...]\n");
        return 2;
    }
    const pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return 1;
    std::fprintf(stderr, "%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
