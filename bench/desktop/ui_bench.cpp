// In-process latency of the main window: from a change of a situation input to
// the updated net-pay label, on the real window (offscreen unless a display is set).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "controls/controls.h"
#include "main_window.h"

namespace {

// One window with a computed job of the teaching corps, as a user leaves it.
MainWindow& Window()
{
    static MainWindow* form = [] {
        auto* f = new MainWindow(std::make_shared<tolvo::ui::RulesSource>());
        emit f->corpsMenu(tolvo::CorpsMenu::Special)->aboutToShow();
        f->corpsEntry(1)->trigger();
        f->jobList(1)->setItemIndex(1);
        f->familyStatusList->setText(QString::fromUtf8("(متزوج(ة"));
        f->childrenBox->setValue(3);
        f->markBox->setText(QStringLiteral("30"));
        f->show();
        QCoreApplication::processEvents();
        return f;
    }();
    return *form;
}

// Days of absence 0 <-> 1: one full computation and both result labels per change.
void BM_AbsenceChangeToNetLabel(benchmark::State& state)
{
    MainWindow& f = Window();
    int days = 0;
    for (auto _ : state) {
        days ^= 1;
        f.absenceBox->setValue(days);
        benchmark::DoNotOptimize(f.netPayLabel->text());
    }
}
BENCHMARK(BM_AbsenceChangeToNetLabel)->Repetitions(9)->ReportAggregatesOnly(true);

// The same, with the label painted before the change counts as done.
void BM_AbsenceChangeToPaintedLabel(benchmark::State& state)
{
    MainWindow& f = Window();
    int days = 0;
    for (auto _ : state) {
        days ^= 1;
        f.absenceBox->setValue(days);
        f.netPayLabel->repaint();
    }
}
BENCHMARK(BM_AbsenceChangeToPaintedLabel)->Repetitions(9)->ReportAggregatesOnly(true);

// Family situation married <-> widowed: the computation plus the row visibility of both handlers.
void BM_FamilyChangeToNetLabel(benchmark::State& state)
{
    MainWindow& f = Window();
    const QString married = QString::fromUtf8("(متزوج(ة");
    const QString widowed = QString::fromUtf8("(أرمل(ة");
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        f.familyStatusList->setText(flip ? widowed : married);
        benchmark::DoNotOptimize(f.netPayLabel->text());
    }
}
BENCHMARK(BM_FamilyChangeToNetLabel)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
