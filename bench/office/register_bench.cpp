// The office's register: opening 1,000 servants, a month's run of 1,000, and
// importing 10,000 rows (each on a fresh file, so that every import adds all).
#include <benchmark/benchmark.h>

#include "bench_register.h"

using namespace tolvo;
using namespace tolvo::office;
using namespace tolvo::office::bench;

// Opens the 1,000-servant file anew on each iteration, so the time covers opening the register as
// well as reading every servant into a fresh vector.
static void BM_OpenAndReadStaff(benchmark::State& st)
{
    const fs::path path = Scratch("open");
    Filled(path, 1000);
    for (auto _ : st) {
        std::string e;
        auto reg = Register::Open(path.string(), e);
        std::vector<Servant> staff;
        reg->servants(staff, e);
        benchmark::DoNotOptimize(staff.data());
    }
    Remove(path);
}
BENCHMARK(BM_OpenAndReadStaff)->Unit(benchmark::kMillisecond);

static void BM_MonthRun(benchmark::State& st)
{
    const fs::path path = Scratch("run");
    // The register filled here stays open and is shared by all iterations, so only the January
    // 2026 run is timed.
    auto reg = Filled(path, 1000);
    for (auto _ : st) {
        MonthRun run;
        std::string e;
        office::RunMonth(*reg, {2026, 1}, run, e);
        benchmark::DoNotOptimize(run.totals.net);
    }
    Remove(path);
}
BENCHMARK(BM_MonthRun)->Unit(benchmark::kMillisecond);

static void BM_Import10000(benchmark::State& st)
{
    const fs::path path = Scratch("import");
    std::string csv = StaffCsv(10000);
    for (auto _ : st) {
        // Deleting the file and opening a new register are left out of the time, so each timed
        // import starts on an empty register; a failed import aborts the whole run.
        st.PauseTiming();
        Remove(path);
        std::string e;
        auto reg = Register::Open(path.string(), e);
        std::FILE* in = fmemopen(csv.data(), csv.size(), "r");
        st.ResumeTiming();
        std::vector<RefusedLine> refused;
        if (!office::ImportStaffCsv(*reg, in, refused, e)) std::abort();
        std::fclose(in);
    }
    Remove(path);
}
BENCHMARK(BM_Import10000)->Unit(benchmark::kMillisecond);

static void BM_CloseMonth(benchmark::State& st)
{
    const fs::path path = Scratch("close");
    auto reg = Filled(path, 1000);
    for (auto _ : st) {
        std::string e;
        if (!office::CloseMonth(*reg, {2026, 1}, e)) std::abort();
        // Reopening is left out of the time, and it lets the next iteration close January 2026
        // again on the same register.
        st.PauseTiming();
        office::ReopenMonth(*reg, {2026, 1}, e);
        st.ResumeTiming();
    }
    Remove(path);
}
BENCHMARK(BM_CloseMonth)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
