// The pay engine: salary grid, pay state, corps rules and the monthly computation.
// Plain C++: the window and the documents fill PayInputs from their controls and
// read PayRecord back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exact.h"
#include "figures.h"
#include "rules.h"

namespace tolvo {

// ------------------------------------------------------------------ pay state

// The quarterly estimate: none without a mark, the over-ceiling marker, or its
// exact amount.
struct QuarterEstimate {
    enum class Is : std::uint8_t { None, OverCeiling, Amount } is = Is::None;
    Exact amount{};
};

template <FigureKind>
struct FigureStorage;
template <>
struct FigureStorage<FigureKind::Amount> {
    using type = Money;
};
template <>
struct FigureStorage<FigureKind::Count> {
    using type = std::int32_t;
};
template <>
struct FigureStorage<FigureKind::Mark> {
    using type = Decimal;  // the mark as typed, exactly
};
template <>
struct FigureStorage<FigureKind::Estimate> {
    using type = QuarterEstimate;
};

// The record of one computation: every figure of the figure table, exactly.
struct PayRecord {
#define TOLVO_FIGURE_FIELD(name, kind, caption) FigureStorage<FigureKind::kind>::type name{};
    TOLVO_FIGURES(TOLVO_FIGURE_FIELD)
#undef TOLVO_FIGURE_FIELD
};

// A figure's field of the record, chosen when compiling.
template <Figure f>
struct FieldOf;
#define TOLVO_FIGURE_MEMBER(name, kind, caption)         \
    template <>                                          \
    struct FieldOf<Figure::name> {                       \
        static constexpr auto member = &PayRecord::name; \
    };
TOLVO_FIGURES(TOLVO_FIGURE_MEMBER)
#undef TOLVO_FIGURE_MEMBER
template <Figure f>
constexpr auto& Field(PayRecord& s)
{
    return s.*FieldOf<f>::member;
}

// An amount figure of the record by its table entry; 0 for the other kinds.
Money AmountOf(const PayRecord& state, Figure f);

// Every amount to 0; the integers and the mark stay.
void ResetPayRecord(PayRecord& state);

// The quarterly estimate as the calculator prints it (room for 32 characters
// at `dst`): its amount, the over-ceiling marker, or nothing without a mark.
char* WriteEstimateText(char* dst, const QuarterEstimate& estimate);
// Every figure of a record in table order, each followed by `sep`, the last by
// `last` (room for kFigureCount * 32 characters).
char* WriteFigureRow(char* dst, const PayRecord& state, char sep, char last);

// ----------------------------------------------------------------- corps rules

// The default rules of a corps by its code; nullptr for an unknown code.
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
    bool markTyped = false;  // a mark was given: the estimate is computed
    Decimal mark{};  // the mark read last, exactly as typed
    // Points of a higher post, priced by the rules in force; -1 for none given.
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

// One job computation from the inputs alone. On success replaces `state` whole,
// otherwise leaves it as it was. With `why`, records how each figure was reached.
RunResult ComputePay(const PayInputs& in, PayRecord& state, const RuleSet& rules = DefaultRules(),
                     Explanation* why = nullptr);

struct IncomeTaxResult {
    Money TaxBeforeAbatement;
    Money TaxAbatement;
    Money IncomeTax;
    int bracket = -1;  // the bracket applied, -1 for none
};
// t is the taxable income already cut to a multiple of ten. With `why`, explains
// the three tax figures.
IncomeTaxResult ComputeIncomeTax(Money t, const RuleSet& rules = DefaultRules(),
                                 Explanation* why = nullptr);

struct FamilyAllowances {
    Money SingleSalaryAllowance;
    Money ChildrenAllowance;
};
FamilyAllowances ComputeFamilyAllowances(MaritalStatus status, SpouseWork spouse, int children,
                                         int older, const RuleSet& rules = DefaultRules(),
                                         Explanation* why = nullptr);

// The days of a month, the most the month's absence deduction counts; the
// quarterly estimate counts the quarter's days.
constexpr int kMonthDays = 30;
constexpr int kQuarterDays = 90;

// (90 - d) * ((B + E + P) * C / 100 * factor * R / C * months) / 90, exactly:
// the quarter's months of the month's bonus below.
Exact PerformanceBonusExact(const PayRecord& state, int absenceDays,
                            const RuleSet& rules = DefaultRules());
inline double PerformanceBonusEstimate(const PayRecord& state, int absenceDays,
                                       const RuleSet& rules = DefaultRules())
{
    return PerformanceBonusExact(state, absenceDays, rules).toDouble();
}
// One month's performance bonus for the documents, the formula the estimate
// counts: (B + E + P) x C / 100 x factor x R / C, R the stored mark, or the
// ceiling itself with `atCeiling`.
Exact PerformanceMonthExact(const PayRecord& state, bool atCeiling,
                            const RuleSet& rules = DefaultRules());
// PerformanceCeiling < PerformanceRate, on the exact mark.
bool MarkAboveCeiling(const PayRecord& state);

// NetBeforeFamily + SingleSalaryAllowance + ChildrenAllowance - AbsenceDeduction.
inline Money NetPayExact(const PayRecord& state) { return state.NetPay; }

// The text of the category label: "الصنف : 10".
std::string CategoryCaption(int category);

inline constexpr std::string_view kOverCeilingMarker = "xxXXXxx";
inline constexpr std::string_view kCurrencyPrefix = "ج.د ";

}  // namespace tolvo
