// One full monthly computation, and the quarterly estimate beside it.
#include <benchmark/benchmark.h>

#include <string>

#include "pay.h"
#include "rules.h"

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
    PayRecord state;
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
    PayRecord state;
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
    PayRecord state;
    ComputePay(in, state);
    int d = 0;
    for (auto _ : st) {
        d = (d + 1) % 91;
        benchmark::DoNotOptimize(PerformanceBonusEstimate(state, d));
    }
}
BENCHMARK(BM_PerformanceEstimate);

// A rules file whose top object holds N keys, up to the 4 MB a rules file may
// be: read (and refused) in time that grows with N, not N squared.
static void BM_RulesObjectOfManyKeys(benchmark::State& st)
{
    std::string text = "{";
    for (long k = 0; k < st.range(0); ++k)
        text += (k ? ",\"k" : "\"k") + std::to_string(k) + "\":0";
    text += "}";
    for (auto _ : st) {
        RuleBook book;
        std::string error;
        benchmark::DoNotOptimize(LoadRules(text, "rules.json", book, error));
    }
    st.SetComplexityN(st.range(0));
}
BENCHMARK(BM_RulesObjectOfManyKeys)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 300000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

BENCHMARK_MAIN();
