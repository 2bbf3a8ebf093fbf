// The office's register: opening 1,000 servants, a month's run of 1,000, and
// importing 10,000 rows (each on a fresh file, so that every import adds all).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "register.h"

using namespace tolvo;
using namespace tolvo::office;
namespace fs = std::filesystem;

namespace {

fs::path Scratch(const char* name)
{
    return fs::temp_directory_path() /
           (std::string("tolvo bench ") + std::to_string(::getpid()) + " " + name + ".tolvo");
}

void Remove(const fs::path& p)
{
    for (const char* tail : {"", "-wal", "-shm"}) fs::remove(p.string() + tail);
}

std::string StaffCsv(int count)
{
    std::string csv = "name,employer,corps,job,echelon,status,children,older,public_years,mark\n";
    for (int k = 0; k < count; ++k) {
        const int corps = 1 + k % 12;
        csv += "servant " + std::to_string(k) + ",centre," + std::to_string(corps) + ",0," +
               std::to_string(k % 13) + (k % 3 ? ",married," : ",single,") + std::to_string(k % 5) +
               ",0," + std::to_string(k % 30) + (k % 2 ? ",35\n" : ",\n");
    }
    return csv;
}

std::unique_ptr<Register> Filled(const fs::path& path, int count)
{
    Remove(path);
    std::string e;
    auto reg = Register::Open(path.string(), e);
    std::string csv = StaffCsv(count);
    std::FILE* in = fmemopen(csv.data(), csv.size(), "r");
    std::vector<RefusedLine> refused;
    if (!reg || !reg->importCsv(in, refused, e)) std::abort();
    std::fclose(in);
    return reg;
}

}  // namespace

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
    auto reg = Filled(path, 1000);
    for (auto _ : st) {
        MonthRun run;
        std::string e;
        reg->run({2026, 1}, run, e);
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
        st.PauseTiming();
        Remove(path);
        std::string e;
        auto reg = Register::Open(path.string(), e);
        std::FILE* in = fmemopen(csv.data(), csv.size(), "r");
        st.ResumeTiming();
        std::vector<RefusedLine> refused;
        if (!reg->importCsv(in, refused, e)) std::abort();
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
        if (!reg->close({2026, 1}, e)) std::abort();
        st.PauseTiming();
        reg->reopen({2026, 1}, e);
        st.ResumeTiming();
    }
    Remove(path);
}
BENCHMARK(BM_CloseMonth)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
