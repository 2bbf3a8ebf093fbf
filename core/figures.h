// The pay figures by name and caption, in the order the calculator writes them;
// the CSV header, the captions and the explanations all read this one table.
#pragma once

#include <array>
#include <string_view>

#include "exact.h"

namespace tolvo {

// Every figure once, in the order the calculator writes them:
// X(name as in PayRecord and the CSV header, kind, Arabic caption).
#define TOLVO_FIGURES(X)                                                  \
    X(BaseSalary, Amount, "الأجر القاعدي")                                \
    X(MartyrChildSupplement, Amount, "منحة ابن شهيد")                     \
    X(BaseSupplements, Amount, "مكملات الأجر القاعدي")                    \
    X(EchelonAmount, Amount, "مبلغ الدرجة")                               \
    X(PedagogicalExperienceAllowance, Amount, "تعويض الخبرة البيداغوجية") \
    X(DocumentationAllowance, Amount, "تعويض التوثيق البيداغوجي")         \
    X(FlatCompensatoryAllowance, Amount, "المنحة الجزافية التعويضية")     \
    X(QualificationAllowance, Amount, "تعويض التأهيل")                    \
    X(PriorExperienceAllowance, Amount, "الخبرة السابقة")                 \
    X(HigherPostBonus, Amount, "منحة المنصب العالي")                      \
    X(GuaranteedWageDifference, Amount, "الفارق في الأجر الوطني المضمون") \
    X(GrossSalary, Amount, "الأجر الخام")                                 \
    X(SingleSalaryAllowance, Amount, "منحة الأجر الوحيد")                 \
    X(ChildrenAllowance, Amount, "منح الأولاد")                           \
    X(SocialSecurity, Amount, "اقتطاعات الضمان الإجتماعي")                \
    X(IncomeTax, Amount, "الضريبة على الدخل الإجمالي")                    \
    X(MutualContribution, Amount, "إقتطاع التعاضدية")                     \
    X(AbsenceDeduction, Amount, "إقتطاع أيام الغياب")                     \
    X(NetBeforeFamily, Amount, "الصافي قبل المنح العائلية")               \
    X(SupportAllowance, Amount, "تعويض الدعم")                            \
    X(TaxableIncome, Amount, "الدخل الخاضع للضريبة")                      \
    X(TaxBeforeAbatement, Amount, "الضريبة قبل التخفيض")                  \
    X(TaxAbatement, Amount, "التخفيض")                                    \
    X(PerformanceRate, Mark, "نقطة المردودية")                            \
    X(Category, Count, "الصنف")                                           \
    X(Echelon, Count, "الدرجة")                                           \
    X(PerformanceCeiling, Count, "سقف المردودية")                         \
    X(CorpsCode, Count, "رمز السلك")                                      \
    X(NetPay, Amount, "الأجر الشهري الصافي")                              \
    X(PerformanceBonusEstimate, Estimate, "المردودية كل ثلاثي")

// How a figure is held and written: an exact amount (shortest decimal), a
// whole number, the mark as typed, or the quarterly estimate.
enum class FigureKind { Amount, Count, Mark, Estimate };

enum class Figure {
#define TOLVO_FIGURE_ENUM(name, kind, caption) name,
    TOLVO_FIGURES(TOLVO_FIGURE_ENUM)
#undef TOLVO_FIGURE_ENUM
};
constexpr int kFigureCount = 0
#define TOLVO_FIGURE_COUNT(name, kind, caption) +1
    TOLVO_FIGURES(TOLVO_FIGURE_COUNT)
#undef TOLVO_FIGURE_COUNT
    ;

struct FigureInfo {
    std::string_view name;  // as in PayRecord and the CSV header
    std::string_view caption;  // Arabic
    FigureKind kind;
};
inline constexpr std::array<FigureInfo, kFigureCount> kFigureTable = {{
#define TOLVO_FIGURE_INFO(name, kind, caption) {#name, caption, FigureKind::kind},
    TOLVO_FIGURES(TOLVO_FIGURE_INFO)
#undef TOLVO_FIGURE_INFO
}};
inline const std::array<FigureInfo, kFigureCount>& FigureTable() { return kFigureTable; }
inline constexpr const FigureInfo& InfoOf(Figure f)
{
    return kFigureTable[static_cast<std::size_t>(f)];
}

// The figure names joined by commas.
std::string_view FigureHeader();

// The figure texts the calculator prints (room for 32 characters at `dst`):
// the mark as its shortest decimal (the record's other texts: pay.h).
char* WriteMarkText(char* dst, const Decimal& mark);

}  // namespace tolvo
