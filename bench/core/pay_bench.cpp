// One full monthly computation, and the quarterly estimate beside it.
#include <benchmark/benchmark.h>

#include "pay.h"

using namespace tolvo;

static void BM_ComputePay(benchmark::State& st)
{
    PayInputs in;
    in.corps = 1;
    in.job = 2;
    in.echelon = 7;
    in.status = MaritalStatus::Married;
    in.children = 4;
    in.older = 1;
    in.publicYears = 12;
    in.otherYears = 3;
    in.absence = 2;
    in.mutual = true;
    in.martyr = true;
    in.higherPostPoints = 120;
    in.markTyped = true;
    Decimal::parse("35.5", '.', in.mark);
    TPayState state;
    for (auto _ : st) {
        in.echelon = (in.echelon + 1) % 13;  // a different situation each time
        benchmark::DoNotOptimize(ComputePay(in, state));
        benchmark::DoNotOptimize(state.GrossSalary);
    }
}
BENCHMARK(BM_ComputePay);

static void BM_ComputePayCommonCorps(benchmark::State& st)
{
    PayInputs in;
    in.corps = 11;
    in.job = 5;
    in.echelon = 23;
    in.otherYears = 9;
    TPayState state;
    for (auto _ : st) {
        in.echelon = (in.echelon + 1) % 41;
        benchmark::DoNotOptimize(ComputePay(in, state));
    }
}
BENCHMARK(BM_ComputePayCommonCorps);

static void BM_PerformanceEstimate(benchmark::State& st)
{
    PayInputs in;
    in.corps = 1;
    in.job = 1;
    in.echelon = 3;
    in.publicYears = 5;
    in.otherYears = 2;
    in.markTyped = true;
    Decimal::parse("35.5", '.', in.mark);
    TPayState state;
    ComputePay(in, state);
    int d = 0;
    for (auto _ : st) {
        d = (d + 1) % 91;
        benchmark::DoNotOptimize(PerformanceBonusEstimate(state, d));
    }
}
BENCHMARK(BM_PerformanceEstimate);

BENCHMARK_MAIN();
