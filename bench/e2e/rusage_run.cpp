// e2e_rusage_run: runs a command and reports what it cost, for clickers that
// are short-lived processes of their own.
//
//   e2e_rusage_run OUTFILE -- PROGRAM [ARGS...]
//
// Writes "wall_us=<W> cpu_us=<user+system> maxrss_kb=<M> status=<S>" to
// OUTFILE once PROGRAM has ended; wall time is fork to reaped exit on
// CLOCK_MONOTONIC. Exits with PROGRAM's status.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

std::int64_t NowUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

std::int64_t Us(const timeval& tv) {
    return static_cast<std::int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
        std::fprintf(stderr, "usage: e2e_rusage_run OUTFILE -- PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::int64_t t0 = NowUs();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        std::perror(argv[3]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return 1;
    const std::int64_t wall = NowUs() - t0;
    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) return 1;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::fprintf(
        out, "wall_us=%lld cpu_us=%lld maxrss_kb=%ld status=%d\n", static_cast<long long>(wall),
        static_cast<long long>(Us(usage.ru_utime)) + static_cast<long long>(Us(usage.ru_stime)),
        usage.ru_maxrss, code);
    std::fclose(out);
    return code;
}
