// Started by ui_startup_bench: starts either the program's window set or a
// minimal Qt Widgets window, and reports the moment the main window has first
// painted (CLOCK_MONOTONIC) and the resident memory at that point.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "font_warmup.h"
#include "main_window.h"
#include "startup.h"
#include "translations.h"

// Under callgrind, the instructions up to the shown window are dumped on their
// own ("shown"), apart from what the program does after.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

long long MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long ResidentKb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

// Reports once, right after the watched window's first paint has run.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                const long long shown = MonotonicNs();
                CALLGRIND_DUMP_STATS_AT("shown");
                std::printf("shown_ns %lld\nrss_kb %ld\n", shown, ResidentKb());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    const bool minimal = argc > 1 && std::strcmp(argv[1], "minimal") == 0;
    // As the program's main() starts.
    if (!minimal) tolvo::app::StartFontWarmUp();
    QApplication app(argc, argv);
    FirstPaint probe;
    if (minimal) {
        QLabel window(QStringLiteral("Tolvo"));
        window.resize(682, 491);
        window.installEventFilter(&probe);
        window.show();
        return app.exec();
    }
    tolvo::app::InstallTranslators(app);
    tolvo::app::Windows windows = tolvo::app::CreateWindows(app);
    windows.mainWindow->installEventFilter(&probe);
    tolvo::app::ShowMainWindow(windows);
    const int code = app.exec();
    tolvo::app::DestroyWindows(windows);
    return code;
}
