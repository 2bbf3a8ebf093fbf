/*
 * Builds the salary grid from a fixed table of index points and keeps one built copy for everyone.
 * It also resets an employee's pay state while keeping the fields that identify the employee's
 * grade, and truncates amounts to cents.
 */
#include "pay.h"

#include <cmath>

namespace tolvo {

namespace {

// Index points: the category minimum, then what each echelon adds to it.
constexpr std::int32_t kIndexPoints[kCategories][kGridColumns] = {
    {200, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120},
    {219, 11, 22, 33, 44, 55, 66, 77, 88, 99, 110, 120, 131},
    {240, 12, 24, 36, 48, 60, 72, 84, 96, 108, 120, 132, 144},
    {263, 13, 26, 39, 53, 66, 79, 92, 105, 118, 132, 145, 158},
    {288, 14, 29, 43, 58, 72, 86, 101, 115, 130, 144, 158, 173},
    {315, 16, 32, 47, 63, 79, 95, 110, 126, 142, 158, 173, 189},
    {348, 17, 35, 52, 70, 82, 104, 122, 139, 157, 174, 191, 209},
    {379, 19, 38, 57, 76, 95, 114, 133, 152, 171, 190, 208, 225},
    {418, 21, 42, 63, 84, 105, 125, 146, 167, 188, 209, 230, 251},
    {453, 23, 45, 68, 91, 113, 136, 159, 181, 204, 227, 249, 272},
    {498, 25, 50, 75, 100, 125, 149, 174, 199, 224, 249, 274, 299},
    {537, 27, 54, 81, 107, 134, 161, 188, 215, 242, 269, 295, 322},
    {578, 29, 58, 87, 116, 145, 173, 202, 231, 260, 289, 318, 347},
    {624, 31, 62, 93, 124, 155, 186, 217, 248, 279, 311, 342, 373},
    {666, 33, 67, 100, 133, 167, 200, 233, 266, 300, 333, 366, 400},
    {713, 36, 71, 107, 143, 178, 214, 250, 285, 321, 357, 392, 428},
    {762, 38, 76, 114, 152, 191, 229, 267, 305, 343, 381, 419, 457},
};

}  // namespace

// Grid rows are 1-based: category c reads table row c - 1, so this function never writes row 0.
// Each cell gets its index points, and those points times kPointValue as the salary.
void BuildSalaryGrid(TSalaryGrid& grid)
{
    for (int c = 1; c <= kCategories; ++c) {
        for (int k = 0; k < kGridColumns; ++k) {
            grid.SalaryGridIndex[c][k] = kIndexPoints[c - 1][k];
            grid.SalaryGrid[c][k] = kIndexPoints[c - 1][k] * kPointValue;
        }
    }
}

const TSalaryGrid& DefaultSalaryGrid()
{
    // The lambda runs once, on the first call, and every later call returns the same grid.
    static const TSalaryGrid grid = [] {
        TSalaryGrid g;
        BuildSalaryGrid(g);
        return g;
    }();
    return grid;
}

// Saves the performance rate (both forms), category, echelon, ceiling and corps code. It then
// value-initializes the whole state and restores them, so every other field returns to its
// default.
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

// Truncates toward zero, so negatives move up. For example, 2.567 scales to 256.7, truncates to
// 256 and returns 2.56, while -2.567 returns -2.56.
double TruncateToCents(double x)
{
    const double scaled = x * 100.0;  // rounded to the nearest double by the product
    return std::trunc(scaled) / 100.0;
}

}  // namespace tolvo
