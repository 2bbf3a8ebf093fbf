// Start-up time to the shown main window and resident memory after start-up:
// the program's window set side by side with a minimal Qt Widgets window.
// Each run starts a fresh process; the figures are medians over the runs.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Sample {
    double ms;
    long rssKb;
};

bool RunOnce(const char* probe, const char* mode, Sample& out)
{
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char* argv[] = {const_cast<char*>(probe), const_cast<char*>(mode), nullptr};
    pid_t pid = 0;
    const long long start = MonotonicNs();
    const int rc = posix_spawn(&pid, probe, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    std::string text;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    long long shown = 0;
    long rss = -1;
    if (std::sscanf(text.c_str(), "shown_ns %lld rss_kb %ld", &shown, &rss) != 2) return false;
    out = {static_cast<double>(shown - start) / 1e6, rss};
    return true;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::printf("platform: %s, %d runs each (medians)\n",
                std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "xcb", runs);
    std::printf("%-22s %14s %14s\n", "window", "shown (ms)", "RSS (MiB)");
    // The two windows alternate, so that a change of load falls on both alike;
    // each run of the program is paired with the minimal run before it.
    const char* modes[] = {"minimal", "tolvo"};
    std::vector<double> ms[2], rss[2], timeRatio, memoryRatio;
    Sample s{};
    // One unmeasured run of each warms the page cache.
    for (const char* mode : modes) RunOnce(TOLVO_STARTUP_PROBE, mode, s);
    for (int i = 0; i < runs; ++i) {
        Sample pair[2];
        for (int m = 0; m < 2; ++m) {
            if (!RunOnce(TOLVO_STARTUP_PROBE, modes[m], pair[m])) {
                std::fprintf(stderr, "probe failed (%s)\n", modes[m]);
                return 1;
            }
            ms[m].push_back(pair[m].ms);
            rss[m].push_back(static_cast<double>(pair[m].rssKb) / 1024.0);
        }
        timeRatio.push_back(pair[1].ms / pair[0].ms);
        memoryRatio.push_back(static_cast<double>(pair[1].rssKb) / pair[0].rssKb);
    }
    for (int m = 0; m < 2; ++m)
        std::printf("%-22s %14.1f %14.1f\n", m == 0 ? "minimal Qt Widgets" : "tolvo (3 windows)",
                    Median(ms[m]), Median(rss[m]));
    std::printf("%-22s %14.2f %14.2f\n", "ratio (paired median)", Median(timeRatio),
                Median(memoryRatio));
    return 0;
}
