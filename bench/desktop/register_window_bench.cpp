// The register's window on 1,000 servants: opened and shown with its staff
// table painted, the staff filled again, and a month's run computed and shown
// (offscreen unless a display is set).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTabWidget>
#include <QTableWidget>

#include "../office/bench_register.h"
#include "office/register_window.h"

using namespace tolvo::office::bench;

namespace {

void Painted(QTableWidget* table)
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
        benchmark::DoNotOptimize(w.staffTable()->rowCount());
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
        benchmark::DoNotOptimize(w.staffTable()->rowCount());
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
        benchmark::DoNotOptimize(w.runTable()->rowCount());
    }
    Remove(path);
}
BENCHMARK(BM_MonthRunShown)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
