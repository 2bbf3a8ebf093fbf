// What checking a register costs on 100,000 servants with one and with twelve
// closed months: SQLite's quick and full checks of the whole file, and reading
// a closed month with its rows checked and its count crossed with the table's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>

#include "bench_register.h"

using namespace tolvo;
using namespace tolvo::office;
using namespace tolvo::office::bench;

namespace {

constexpr int kServants = 100000;

// One register per number of closed months, made once for every benchmark.
const fs::path& RegisterWithMonths(int months)
{
    static std::map<int, fs::path> made;
    auto [at, fresh] = made.emplace(months, Scratch(("check " + std::to_string(months)).c_str()));
    if (fresh) {
        auto reg = Filled(at->second, kServants);
        std::string e;
        for (int m = 1; m <= months; ++m)
            if (!office::CloseMonth(*reg, {2025, m}, e)) std::abort();
        std::atexit([] {
            for (const auto& [n, path] : made) Remove(path);
        });
    }
    return at->second;
}

void Pragma(benchmark::State& st, const char* sql)
{
    const fs::path& path = RegisterWithMonths(int(st.range(0)));
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    for (auto _ : st) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        if (sqlite3_step(s) != SQLITE_ROW ||
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) != "ok")
            std::abort();
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    st.counters["MB"] = double(fs::file_size(path)) / 1e6;
}

}  // namespace

static void BM_QuickCheck(benchmark::State& st) { Pragma(st, "PRAGMA quick_check"); }
BENCHMARK(BM_QuickCheck)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

static void BM_IntegrityCheck(benchmark::State& st) { Pragma(st, "PRAGMA integrity_check"); }
BENCHMARK(BM_IntegrityCheck)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

static void BM_OpenRegister(benchmark::State& st)
{
    const fs::path& path = RegisterWithMonths(int(st.range(0)));
    for (auto _ : st) {
        std::string e;
        auto reg = Register::Open(path.string(), e);
        if (!reg) std::abort();
    }
}
BENCHMARK(BM_OpenRegister)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

static void BM_ReadClosedMonth(benchmark::State& st)
{
    const fs::path& path = RegisterWithMonths(int(st.range(0)));
    std::string e;
    auto reg = Register::Open(path.string(), e);
    for (auto _ : st) {
        MonthRun run;
        if (!office::RunMonth(*reg, {2025, 1}, run, e)) std::abort();
        benchmark::DoNotOptimize(run.totals.net);
    }
}
BENCHMARK(BM_ReadClosedMonth)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
