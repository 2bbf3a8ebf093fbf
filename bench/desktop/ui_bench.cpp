// In-process latency of the main window: from a change of a situation input to
// the updated net-pay label, on the real window (offscreen unless a display is set).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "controls/controls.h"
#include "tform1.h"

namespace {

// One window with a computed job of the teaching corps, as a user leaves it.
TForm1& Window()
{
    static TForm1* form = [] {
        auto* f = new TForm1;
        emit f->N1->aboutToShow();
        f->N2->trigger();
        f->ElComboBox6->setItemIndex(1);
        f->ElComboBox2->setText(QString::fromUtf8("(متزوج(ة"));
        f->ElSpinEdit1->setValue(3);
        f->ElEdit1->setText(QStringLiteral("30"));
        f->show();
        QCoreApplication::processEvents();
        return f;
    }();
    return *form;
}

// Days of absence 0 <-> 1: one full computation and both result labels per change.
void BM_AbsenceChangeToNetLabel(benchmark::State& state)
{
    TForm1& f = Window();
    int days = 0;
    for (auto _ : state) {
        days ^= 1;
        f.ElSpinEdit3->setValue(days);
        benchmark::DoNotOptimize(f.LMDGraphicLabel1->text());
    }
}
BENCHMARK(BM_AbsenceChangeToNetLabel)->Repetitions(9)->ReportAggregatesOnly(true);

// The same, with the label painted before the change counts as done.
void BM_AbsenceChangeToPaintedLabel(benchmark::State& state)
{
    TForm1& f = Window();
    int days = 0;
    for (auto _ : state) {
        days ^= 1;
        f.ElSpinEdit3->setValue(days);
        f.LMDGraphicLabel1->repaint();
    }
}
BENCHMARK(BM_AbsenceChangeToPaintedLabel)->Repetitions(9)->ReportAggregatesOnly(true);

// Family situation married <-> widowed: the computation plus the row visibility of both handlers.
void BM_FamilyChangeToNetLabel(benchmark::State& state)
{
    TForm1& f = Window();
    const QString married = QString::fromUtf8("(متزوج(ة");
    const QString widowed = QString::fromUtf8("(أرمل(ة");
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        f.ElComboBox2->setText(flip ? widowed : married);
        benchmark::DoNotOptimize(f.LMDGraphicLabel1->text());
    }
}
BENCHMARK(BM_FamilyChangeToNetLabel)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
