/*
 * Holds work in one process-wide queue until the main window reports its first paint, then runs
 * that work on the next turn of the event loop. Work handed over after that runs at once.
 */
#include "after_shown.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace tolvo::ui {

namespace {

struct Queue {
    bool shown = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> work;
};

Queue& State()
{
    static Queue q;
    return q;
}

void RunQueued()
{
    auto work = std::exchange(State().work, {});
    // Entries whose context was destroyed, or was null from the start, are skipped, since QPointer
    // reads null for them.
    for (auto& [context, run] : work)
        if (context) run();
}

}  // namespace

void WhenMainWindowShown(QObject* context, std::function<void()> work)
{
    Queue& q = State();
    if (q.shown) {
        work();
        return;
    }
    q.work.emplace_back(context, std::move(work));
}

void MainWindowShown()
{
    Queue& q = State();
    if (q.shown) return;
    q.shown = true;
    QTimer::singleShot(0, &RunQueued);
}

}  // namespace tolvo::ui
