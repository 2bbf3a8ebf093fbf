// The pay figures by name and caption, in the order the calculator writes them;
// the CSV header, the captions and the explanations all read this one table.
#pragma once

#include <array>
#include <string_view>

#include "exact.h"

namespace tolvo {

struct TPayState;
struct RuleSet;

enum class Figure {
    BaseSalary,
    MartyrChildSupplement,
    BaseSupplements,
    EchelonAmount,
    PedagogicalExperienceAllowance,
    DocumentationAllowance,
    FlatCompensatoryAllowance,
    QualificationAllowance,
    PriorExperienceAllowance,
    HigherPostBonus,
    GuaranteedWageDifference,
    GrossSalary,
    SingleSalaryAllowance,
    ChildrenAllowance,
    SocialSecurity,
    IncomeTax,
    MutualContribution,
    AbsenceDeduction,
    NetBeforeFamily,
    SupportAllowance,
    TaxableIncome,
    TaxBeforeAbatement,
    TaxAbatement,
    PerformanceRate,
    Category,
    Echelon,
    PerformanceCeiling,
    CorpsCode,
    NetPay,
    PerformanceBonusEstimate,
};
constexpr int kFigureCount = static_cast<int>(Figure::PerformanceBonusEstimate) + 1;

struct FigureInfo {
    std::string_view name;  // as in TPayState and the CSV header
    std::string_view caption;  // Arabic
};
const std::array<FigureInfo, kFigureCount>& FigureTable();
inline const FigureInfo& InfoOf(Figure f) { return FigureTable()[static_cast<std::size_t>(f)]; }

// The figure names joined by commas.
std::string_view FigureHeader();

// The figure texts the calculator prints (room for 32 characters at `dst`):
// the mark as its shortest decimal...
char* WriteMarkText(char* dst, const Decimal& mark);
// ...and the quarterly estimate, or the over-ceiling marker.
char* WriteEstimateText(char* dst, const TPayState& state, int absenceDays, const RuleSet& rules);

}  // namespace tolvo
