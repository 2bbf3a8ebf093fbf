/*
 * Computes a month's pay for one situation in exact Money. ComputePay takes the category from the
 * corps and job, checks the inputs, builds each element of the gross from the salary grid and the
 * corps rules, then the deductions, family allowances and absence, and writes them into a copy of
 * the pay state that replaces the caller's only at the end. The double-based entry points wrap the
 * same exact helpers, and the performance bonus is returned as a fraction so that nothing is
 * rounded before the caller rounds it.
 */
#include "pay.h"

namespace tolvo {

namespace {

Money FlatCompensatory(int category)
{
    static constexpr int kAmounts[kCategories + 1] = {
        0, 7700, 7400, 6900, 6400, 5700, 5000, 3800, 3800, 3100, 3100,
        1500, 1500, 1500, 1500, 1500, 1500, 1500};
    return Money::dinars(kAmounts[category]);
}

Money Documentation(int category)
{
    // Categories from 7 up get a documentation allowance in three steps by category; below 7 they
    // get none.
    if (category >= 13) return Money::dinars(3000);
    if (category >= 11) return Money::dinars(2500);
    if (category >= 7) return Money::dinars(2000);
    return Money{};
}

Money MartyrSupplement(const TSalaryGrid& g, int c)
{
    // Up to category 15 the supplement is the gap between the grid's base two categories up and
    // this one; above that, it is twice the gap between categories 17 and 16.
    if (c <= 15) return Money::dinars(g.SalaryGrid[c + 2][0] - g.SalaryGrid[c][0]);
    return Money::dinars(2 * (g.SalaryGrid[17][0] - g.SalaryGrid[16][0]));
}

struct Deductions {
    Money social, taxable, mutual, taxBefore, abatement, incomeTax;
};

struct TaxExact {
    Money before, abatement, tax;
};

TaxExact IncomeTaxExact(Money t)
{
    TaxExact r;
    const Money t10000 = Money::dinars(10000);
    const Money t30000 = Money::dinars(30000);
    const Money t120000 = Money::dinars(120000);
    // The brackets take whole tens; anything between two bounds belongs to the upper row.
    if (t > t120000)
        r.before = (t - t120000).mulDiv(35, 100) + Money::dinars(31000);
    else if (t > t30000)
        r.before = (t - t30000).mulDiv(30, 100) + Money::dinars(4000);
    else if (t > t10000)
        r.before = (t - t10000).mulDiv(20, 100);
    // Example: taxable 50000 gives (50000 - 30000) x 30% + 4000 = 10000 before; 40% of that is
    // 4000, held to the 1500 top, which leaves 8500 of tax. At 15000 the 1000 before meets the
    // 1000 floor, so no tax is due.
    r.abatement = r.before.mulDiv(40, 100);
    if (r.abatement < Money::dinars(1000)) r.abatement = Money::dinars(1000);
    if (r.abatement > Money::dinars(1500)) r.abatement = Money::dinars(1500);
    // (r * 10 + 0.0001) / 10 is r + 0.00001 on exact values.
    Money rest = r.before - r.abatement + Money::units(1);
    r.tax = rest.truncCents();
    // At 10000 or below nothing is taxed before, the abatement rises to 1000, and the negative
    // rest is raised to zero here.
    if (r.tax < Money{}) r.tax = Money{};
    return r;
}

Deductions DeductionsFor(Money gross, bool mutual)
{
    Deductions d;
    // Social security is 9% of gross, cut to cents; the mutual takes 1% of what remains before
    // that is cut to whole tens, and it is not taken off the taxable amount. Example: gross 20000
    // gives social 1800, mutual 182, taxable 18200, 1640 before, abatement 1000 and tax 640.
    d.social = gross.mulDiv(9, 100).truncCents();
    d.taxable = gross - d.social;
    d.mutual = mutual ? d.taxable.mulDiv(1, 100).truncCents() : Money{};
    d.taxable = d.taxable.truncTens();
    const TaxExact t = IncomeTaxExact(d.taxable);
    d.taxBefore = t.before;
    d.abatement = t.abatement;
    d.incomeTax = t.tax;
    return d;
}

struct FamilyExact {
    Money single, children;
};

FamilyExact FamilyFor(MaritalStatus status, SpouseWork spouse, int children, int older)
{
    FamilyExact f;
    // A single employee gets no family allowance at all, whatever the number of children.
    if (status == MaritalStatus::Single) return f;
    // A widowed employee is paid as with a spouse without work.
    const bool idle = status == MaritalStatus::Widowed || spouse == SpouseWork::Idle;
    // Without children only the single allowance is paid, and only when the spouse is idle or the
    // employee is widowed.
    if (children == 0) {
        f.single = idle ? Money::cents(550) : Money{};
        return f;
    }
    f.single = idle ? Money::dinars(800) : Money{};
    // Up to five children each count 600 dinars; past five, each extra child counts 300, so seven
    // children give 3000 + 2 x 300 = 3600, plus 1125 cents for each older child.
    f.children = children <= 5 ? Money::dinars(600LL * children)
                               : Money::dinars(3000 + 300LL * (children - 5));
    f.children += Money::cents(1125LL * older);
    f.single = f.single.truncCents();
    f.children = f.children.truncCents();
    return f;
}

}  // namespace

std::optional<PayError> ValidateInputs(const PayInputs& in)
{
    auto bad = [](const char* field, long long value, const std::string& why) {
        return PayError{field, std::to_string(value), why};
    };
    const CorpsRules* rules = RulesFor(in.corps);
    if (!rules) return bad("corps", in.corps, "corps code must be 1 to 12");
    if (in.echelon < 0 || in.echelon > rules->echelonLimit)
        return bad("echelon", in.echelon,
                   "echelon must be 0 to " + std::to_string(rules->echelonLimit));
    if (in.children < 0 || in.children > 100)
        return bad("children", in.children, "children must be 0 to 100");
    if (in.older < 0 || in.older > in.children)
        return bad("older", in.older, "older must be 0 to the number of children");
    if (in.publicYears < 0 || in.publicYears > 50)
        return bad("public_years", in.publicYears, "years must be 0 to 50");
    if (in.otherYears < 0 || in.otherYears > 50)
        return bad("other_years", in.otherYears, "years must be 0 to 50");
    if (in.absence < 0 || in.absence > 90)
        return bad("absence", in.absence, "days of absence must be 0 to 90");
    return std::nullopt;
}

RunResult ComputePay(const PayInputs& in, TPayState& state, const TSalaryGrid& grid)
{
    RunResult result;
    const CorpsRules* rules = RulesFor(in.corps);
    // An unknown corps or job ends with NoJob before any validation and leaves the state
    // untouched.
    if (!rules || in.job < 0 || in.job >= static_cast<int>(rules->jobs.size())) {
        result.outcome = RunOutcome::NoJob;
        return result;
    }
    const int c = rules->jobs[static_cast<std::size_t>(in.job)].category;
    result.category = c;
    if (auto err = ValidateInputs(in)) {
        result.outcome = RunOutcome::Error;
        result.error = *err;
        return result;
    }

    const Money B = Money::dinars(grid.SalaryGrid[c][0]);
    const Money martyr = in.martyr ? MartyrSupplement(grid, c) : Money{};
    // The higher-post bonus is taken from the incoming state, not from the inputs.
    Money higherPost = Exactly(state.HigherPostBonus);
    const Money baseSupplements = martyr + higherPost;

    Money E;
    if (in.echelon != 0) {
        // With a grid rule the echelon amount is read from the grid; otherwise it is 1.4% of base
        // per echelon, so base 20000 at echelon 3 gives 840.
        E = rules->echelon == EchelonRule::Grid ? Money::dinars(grid.SalaryGrid[c][in.echelon])
                                                : (B * in.echelon).mulDiv(14, 1000);
    }
    // Prior experience is 1.4% of base per public year and 0.7% per other year.
    Money P = (B * in.publicYears).mulDiv(14, 1000) + (B * in.otherYears).mulDiv(7, 1000);
    Money ped = rules->pedagogical ? (B * in.echelon).mulDiv(4, 100) : Money{};
    Money flat = FlatCompensatory(c);

    const Money s = B + E + P;
    Money support = s.mulDiv(rules->supportRate, 100);
    const Money qualBase = rules->qualBase == QualificationBase::BaseEchelonPrior ? s : B + E;
    Money qual = qualBase.mulDiv(c >= rules->qualFromCategory ? rules->qualRateHigh
                                                              : rules->qualRateLow, 100);
    Money doc = rules->documentation ? Documentation(c) : Money{};
    const int ceiling = c >= rules->ceilingFromCategory ? rules->ceilingHigh : rules->ceilingLow;

    Money gwd;
    // The difference tops the pay up to 18000 dinars: base plus echelon, that sum's ceiling
    // percentage, qualification, flat and support are subtracted, and a negative gap becomes zero.
    if (rules->guaranteedWage) {
        const Money be = B + E;
        gwd = Money::dinars(18000) - (be + be.mulDiv(ceiling, 100) + qual + flat + support);
        if (gwd < Money{}) gwd = Money{};
    }

    // With cutElements each element is cut to cents before the sum; otherwise only the total gross
    // is cut, which can differ by cents.
    if (rules->cutElements) {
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

    const Money gross =
        (B + E + P + baseSupplements + ped + qual + doc + flat + support + gwd).truncCents();
    const Deductions d = DeductionsFor(gross, in.mutual);
    const FamilyExact fam = FamilyFor(in.status, in.spouse, in.children, in.older);
    const Money netBeforeFamily = gross - d.social - d.incomeTax - d.mutual;
    const Money base = gross - d.social - d.incomeTax;  // the month's pay before the mutual
    // Absence is base/30 per day, truncated to cents, on 128-bit integers so that raw times days
    // cannot overflow; the mutual is not in this base. Example: base 30000 with 3 days gives 3000.
    const Money absence =
        Money::cents(static_cast<std::int64_t>(static_cast<i128>(base.raw()) * in.absence /
                                               (30 * (Money::kScale / 100))));

    // The caller's state changes only at the end; the copy keeps every field not set here.
    TPayState next = state;
    next.BaseSalary = B.toDouble();
    next.MartyrChildSupplement = martyr.toDouble();
    next.BaseSupplements = baseSupplements.toDouble();
    next.EchelonAmount = E.toDouble();
    next.PedagogicalExperienceAllowance = ped.toDouble();
    next.DocumentationAllowance = doc.toDouble();
    next.FlatCompensatoryAllowance = flat.toDouble();
    next.QualificationAllowance = qual.toDouble();
    next.PriorExperienceAllowance = P.toDouble();
    next.HigherPostBonus = higherPost.toDouble();
    next.GuaranteedWageDifference = gwd.toDouble();
    next.GrossSalary = gross.toDouble();
    next.SingleSalaryAllowance = fam.single.toDouble();
    next.ChildrenAllowance = fam.children.toDouble();
    next.SocialSecurity = d.social.toDouble();
    next.IncomeTax = d.incomeTax.toDouble();
    next.MutualContribution = d.mutual.toDouble();
    next.AbsenceDeduction = absence.toDouble();
    next.NetBeforeFamily = netBeforeFamily.toDouble();
    next.SupportAllowance = support.toDouble();
    next.TaxableIncome = d.taxable.toDouble();
    next.TaxBeforeAbatement = d.taxBefore.toDouble();
    next.TaxAbatement = d.abatement.toDouble();
    next.Category = c;
    next.Echelon = in.echelon;
    next.PerformanceCeiling = ceiling;
    state = next;
    result.outcome = RunOutcome::Computed;
    return result;
}

IncomeTaxResult ComputeIncomeTax(double t)
{
    const TaxExact r = IncomeTaxExact(Exactly(t));
    return {r.before.toDouble(), r.abatement.toDouble(), r.tax.toDouble()};
}

FamilyAllowances ComputeFamilyAllowances(MaritalStatus status, SpouseWork spouse, int children,
                                         int older)
{
    const FamilyExact f = FamilyFor(status, spouse, children, older);
    return {f.single.toDouble(), f.children.toDouble()};
}

Exact PerformanceBonusExact(const TPayState& s, int absenceDays)
{
    // (90 - d) * (S * C / 100 * 3 * 0.819 * R / C) / 90; C cancels exactly, which
    // leaves (90 - d) * S * 2457 * R / 9000000, taken here on scaled integers.
    const Money S = Exactly(s.BaseSalary) + Exactly(s.EchelonAmount) +
                    Exactly(s.PriorExperienceAllowance);
    i128 den = i128(Money::kScale) * 9000000;
    // The rate is mantissa/10^scale, so its scale moves into the denominator and num/den stays
    // exact.
    for (int i = 0; i < s.PerformanceRateExact.scale; ++i) den *= 10;
    const i128 num = i128(90 - absenceDays) * S.raw() * 2457 * s.PerformanceRateExact.mantissa;
    return {num, den};
}

bool MarkAboveCeiling(const TPayState& s)
{
    // Compares the exact rate with the integer ceiling, so a rate equal to the ceiling is not
    // above it.
    return s.PerformanceRateExact.compare(s.PerformanceCeiling) > 0;
}

Money NetPayExact(const TPayState& s)
{
    // Net is the net before family plus both family allowances minus the absence deduction, each
    // read back from its double field.
    return Exactly(s.NetBeforeFamily) + Exactly(s.SingleSalaryAllowance) +
           Exactly(s.ChildrenAllowance) - Exactly(s.AbsenceDeduction);
}

}  // namespace tolvo
