/*
 * Tests the pay computation, its explanation, the exact arithmetic under it and the number text it
 * prints. Job and Compute build an input set and run ComputePay on a fresh record, so each checked
 * figure depends only on those inputs; other tests reuse one record to see what a run leaves
 * behind. Worked figures are checked to the cent, tax brackets and family allowances case by case,
 * and the gross against a rational recomputation. Conversions to double, to shortest text and to
 * formatted amounts are checked against independent references.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "explain.h"
#include "format.h"
#include "pay.h"
#include "shortest.h"

using namespace tolvo;

namespace {

// Every other input keeps its default, so the corps and the job alone choose the category.
PayInputs Job(int corps, int job, int echelon = 0)
{
    PayInputs in;
    in.corps = corps;
    in.job = job;
    in.echelon = echelon;
    return in;
}

// The record starts empty each time, so no figure leaks in from an earlier run. EXPECT rather than
// ASSERT lets the caller still receive the record when the run fails. The default of -1 gives no
// higher-post points.
PayRecord Compute(PayInputs in, int higherPostPoints = -1)
{
    PayRecord s;
    in.higherPostPoints = higherPostPoints;
    const RunResult r = ComputePay(in, s);
    EXPECT_EQ(r.outcome, RunOutcome::Computed) << r.error.message;
    return s;
}

TEST(SalaryGrid, CellsAndCheckValues)
{
    const RuleSet& g = DefaultRules();
    struct Cell {
        int c, e, points, dinars;
    };
    // Every listed cell holds 45 dinars per index point; for example, category 10 at echelon 0 has
    // 453 x 45 = 20385.
    const Cell cells[] = {
        {1, 0, 200, 9000},    {10, 0, 453, 20385},  {10, 12, 272, 12240}, {17, 0, 762, 34290},
        {17, 12, 457, 20565}, {7, 5, 82, 3690},     {7, 6, 104, 4680},    {2, 11, 120, 5400},
        {8, 12, 225, 10125},  {14, 10, 311, 13995},
    };
    for (const Cell& c : cells) {
        EXPECT_EQ(g.indexPoints[c.c][c.e], c.points) << c.c << "/" << c.e;
        EXPECT_EQ(g.gridAmounts[c.c][c.e], c.dinars) << c.c << "/" << c.e;
    }
}

TEST(PayState, ResetKeepsTheMarkAndTheIntegers)
{
    PayInputs in = Job(1, 0);
    in.markTyped = true;
    ASSERT_TRUE(Decimal::parse("35", '.', in.mark));
    PayRecord s = Compute(in);
    // The reset clears the money figures and the estimate, but keeps the typed mark, the category
    // and the ceiling.
    ResetPayRecord(s);
    EXPECT_EQ(s.GrossSalary, Money{});
    EXPECT_EQ(s.NetPay, Money{});
    EXPECT_EQ(s.PerformanceBonusEstimate.is, QuarterEstimate::Is::None);
    EXPECT_EQ(s.PerformanceRate.compare(35), 0);
    EXPECT_EQ(s.Category, 10);
    EXPECT_EQ(s.PerformanceCeiling, 40);
}

TEST(PayState, TheComputationSetsTheCorpsAndReadsNothingBack)
{
    PayRecord s;
    PayInputs in = Job(3, 1);
    in.higherPostPoints = 100;
    ASSERT_EQ(ComputePay(in, s).outcome, RunOutcome::Computed);
    // 100 points at 45 dinars each give 4500.
    ASSERT_EQ(s.HigherPostBonus, Money::dinars(4500));
    in.higherPostPoints = -1;  // none given: no bonus, whatever the last record held
    ASSERT_EQ(ComputePay(in, s).outcome, RunOutcome::Computed);
    EXPECT_EQ(s.HigherPostBonus, Money{});
    EXPECT_EQ(s.CorpsCode, 3);
    EXPECT_EQ(s.PerformanceBonusEstimate.is, QuarterEstimate::Is::None);
}

TEST(MonthlyPay, TeachingCorpsFirstJob)
{
    // Category 10 at echelon 0 has a base of 20385. Support is 15% and qualification 40% of it, so
    // 20385 + 3057.75 + 8154 + 2000 + 3100 = 36696.75. Social security at 9% is 3302.7075, cut to
    // 3302.70. Taxable income is 33394.05 truncated to tens, 33390, while the mutual's 1% is taken
    // from 33394.05. Net pay is 36696.75 - 3302.70 - 3517 - 333.94 = 29543.11.
    PayInputs in = Job(1, 0);
    in.mutual = true;
    const PayRecord s = Compute(in);
    EXPECT_EQ(s.Category, 10);
    EXPECT_EQ(s.BaseSalary.toDouble(), 20385);
    EXPECT_EQ(s.EchelonAmount.toDouble(), 0);
    EXPECT_EQ(s.PedagogicalExperienceAllowance.toDouble(), 0);
    EXPECT_EQ(s.SupportAllowance.toDouble(), 3057.75);
    EXPECT_EQ(s.QualificationAllowance.toDouble(), 8154);
    EXPECT_EQ(s.DocumentationAllowance.toDouble(), 2000);
    EXPECT_EQ(s.FlatCompensatoryAllowance.toDouble(), 3100);
    EXPECT_EQ(s.GrossSalary.toDouble(), 36696.75);
    EXPECT_EQ(s.SocialSecurity.toDouble(), 3302.70);
    EXPECT_EQ(s.MutualContribution.toDouble(), 333.94);  // from the uncut taxable income
    EXPECT_EQ(s.TaxableIncome.toDouble(), 33390);
    EXPECT_EQ(s.TaxBeforeAbatement.toDouble(), 5017);
    EXPECT_EQ(s.TaxAbatement.toDouble(), 1500);
    EXPECT_EQ(s.IncomeTax.toDouble(), 3517);
    EXPECT_EQ(s.PerformanceCeiling, 40);
    EXPECT_EQ(s.NetPay.toDouble(), 29543.11);
    EXPECT_EQ(s.CorpsCode, 1);
}

TEST(IncomeTax, BracketsAndAbatementLimits)
{
    struct Case {
        double t, before, abatement, tax;
    };
    // Taken together, the cases show no tax up to 10000, then 20% up to 30000 (30000 gives 4000),
    // 30% up to 120000 (33390 gives 4000 + 1017) and 35% above (120010 gives 31003.5). The
    // abatement is 40% of the tax, held between 1000 and 1500: 3000 gives 1200, 1612 is raised to
    // 1000, and 4000 is held to 1500. The tax after the abatement never drops below zero.
    const Case cases[] = {
        {18060, 1612, 1000, 612},  {25000, 3000, 1200, 1800},    {30000, 4000, 1500, 2500},
        {30010, 4003, 1500, 2503}, {120000, 31000, 1500, 29500}, {120010, 31003.5, 1500, 29503.5},
        {15000, 1000, 1000, 0},    {12000, 400, 1000, 0},        {10000, 0, 1000, 0},
        {33390, 5017, 1500, 3517}, {13540, 708, 1000, 0},        {16250, 1250, 1000, 250},
    };
    for (const Case& c : cases) {
        const IncomeTaxResult r = ComputeIncomeTax(Money::fromDouble(c.t));
        EXPECT_EQ(r.TaxBeforeAbatement.toDouble(), c.before) << c.t;
        EXPECT_EQ(r.TaxAbatement.toDouble(), c.abatement) << c.t;
        EXPECT_EQ(r.IncomeTax.toDouble(), c.tax) << c.t;
    }
}

TEST(FamilyAllowances, Rules)
{
    struct Case {
        MaritalStatus st;
        SpouseWork sp;
        int n, m;
        double single, children;
    };
    // A single person gets neither allowance. A married person whose spouse works gets no
    // single-salary allowance, but the children's allowance still counts. With no children, the
    // single-salary figure is 5.5 rather than 800.
    const Case cases[] = {
        {MaritalStatus::Single, SpouseWork::Idle, 3, 1, 0, 0},
        {MaritalStatus::Married, SpouseWork::Idle, 0, 0, 5.5, 0},
        {MaritalStatus::Married, SpouseWork::Working, 0, 0, 0, 0},
        {MaritalStatus::Married, SpouseWork::Working, 7, 2, 0, 3622.5},
        {MaritalStatus::Married, SpouseWork::Idle, 5, 0, 800, 3000},
        {MaritalStatus::Married, SpouseWork::Idle, 1, 1, 800, 611.25},
        {MaritalStatus::Widowed, SpouseWork::Working, 2, 0, 800, 1200},  // treated as without work
        {MaritalStatus::Widowed, SpouseWork::Working, 0, 0, 5.5, 0},
    };
    for (const Case& c : cases) {
        const FamilyAllowances f = ComputeFamilyAllowances(c.st, c.sp, c.n, c.m);
        EXPECT_EQ(f.SingleSalaryAllowance.toDouble(), c.single) << c.n;
        EXPECT_EQ(f.ChildrenAllowance.toDouble(), c.children) << c.n;
    }
}

TEST(CorpsRules, JobTablesMapToCategories)
{
    struct Case {
        int corps;
        std::vector<int> categories;
        int ceilingLowCat;
    };
    // Categories are listed in job order. Where ceilingLowCat is not zero, jobs below that
    // category get a ceiling of 30 and the rest 40; a zero keeps 40 for every job.
    const std::vector<Case> cases = {
        {1, {10, 12, 13, 15}, 0},
        {2, {5, 7, 8, 11, 12}, 0},
        {3, {13, 15, 15}, 0},
        {4, {8, 10, 12, 14}, 0},
        {5, {7, 8, 9, 10, 11, 12, 13}, 0},
        {6, {5, 7, 8, 5, 6, 8, 10, 12, 14, 16, 9, 10, 5, 8, 10}, 12},
        {7, {11, 13, 14, 16, 8, 10, 7, 5}, 12},
        {8, {1, 3, 5, 6}, 12},
        {9, {2, 3, 1, 2}, 12},
        {10, {1, 3, 5, 6}, 12},
        {11, {1, 3, 5, 2, 3, 4, 1, 2}, 12},
        {12, {5, 7}, 12},
    };
    for (const Case& c : cases) {
        const CorpsRules* r = RulesFor(c.corps);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->jobs.size(), c.categories.size()) << c.corps;
        for (std::size_t i = 0; i < c.categories.size(); ++i) {
            const PayRecord s = Compute(Job(c.corps, static_cast<int>(i)));
            EXPECT_EQ(s.Category, c.categories[i]) << c.corps << "/" << i;
            const int expectCeiling = c.ceilingLowCat && s.Category < c.ceilingLowCat ? 30 : 40;
            EXPECT_EQ(s.PerformanceCeiling, expectCeiling) << c.corps << "/" << i;
        }
    }
    // Corps numbers run from 1 to 12, and both neighbours have no rules.
    EXPECT_EQ(RulesFor(0), nullptr);
    EXPECT_EQ(RulesFor(13), nullptr);
    // The expected title ends in a blank, so any trimming of the stored title would fail here.
    EXPECT_EQ(RulesFor(3)->jobs[0].title, "مفتش تقني و بيداغوجي ");  // trailing blank kept
}

// The facts the window and the documents read instead of corps-number ranges.
TEST(CorpsRules, FactsOfEachCorps)
{
    using G = CorpsGroup;
    using HP = CorpsRules::HigherPost;
    // Corps 1 to 5 keep their own job list and the rest a shared one. Corps that count years get
    // an echelon limit of 40, the others 12. takesHigherPost holds only for Show, and only the
    // special group puts category 11 at the 40 ceiling.
    struct Case {
        int corps;
        G group;
        HP hp;
        bool years, ped, doc, gwd, cut;
        const char* qualCaption;
    };
    const Case cases[] = {
        {1, G::Special, HP::Show, false, true, true, false, true, " تعويض التأهيل"},
        {4, G::Special, HP::Show, false, true, true, false, true, " تعويض التأهيل"},
        {5, G::Special, HP::Show, false, false, true, true, true, " تعويض التأهيل"},
        {6, G::Common, HP::Show, false, false, false, true, false,
         " تعويض الخدمات الإدارية المشتركة"},
        {7, G::Common, HP::Show, false, false, false, true, false,
         " تعويض الخدمات التقنية المشتركة"},
        {8, G::Common, HP::Keep, false, false, false, true, false, " تعويض الضرر"},
        {9, G::Common, HP::Hide, false, false, false, true, false, " التعويض الجزافي عن الخدمة"},
        {10, G::Contract, HP::Hide, true, false, false, true, false, " تعويض الضرر"},
        {11, G::Contract, HP::Hide, true, false, false, true, false, " التعويض الجزافي عن الخدمة"},
        {12, G::Contract, HP::Hide, true, false, false, true, false, " تعويض الخطر و الإلزام"},
    };
    for (const Case& c : cases) {
        const CorpsRules& r = *RulesFor(c.corps);
        EXPECT_EQ(r.group, c.group) << c.corps;
        EXPECT_EQ(r.jobList, c.corps <= 5 ? JobList::Own : JobList::Shared) << c.corps;
        EXPECT_EQ(r.higherPost, c.hp) << c.corps;
        EXPECT_EQ(r.takesHigherPost(), c.hp == HP::Show) << c.corps;
        EXPECT_EQ(r.countsYears(), c.years) << c.corps;
        EXPECT_EQ(r.echelonLimit, c.years ? 40 : 12) << c.corps;
        EXPECT_EQ(r.pedagogical, c.ped) << c.corps;
        EXPECT_EQ(r.documentation, c.doc) << c.corps;
        EXPECT_EQ(r.guaranteedWage, c.gwd) << c.corps;
        EXPECT_EQ(r.cutElements, c.cut) << c.corps;
        EXPECT_EQ(r.qualificationCaption, c.qualCaption) << c.corps;
        EXPECT_EQ(r.supportCaption, c.group == G::Special
                                        ? " تعويض الدعم المدرسي والمعالجة البيداغوجية"
                                        : " تعويض دعم النشاطات الإدارية")
            << c.corps;
        EXPECT_EQ(r.ceilingFor(11), c.group == G::Special ? 40 : 30) << c.corps;
        EXPECT_EQ(r.ceilingFor(12), 40) << c.corps;
    }
    EXPECT_EQ(RulesFor(6)->categoryOf(9), 16);
    // An index past the last of corps 6's fifteen jobs, or below zero, gives category 0.
    EXPECT_EQ(RulesFor(6)->categoryOf(15), 0);
    EXPECT_EQ(RulesFor(6)->categoryOf(-1), 0);
}

TEST(CorpsRules, WorkedExamples)
{
    // Common administrative corps, category 5.
    PayRecord s = Compute(Job(6, 0));
    // The base is 12960; support is 10% of it, 1296, and qualification 25%, 3240. So 12960 + 1296
    // + 3240 + 5700 = 23196, with no documentation, pedagogical or guaranteed-wage amounts.
    EXPECT_EQ(s.BaseSalary.toDouble(), 12960);
    EXPECT_EQ(s.SupportAllowance.toDouble(), 1296);
    EXPECT_EQ(s.QualificationAllowance.toDouble(), 3240);
    EXPECT_EQ(s.FlatCompensatoryAllowance.toDouble(), 5700);
    EXPECT_EQ(s.PerformanceCeiling, 30);
    EXPECT_EQ(s.GuaranteedWageDifference.toDouble(), 0);
    EXPECT_EQ(s.GrossSalary.toDouble(), 23196);
    EXPECT_EQ(s.DocumentationAllowance.toDouble(), 0);
    EXPECT_EQ(s.PedagogicalExperienceAllowance.toDouble(), 0);

    // Contract staff: years of work at 1.4% of the base, not the grid.
    EXPECT_EQ(Compute(Job(10, 0, 5)).EchelonAmount.toDouble(), 630);
    // Corps 10, job 0 is category 1 with a base of 9000, so 5 years give 5 x 9000 x 1.4% = 630. 40
    // years, the limit for these corps, give 5040.
    EXPECT_EQ(Compute(Job(10, 0, 40)).EchelonAmount.toDouble(), 5040);

    // Corps 2 has no documentation allowance, and corps 5 no pedagogical one even with echelons.
    // Corps 1 pays 4% of the base per echelon: 7 x 20385 x 4% = 5707.8.
    EXPECT_EQ(Compute(Job(2, 0)).DocumentationAllowance.toDouble(), 0);
    EXPECT_EQ(Compute(Job(5, 3, 7)).PedagogicalExperienceAllowance.toDouble(), 0);
    EXPECT_EQ(Compute(Job(1, 0, 7)).PedagogicalExperienceAllowance.toDouble(),
              7 * 20385 * 4 / 100.0);

    // The common corps do not cut the elements.
    PayInputs in = Job(9, 0);
    // One year elsewhere at 0.7% of a 9855 base is 68.985, kept uncut. Support is 10% of 9855 +
    // 68.985, and qualification is 25% of the base alone, 2463.75.
    in.otherYears = 1;
    s = Compute(in);
    EXPECT_EQ(s.PriorExperienceAllowance.toDouble(), 68.985);
    EXPECT_EQ(s.SupportAllowance.toDouble(), 992.3985);
    EXPECT_EQ(s.QualificationAllowance.toDouble(), 2463.75);
    EXPECT_EQ(s.GrossSalary.toDouble(), 20780.13);
    in.corps = 2;  // a special corps cuts them: 379 x 45 x 0.7 / 100 = 119.385
    in.job = 2;
    EXPECT_EQ(Compute(in).PriorExperienceAllowance.toDouble(), 119.38);

    // Corps 12, job 1 is category 7, below that corps's low-category mark of 12, so its ceiling is
    // 30.
    s = Compute(Job(12, 1));
    EXPECT_EQ(s.Category, 7);
    EXPECT_EQ(s.PerformanceCeiling, 30);
}

TEST(Exactness, FiguresAreTheValueOfTheirFormula)
{
    // 33 x 22410 x 1.4 / 100 is 10353.42 exactly; doubles give 10353.419999999998.
    PayInputs in = Job(2, 3);
    // Support is 15% of base plus prior experience, cut to cents. Recomputing it from the two
    // Money values shows that the record used the exact prior figure, not a double.
    in.publicYears = 33;
    PayRecord s = Compute(in);
    EXPECT_EQ(s.PriorExperienceAllowance.toDouble(), 10353.42);
    const Money sum = Money::dinars(22410) + Money::cents(1035342);
    EXPECT_EQ(s.SupportAllowance, sum.mulDiv(15, 100).truncCents());

    // 0.29 is cut to 0.29, not 0.28.
    EXPECT_EQ(Money::fromDouble(0.29).truncCents(), Money::cents(29));
}

// An independent exact computation of the gross, on rationals, for every
// job, echelon and many years of service.
TEST(Exactness, GrossMatchesARationalRecomputation)
{
    // Recomputes each piece as a rational. The special corps (1 to 5) take support at 15% and
    // qualification at 40% or 45% of base, echelon and prior experience together, and cut each
    // piece to cents. The others take 10% support and 25% or 40% qualification, with qualification
    // on base and echelon only, and leave the pieces uncut. The flat, documentation, pedagogical
    // and guaranteed-wage figures come from the record itself.
    const RuleSet& g = DefaultRules();
    auto cut = [](const Exact& v) {
        // Integer division truncates toward zero, so -1.239 cuts to -1.23.
        const i128 scaled = v.num * 100 / v.den;  // toward zero
        return Exact{scaled, 100};
    };
    for (int corps = 1; corps <= 12; ++corps) {
        const CorpsRules* r = RulesFor(corps);
        for (int job = 0; job < static_cast<int>(r->jobs.size()); ++job) {
            // Takes every third echelon up to the limit: 0 to 12 for the grid corps, 0 to 39 for
            // those that count years.
            for (int e = 0; e <= r->echelonLimit; e += 3) {
                for (int y4 : {0, 1, 17, 33, 50}) {
                    for (int y6 : {0, 1, 29}) {
                        PayInputs in = Job(corps, job, e);
                        in.publicYears = y4;
                        in.otherYears = y6;
                        const PayRecord s = Compute(in);
                        const int c = s.Category;
                        const Exact B = ExactInt(g.gridAmounts[c][0]);
                        Exact E = ExactInt(0);
                        if (e)
                            E = r->echelon == EchelonRule::Grid
                                    ? ExactInt(g.gridAmounts[c][e])
                                    : ExactInt(e) * B * ExactRatio(14, 10) / ExactInt(100);
                        Exact P = ExactInt(y4) * B * ExactRatio(14, 10) / ExactInt(100) +
                                  ExactInt(y6) * B * ExactRatio(7, 10) / ExactInt(100);
                        const Exact sum = B + E + P;
                        const bool special = corps <= 5;
                        Exact sup = sum * ExactInt(special ? 15 : 10) / ExactInt(100);
                        const int qr = special ? (c >= 13 ? 45 : 40) : (c >= 12 ? 40 : 25);
                        Exact q = (special ? sum : B + E) * ExactInt(qr) / ExactInt(100);
                        if (special) {
                            E = cut(E);
                            P = cut(P);
                            sup = cut(sup);
                            q = cut(q);
                        }
                        const Exact rest = ExactInt(s.FlatCompensatoryAllowance.toDouble()) +
                                           ExactInt(s.DocumentationAllowance.toDouble()) +
                                           Exact::of(s.PedagogicalExperienceAllowance) +
                                           Exact::of(s.GuaranteedWageDifference);
                        const Exact gross = cut(B + E + P + sup + q + rest);
                        // Compared by cross-multiplication because neither side need be in lowest
                        // terms, then compared as doubles so that the conversion agrees too.
                        ASSERT_EQ(Exact::of(s.GrossSalary).num * gross.den,
                                  gross.num * Exact::of(s.GrossSalary).den)
                            << corps << "/" << job << " e" << e << " y" << y4 << "/" << y6;
                        ASSERT_EQ(s.GrossSalary.toDouble(), gross.toDouble());
                    }
                }
            }
        }
    }
}

TEST(MonthlyPay, AbsenceCountsAtMostTheMonth)
{
    PayInputs in = Job(1, 0);
    in.status = MaritalStatus::Married;
    in.children = 3;
    in.mutual = true;
    in.markTyped = true;
    ASSERT_TRUE(Decimal::parse("35", '.', in.mark));
    in.absence = 7;  // 7 x 29877.05 / 30 = 6971.3116..., cut
    // 29877.05 is that job's gross less social security and income tax: 36696.75 - 3302.70 - 3517.
    EXPECT_EQ(Compute(in).AbsenceDeduction.toDouble(), 6971.31);
    // Beyond the month's 30 days the month's pay before the mutual goes, no more:
    // the family allowances stay (less the mutual, which the deduction leaves to
    // the employee), and the estimate still counts every day.
    for (int days : {30, 45, 90}) {
        in.absence = days;
        in.mutual = false;
        // Each Compute starts from a fresh record, so the three calls give the same figures.
        EXPECT_EQ(Compute(in).NetPay,
                  Compute(in).SingleSalaryAllowance + Compute(in).ChildrenAllowance)
            << days;
        in.mutual = true;
        const PayRecord s = Compute(in);
        EXPECT_EQ(s.AbsenceDeduction, s.GrossSalary - s.SocialSecurity - s.IncomeTax) << days;
        EXPECT_EQ(s.NetPay, s.SingleSalaryAllowance + s.ChildrenAllowance - s.MutualContribution)
            << days;
        ASSERT_EQ(s.PerformanceBonusEstimate.is, QuarterEstimate::Is::Amount);
        // The estimate counts every absent day, even past 30.
        const Exact want = PerformanceBonusExact(s, days);
        EXPECT_EQ(s.PerformanceBonusEstimate.amount.num * want.den,
                  want.num * s.PerformanceBonusEstimate.amount.den)
            << days;
    }
    // in.absence is still 90 from the last pass of the loop.
    EXPECT_EQ(Compute(in).PerformanceBonusEstimate.amount.num, 0);  // 90 days: nothing
}

// The absence takes at most what the month leaves: a month away is paid 0.00,
// never less and never refused, and the rows still add up to the net.
TEST(MonthlyPay, AbsenceTakesAtMostWhatTheMonthLeaves)
{
    // netCents is the expected net in cents. capped marks the cases where the deduction is reduced
    // to what the month leaves, rather than taken as days over 30 of the pay.
    struct Case {
        int corps, job, echelon, days;
        bool mutual;
        MaritalStatus status;
        int children;
        long long netCents;  // -1: the allowances less the mutual
        bool capped;
    };
    const Case cases[] = {
        {1, 0, 0, 29, true, MaritalStatus::Single, 0, 66197, false},
        {1, 0, 0, 30, true, MaritalStatus::Single, 0, 0, true},
        {1, 0, 0, 90, true, MaritalStatus::Single, 0, 0, true},
        {1, 0, 0, 30, false, MaritalStatus::Single, 0, 0, false},  // exactly the month
        {12, 1, 40, 30, true, MaritalStatus::Single, 0, 0, true},
        {6, 14, 12, 45, true, MaritalStatus::Widowed, 0, 0, true},  // 5.5 < the mutual
        // The allowances outweigh the mutual: they stay, less the mutual.
        {1, 0, 4, 30, true, MaritalStatus::Married, 3, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.corps) + "/" + std::to_string(c.job) + " " +
                     std::to_string(c.days) + " days");
        PayInputs in = Job(c.corps, c.job, c.echelon);
        in.absence = c.days;
        in.mutual = c.mutual;
        in.status = c.status;
        in.children = c.children;
        PayRecord s;
        const RunResult r = ComputePay(in, s);
        ASSERT_EQ(r.outcome, RunOutcome::Computed) << r.error.message;
        // The deduction before any cap: the pay after social security and tax, times min(days, 30)
        // / 30 in raw units, truncated to cents.
        const Money uncapped = Money::units((s.GrossSalary - s.SocialSecurity - s.IncomeTax).raw() *
                                            std::min(c.days, kMonthDays) / kMonthDays)
                                   .truncCents();
        if (c.netCents >= 0) {
            EXPECT_EQ(s.NetPay, Money::cents(c.netCents));
        } else {
            EXPECT_EQ(s.NetPay,
                      s.SingleSalaryAllowance + s.ChildrenAllowance - s.MutualContribution);
        }
        EXPECT_GE(s.NetPay, Money{});
        // A capped deduction takes the net before family plus both allowances, which leaves 0.00
        // by the identity checked next.
        EXPECT_EQ(s.AbsenceDeduction,
                  c.capped ? s.NetBeforeFamily + s.SingleSalaryAllowance + s.ChildrenAllowance
                           : uncapped);
        EXPECT_EQ(s.NetPay, s.NetBeforeFamily + s.SingleSalaryAllowance + s.ChildrenAllowance -
                                s.AbsenceDeduction);
        Explanation why;
        ASSERT_TRUE(ExplainPay(in, s, DefaultRules(), why));
        const ExplainedFigure* f = nullptr;
        for (const ExplainedFigure& e : why.figures)
            if (e.figure == Figure::AbsenceDeduction) f = &e;
        ASSERT_TRUE(f);
        // The explanation's formula names the cap exactly when the deduction was capped.
        EXPECT_EQ(f->formula.find("what the month leaves") != std::string::npos, c.capped)
            << f->formula;
    }
}

TEST(MonthlyPay, MartyrAndHigherPost)
{
    // Category 15 with 100 points gives a 4320 martyr supplement plus a 4500 bonus, which makes
    // 8820 in base supplements.
    PayInputs in = Job(3, 1);  // category 15
    in.martyr = true;
    PayRecord s = Compute(in, 100);
    EXPECT_EQ(s.MartyrChildSupplement.toDouble(), 4320);
    EXPECT_EQ(s.HigherPostBonus.toDouble(), 4500);
    EXPECT_EQ(s.BaseSupplements.toDouble(), 8820);
    in.corps = 6;
    in.job = 9;  // category 16
    EXPECT_EQ(Compute(in).MartyrChildSupplement.toDouble(), 4410);
}

TEST(MonthlyPay, BadInputLeavesTheStateWhole)
{
    // Each refused run below must leave this earlier run's figures in place.
    PayRecord s = Compute(Job(1, 0));
    const PayRecord before = s;
    struct Case {
        PayInputs in;
        RunOutcome outcome;
        const char* field;
    };
    PayInputs tooHigh = Job(1, 0, 13);
    PayInputs older = Job(1, 0);
    older.children = 1;
    older.older = 2;
    PayInputs days = Job(1, 0);
    days.absence = 91;
    // Echelon 13 is past corps 1's limit of 12, and 40 is past corps 8's. Two older children among
    // one child are refused, as are 91 days of absence. Job 4 of corps 1's four jobs, job -1, and
    // corps 0 or 13 end with NoJob and no field named.
    const Case cases[] = {
        {tooHigh, RunOutcome::Error, "echelon"},  // never read past the grid's 12 echelons
        {Job(8, 0, 40), RunOutcome::Error, "echelon"},
        {older, RunOutcome::Error, "older"},
        {days, RunOutcome::Error, "absence"},
        {Job(1, 4), RunOutcome::NoJob, ""},
        {Job(1, -1), RunOutcome::NoJob, ""},
        {Job(0, 0), RunOutcome::NoJob, ""},  // no corps: ends after preparing
        {Job(13, 0), RunOutcome::NoJob, ""},
    };
    for (const Case& c : cases) {
        const RunResult r = ComputePay(c.in, s);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.error.field, c.field);
        EXPECT_EQ(s.GrossSalary.toDouble(), before.GrossSalary.toDouble());
        EXPECT_EQ(s.Category, before.Category);
        EXPECT_EQ(s.Echelon, before.Echelon);
    }
}

// The record is written in place: every figure of a run must replace the one
// before it, and a run refused after its figures were worked out must put the
// earlier ones back, all of them.
static std::string Row(const PayRecord& s)
{
    // Writes every figure into one comma-separated line, so whole records compare at once. The
    // string gets 32 bytes per figure and is then shrunk to where the writer stopped.
    std::string row(kFigureCount * 32, '\0');
    row.resize(std::size_t(WriteFigureRow(row.data(), s, ',', '\n') - row.data()));
    return row;
}

// A record whose every figure holds what no run writes.
static void Junk(Money& m) { m = Money::cents(9876543); }
// There is one overload per figure type, so the figure-list macro can call Junk on each field
// whatever its type.
static void Junk(std::int32_t& v) { v = 77; }
static void Junk(Decimal& d) { d = Decimal{123, 1}; }
static void Junk(QuarterEstimate& e) { e = {QuarterEstimate::Is::OverCeiling, {}}; }

TEST(MonthlyPay, ARunReplacesTheWholeRecordOrNothing)
{
    PayRecord earlier;
// TOLVO_FIGURES expands its argument once per figure with the name, kind and caption; only the
// name is used here.
#define TOLVO_JUNK(name, kind, caption) Junk(earlier.name);
    TOLVO_FIGURES(TOLVO_JUNK)
#undef TOLVO_JUNK
    int runs = 0;
    for (const CorpsRules& corps : DefaultRules().corps) {
        for (int job = 0; job < int(corps.jobs.size()); ++job) {
            // Uses the highest echelon, three children, the martyr supplement, and a typed mark on
            // every other job, so that the run writes as many figures as it can.
            PayInputs in = Job(corps.code, job, corps.echelonLimit);
            in.status = MaritalStatus::Married;
            in.children = 3;
            in.martyr = true;
            in.markTyped = job % 2 == 0;
            in.mark = Decimal{355, 1};
            in.higherPostPoints = corps.takesHigherPost() ? 100 : -1;
            // fresh starts empty and reused starts from junk. Equal rows mean every figure left by
            // the run is the same whatever the record held before.
            PayRecord fresh, reused = earlier;
            ASSERT_EQ(ComputePay(in, fresh).outcome, RunOutcome::Computed);
            ASSERT_EQ(ComputePay(in, reused).outcome, RunOutcome::Computed);
            EXPECT_EQ(Row(reused), Row(fresh)) << corps.code << "/" << job;
            ++runs;
        }
    }
    // Requires more runs than there are corps.
    EXPECT_GT(runs, 12);

    // Rules that take more than the whole pay leave less than nothing: refused
    // once every figure is known.
    RuleSet greedy = DefaultRules();
    // A 100% mutual takes more than the pay, so the net would be negative. The run is refused
    // naming NetPay, and every figure of the junk record comes back.
    greedy.mutualPercent = RuleNumber{100, 0};
    PayInputs away = Job(1, 0, 4);
    away.mutual = true;
    PayRecord s = earlier;
    const RunResult r = ComputePay(away, s, greedy);
    ASSERT_EQ(r.outcome, RunOutcome::Error);
    EXPECT_EQ(r.error.field, "NetPay");
    EXPECT_EQ(Row(s), Row(earlier));
}

TEST(PerformanceBonus, EstimateAndCeiling)
{
    PayInputs in = Job(1, 1, 3);
    // Prior experience is 5 x 24165 x 1.4% + 2 x 24165 x 0.7% = 1691.55 + 338.31 = 2029.86. With
    // the 3645 echelon amount, the sum is the 29839.86 used in the estimate below.
    in.publicYears = 5;
    in.otherYears = 2;
    PayRecord s = Compute(in);
    EXPECT_EQ(s.BaseSalary.toDouble(), 24165);
    EXPECT_EQ(s.EchelonAmount.toDouble(), 3645);
    EXPECT_EQ(s.PriorExperienceAllowance.toDouble(), 2029.86);
    ASSERT_TRUE(Decimal::parse("35", '.', s.PerformanceRate));
    const Exact est = PerformanceBonusExact(s, 3);
    // 87 x 29839.86 x 3 x 0.819 x 35 / 100 / 90, exactly.
    const Exact want = ExactInt(87) * Exact::of(Money::cents(2983986)) * ExactInt(3) *
                       ExactRatio(819, 1000) * ExactInt(35) / ExactInt(100) / ExactInt(90);
    EXPECT_EQ(est.num * want.den, want.num * est.den);
    EXPECT_NEAR(est.toDouble(), 24805.428, 0.001);
    // 24805.428 rounds to 24805.43 and is grouped with a blank.
    EXPECT_EQ(FormatMainAmount(est, {}), "24 805.43");
    // A full 90-day absence leaves no estimate.
    EXPECT_EQ(PerformanceBonusEstimate(s, 90), 0);

    struct Mark {
        const char* text;
        int ceiling;
        bool above;
    };
    // Above means strictly greater: 40 at a ceiling of 40 is not above, while 30.000001 at 30 is.
    const Mark marks[] = {{"40", 40, false}, {"40.5", 40, true},      {"35", 30, true},
                          {"30", 30, false}, {"30.000001", 30, true}, {"0", 30, false}};
    for (const Mark& m : marks) {
        ASSERT_TRUE(Decimal::parse(m.text, '.', s.PerformanceRate));
        s.PerformanceCeiling = m.ceiling;
        EXPECT_EQ(MarkAboveCeiling(s), m.above) << m.text;
    }
}

TEST(Decimal, ParsesOnlyMarks)
{
    struct Case {
        const char* text;
        char sep;
        bool ok;
        double value;
    };
    // Only the given separator counts as the point. A bare separator, a second point, a sign or
    // seven digits are refused, while leading zeros as in "000040" are accepted.
    const Case cases[] = {
        {"35", '.', true, 35},     {"35.5", '.', true, 35.5},  {"35,5", ',', true, 35.5},
        {".5", '.', true, 0.5},    {"5.", '.', true, 5},       {"", '.', false, 0},
        {",", ',', false, 0},      {"35,5", '.', false, 0},    {"3.5.1", '.', false, 0},
        {"-3", '.', false, 0},     {"1234567", '.', false, 0}, {"0.1234567", '.', false, 0},
        {"000040", '.', true, 40},
    };
    for (const Case& c : cases) {
        Decimal d;
        EXPECT_EQ(Decimal::parse(c.text, c.sep, d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(d.toDouble(), c.value) << c.text;
        }
    }
}

// Every scale a mark can have, against the exact rational rounding.
TEST(Decimal, NearestDoubleOfEveryScale)
{
    // A fixed-seed xorshift, so the same 200000 draws repeat on each run.
    std::uint64_t x = 0x2545F4914F6CDD1DULL;
    for (int i = 0; i < 200000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        Decimal d;
        // x % (2k + 1) followed by % (k + 1) yields every scale from 0 to k.
        d.scale = static_cast<int>(x % (2 * Decimal::kMaxDigits + 1)) % (Decimal::kMaxDigits + 1);
        // A mantissa below 10^12 is shifted right by 0 to 39 bits, which mixes short and long
        // mantissas.
        d.mantissa = static_cast<std::int64_t>((x >> 8) % 1000000000000ULL >> (x % 40));
        i128 den = 1;
        // 10^scale is the exact denominator for the reference conversion.
        for (int k = 0; k < d.scale; ++k) den *= 10;
        ASSERT_EQ(d.toDouble(), RationalToDouble(d.mantissa, den)) << d.mantissa << "e-" << d.scale;
    }
}

TEST(Exact, NearestDoubleOfARational)
{
    struct Case {
        long long num, den;
        double want;
    };
    const Case cases[] = {
        {1, 3, 1.0 / 3},
        {-2, 3, -2.0 / 3},
        {1035342, 100, 10353.42},
        {29, 100, 0.29},
        {68985, 1000, 68.985},
        {1, 10, 0.1},
        {9007199254740993LL, 1, 9007199254740992.0},  // half way: to even
        {9007199254740995LL, 1, 9007199254740996.0},
    };
    for (const Case& c : cases) EXPECT_EQ(RationalToDouble(c.num, c.den), c.want) << c.num;
}

// Reference: the exact decimal expansion (60 digits and a sticky digit) read by strtod.
double ReferenceToDouble(i128 num, i128 den)
{
    // Writes the whole part, then 60 decimal digits by long division. A final 1 is added when the
    // remainder is not zero, so strtod sees that the value lies above the written digits and
    // rounds a near-halfway case correctly; 1/3 is read as "0.333…31".
    const bool neg = num < 0;
    if (neg) num = -num;
    std::string digits = std::to_string(static_cast<unsigned long long>(num / den));
    i128 rem = num % den;
    digits += '.';
    for (int i = 0; i < 60; ++i) {
        rem *= 10;
        digits += static_cast<char>('0' + static_cast<int>(rem / den));
        rem %= den;
    }
    if (rem != 0) digits += '1';
    const double v = std::strtod(digits.c_str(), nullptr);
    return neg ? -v : v;
}

TEST(Exact, NearestDoubleMatchesTheDecimalExpansion)
{
    std::uint64_t x = 88172645463325252ULL;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    for (int i = 0; i < 20000; ++i) {
        // The numerator has up to 64 bits shifted right by 0 to 39 and is negative one time in
        // three. The denominator is forced odd, so it is never zero.
        const i128 num = static_cast<i128>(next() >> (next() % 40)) * ((i % 3) ? 1 : -1);
        const i128 den = static_cast<i128>((next() >> (next() % 60)) | 1);
        ASSERT_EQ(RationalToDouble(num, den), ReferenceToDouble(num, den))
            << static_cast<long long>(num) << "/" << static_cast<long long>(den);
    }
}

TEST(Exact, ShortestTextOfAnExactFigure)
{
    struct Case {
        std::int64_t units;
        const char* text;
    };
    // Money holds five decimal places: 100000 units is 1, and 1 unit is 0.00001. Trailing zeros
    // are dropped, so 330270000 prints as 3302.7.
    const Case cases[] = {
        {0, "0"},
        {100000, "1"},
        {6898500, "68.985"},
        {99239850, "992.3985"},
        {1035342000, "10353.42"},
        {330270000, "3302.7"},
        {1, "0.00001"},
        {-99999999, "-999.99999"},
        {123456789012345, "1234567890.12345"},
        {-500000, "-5"},
        {999999, "9.99999"},
    };
    for (const Case& c : cases) {
        std::string s;
        AppendShortest(s, Money::units(c.units));
        EXPECT_EQ(s, c.text);
        // The same text as the shortest round trip of its nearest double.
        EXPECT_EQ(s, ShortestText(Money::units(c.units).toDouble())) << c.text;
    }
}

// The integer writer against the shortest round trip of the double: every
// figure up to 30 DA either sign and one in 997 up to 30 000 DA, every fraction
// under each length of whole part (eight digits is where the fast path ends),
// and random figures up to 10^10 DA. The bytes past the end are the writer's
// to spoil, the text not.
TEST(Exact, ShortestTextOfEveryExactFigureMatchesTheDouble)
{
    char buf[32];
    auto check = [&buf](std::int64_t u) {
        // The buffer is filled with 'x' first, and only the bytes up to the returned end form the
        // text; nothing past it is read.
        std::memset(buf, 'x', sizeof buf);
        const char* end = WriteShortest(buf, Money::units(u));
        const std::string text(static_cast<const char*>(buf), end);
        if (text != ShortestText(Money::units(u).toDouble())) {
            ADD_FAILURE() << u << " written as " << text;
            return false;
        }
        return true;
    };
    // Steps by 1 within ±3000000 units (±30 DA), then by 997 out to ±3000000000 units (±30000 DA).
    for (std::int64_t u = -3000000000; u <= 3000000000;
         u += (u >= -3000000 && u < 3000000) ? 1 : 997)
        if (!check(u)) return;
    for (std::int64_t whole : {0LL, 7LL, 10LL, 99LL, 100LL, 9999LL, 10000LL, 12345678LL, 99999999LL,
                               100000000LL, 123456789LL, 9999999999LL})
        for (std::int64_t frac = 0; frac < Money::kScale; ++frac)
            if (!check(whole * Money::kScale + frac) || !check(-(whole * Money::kScale + frac)))
                return;
    std::uint64_t x = 0x9E3779B97F4A7C15ULL;
    for (int i = 0; i < 1000000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // A value below 10^15 units is shifted right by the top four bits of x, that is by 0 to
        // 15.
        const auto u = static_cast<std::int64_t>(x % 1000000000000000ULL >> (x >> 60));
        if (!check(i % 2 ? u : -u)) return;
    }
}

TEST(Format, AmountsRoundHalfAwayOnTheExactValue)
{
    NumberSettings point;
    NumberSettings comma{",", " "};
    struct Case {
        Exact v;
        const char* main;
        const char* text;
        const char* grouped;
    };
    // 68.985 rounds half away from zero to 68.99, and -0.005 to -0.01. The main and text forms pad
    // the whole part to two digits, while the grouped form does not.
    const Case cases[] = {
        {Exact::of(Money::units(6898500)), "68.99", "68.99", "68.99"},
        {ExactRatio(456789, 10), "45 678.90", "45678.90", "45,678.90"},
        {ExactInt(5), "05.00", "05.00", "5.00"},
        {ExactInt(0), "00.00", "00.00", "0.00"},
        {ExactRatio(1234567, 1000), "1 234.57", "1234.57", "1,234.57"},
        {ExactRatio(-5, 1000), "-00.01", "-00.01", "-0.01"},
        {ExactRatio(-123456789, 100), "-1234 567.89", "-1234567.89", "-1,234,567.89"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatMainAmount(c.v, point), c.main);
        EXPECT_EQ(FormatAmountText(c.v, point), c.text);
        EXPECT_EQ(FormatGroupedNumber(c.v, point), c.grouped);
    }
    // With comma settings the decimal sign becomes a comma, and groups are split with a blank.
    EXPECT_EQ(FormatMainAmount(ExactRatio(456789, 10), comma), "45 678,90");
    EXPECT_EQ(FormatGroupedNumber(ExactRatio(456789, 10), comma), "45 678,90");
}

// One reading of the mark for the window and the documents, whatever the separator.
TEST(Format, ParseMarkUnderTheUserSeparator)
{
    struct Case {
        const char* text;
        const char* sep;
        bool ok;
        std::int64_t mantissa;
        int scale;
    };
    // The separator may be a multibyte character. A point or a comma is then an ordinary character
    // and fails, and a stray trailing byte is refused.
    const Case cases[] = {
        {"12٫5", "٫", true, 125, 1},  {"٫5", "٫", true, 5, 1},      {"40", "٫", true, 40, 0},
        {"12.5", "٫", false, 0, 0},   {"12٫5٫1", "٫", false, 0, 0}, {"٫", "٫", false, 0, 0},
        {"12,5", ",", true, 125, 1},  {"12.5", ",", false, 0, 0},   {"12.5", ".", true, 125, 1},
        {"12,5", ".", false, 0, 0},   {"", ".", false, 0, 0},       {"1234567", ".", false, 0, 0},
        {"12\xD9", "٫", false, 0, 0}, {"12.5.1", ".", false, 0, 0}, {".5", ".", true, 5, 1},
    };
    for (const Case& c : cases) {
        NumberSettings ns;
        ns.decimalSeparator = c.sep;
        Decimal d;
        ASSERT_EQ(ParseMark(c.text, ns, d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(d.mantissa, c.mantissa) << c.text;
            EXPECT_EQ(d.scale, c.scale) << c.text;
        }
    }
}

TEST(Format, ParseNumber)
{
    NumberSettings point;
    struct Case {
        const char* text;
        bool ok;
        Exact v;
    };
    // Blanks around the number are allowed. A comma under point settings, text after the number,
    // or a lone point is refused.
    const Case cases[] = {
        {"68.99", true, ExactRatio(6899, 100)},
        {"-12", true, ExactInt(-12)},
        {" 7 ", true, ExactInt(7)},
        {"xxXXXxx", false, {}},
        {"", false, {}},
        {"1,5", false, {}},
        {"3000.50  =  1000.50", false, {}},
        {".", false, {}},
    };
    for (const Case& c : cases) {
        Exact v;
        EXPECT_EQ(ParseNumber(c.text, point, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v.num * c.v.den, c.v.num * v.den) << c.text;
        }
    }
}

}  // namespace
