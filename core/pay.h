// The pay engine: salary grid, pay state, corps rules and the monthly computation.
// Plain C++: the window and the documents fill PayInputs from their controls and
// read TPayState back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exact.h"
#include "rules.h"

namespace tolvo {

// ---------------------------------------------------------------- salary grid

// The point value of the built-in rules.
constexpr int kPointValue = 45;

struct TSalaryGrid {
    // Row 0 is unused so that categories count from 1.
    std::int32_t SalaryGridIndex[kCategories + 1][kGridColumns] = {};
    std::int32_t SalaryGrid[kCategories + 1][kGridColumns] = {};
};

// The grid of a rule set.
void BuildSalaryGrid(TSalaryGrid& grid, const RuleSet& rules = DefaultRules());
// The grid of the default rules, built once for the whole run.
const TSalaryGrid& DefaultSalaryGrid();

// ------------------------------------------------------------------ pay state

struct TPayState {
    double BaseSalary = 0;
    double MartyrChildSupplement = 0;
    double BaseSupplements = 0;
    double EchelonAmount = 0;
    double PedagogicalExperienceAllowance = 0;
    double DocumentationAllowance = 0;
    double FlatCompensatoryAllowance = 0;
    double QualificationAllowance = 0;
    double PriorExperienceAllowance = 0;
    double HigherPostBonus = 0;
    double GuaranteedWageDifference = 0;
    double GrossSalary = 0;
    double SingleSalaryAllowance = 0;
    double ChildrenAllowance = 0;
    double SocialSecurity = 0;
    double IncomeTax = 0;
    double MutualContribution = 0;
    double AbsenceDeduction = 0;
    double NetBeforeFamily = 0;
    double SupportAllowance = 0;
    double TaxableIncome = 0;
    double TaxBeforeAbatement = 0;
    double TaxAbatement = 0;
    double PerformanceRate = 0;
    std::int32_t Category = 0;
    std::int32_t Echelon = 0;
    std::int32_t PerformanceCeiling = 0;
    std::int32_t CorpsCode = 0;
    // The mark as typed, exactly; PerformanceRate is its nearest double.
    Decimal PerformanceRateExact{};
};

// Every amount but PerformanceRate to 0; the integers stay.
void ResetPayState(TPayState& state);

// Cuts toward zero to two decimals: 1234.567 -> 1234.56, -999.99999 -> -999.99.
double TruncateToCents(double x);

// The exact figure behind a pay-state double (every figure is a multiple of 0.00001).
inline Money Exactly(double figure) { return Money::fromDouble(figure); }

// ----------------------------------------------------------------- corps rules

// The default rules of a corps, codes 1 to 12; nullptr for anything else.
const CorpsRules* RulesFor(int corpsCode);

// ---------------------------------------------------------------- computation

enum class MaritalStatus { Single, Married, Widowed };
enum class SpouseWork { Idle, Working };

// The situation of one run, already converted from the controls.
struct PayInputs {
    int corps = 0;  // CorpsCode, 1 to 12
    int job = -1;  // position in the corps' job list
    int echelon = 0;  // 0..12, or 0..40 years of work for corps 10 to 12
    MaritalStatus status = MaritalStatus::Single;
    SpouseWork spouse = SpouseWork::Idle;
    int children = 0;  // 0..100
    int older = 0;  // children older than ten, 0..children
    int publicYears = 0;  // 0..50
    int otherYears = 0;  // 0..50
    int absence = 0;  // days, 0..90
    bool mutual = false;
    bool martyr = false;
    bool markTyped = false;  // the mark box holds text
    // Points of a higher post, priced by the rules in force; -1 keeps the
    // HigherPostBonus already in the state.
    int higherPostPoints = -1;
};

struct PayError {
    std::string field;  // the input that is out of bounds
    std::string value;
    std::string message;
};

enum class RunOutcome {
    Computed,  // the new state replaced the old one
    NoJob,  // no job (or no corps) to compute: ends after preparing, state untouched
    Error,  // an input out of bounds: state untouched, error filled
};

struct RunResult {
    RunOutcome outcome = RunOutcome::NoJob;
    PayError error;
    int category = 0;  // set when the job was found
};

// Checks the inputs against their bounds (the controls' limits and the grid).
std::optional<PayError> ValidateInputs(const PayInputs& in, const RuleSet& rules = DefaultRules());

struct Explanation;

// One job computation. Reads HigherPostBonus and the mark from `state`; on
// success replaces `state` whole, otherwise leaves it as it was. With `why`,
// records how each figure was reached.
RunResult ComputePay(const PayInputs& in, TPayState& state, const RuleSet& rules = DefaultRules(),
                     Explanation* why = nullptr);

struct IncomeTaxResult {
    double TaxBeforeAbatement;
    double TaxAbatement;
    double IncomeTax;
};
// t is the taxable income already cut to a multiple of ten.
IncomeTaxResult ComputeIncomeTax(double t, const RuleSet& rules = DefaultRules());

struct FamilyAllowances {
    double SingleSalaryAllowance;
    double ChildrenAllowance;
};
FamilyAllowances ComputeFamilyAllowances(MaritalStatus status, SpouseWork spouse, int children,
                                         int older, const RuleSet& rules = DefaultRules());

// (90 - d) * ((B + E + P) * C / 100 * months * factor * R / C) / 90, exactly.
Exact PerformanceBonusExact(const TPayState& state, int absenceDays,
                            const RuleSet& rules = DefaultRules());
inline double PerformanceBonusEstimate(const TPayState& state, int absenceDays,
                                       const RuleSet& rules = DefaultRules())
{
    return PerformanceBonusExact(state, absenceDays, rules).toDouble();
}
// One month's performance bonus for the documents: (B + E + P) x factor x R / 100,
// R the stored mark, or the ceiling itself with `atCeiling`.
Exact PerformanceMonthExact(const TPayState& state, bool atCeiling,
                            const RuleSet& rules = DefaultRules());
// PerformanceCeiling < PerformanceRate, on the exact mark.
bool MarkAboveCeiling(const TPayState& state);

// NetBeforeFamily + SingleSalaryAllowance + ChildrenAllowance - AbsenceDeduction.
Money NetPayExact(const TPayState& state);
inline double NetPay(const TPayState& state) { return NetPayExact(state).toDouble(); }

// The text of the category label: "الصنف : 10".
std::string CategoryCaption(int category);

inline constexpr std::string_view kOverCeilingMarker = "xxXXXxx";
inline constexpr std::string_view kCurrencyPrefix = "ج.د ";

}  // namespace tolvo
