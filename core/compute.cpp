/*
 * Computes one employee's month of pay from the typed inputs and a rule set. Each figure goes into
 * a PayRecord through a Sheet, which can also record an explanation. The pipeline runs from
 * validation to the base salary, then the elements and allowances, gross, social security, the
 * mutual, taxable income, income tax, family allowances, the absence deduction and net pay, and
 * last the performance bonus estimate. The record is written in place and restored from a copy if
 * the final figures are unsound. The bonus helpers all go through MonthBonus and QuarterBonus, so
 * the estimate and the exact values share one formula.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "explain.h"
#include "pay.h"
#include "sheet.h"
#include "sound_figures.h"

// Each figure is written once, as the rule reads, in a formula that is both
// evaluated and, when asked, explained (formula.h).
namespace tolvo {

using namespace formula;
using F = Figure;

namespace {

// Reads the rule set's points at [category][column] and keeps both indices with the value.
Count<"IndexPoints"> IndexPoints(const RuleSet& r, int category, int column)
{
    return {r.indexPoints[category][column], category, column};
}
// Reads the grid amount in column 0 for a category, keeping the category with it.
AmountAt<"SalaryGrid"> SalaryGrid(const RuleSet& r, int category)
{
    return {r.gridAmount(category, 0), category, 0};
}

// The month's performance bonus, R percent of B + E + P times the rules'
// factor (C cancels): the documents print it, the quarter counts it.
auto MonthBonus(const PayRecord& s, Decimal rate, const RuleSet& r)
{
    // `rate` is the typed mark, or the ceiling itself when PerformanceMonthExact asks for the
    // month at the ceiling.
    const Fig<F::PerformanceCeiling> ceiling{s.PerformanceCeiling};
    const auto elements = Fig<F::BaseSalary>{s.BaseSalary} +
                          Fig<F::EchelonAmount>{s.EchelonAmount} +
                          Fig<F::PriorExperienceAllowance>{s.PriorExperienceAllowance};
    return elements * ceiling / 100 * Of(r.performanceFactor) * Fig<F::PerformanceRate>{rate} /
           ceiling;
}

// The quarter's months of it, less the share of the quarter's days lost to absence.
auto QuarterBonus(const PayRecord& s, int absenceDays, const RuleSet& r)
{
    // With no absence, the result is the full performanceMonths multiple of the month's bonus.
    // Absence equal to kQuarterDays brings it to zero.
    return (kQuarterDays - Count<"AbsenceDays">{absenceDays}) *
           (MonthBonus(s, s.PerformanceRate, r) * r.performanceMonths) / kQuarterDays;
}

// The record copied in 16-byte pieces. The compiler copies a block of its size
// with `rep movs`, whose start alone costs a tenth of a computation.
void CopyRecord(PayRecord& to, const PayRecord& from)
{
    // The byte copy below is valid only because PayRecord is trivially copyable.
    static_assert(std::is_trivially_copyable_v<PayRecord>);
    // kWhole rounds the size down to a multiple of 16. For example, a 200-byte record would copy
    // 192 bytes in pieces and the last 8 in the tail.
    constexpr std::size_t kPiece = 16, kWhole = sizeof(PayRecord) / kPiece * kPiece;
    auto* d = reinterpret_cast<unsigned char*>(&to);
    const auto* s = reinterpret_cast<const unsigned char*>(&from);
    struct Piece {
        unsigned char bytes[kPiece];
    };
#pragma GCC unroll 32
    for (std::size_t i = 0; i < kWhole; i += kPiece) {
        // Each piece passes through a local buffer, so every step is a fixed 16-byte copy.
        Piece p;
        std::memcpy(&p, s + i, kPiece);
        std::memcpy(d + i, &p, kPiece);
    }
    // The tail copy is compiled in only when the size is not a multiple of 16.
    if constexpr (kWhole < sizeof(PayRecord))
        std::memcpy(d + kWhole, s + kWhole, sizeof(PayRecord) - kWhole);
}

}  // namespace

// Its Sheet writes to no record, so ComputePay copies the three results into the PayRecord itself.
IncomeTaxResult ComputeIncomeTax(Money t, const RuleSet& r, Explanation* why)
{
    Sheet sheet(nullptr, why);
    IncomeTaxResult x;
    const Fig<F::TaxableIncome> taxable{t};
    // The brackets take whole tens; anything between two bounds belongs to the upper row.
    for (int i = static_cast<int>(r.taxBrackets.size()) - 1; i >= 0 && x.bracket < 0; --i)
        if (t > r.taxBrackets[static_cast<std::size_t>(i)].above.amount()) x.bracket = i;
    // The search runs from the top bracket down and keeps the first whose bound is strictly below
    // t. For example, with bounds 30000 and 120000, t = 120000 falls in the first bracket and t =
    // 120010 in the second. At or below every bound, bracket stays -1 and the tax is zero.
    if (x.bracket < 0) {
        x.TaxBeforeAbatement = sheet.fact(
            F::TaxBeforeAbatement,
            [&] {
                // The explanation names the first bound, or says "any" when the rules list no
                // brackets.
                return "0 (TaxableIncome up to " +
                       (r.taxBrackets.empty() ? "any" : r.taxBrackets[0].above.text()) + ")";
            },
            Money{}, taxable);
    } else {
        const TaxBracket& b = r.taxBrackets[static_cast<std::size_t>(x.bracket)];
        x.TaxBeforeAbatement = sheet(F::TaxBeforeAbatement, [&] {
            // Tax is the excess over the bracket's bound times its percent, plus the bracket's
            // fixed amount.
            return (taxable - Of(b.above)) * Of(b.percent) / 100 + Of(b.plus);
        });
    }
    const Fig<F::TaxBeforeAbatement> before{x.TaxBeforeAbatement};
    // The percent of the tax is first raised to the minimum, then capped at the maximum. Because
    // Min is outermost, the maximum wins if the two ever cross.
    x.TaxAbatement = sheet(F::TaxAbatement, [&] {
        return Min(Of(r.abatementMax),
                   Max(Of(r.abatementMin), before * Of(r.abatementPercent) / 100));
    });
    // (r * 10 + 0.0001) / 10 is r + 0.00001 on exact values.
    x.IncomeTax = sheet(F::IncomeTax, [&] {
        // Max with zero keeps an abatement larger than the tax from giving a negative income tax.
        return Max(Zero(), TruncateToCents(before - Fig<F::TaxAbatement>{x.TaxAbatement} +
                                           LitAmount{Money::units(1)}));
    });
    return x;
}

FamilyAllowances ComputeFamilyAllowances(MaritalStatus status, SpouseWork spouse, int children,
                                         int older, const RuleSet& r, Explanation* why)
{
    Sheet sheet(nullptr, why);
    const Count<"Children"> kids{children};
    const Count<"OlderChildren"> olderKids{older};
    FamilyAllowances f{};
    // A single employee gets zero for both allowances. Both are still explained, and the function
    // returns before any rule amount is read.
    if (status == MaritalStatus::Single) {
        sheet.fact(F::SingleSalaryAllowance, "0 (single)", Money{});
        sheet.fact(F::ChildrenAllowance, "0 (single)", Money{}, kids, olderKids);
        return f;
    }
    // A widowed employee is paid as with a spouse without work.
    const bool idle = status == MaritalStatus::Widowed || spouse == SpouseWork::Idle;
    const bool none = children == 0;
    // The sole-earner allowance is zero when the spouse works. Otherwise it is one of two fixed
    // amounts, depending on whether there are children.
    if (!idle)
        f.SingleSalaryAllowance =
            sheet.fact(F::SingleSalaryAllowance, "0 (the spouse works)", Money{});
    else if (none)
        f.SingleSalaryAllowance = sheet(F::SingleSalaryAllowance, [&] {
            return WithRemark(Of(r.singleEarnerNoChildren), "sole earner, no children");
        });
    else
        f.SingleSalaryAllowance = sheet(F::SingleSalaryAllowance, [&] {
            return WithRemark(Of(r.singleEarnerWithChildren), "sole earner");
        });
    // Children up to `full` get childAmount, each child beyond gets childAmountBeyond, and every
    // older child adds olderChildAmount on top. For example, with full = 3 and 5 children of whom
    // 1 is older: 3 × childAmount + 2 × childAmountBeyond + 1 × olderChildAmount.
    const int full = r.childrenAtFullRate;
    if (none)
        f.ChildrenAllowance =
            sheet.fact(F::ChildrenAllowance, "0 (no children)", Money{}, kids, olderKids);
    else if (children <= full)
        f.ChildrenAllowance = sheet(F::ChildrenAllowance, [&] {
            return TruncateToCents(Of(r.childAmount) * kids + Of(r.olderChildAmount) * olderKids);
        });
    else
        f.ChildrenAllowance = sheet(F::ChildrenAllowance, [&] {
            return TruncateToCents(Of(r.childAmount) * full +
                                   Of(r.childAmountBeyond) * (kids - full) +
                                   Of(r.olderChildAmount) * olderKids);
        });
    return f;
}

// Checks run in a fixed order and the first failure is returned, giving the field name, the value
// as text and the allowed range.
std::optional<PayError> ValidateInputs(const PayInputs& in, const RuleSet& rules)
{
    auto bad = [](const char* field, long long value, const std::string& why) {
        return PayError{field, std::to_string(value), why};
    };
    // Corps is checked first because the echelon limit comes from the corps. Older children come
    // after children because their bound is the child count.
    const CorpsRules* corps = rules.corpsRules(in.corps);
    if (!corps)
        return bad("corps", in.corps,
                   "corps code must be 1 to " + std::to_string(rules.corps.size()));
    if (in.echelon < 0 || in.echelon > corps->echelonLimit)
        return bad("echelon", in.echelon,
                   "echelon must be 0 to " + std::to_string(corps->echelonLimit));
    if (in.children < 0 || in.children > InputBounds::kChildren)
        return bad("children", in.children,
                   "children must be 0 to " + std::to_string(InputBounds::kChildren));
    if (in.older < 0 || in.older > in.children)
        return bad("older", in.older, "older must be 0 to the number of children");
    if (in.publicYears < 0 || in.publicYears > InputBounds::kYears)
        return bad("public_years", in.publicYears,
                   "years must be 0 to " + std::to_string(InputBounds::kYears));
    if (in.otherYears < 0 || in.otherYears > InputBounds::kYears)
        return bad("other_years", in.otherYears,
                   "years must be 0 to " + std::to_string(InputBounds::kYears));
    if (in.absence < 0 || in.absence > InputBounds::kAbsenceDays)
        return bad("absence", in.absence,
                   "days of absence must be 0 to " + std::to_string(InputBounds::kAbsenceDays));
    // Only an upper bound is checked here; Compute treats negative points as 0.
    if (in.higherPostPoints > InputBounds::kHigherPostPoints)
        return bad("higher_post", in.higherPostPoints,
                   "points must be 0 to " + std::to_string(InputBounds::kHigherPostPoints));
    return std::nullopt;
}

namespace {

// The computation, inlined twice into ComputePay: where no explanation is
// asked for, the compiler drops every step that would write one.
[[gnu::always_inline]] inline RunResult Compute(const PayInputs& in, PayRecord& state,
                                                const RuleSet& rules, Explanation* why)
{
    RunResult result;  // the only one returned: built in place, its strings never moved
    const CorpsRules* corps = rules.corpsRules(in.corps);
    // An unknown corps also gives c = 0. Such input is therefore reported as NoJob before
    // ValidateInputs could name the corps.
    const int c = corps ? corps->categoryOf(in.job) : 0;
    if (c == 0) {
        result.outcome = RunOutcome::NoJob;
        return result;
    }
    result.category = c;
    if (auto err = ValidateInputs(in, rules)) {
        result.outcome = RunOutcome::Error;
        result.error = *err;
        return result;
    }
    const int e = in.echelon;
    const bool cut = corps->cutElements;
    // Written in place; put back whole if the figures prove unsound (one copy,
    // where a record built aside would cost clearing it and copying it in).
    PayRecord before;
    // The copy is taken before the Sheet writes anything, so a refusal at the end can restore the
    // caller's record exactly.
    CopyRecord(before, state);
    PayRecord& s = state;
    Sheet sheet(&s, why);

    sheet.fact<F::CorpsCode>("the corps chosen", in.corps);
    sheet.fact<F::Category>(
        [&] {
            return "JobTable[corps " + std::to_string(in.corps) + "][" + std::to_string(in.job) +
                   "]";
        },
        c);
    sheet.fact<F::Echelon>(corps->countsYears() ? "the years of work typed" : "the echelon typed",
                           e);

    const Count<"point_value"> pointValue{rules.pointValue};
    // Base salary is the category's points in column 0 times the point value, in dinars.
    const auto B = sheet.figure<F::BaseSalary>(
        [&] { return AsDinars(IndexPoints(rules, c, 0) * pointValue); });

    Fig<F::MartyrChildSupplement> martyr{};
    // The martyr's-child supplement is the gap to the category two steps up. For example, c = 3
    // gives grid(5) − grid(3). The top two categories have no such step, so they get twice the gap
    // between the last two grid amounts.
    if (!in.martyr)
        martyr = sheet.fact<F::MartyrChildSupplement>("0 (not a martyr's child)", Money{});
    else if (c <= kCategories - 2)
        martyr = sheet.figure<F::MartyrChildSupplement>(
            [&] { return SalaryGrid(rules, c + 2) - SalaryGrid(rules, c); });
    else
        martyr = sheet.figure<F::MartyrChildSupplement>([&] {
            return 2 * (SalaryGrid(rules, kCategories) - SalaryGrid(rules, kCategories - 1));
        });

    // Negative points are taken as zero.
    const Count<"HigherPostPoints"> higherPostPoints{std::max(in.higherPostPoints, 0)};
    const auto higherPost = sheet
                                .element<F::HigherPostBonus>(
                                    cut, [&] { return AsDinars(higherPostPoints * pointValue); })
                                .value;
    const auto supplements = sheet.figure<F::BaseSupplements>([&] { return martyr + higherPost; });

    const Fig<F::Echelon> echelon{e};
    Element<F::EchelonAmount> E{};
    // Echelon 0 pays nothing. Corps that count years pay echelon × B × a percent. Other corps read
    // the echelon's column of index points.
    if (e == 0)
        E.value = E.uncut = sheet.fact<F::EchelonAmount>("0 (echelon 0)", Money{});
    else if (corps->countsYears())
        E = sheet.element<F::EchelonAmount>(
            cut, [&] { return echelon * B * Of(rules.echelonYearsPercent) / 100; });
    else
        E = sheet.element<F::EchelonAmount>(
            cut, [&] { return AsDinars(IndexPoints(rules, c, e) * pointValue); });

    // Public and other years each count at their own percent of B.
    const auto P = sheet.element<F::PriorExperienceAllowance>(cut, [&] {
        return Count<"PublicYears">{in.publicYears} * B * Of(rules.priorPublicPercent) / 100 +
               Count<"OtherYears">{in.otherYears} * B * Of(rules.priorOtherPercent) / 100;
    });

    Element<F::PedagogicalExperienceAllowance> ped{};
    if (corps->pedagogical)
        ped = sheet.element<F::PedagogicalExperienceAllowance>(
            cut, [&] { return echelon * B * Of(rules.pedagogicalPercent) / 100; });
    else
        ped.value = sheet.fact<F::PedagogicalExperienceAllowance>("0 (not in this corps)", Money{});

    const auto flat = sheet.element<F::FlatCompensatoryAllowance>(cut, [&] {
        return AmountAt<"FlatCompensatory">{rules.flatCompensatory[c].amount(), c};
    });

    // Support, qualification and the guaranteed wage take the elements before the cut.
    const auto support = sheet.element<F::SupportAllowance>(
        cut, [&] { return (B + E.uncut + P.uncut) * Of(corps->supportPercent) / 100; });
    const Rate qualRate = Of(corps->qualPercentFor(c));
    Element<F::QualificationAllowance> qual{};
    // Some corps base the qualification on B + E + P, others on B + E only. Both use the values
    // before the cut.
    if (corps->qualBase == QualificationBase::BaseEchelonPrior)
        qual = sheet.element<F::QualificationAllowance>(
            cut, [&] { return (B + E.uncut + P.uncut) * qualRate / 100; });
    else
        qual = sheet.element<F::QualificationAllowance>(
            cut, [&] { return (B + E.uncut) * qualRate / 100; });

    Element<F::DocumentationAllowance> doc{};
    if (corps->documentation)
        doc = sheet.element<F::DocumentationAllowance>(cut, [&] {
            return AmountAt<"Documentation">{rules.documentation[c].amount(), c};
        });
    else
        doc.value = sheet.fact<F::DocumentationAllowance>("0 (not in this corps)", Money{});

    // `from` only shapes the explanation text; the ceiling itself comes from ceilingFor.
    const int ceiling = corps->ceilingFor(c);
    const int from = corps->ceilingFromCategory;
    sheet.fact<F::PerformanceCeiling>(
        [&] {
            return std::to_string(ceiling) +
                   (c >= from ? " (category " + std::to_string(from) + " and above)"
                              : " (below category " + std::to_string(from) + ")");
        },
        ceiling, Fig<F::Category>{c});

    Element<F::GuaranteedWageDifference> gwd{};
    // The shortfall of the guaranteed wage against a pay made of (B + E) × (100 + C) / 100 plus
    // the uncut qualification, flat and support amounts, floored at zero. For example, a
    // guaranteed wage of 20000 against a sum of 18500 gives 1500.
    if (corps->guaranteedWage)
        gwd = sheet.element<F::GuaranteedWageDifference>(cut, [&] {
            const Fig<F::PerformanceCeiling> C{ceiling};
            return Max(Zero(),
                       Of(rules.guaranteedWage) - ((B + E.uncut) * (100 + C) / 100 + qual.uncut +
                                                   flat.uncut + support.uncut));
        });
    else
        gwd.value = sheet.fact<F::GuaranteedWageDifference>("0 (not in this corps)", Money{});

    // Gross adds the values after the cut, unlike the uncut bases above.
    const auto gross = sheet.figure<F::GrossSalary>([&] {
        return TruncateToCents(B + E.value + P.value + supplements + ped.value + qual.value +
                               doc.value + flat.value + support.value + gwd.value);
    });
    const auto social = sheet.figure<F::SocialSecurity>(
        [&] { return TruncateToCents(gross * Of(rules.socialSecurityPercent) / 100); });
    Fig<F::MutualContribution> mutual{};
    // The mutual contribution is taken from gross less social security.
    if (in.mutual)
        mutual = sheet.figure<F::MutualContribution>(
            [&] { return TruncateToCents((gross - social) * Of(rules.mutualPercent) / 100); });
    else
        mutual = sheet.fact<F::MutualContribution>("0 (not a member of the mutual)", Money{});
    // Truncation to whole tens matches the tax brackets, which take whole tens.
    const auto taxable =
        sheet.figure<F::TaxableIncome>([&] { return TruncateToTens(gross - social); });

    // Both helpers add their steps to the same explanation. Their results are stored by hand
    // because their Sheets have no record.
    const IncomeTaxResult tax = ComputeIncomeTax(taxable.value, rules, why);
    s.TaxBeforeAbatement = tax.TaxBeforeAbatement;
    s.TaxAbatement = tax.TaxAbatement;
    s.IncomeTax = tax.IncomeTax;
    const Fig<F::IncomeTax> incomeTax{tax.IncomeTax};
    const FamilyAllowances fam =
        ComputeFamilyAllowances(in.status, in.spouse, in.children, in.older, rules, why);
    s.SingleSalaryAllowance = fam.SingleSalaryAllowance;
    s.ChildrenAllowance = fam.ChildrenAllowance;

    const auto beforeFamily =
        sheet.figure<F::NetBeforeFamily>([&] { return gross - social - incomeTax - mutual; });
    // The month counts at most its own days; the mutual is not deducted again.
    const Fig<F::SingleSalaryAllowance> single{fam.SingleSalaryAllowance};
    const Fig<F::ChildrenAllowance> children{fam.ChildrenAllowance};
    // Days beyond kMonthDays count as kMonthDays. The share is taken of gross less social security
    // and tax.
    const auto days = [&] {
        return TruncateToCents(Min(Count<"AbsenceDays">{in.absence}, kMonthDays) *
                               (gross - social - incomeTax) / kMonthDays);
    };
    // It takes at most what the month leaves: a servant away the whole month is
    // paid 0.00 rather than owing (the mutual and the allowances stay in it).
    const auto left = [&] { return beforeFamily + single + children; };
    // The cap applies only when what the month leaves is not negative and the day share exceeds
    // it. A negative remainder keeps the plain day share.
    const bool capped = left().money() >= Money{} && days().money() > left().money();
    const auto absence = capped ? sheet.figure<F::AbsenceDeduction>([&] {
        return WithRemark(left(), "what the month leaves, no more");
    })
                                : sheet.figure<F::AbsenceDeduction>(days);
    const auto net =
        sheet.figure<F::NetPay>([&] { return beforeFamily + single + children - absence; });
    // On refusal the whole record is put back from the copy, so the caller sees no partial
    // figures.
    if (auto unsound = UnsoundFigures(tax.IncomeTax, absence.value, net.value)) {
        state = before;
        result.outcome = RunOutcome::Error;
        result.error = std::move(*unsound);
        return result;
    }

    // The mark read last, even from a box since emptied: the window still marks
    // it above the ceiling. Only a typed mark gives an estimate.
    s.PerformanceRate = in.mark;
    // There are three outcomes. Without a typed mark there is no estimate. A mark above the
    // ceiling is flagged OverCeiling with no amount. Otherwise the exact quarter amount is stored.
    if (!in.markTyped) {
        sheet.fact(F::PerformanceRate, "0 (no mark typed)", Decimal{});
        sheet.fact<F::PerformanceBonusEstimate>("none (no mark typed)", QuarterEstimate{});
    } else {
        sheet.fact(F::PerformanceRate, "the mark typed", in.mark);
        if (MarkAboveCeiling(s)) {
            sheet.fact<F::PerformanceBonusEstimate>(
                [] {
                    return std::string(kOverCeilingMarker) +
                           " (PerformanceRate above PerformanceCeiling)";
                },
                QuarterEstimate{QuarterEstimate::Is::OverCeiling, {}},
                Fig<F::PerformanceRate>{in.mark}, Fig<F::PerformanceCeiling>{ceiling});
        } else {
            // PerformanceBonusExact reads PerformanceRate and B, E, P from `s`, so it must run
            // after they are all written. The note then only explains the same QuarterBonus
            // formula.
            s.PerformanceBonusEstimate = {QuarterEstimate::Is::Amount,
                                          PerformanceBonusExact(s, in.absence, rules)};
            sheet.note(
                F::PerformanceBonusEstimate, [&] { return QuarterBonus(s, in.absence, rules); },
                s.PerformanceBonusEstimate);
        }
    }
    result.outcome = RunOutcome::Computed;
    return result;
}

}  // namespace

// Flattened: the formulas are small templates, evaluated in place.
[[gnu::flatten]] RunResult ComputePay(const PayInputs& in, PayRecord& state, const RuleSet& rules,
                                      Explanation* why)
{
    // Both branches compute the same figures; they differ only in whether an explanation is
    // written.
    return why ? Compute(in, state, rules, why) : Compute(in, state, rules, nullptr);
}

[[gnu::flatten]] Exact PerformanceBonusExact(const PayRecord& s, int absenceDays,
                                             const RuleSet& rules)
{
    // The exact quarter bonus is returned as a numerator and denominator, with no rounding.
    const Ratio q = QuarterBonus(s, absenceDays, rules).ratio();
    return {q.num, q.den};
}

Exact PerformanceMonthExact(const PayRecord& s, bool atCeiling, const RuleSet& rules)
{
    // At the ceiling, the ceiling becomes the rate, as a decimal with no fraction.
    const Decimal rate = atCeiling ? Decimal{s.PerformanceCeiling, 0} : s.PerformanceRate;
    const Ratio q = MonthBonus(s, rate, rules).ratio();
    return {q.num, q.den};
}

bool MarkAboveCeiling(const PayRecord& s)
{
    // A mark equal to the ceiling is not above it.
    return s.PerformanceRate.compare(s.PerformanceCeiling) > 0;
}

}  // namespace tolvo
