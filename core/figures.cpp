#include "figures.h"

#include <charconv>
#include <cstring>
#include <string>

#include "pay.h"

namespace tolvo {

const std::array<FigureInfo, kFigureCount>& FigureTable()
{
    static constexpr std::array<FigureInfo, kFigureCount> kTable = {{
        {"BaseSalary", "الأجر القاعدي"},
        {"MartyrChildSupplement", "منحة ابن شهيد"},
        {"BaseSupplements", "مكملات الأجر القاعدي"},
        {"EchelonAmount", "مبلغ الدرجة"},
        {"PedagogicalExperienceAllowance", "تعويض الخبرة البيداغوجية"},
        {"DocumentationAllowance", "تعويض التوثيق البيداغوجي"},
        {"FlatCompensatoryAllowance", "المنحة الجزافية التعويضية"},
        {"QualificationAllowance", "تعويض التأهيل"},
        {"PriorExperienceAllowance", "الخبرة السابقة"},
        {"HigherPostBonus", "منحة المنصب العالي"},
        {"GuaranteedWageDifference", "الفارق في الأجر الوطني المضمون"},
        {"GrossSalary", "الأجر الخام"},
        {"SingleSalaryAllowance", "منحة الأجر الوحيد"},
        {"ChildrenAllowance", "منح الأولاد"},
        {"SocialSecurity", "اقتطاعات الضمان الإجتماعي"},
        {"IncomeTax", "الضريبة على الدخل الإجمالي"},
        {"MutualContribution", "إقتطاع التعاضدية"},
        {"AbsenceDeduction", "إقتطاع أيام الغياب"},
        {"NetBeforeFamily", "الصافي قبل المنح العائلية"},
        {"SupportAllowance", "تعويض الدعم"},
        {"TaxableIncome", "الدخل الخاضع للضريبة"},
        {"TaxBeforeAbatement", "الضريبة قبل التخفيض"},
        {"TaxAbatement", "التخفيض"},
        {"PerformanceRate", "نقطة المردودية"},
        {"Category", "الصنف"},
        {"Echelon", "الدرجة"},
        {"PerformanceCeiling", "سقف المردودية"},
        {"CorpsCode", "رمز السلك"},
        {"NetPay", "الأجر الشهري الصافي"},
        {"PerformanceBonusEstimate", "المردودية كل ثلاثي"},
    }};
    return kTable;
}

std::string_view FigureHeader()
{
    static const std::string header = [] {
        std::string h;
        for (const FigureInfo& f : FigureTable()) {
            if (!h.empty()) h.push_back(',');
            h += f.name;
        }
        return h;
    }();
    return header;
}

char* WriteMarkText(char* p, const Decimal& m)
{
    // A mark of at most twelve digits is its own shortest text: its digits
    // without the trailing zeros of the fraction.
    std::int64_t scale = 1;
    for (int i = 0; i < m.scale; ++i) scale *= 10;
    const std::int64_t whole = m.mantissa / scale;
    std::int64_t frac = m.mantissa % scale;
    p = std::to_chars(p, p + 24, whole).ptr;
    if (frac != 0) {
        int digits = m.scale;
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        *p++ = '.';
        char* end = p + digits;
        for (char* q = end; q > p; frac /= 10) *--q = static_cast<char>('0' + frac % 10);
        p = end;
    }
    return p;
}

char* WriteEstimateText(char* p, const TPayState& st, int absenceDays, const RuleSet& rules)
{
    if (MarkAboveCeiling(st)) {
        std::memcpy(p, kOverCeilingMarker.data(), kOverCeilingMarker.size());
        return p + kOverCeilingMarker.size();
    }
    // The estimate is small: a fixed text of its shortest digits.
    return std::to_chars(p, p + 64, PerformanceBonusEstimate(st, absenceDays, rules),
                         std::chars_format::fixed)
        .ptr;
}

}  // namespace tolvo
