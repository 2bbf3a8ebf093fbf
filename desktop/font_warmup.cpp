/*
 * Loads the font configuration on a second thread, coordinated through one static state: a mutex,
 * a condition variable and three flags. Start spawns the thread, which initializes fontconfig,
 * sets configLoaded, and waits. Continue sets appReady so the thread reads Qt's family list, and
 * makes the first font lookup wait for configLoaded. End cancels a thread still waiting for
 * appReady, then joins it.
 */
#include "font_warmup.h"

#include "controls/look.h"

#include <QFontDatabase>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef TOLVO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace tolvo::app {

namespace {

struct WarmUp {
    std::mutex lock;
    std::condition_variable changed;
    std::thread thread;
    bool configLoaded = false;
    bool appReady = false;
    bool cancelled = false;

    // At exit, joins a thread still running.
    ~WarmUp() { EndFontWarmUp(); }
};

WarmUp& State()
{
    static WarmUp w;
    return w;
}

void Run()
{
    WarmUp& w = State();
#ifdef TOLVO_HAVE_FONTCONFIG
    FcInit();
#endif
    std::unique_lock<std::mutex> guard(w.lock);
    w.configLoaded = true;
    w.changed.notify_all();
    // The wait releases the lock; on cancellation the thread returns without touching Qt.
    w.changed.wait(guard, [&w] { return w.appReady || w.cancelled; });
    if (w.cancelled) return;
    guard.unlock();
    // Qt's list of families: the windows' first font waits for it, not for
    // building it itself.
    (void)QFontDatabase::families();
}

}  // namespace

void StartFontWarmUp()
{
    WarmUp& w = State();
    std::lock_guard<std::mutex> guard(w.lock);
    // No second thread, and none once Continue has run.
    if (!w.thread.joinable() && !w.appReady) w.thread = std::thread(Run);
}

void ContinueFontWarmUp()
{
    WarmUp& w = State();
    std::lock_guard<std::mutex> guard(w.lock);
    if (!w.thread.joinable() || w.appReady) return;
    w.appReady = true;
    w.changed.notify_all();
    // What comes before the first font lookup (the documents, the menu bar)
    // overlaps the loading.
    tolvo::ui::detail::setBeforeFirstFontLookup([] {
        WarmUp& w = State();
        std::unique_lock<std::mutex> guard(w.lock);
        w.changed.wait(guard, [&w] { return w.configLoaded || w.cancelled; });
    });
}

void EndFontWarmUp()
{
    WarmUp& w = State();
    std::thread thread;
    {
        std::lock_guard<std::mutex> guard(w.lock);
        if (!w.thread.joinable()) return;
        // Cancels only a thread that never got appReady; otherwise the join waits for the family
        // list.
        w.cancelled = !w.appReady;
        w.changed.notify_all();
        thread = std::move(w.thread);
    }
    // Joined outside the lock, which the thread needs in order to finish.
    thread.join();
}

}  // namespace tolvo::app
