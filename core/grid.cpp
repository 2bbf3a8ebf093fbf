/*
 * Copies a rule set's grid into a salary grid and caches a default one, resets a pay state while
 * keeping its rate, category, echelon, ceiling and corps, and truncates amounts to whole cents.
 */
#include "pay.h"

#include <cmath>

namespace tolvo {

void BuildSalaryGrid(TSalaryGrid& grid, const RuleSet& rules)
{
    // Rows run from 1 to kCategories inclusive; row 0 is not written here.
    for (int c = 1; c <= kCategories; ++c) {
        for (int k = 0; k < kGridColumns; ++k) {
            grid.SalaryGridIndex[c][k] = rules.indexPoints[c][k];
            grid.SalaryGrid[c][k] = rules.gridAmounts[c][k];
        }
    }
}

const TSalaryGrid& DefaultSalaryGrid()
{
    // Built once, on the first call; later calls return the same object.
    static const TSalaryGrid grid = [] {
        TSalaryGrid g;
        BuildSalaryGrid(g);
        return g;
    }();
    return grid;
}

void ResetPayState(TPayState& s)
{
    const double rate = s.PerformanceRate;
    const Decimal rateExact = s.PerformanceRateExact;
    const auto category = s.Category, echelon = s.Echelon, ceiling = s.PerformanceCeiling,
               corps = s.CorpsCode;
    s = TPayState{};
    s.PerformanceRate = rate;
    s.PerformanceRateExact = rateExact;
    s.Category = category;
    s.Echelon = echelon;
    s.PerformanceCeiling = ceiling;
    s.CorpsCode = corps;
}

double TruncateToCents(double x)
{
    const double scaled = x * 100.0;  // rounded to the nearest double by the product
    // trunc cuts toward zero: 12.349 scales to about 1234.9, truncates to 1234 and returns 12.34.
    return std::trunc(scaled) / 100.0;
}

}  // namespace tolvo
