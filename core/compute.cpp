#include <algorithm>
#include <string>

#include "explain.h"
#include "pay.h"
#include "sound_figures.h"

namespace tolvo {

namespace {

std::string Text(Money m)
{
    std::string s;
    AppendShortest(s, m);
    return s;
}
Operand Op(std::string name, Money m) { return {std::move(name), Text(m)}; }
Operand Op(std::string name, long long v) { return {std::move(name), std::to_string(v)}; }
std::string Pct(const RuleNumber& r) { return " x " + r.text() + " / 100"; }
std::string Cat(int c) { return "[" + std::to_string(c) + "]"; }

// Writes down a figure of the run when an explanation is asked for. The callers
// build the formula texts only then, so a plain run allocates nothing.
void Note(Explanation* why, Figure f, std::string formula, std::vector<Operand> ops,
          std::string value)
{
    why->figures.push_back({f, std::move(formula), std::move(ops), std::move(value)});
}
void Note(Explanation* why, Figure f, std::string formula, std::vector<Operand> ops, Money value)
{
    Note(why, f, std::move(formula), std::move(ops), Text(value));
}

Money MartyrSupplement(const RuleSet& r, int c)
{
    if (c <= kCategories - 2) return r.gridAmount(c + 2, 0) - r.gridAmount(c, 0);
    return (r.gridAmount(kCategories, 0) - r.gridAmount(kCategories - 1, 0)) * 2;
}

}  // namespace

IncomeTaxResult ComputeIncomeTax(Money t, const RuleSet& r)
{
    IncomeTaxResult x;
    // The brackets take whole tens; anything between two bounds belongs to the upper row.
    for (int i = static_cast<int>(r.taxBrackets.size()) - 1; i >= 0; --i) {
        const TaxBracket& b = r.taxBrackets[static_cast<std::size_t>(i)];
        if (t > b.above.amount()) {
            x.TaxBeforeAbatement = b.percent.percentOf(t - b.above.amount()) + b.plus.amount();
            x.bracket = i;
            break;
        }
    }
    Money& a = x.TaxAbatement;
    a = r.abatementPercent.percentOf(x.TaxBeforeAbatement);
    if (a < r.abatementMin.amount()) a = r.abatementMin.amount();
    if (a > r.abatementMax.amount()) a = r.abatementMax.amount();
    // (r * 10 + 0.0001) / 10 is r + 0.00001 on exact values.
    x.IncomeTax = (x.TaxBeforeAbatement - a + Money::units(1)).truncCents();
    if (x.IncomeTax < Money{}) x.IncomeTax = Money{};
    return x;
}

FamilyAllowances ComputeFamilyAllowances(MaritalStatus status, SpouseWork spouse, int children,
                                         int older, const RuleSet& r)
{
    FamilyAllowances f{};
    if (status == MaritalStatus::Single) return f;
    // A widowed employee is paid as with a spouse without work.
    const bool idle = status == MaritalStatus::Widowed || spouse == SpouseWork::Idle;
    if (children == 0) {
        f.SingleSalaryAllowance = idle ? r.singleEarnerNoChildren.amount() : Money{};
        return f;
    }
    const Money single = idle ? r.singleEarnerWithChildren.amount() : Money{};
    const int full = std::min(children, r.childrenAtFullRate);
    const Money all = r.childAmount.amount() * full +
                      r.childAmountBeyond.amount() * (children - full) +
                      r.olderChildAmount.amount() * older;
    f.SingleSalaryAllowance = single.truncCents();
    f.ChildrenAllowance = all.truncCents();
    return f;
}

namespace {

void ExplainFamily(Explanation* why, const PayInputs& in, const RuleSet& r,
                   const FamilyAllowances& f)
{
    const bool idle = in.status == MaritalStatus::Widowed || in.spouse == SpouseWork::Idle;
    std::string single = "0 (single)", children = "0 (single)";
    if (in.status != MaritalStatus::Single) {
        const bool none = in.children == 0;
        const RuleNumber& earner = none ? r.singleEarnerNoChildren : r.singleEarnerWithChildren;
        single = idle ? earner.text() + (none ? " (sole earner, no children)" : " (sole earner)")
                      : "0 (the spouse works)";
        const std::string atFull = std::to_string(r.childrenAtFullRate);
        children =
            none ? "0 (no children)"
                 : "TruncateToCents(" +
                       (in.children <= r.childrenAtFullRate
                            ? r.childAmount.text() + " x Children"
                            : r.childAmount.text() + " x " + atFull + " + " +
                                  r.childAmountBeyond.text() + " x (Children - " + atFull + ")") +
                       " + " + r.olderChildAmount.text() + " x OlderChildren)";
    }
    Note(why, Figure::SingleSalaryAllowance, single, {}, f.SingleSalaryAllowance);
    Note(why, Figure::ChildrenAllowance, children,
         {Op("Children", in.children), Op("OlderChildren", in.older)}, f.ChildrenAllowance);
}

void ExplainEstimate(Explanation* why, const PayInputs& in, const TPayState& s, const RuleSet& r)
{
    char buf[64];
    const std::string value(buf, WriteEstimateText(buf, s.PerformanceBonusEstimate));
    if (!in.markTyped) {
        Note(why, Figure::PerformanceRate, "0 (no mark typed)", {}, "0");
        Note(why, Figure::PerformanceBonusEstimate, "none (no mark typed)", {}, value);
        return;
    }
    const std::string mark(buf, WriteMarkText(buf, s.PerformanceRate));
    Note(why, Figure::PerformanceRate, "the mark typed", {}, mark);
    const Operand rate{"PerformanceRate", mark},
        ceiling = Op("PerformanceCeiling", s.PerformanceCeiling);
    if (s.PerformanceBonusEstimate.is == QuarterEstimate::Is::OverCeiling) {
        Note(why, Figure::PerformanceBonusEstimate,
             std::string(kOverCeilingMarker) + " (PerformanceRate above PerformanceCeiling)",
             {rate, ceiling}, value);
        return;
    }
    Note(why, Figure::PerformanceBonusEstimate,
         "(90 - AbsenceDays) x ((BaseSalary + EchelonAmount + PriorExperienceAllowance) x "
         "PerformanceCeiling / 100 x " +
             std::to_string(r.performanceMonths) + " x " + r.performanceFactor.text() +
             " x PerformanceRate / PerformanceCeiling) / 90",
         {Op("AbsenceDays", in.absence), Op("BaseSalary", s.BaseSalary),
          Op("EchelonAmount", s.EchelonAmount),
          Op("PriorExperienceAllowance", s.PriorExperienceAllowance), ceiling, rate},
         value);
}

}  // namespace

std::optional<PayError> ValidateInputs(const PayInputs& in, const RuleSet& rules)
{
    auto bad = [](const char* field, long long value, const std::string& why) {
        return PayError{field, std::to_string(value), why};
    };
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
    if (in.higherPostPoints > InputBounds::kHigherPostPoints)
        return bad("higher_post", in.higherPostPoints,
                   "points must be 0 to " + std::to_string(InputBounds::kHigherPostPoints));
    return std::nullopt;
}

RunResult ComputePay(const PayInputs& in, TPayState& state, const RuleSet& rules, Explanation* why)
{
    RunResult result;
    const CorpsRules* corps = rules.corpsRules(in.corps);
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
    if (why) {
        Note(why, Figure::CorpsCode, "the corps chosen", {}, std::to_string(in.corps));
        Note(why, Figure::Category,
             "JobTable[corps " + std::to_string(in.corps) + "]" + Cat(in.job), {},
             std::to_string(c));
        Note(why, Figure::Echelon,
             corps->countsYears() ? "the years of work typed" : "the echelon typed", {},
             std::to_string(e));
    }

    const Money B = rules.gridAmount(c, 0);
    if (why)
        Note(why, Figure::BaseSalary, "IndexPoints" + Cat(c) + "[0] x point_value",
             {Op("IndexPoints" + Cat(c) + "[0]", rules.indexPoints[c][0]),
              Op("point_value", rules.pointValue)},
             B);
    const Money martyr = in.martyr ? MartyrSupplement(rules, c) : Money{};
    if (why) {
        if (!in.martyr)
            Note(why, Figure::MartyrChildSupplement, "0 (not a martyr's child)", {}, martyr);
        else if (c <= kCategories - 2)
            Note(why, Figure::MartyrChildSupplement,
                 "SalaryGrid" + Cat(c + 2) + "[0] - SalaryGrid" + Cat(c) + "[0]",
                 {Op("SalaryGrid" + Cat(c + 2) + "[0]", rules.gridAmount(c + 2, 0)),
                  Op("SalaryGrid" + Cat(c) + "[0]", B)},
                 martyr);
        else
            Note(why, Figure::MartyrChildSupplement,
                 "2 x (SalaryGrid" + Cat(kCategories) + "[0] - SalaryGrid" + Cat(kCategories - 1) +
                     "[0])",
                 {Op("SalaryGrid" + Cat(kCategories) + "[0]", rules.gridAmount(kCategories, 0)),
                  Op("SalaryGrid" + Cat(kCategories - 1) + "[0]",
                     rules.gridAmount(kCategories - 1, 0))},
                 martyr);
    }
    const int points = std::max(in.higherPostPoints, 0);
    Money higherPost = rules.higherPostAmount(points);
    const Money baseSupplements = martyr + higherPost;

    Money E;
    if (e != 0) {
        E = corps->countsYears() ? rules.echelonYearsPercent.percentOf(B * e)
                                 : rules.gridAmount(c, e);
    }
    Money P = rules.priorPublicPercent.percentOf(B * in.publicYears) +
              rules.priorOtherPercent.percentOf(B * in.otherYears);
    Money ped = corps->pedagogical ? rules.pedagogicalPercent.percentOf(B * e) : Money{};
    Money flat = rules.flatCompensatory[c].amount();

    const Money s = B + E + P;
    Money support = corps->supportPercent.percentOf(s);
    const bool withPrior = corps->qualBase == QualificationBase::BaseEchelonPrior;
    const Money qualBase = withPrior ? s : B + E;
    const RuleNumber& qualRate = corps->qualPercentFor(c);
    Money qual = qualRate.percentOf(qualBase);
    Money doc = corps->documentation ? rules.documentation[c].amount() : Money{};
    const int ceiling = corps->ceilingFor(c);

    Money gwd;
    if (corps->guaranteedWage) {
        const Money be = B + E;
        gwd =
            rules.guaranteedWage.amount() - (be + be.mulDiv(ceiling, 100) + qual + flat + support);
        if (gwd < Money{}) gwd = Money{};
    }

    // The values that entered the figures, before the corps cuts them.
    const Money rawE = E, rawP = P, rawQual = qual, rawSupport = support, rawFlat = flat;
    if (corps->cutElements) {
        E = E.truncCents();
        P = P.truncCents();
        higherPost = higherPost.truncCents();
        ped = ped.truncCents();
        flat = flat.truncCents();
        qual = qual.truncCents();
        support = support.truncCents();
        doc = doc.truncCents();
        gwd = gwd.truncCents();
    }

    if (why) {
        const bool cut = corps->cutElements;
        auto cutText = [cut](std::string f) { return cut ? "TruncateToCents(" + f + ")" : f; };
        Note(why, Figure::HigherPostBonus, cutText("HigherPostPoints x point_value"),
             {Op("HigherPostPoints", points), Op("point_value", rules.pointValue)}, higherPost);
        Note(why, Figure::BaseSupplements, "MartyrChildSupplement + HigherPostBonus",
             {Op("MartyrChildSupplement", martyr), Op("HigherPostBonus", higherPost)},
             baseSupplements);
        if (e == 0)
            Note(why, Figure::EchelonAmount, "0 (echelon 0)", {}, E);
        else if (corps->countsYears())
            Note(why, Figure::EchelonAmount,
                 cutText("Echelon x BaseSalary" + Pct(rules.echelonYearsPercent)),
                 {Op("Echelon", e), Op("BaseSalary", B)}, E);
        else
            Note(why, Figure::EchelonAmount,
                 cutText("IndexPoints" + Cat(c) + Cat(e) + " x point_value"),
                 {Op("IndexPoints" + Cat(c) + Cat(e), rules.indexPoints[c][e]),
                  Op("point_value", rules.pointValue)},
                 E);
        Note(why, Figure::PriorExperienceAllowance,
             cutText("PublicYears x BaseSalary" + Pct(rules.priorPublicPercent) +
                     " + OtherYears x BaseSalary" + Pct(rules.priorOtherPercent)),
             {Op("PublicYears", in.publicYears), Op("OtherYears", in.otherYears),
              Op("BaseSalary", B)},
             P);
        if (corps->pedagogical)
            Note(why, Figure::PedagogicalExperienceAllowance,
                 cutText("Echelon x BaseSalary" + Pct(rules.pedagogicalPercent)),
                 {Op("Echelon", e), Op("BaseSalary", B)}, ped);
        else
            Note(why, Figure::PedagogicalExperienceAllowance, "0 (not in this corps)", {}, ped);
        Note(why, Figure::FlatCompensatoryAllowance, cutText("FlatCompensatory" + Cat(c)),
             {Op("FlatCompensatory" + Cat(c), rawFlat)}, flat);
        const std::vector<Operand> sOps = {Op("BaseSalary", B), Op("EchelonAmount", rawE),
                                           Op("PriorExperienceAllowance", rawP)};
        Note(why, Figure::SupportAllowance,
             cutText("(BaseSalary + EchelonAmount + PriorExperienceAllowance)" +
                     Pct(corps->supportPercent)),
             sOps, support);
        if (withPrior)
            Note(why, Figure::QualificationAllowance,
                 cutText("(BaseSalary + EchelonAmount + PriorExperienceAllowance)" + Pct(qualRate)),
                 sOps, qual);
        else
            Note(why, Figure::QualificationAllowance,
                 cutText("(BaseSalary + EchelonAmount)" + Pct(qualRate)),
                 {Op("BaseSalary", B), Op("EchelonAmount", rawE)}, qual);
        if (corps->documentation)
            Note(why, Figure::DocumentationAllowance, cutText("Documentation" + Cat(c)),
                 {Op("Documentation" + Cat(c), rules.documentation[c].amount())}, doc);
        else
            Note(why, Figure::DocumentationAllowance, "0 (not in this corps)", {}, doc);
        Note(why, Figure::PerformanceCeiling,
             c >= corps->ceilingFromCategory
                 ? std::to_string(ceiling) + " (category " +
                       std::to_string(corps->ceilingFromCategory) + " and above)"
                 : std::to_string(ceiling) + " (below category " +
                       std::to_string(corps->ceilingFromCategory) + ")",
             {Op("Category", c)}, std::to_string(ceiling));
        if (corps->guaranteedWage)
            Note(why, Figure::GuaranteedWageDifference,
                 cutText(
                     "max(0, " + rules.guaranteedWage.text() +
                     " - ((BaseSalary + EchelonAmount) x (100 + PerformanceCeiling) / 100"
                     " + QualificationAllowance + FlatCompensatoryAllowance + SupportAllowance))"),
                 {Op("BaseSalary", B), Op("EchelonAmount", rawE), Op("PerformanceCeiling", ceiling),
                  Op("QualificationAllowance", rawQual), Op("FlatCompensatoryAllowance", rawFlat),
                  Op("SupportAllowance", rawSupport)},
                 gwd);
        else
            Note(why, Figure::GuaranteedWageDifference, "0 (not in this corps)", {}, gwd);
    }

    const Money gross =
        (B + E + P + baseSupplements + ped + qual + doc + flat + support + gwd).truncCents();
    const Money social = rules.socialSecurityPercent.percentOf(gross).truncCents();
    const Money taxableFull = gross - social;
    const Money mutual =
        in.mutual ? rules.mutualPercent.percentOf(taxableFull).truncCents() : Money{};
    const Money taxable = taxableFull.truncTens();
    const IncomeTaxResult t = ComputeIncomeTax(taxable, rules);
    struct {
        Money before, abatement, tax;
        int bracket;
    } const tax{t.TaxBeforeAbatement, t.TaxAbatement, t.IncomeTax, t.bracket};
    if (why) {
        Note(why, Figure::GrossSalary,
             "TruncateToCents(BaseSalary + EchelonAmount + PriorExperienceAllowance + "
             "BaseSupplements + PedagogicalExperienceAllowance + QualificationAllowance + "
             "DocumentationAllowance + FlatCompensatoryAllowance + SupportAllowance + "
             "GuaranteedWageDifference)",
             {Op("BaseSalary", B), Op("EchelonAmount", E), Op("PriorExperienceAllowance", P),
              Op("BaseSupplements", baseSupplements), Op("PedagogicalExperienceAllowance", ped),
              Op("QualificationAllowance", qual), Op("DocumentationAllowance", doc),
              Op("FlatCompensatoryAllowance", flat), Op("SupportAllowance", support),
              Op("GuaranteedWageDifference", gwd)},
             gross);
        Note(why, Figure::SocialSecurity,
             "TruncateToCents(GrossSalary" + Pct(rules.socialSecurityPercent) + ")",
             {Op("GrossSalary", gross)}, social);
        if (in.mutual)
            Note(why, Figure::MutualContribution,
                 "TruncateToCents((GrossSalary - SocialSecurity)" + Pct(rules.mutualPercent) + ")",
                 {Op("GrossSalary", gross), Op("SocialSecurity", social)}, mutual);
        else
            Note(why, Figure::MutualContribution, "0 (not a member of the mutual)", {}, mutual);
        Note(why, Figure::TaxableIncome, "TruncateToTens(GrossSalary - SocialSecurity)",
             {Op("GrossSalary", gross), Op("SocialSecurity", social)}, taxable);
        if (tax.bracket < 0) {
            const std::string first =
                rules.taxBrackets.empty() ? "any" : rules.taxBrackets[0].above.text();
            Note(why, Figure::TaxBeforeAbatement, "0 (TaxableIncome up to " + first + ")",
                 {Op("TaxableIncome", taxable)}, tax.before);
        } else {
            const TaxBracket& b = rules.taxBrackets[static_cast<std::size_t>(tax.bracket)];
            Note(why, Figure::TaxBeforeAbatement,
                 "(TaxableIncome - " + b.above.text() + ")" + Pct(b.percent) + " + " +
                     b.plus.text(),
                 {Op("TaxableIncome", taxable)}, tax.before);
        }
        Note(why, Figure::TaxAbatement,
             "min(" + rules.abatementMax.text() + ", max(" + rules.abatementMin.text() +
                 ", TaxBeforeAbatement" + Pct(rules.abatementPercent) + "))",
             {Op("TaxBeforeAbatement", tax.before)}, tax.abatement);
        Note(why, Figure::IncomeTax,
             "max(0, TruncateToCents(TaxBeforeAbatement - TaxAbatement + 0.00001))",
             {Op("TaxBeforeAbatement", tax.before), Op("TaxAbatement", tax.abatement)}, tax.tax);
    }
    const FamilyAllowances fam =
        ComputeFamilyAllowances(in.status, in.spouse, in.children, in.older, rules);
    if (why) ExplainFamily(why, in, rules, fam);
    const Money netBeforeFamily = gross - social - tax.tax - mutual;
    const Money base = gross - social - tax.tax;  // the month's pay before the mutual
    // The month counts at most its own days.
    const int days = std::min(in.absence, kMonthDays);
    const Money absence = Money::cents(static_cast<std::int64_t>(
        static_cast<i128>(base.raw()) * days / (kMonthDays * (Money::kScale / 100))));
    if (why) {
        Note(why, Figure::NetBeforeFamily,
             "GrossSalary - SocialSecurity - IncomeTax - MutualContribution",
             {Op("GrossSalary", gross), Op("SocialSecurity", social), Op("IncomeTax", tax.tax),
              Op("MutualContribution", mutual)},
             netBeforeFamily);
        Note(why, Figure::AbsenceDeduction,
             "TruncateToCents(min(AbsenceDays, " + std::to_string(kMonthDays) +
                 ") x (GrossSalary - SocialSecurity - IncomeTax) / " + std::to_string(kMonthDays) +
                 ")",
             {Op("AbsenceDays", in.absence), Op("GrossSalary", gross), Op("SocialSecurity", social),
              Op("IncomeTax", tax.tax)},
             absence);
    }

    const Money net = netBeforeFamily + fam.SingleSalaryAllowance + fam.ChildrenAllowance - absence;
    if (auto unsound = UnsoundFigures(tax.tax, absence, net))
        return {RunOutcome::Error, *unsound, c};

    // Nothing fails from here on: the record is written in place, whole.
    TPayState& next = state;
    next.BaseSalary = B;
    next.MartyrChildSupplement = martyr;
    next.BaseSupplements = baseSupplements;
    next.EchelonAmount = E;
    next.PedagogicalExperienceAllowance = ped;
    next.DocumentationAllowance = doc;
    next.FlatCompensatoryAllowance = flat;
    next.QualificationAllowance = qual;
    next.PriorExperienceAllowance = P;
    next.HigherPostBonus = higherPost;
    next.GuaranteedWageDifference = gwd;
    next.GrossSalary = gross;
    next.SingleSalaryAllowance = fam.SingleSalaryAllowance;
    next.ChildrenAllowance = fam.ChildrenAllowance;
    next.SocialSecurity = social;
    next.IncomeTax = tax.tax;
    next.MutualContribution = mutual;
    next.AbsenceDeduction = absence;
    next.NetBeforeFamily = netBeforeFamily;
    next.SupportAllowance = support;
    next.TaxableIncome = taxable;
    next.TaxBeforeAbatement = tax.before;
    next.TaxAbatement = tax.abatement;
    // The mark read last, even from a box since emptied: the window still marks
    // it above the ceiling. Only a typed mark gives an estimate.
    next.PerformanceRate = in.mark;
    next.Category = c;
    next.Echelon = e;
    next.PerformanceCeiling = ceiling;
    next.CorpsCode = in.corps;
    next.NetPay = net;
    if (why)
        Note(why, Figure::NetPay,
             "NetBeforeFamily + SingleSalaryAllowance + ChildrenAllowance - AbsenceDeduction",
             {Op("NetBeforeFamily", netBeforeFamily),
              Op("SingleSalaryAllowance", fam.SingleSalaryAllowance),
              Op("ChildrenAllowance", fam.ChildrenAllowance), Op("AbsenceDeduction", absence)},
             next.NetPay);
    next.PerformanceBonusEstimate = QuarterEstimate{};
    if (in.markTyped) {
        if (MarkAboveCeiling(next))
            next.PerformanceBonusEstimate.is = QuarterEstimate::Is::OverCeiling;
        else
            next.PerformanceBonusEstimate = {QuarterEstimate::Is::Amount,
                                             PerformanceBonusExact(next, in.absence, rules)};
    }
    if (why) ExplainEstimate(why, in, next, rules);
    result.outcome = RunOutcome::Computed;
    return result;
}

Exact PerformanceBonusExact(const TPayState& s, int absenceDays, const RuleSet& rules)
{
    // (90 - d) * (S * C / 100 * months * factor * R / C) / 90; C cancels exactly,
    // which leaves (90 - d) * S * months * factor * R / 9000, on scaled integers.
    const Money S = s.BaseSalary + s.EchelonAmount + s.PriorExperienceAllowance;
    i128 den = i128(Money::kScale) * 9000 * rules.performanceFactor.denominator();
    for (int i = 0; i < s.PerformanceRate.scale; ++i) den *= 10;
    const i128 num = i128(90 - absenceDays) * S.raw() * rules.performanceMonths *
                     rules.performanceFactor.mantissa * s.PerformanceRate.mantissa;
    return {num, den};
}

Exact PerformanceMonthExact(const TPayState& s, bool atCeiling, const RuleSet& rules)
{
    const Exact S = Exact::of(s.BaseSalary + s.EchelonAmount + s.PriorExperienceAllowance);
    const Exact R = atCeiling ? ExactInt(s.PerformanceCeiling) : ExactOf(s.PerformanceRate);
    return S * ExactRatio(rules.performanceFactor.mantissa, rules.performanceFactor.denominator()) *
           R / ExactInt(100);
}

bool MarkAboveCeiling(const TPayState& s)
{
    return s.PerformanceRate.compare(s.PerformanceCeiling) > 0;
}

}  // namespace tolvo
