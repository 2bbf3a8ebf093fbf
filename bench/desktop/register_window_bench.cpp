// The register's window on 1,000 servants: opened and shown with its staff
// table painted, the staff filled again, and a month's run computed and shown
// (offscreen unless a display is set). Then an office of 100,000: the window
// opened and its month and year tabs shown, each with the process's peak
// memory (run each alone, --benchmark_filter, for a peak of its own).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

#include "../office/bench_register.h"
#include "office/register_window.h"

#include <QLabel>

using namespace tolvo::office::bench;

namespace {

void Painted(QAbstractItemView* table)
{
    table->viewport()->repaint();
    QCoreApplication::processEvents();
}

void BM_OpenRegisterWindowShown(benchmark::State& state)
{
    const fs::path path = Scratch("window");
    Filled(path, 1000);
    for (auto _ : state) {
        tolvo::ui::RegisterWindow w(QString::fromStdString(path.string()));
        w.show();
        Painted(w.staffTable());
        benchmark::DoNotOptimize(w.staffTable()->model()->rowCount());
    }
    Remove(path);
}
BENCHMARK(BM_OpenRegisterWindowShown)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The staff table filled again in a shown window, as after each add, edit or removal.
void BM_StaffRefreshedShown(benchmark::State& state)
{
    const fs::path path = Scratch("window staff");
    Filled(path, 1000);
    tolvo::ui::RegisterWindow w(QString::fromStdString(path.string()));
    w.show();
    for (auto _ : state) {
        w.refreshStaff();
        Painted(w.staffTable());
        benchmark::DoNotOptimize(w.staffTable()->model()->rowCount());
    }
    Remove(path);
}
BENCHMARK(BM_StaffRefreshedShown)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MonthRunShown(benchmark::State& state)
{
    const fs::path path = Scratch("window run");
    Filled(path, 1000);
    tolvo::ui::RegisterWindow w(QString::fromStdString(path.string()));
    w.show();
    w.findChild<QTabWidget*>()->setCurrentIndex(1);  // the month's page, painted below
    for (auto _ : state) {
        w.refreshRun();
        Painted(w.runTable());
        benchmark::DoNotOptimize(w.runTable()->model()->rowCount());
    }
    Remove(path);
}
BENCHMARK(BM_MonthRunShown)->Unit(benchmark::kMillisecond)->MinTime(2.0);

constexpr int kOffice = 100000;

// Opened and shown with the staff painted.
void BM_OpenOffice(benchmark::State& state)
{
    const QString path = QString::fromStdString(Cached(kOffice).string());
    for (auto _ : state) {
        tolvo::ui::RegisterWindow w(path);
        w.show();
        Painted(w.staffTable());
        benchmark::DoNotOptimize(w.staffTable()->model()->rowCount());
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_OpenOffice)->Unit(benchmark::kMillisecond)->Iterations(3);

// The month tab of an open window chosen and painted.
void BM_OfficeMonthTab(benchmark::State& state)
{
    const QString path = QString::fromStdString(Cached(kOffice).string());
    for (auto _ : state) {
        state.PauseTiming();
        tolvo::ui::RegisterWindow w(path);
        w.show();
        Painted(w.staffTable());
        state.ResumeTiming();
        w.findChild<QTabWidget*>()->setCurrentIndex(1);
        Painted(w.runTable());
        benchmark::DoNotOptimize(w.runTable()->model()->rowCount());
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_OfficeMonthTab)->Unit(benchmark::kMillisecond)->Iterations(3);

// The month tab until its totals, summed while the window answers, are shown.
void BM_OfficeMonthTotals(benchmark::State& state)
{
    const QString path = QString::fromStdString(Cached(kOffice).string());
    for (auto _ : state) {
        state.PauseTiming();
        tolvo::ui::RegisterWindow w(path);
        w.show();
        Painted(w.staffTable());
        state.ResumeTiming();
        w.findChild<QTabWidget*>()->setCurrentIndex(1);
        while (!w.totalsReady()) QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w.runTotals());
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_OfficeMonthTotals)->Unit(benchmark::kMillisecond)->Iterations(3);

// A closed month of the office (what was paid), and its arrears page.
void BM_OfficeClosedMonthTab(benchmark::State& state)
{
    const QString path = QString::fromStdString(CachedClosed(kOffice, {2025, 12}).string());
    for (auto _ : state) {
        state.PauseTiming();
        tolvo::ui::RegisterWindow w(path);
        w.show();
        w.monthBox()->setValue(12);
        w.yearBox()->setValue(2025);
        Painted(w.staffTable());
        state.ResumeTiming();
        w.findChild<QTabWidget*>()->setCurrentIndex(1);
        Painted(w.runTable());
        benchmark::DoNotOptimize(w.runTable()->model()->rowCount());
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_OfficeClosedMonthTab)->Unit(benchmark::kMillisecond)->Iterations(3);

// The year tab of an office with one and with twelve closed months, chosen and painted.
void BM_OfficeYearTab(benchmark::State& state)
{
    const QString path =
        QString::fromStdString(CachedClosedYear(kOffice, 2025, int(state.range(0))).string());
    for (auto _ : state) {
        state.PauseTiming();
        tolvo::ui::RegisterWindow w(path);
        w.show();
        w.yearViewBox()->setValue(2025);
        Painted(w.staffTable());
        state.ResumeTiming();
        w.findChild<QTabWidget*>()->setCurrentIndex(3);
        Painted(w.yearTable());
        benchmark::DoNotOptimize(w.yearTable()->model()->rowCount());
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_OfficeYearTab)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(3);

// The month's journal and the year as CSV from the window, written as they are
// read (range 0: the journal, 1: the year), with the process's peak memory.
void BM_OfficeLedgerCsv(benchmark::State& state)
{
    const QString path = QString::fromStdString(CachedClosedYear(kOffice, 2025, 1).string());
    const QString out = QString::fromStdString(Scratch("ledger.csv").string());
    tolvo::ui::RegisterWindow w(path);
    w.monthBox()->setValue(1);
    w.yearBox()->setValue(2025);
    for (auto _ : state)
        if (!(state.range(0) == 0 ? w.writeJournalCsv(out) : w.writeYearCsv(out)))
            state.SkipWithError("not written");
    state.counters["MB"] = double(fs::file_size(out.toStdString())) / 1e6;
    state.counters["peak_MB"] = PeakMegabytes();
    fs::remove(out.toStdString());
}
BENCHMARK(BM_OfficeLedgerCsv)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OfficeArrearsTab(benchmark::State& state)
{
    const QString path = QString::fromStdString(CachedClosed(kOffice, {2025, 12}).string());
    for (auto _ : state) {
        state.PauseTiming();
        tolvo::ui::RegisterWindow w(path);
        w.show();
        Painted(w.staffTable());
        state.ResumeTiming();
        w.findChild<QTabWidget*>()->setCurrentIndex(2);
        Painted(w.arrearsTable());
        benchmark::DoNotOptimize(w.arrearsTable()->model()->rowCount());
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_OfficeArrearsTab)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
