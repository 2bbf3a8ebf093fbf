// The pay screen as a clerk drives it: menus, job lists, inputs, and what the
// screen shows after each act, without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format.h"
#include "screen.h"

using namespace tolvo;

namespace {

constexpr int kSingle = 0, kMarried = 1, kWidowed = 2;  // the family list's items
constexpr int kIdle = 0, kWorking = 1;  // the spouse list's
constexpr int kYes = 0, kNo = 1;  // the mutual list's

std::vector<double> Figures(const PayRecord& s)
{
    return {s.BaseSalary.toDouble(),
            s.MartyrChildSupplement.toDouble(),
            s.BaseSupplements.toDouble(),
            s.EchelonAmount.toDouble(),
            s.PedagogicalExperienceAllowance.toDouble(),
            s.DocumentationAllowance.toDouble(),
            s.FlatCompensatoryAllowance.toDouble(),
            s.QualificationAllowance.toDouble(),
            s.PriorExperienceAllowance.toDouble(),
            s.HigherPostBonus.toDouble(),
            s.GuaranteedWageDifference.toDouble(),
            s.GrossSalary.toDouble(),
            s.SingleSalaryAllowance.toDouble(),
            s.ChildrenAllowance.toDouble(),
            s.SocialSecurity.toDouble(),
            s.IncomeTax.toDouble(),
            s.MutualContribution.toDouble(),
            s.AbsenceDeduction.toDouble(),
            s.NetBeforeFamily.toDouble(),
            s.SupportAllowance.toDouble(),
            s.TaxableIncome.toDouble(),
            s.TaxBeforeAbatement.toDouble(),
            s.TaxAbatement.toDouble(),
            s.PerformanceRate.toDouble(),
            double(s.Category),
            double(s.Echelon),
            double(s.PerformanceCeiling)};
}

// A clerk at the screen: each act through the screen's intents, the messages
// it gave kept in order.
struct Clerk {
    NumberSettings ns;
    PayScreen screen;
    std::vector<std::string> said;

    explicit Clerk(NumberSettings settings = {}) : ns(settings), screen(DefaultRules(), ns) {}

    const ScreenView& v() const { return screen.view(); }
    const PayRecord& record() const { return screen.record(); }
    void heard(const ScreenView& view)
    {
        if (!view.message) return;
        said.push_back(view.message->input ? view.message->input->message()
                                           : view.message->refusal);
    }
    // The corps through its menus, as the menu bar raises them.
    void choose(int code)
    {
        const std::array<CorpsMenu, 2> path = MenuPathOf(*EntryOf(code), DefaultRules());
        heard(screen.openMenu(path[0]));
        if (path[1] != path[0]) heard(screen.openMenu(path[1]));
        heard(screen.chooseCorps(code));
        heard(screen.closeMenu());
    }
    // The job list of a corps: its own, or the shared one (0).
    static int listFor(int code) { return RulesFor(code)->jobList == JobList::Own ? code : 0; }
    const JobListView& list(int id) const
    {
        for (const JobListView& l : v().jobLists)
            if (l.corps == id) return l;
        return v().jobLists.front();
    }
    void job(int index) { heard(screen.chooseJob(listFor(screen.corps()), index)); }
    void type(Input f, const std::string& text) { heard(screen.setInput(f, text)); }
    void pick(Input f, int choice) { heard(screen.setChoice(f, choice)); }
    bool shown(Input f) const { return v()[f].shown; }
    bool covered(Cover c) const { return v()[c]; }
    std::string amount(const Exact& e) const
    {
        return std::string(kCurrencyPrefix) + FormatMainAmount(e, ns);
    }
    // A number written with the settings' separator: whole part, separator, decimals.
    std::string decimal(std::string_view whole, std::string_view decimals) const
    {
        std::string text(whole);
        text.append(ns.decimalSeparator).append(decimals);
        return text;
    }

    // A teacher of the fourth job, echelon 5, with 100 higher-post points.
    PayInputs teacherWithHigherPost()
    {
        choose(1);
        job(3);
        type(Input::Echelon, "5");
        type(Input::HigherPost, "100");
        PayInputs in;
        in.corps = 1;
        in.job = 3;
        in.echelon = 5;
        in.higherPostPoints = 100;
        return in;
    }
};

// The separators the settings may give: the window's three locales.
const NumberSettings kSettings[] = {{".", ","}, {",", " "}, {"٫", "٬"}};

}  // namespace

// A month away with the mutual: the month pays 0.00, shown without a message,
// and the details can be opened (the slip's rows add up to it).
TEST(PayScreen, AMonthAwayPaysNothingRatherThanLessThanNothing)
{
    Clerk c;
    c.teacherWithHigherPost();
    c.pick(Input::Mutual, kYes);
    c.type(Input::Absence, "30");
    EXPECT_TRUE(c.said.empty());
    EXPECT_EQ(c.record().NetPay, Money{});
    EXPECT_EQ(c.record().AbsenceDeduction, c.record().NetBeforeFamily +
                                               c.record().SingleSalaryAllowance +
                                               c.record().ChildrenAllowance);
    EXPECT_EQ(c.v().netPay, c.amount(Exact::of(Money{})));
    EXPECT_FALSE(c.covered(Cover::Details));
    EXPECT_TRUE(c.v().detailsReady);
}

// The points in the higher-post box are the points the pay counts.
TEST(PayScreen, HigherPostBoxAndPayAgree)
{
    Clerk c;
    c.choose(1);
    c.job(0);
    c.type(Input::HigherPost, "100");
    EXPECT_EQ(c.record().HigherPostBonus.toDouble(), 4500.0);

    c.choose(6);
    c.job(8);
    ASSERT_TRUE(c.shown(Input::HigherPost));
    const std::string box = c.v()[Input::HigherPost].text;
    EXPECT_EQ(c.record().HigherPostBonus.toDouble(), box.empty() ? 0.0 : std::stoi(box) * 45.0);
    const std::vector<double> shown = Figures(c.record());
    c.type(Input::HigherPost, "100");
    EXPECT_EQ(c.record().HigherPostBonus.toDouble(), 4500.0);
    // Retyping what the box shows changes nothing.
    c.type(Input::HigherPost, box);
    EXPECT_EQ(Figures(c.record()), shown);
}

// The ceiling shown is the ceiling the estimate is measured against, whatever the road.
TEST(PayScreen, CeilingShownIsTheCeilingUsed)
{
    Clerk c;
    auto agree = [&c] { return c.v().ceiling == std::to_string(c.record().PerformanceCeiling); };
    c.choose(8);
    c.job(0);
    c.type(Input::Echelon, "3");
    EXPECT_EQ(c.v().ceiling, "30");

    c.choose(5);
    EXPECT_TRUE(agree()) << c.v().ceiling;
    c.job(6);
    EXPECT_EQ(c.v().ceiling, "40");
    c.type(Input::Mark, "35");
    EXPECT_EQ(c.v().estimate, c.amount(PerformanceBonusExact(c.record(), 0)));

    // The common menu opened and left: a mark then typed is measured by the corps
    // still current, and the ceiling shown says so.
    c.heard(c.screen.openMenu(CorpsMenu::Common));
    c.heard(c.screen.closeMenu());
    EXPECT_TRUE(agree()) << c.v().ceiling;
    c.heard(c.screen.enterMark());
    c.type(Input::Mark, "35");
    EXPECT_EQ(c.v().ceiling, "40");
    EXPECT_TRUE(agree()) << c.v().ceiling;
    EXPECT_EQ(c.v().estimate, c.amount(PerformanceBonusExact(c.record(), 0)));
}

TEST(PayScreen, SpecialCorpsJourney)
{
    Clerk c;
    c.choose(1);
    EXPECT_EQ(c.screen.corps(), 1);
    EXPECT_EQ(c.v().heading, "موظفو التعليم");
    EXPECT_EQ(c.v().ceiling, "40");
    EXPECT_TRUE(c.list(1).shown && !c.covered(Cover::InputPanel) && c.covered(Cover::Details));
    ASSERT_EQ(c.list(1).jobs->size(), 4u);
    EXPECT_EQ((*c.list(1).jobs)[3].title, "أ.م.ت.ت.م.  مكلف بالبيداغوجيا");

    c.job(0);
    EXPECT_EQ(c.record().CorpsCode, 1);
    EXPECT_EQ(c.v().category, "الصنف : 10");
    EXPECT_TRUE(c.v().categoryShown && !c.covered(Cover::Details) &&
                !c.covered(Cover::HigherPost) && c.shown(Input::HigherPost));
    for (Input f : {Input::Mark, Input::Echelon, Input::Absence, Input::PublicYears,
                    Input::OtherYears, Input::Status, Input::Mutual})
        EXPECT_TRUE(c.shown(f)) << int(f);
    // The worked example: teaching, first job, echelon 0, single.
    EXPECT_EQ(c.record().BaseSalary.toDouble(), 20385.0);
    EXPECT_EQ(c.record().SupportAllowance.toDouble(), 3057.75);
    EXPECT_EQ(c.record().QualificationAllowance.toDouble(), 8154.0);
    EXPECT_EQ(c.record().GrossSalary.toDouble(), 36696.75);
    EXPECT_EQ(c.v().netPay, c.amount(Exact::of(NetPayExact(c.record()))));
    EXPECT_EQ(c.v().netPay.rfind("ج.د ", 0), 0u);
    EXPECT_TRUE(c.v().estimate.empty());

    // The estimate example: category 12, echelon 3, 5 + 2 years, 3 days away, mark 35.
    c.job(1);
    c.type(Input::Echelon, "3");
    c.type(Input::PublicYears, "5");
    c.type(Input::OtherYears, "2");
    c.type(Input::Absence, "3");
    c.type(Input::Mark, "35");
    EXPECT_EQ(c.record().EchelonAmount.toDouble(), 3645.0);
    EXPECT_EQ(c.record().PriorExperienceAllowance.toDouble(), 2029.86);
    EXPECT_EQ(c.v().estimate, c.decimal("ج.د 24 805", "43"));
    // A press on the job list empties the results before it drops down.
    c.heard(c.screen.pressJobList());
    EXPECT_TRUE(c.v().netPay.empty() && c.v().estimate.empty());
    EXPECT_FALSE(c.v().categoryShown);

    // Choosing the corps again clears its job: nothing is computed until one is picked.
    c.type(Input::Absence, "0");
    c.choose(1);
    EXPECT_EQ(c.list(1).choice, -1);
    EXPECT_TRUE(c.v().netPay.empty());
    c.type(Input::PublicYears, "7");  // bound to the corps, but no job: only prepares the screen
    EXPECT_TRUE(c.v().netPay.empty());
    EXPECT_TRUE(c.shown(Input::PublicYears));

    // Opening the menu and closing it without a choice keeps the corps, resets and hides the inputs.
    c.heard(c.screen.openMenu(CorpsMenu::Special));
    c.heard(c.screen.closeMenu());
    EXPECT_EQ(c.screen.corps(), 1);
    EXPECT_EQ(c.v().heading, "الأسلاك الخاصة");
    EXPECT_EQ(c.v()[Input::PublicYears].text, "0");
    EXPECT_TRUE(!c.shown(Input::PublicYears) && !c.list(1).shown && !c.shown(Input::HigherPost));
    EXPECT_TRUE(c.said.empty());
}

// Every corps through its menu path: the screen reads each input into the engine.
struct Figured {
    const char* name;
    int code, job, echelon, publicYears, otherYears, status, spouse, children, older, absence;
    bool mutual;
    const char* higherPost;
    bool martyr;
};

class ComputedFigures : public testing::TestWithParam<Figured> {};

TEST_P(ComputedFigures, EveryCorpsThroughItsMenus)
{
    const Figured& p = GetParam();
    Clerk c;
    c.choose(p.code);
    EXPECT_EQ(c.screen.corps(), p.code);
    const CorpsRules* rules = RulesFor(p.code);
    EXPECT_EQ(c.v().heading, rules->heading);
    const JobListView& list = c.list(Clerk::listFor(p.code));
    EXPECT_TRUE(list.shown);
    ASSERT_TRUE(list.jobs);
    ASSERT_EQ(list.jobs->size(), rules->jobs.size());
    for (std::size_t i = 0; i < list.jobs->size(); ++i)
        EXPECT_EQ((*list.jobs)[i].title, rules->jobs[i].title);
    EXPECT_EQ(c.v().echelonLimit, p.code >= 10 ? 40 : 12);
    EXPECT_EQ(c.covered(Cover::YearsCaption), p.code >= 10);

    c.job(p.job);
    c.pick(Input::Martyr, p.martyr ? 1 : 0);
    c.type(Input::Echelon, std::to_string(p.echelon));
    c.type(Input::PublicYears, std::to_string(p.publicYears));
    c.type(Input::OtherYears, std::to_string(p.otherYears));
    c.pick(Input::Status, p.status);
    c.pick(Input::Spouse, p.spouse);
    c.type(Input::Children, std::to_string(p.children));
    c.type(Input::Older, std::to_string(p.older));
    c.type(Input::Absence, std::to_string(p.absence));
    c.pick(Input::Mutual, p.mutual ? kYes : kNo);
    const bool higherPostShown = c.shown(Input::HigherPost);
    if (higherPostShown) c.type(Input::HigherPost, p.higherPost);
    EXPECT_TRUE(c.said.empty());

    PayInputs in;
    in.corps = p.code;
    in.job = p.job;
    in.echelon = p.echelon;
    in.publicYears = p.publicYears;
    in.otherYears = p.otherYears;
    in.status = static_cast<MaritalStatus>(p.status);
    // A widowed employee is always paid as with a spouse without work.
    in.spouse = p.spouse == kWorking && in.status == MaritalStatus::Married ? SpouseWork::Working
                                                                            : SpouseWork::Idle;
    in.children = p.children;
    in.older = p.older;
    in.absence = p.absence;
    in.mutual = p.mutual;
    in.martyr = p.martyr;
    in.higherPostPoints = higherPostShown && *p.higherPost ? std::stoi(p.higherPost) : 0;
    PayRecord expected;
    ASSERT_EQ(ComputePay(in, expected).outcome, RunOutcome::Computed);

    EXPECT_EQ(Figures(c.record()), Figures(expected));
    EXPECT_EQ(c.v().category, CategoryCaption(expected.Category));
    EXPECT_EQ(c.v().netPay, c.amount(Exact::of(NetPayExact(expected))));
    EXPECT_EQ(c.v().ceiling, std::to_string(p.code >= 6 ? expected.PerformanceCeiling : 40));
    // The higher-post row: shown for codes 1 to 7, covered for 8 to 12.
    EXPECT_EQ(c.shown(Input::HigherPost), p.code <= 7);
    EXPECT_EQ(c.covered(Cover::HigherPost), p.code >= 8);

    // The same servant opened from the register, on a screen that showed
    // another corps first: the same situation, the same figures, its mark.
    Clerk again;
    again.choose(p.code == 1 ? 2 : 1);
    again.job(0);
    again.heard(again.screen.loadServant(in, in.higherPostPoints, Decimal{205, 1}));
    EXPECT_TRUE(again.said.empty());
    EXPECT_EQ(again.screen.corps(), p.code);
    PayInputs marked = in;
    marked.markTyped = true;
    marked.mark = Decimal{205, 1};
    ASSERT_EQ(ComputePay(marked, expected).outcome, RunOutcome::Computed);
    EXPECT_EQ(Figures(again.record()), Figures(expected));
    const PayInputs shown = again.screen.situation().inputs();
    EXPECT_EQ(std::vector<int>({shown.job, shown.echelon, shown.publicYears, shown.otherYears,
                                int(shown.status), int(shown.spouse), shown.children, shown.older,
                                shown.absence, shown.mutual, shown.martyr}),
              std::vector<int>({in.job, in.echelon, in.publicYears, in.otherYears, int(in.status),
                                int(in.spouse), in.children, in.older, in.absence, in.mutual,
                                in.martyr}));
    EXPECT_TRUE(again.v().detailsReady);  // computed: the details open
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Corps, ComputedFigures, testing::Values(
    //       name               code job ech pub oth status    spouse    ch old abs mutual hp     martyr
    Figured{"teaching",         1,   3,  12, 4,  1,  kMarried, kWorking, 7, 2,  2,  true,  "",    false},
    Figured{"supervision",      2,   0,  5,  0,  0,  kSingle,  kIdle,    0, 0,  0,  false, "120", true},
    Figured{"inspection",       3,   2,  1,  50, 50, kWidowed, kIdle,    3, 3,  45, true,  "",    false},
    Figured{"guidance",         4,   3,  7,  0,  3,  kMarried, kIdle,    0, 0,  0,  false, "",    false},
    // A quarter away: the month's pay goes, nothing below it.
    Figured{"stewardship",      5,   6,  2,  1,  0,  kSingle,  kIdle,    0, 0,  90, false, "33",  false},
    Figured{"administrative",   6,   9,  11, 2,  2,  kMarried, kIdle,    1, 0,  0,  false, "250", false},
    Figured{"technical",        7,   4,  0,  0,  0,  kSingle,  kIdle,    0, 0,  0,  false, "",    true},
    Figured{"professional",     8,   3,  12, 10, 0,  kMarried, kWorking, 6, 1,  1,  true,  "",    false},
    Figured{"drivers",          9,   0,  0,  0,  1,  kSingle,  kIdle,    0, 0,  0,  false, "",    false},
    Figured{"contract_workers", 10,  0,  5,  0,  0,  kSingle,  kIdle,    0, 0,  0,  false, "",    false},
    Figured{"contract_agents",  11,  5,  40, 0,  0,  kWidowed, kIdle,    0, 0,  10, true,  "",    true},
    Figured{"prevention",       12,  1,  17, 3,  3,  kMarried, kWorking, 2, 2,  0,  false, "",    false}),
    [](const testing::TestParamInfo<Figured>& i) { return std::string(i.param.name); });
// clang-format on

TEST(PayScreen, FamilyRows)
{
    Clerk c;
    c.choose(3);
    c.job(0);
    EXPECT_TRUE(c.covered(Cover::Family) && !c.shown(Input::Children) && !c.shown(Input::Spouse));

    c.pick(Input::Status, kMarried);
    EXPECT_TRUE(!c.covered(Cover::Family) && !c.covered(Cover::SingleSalary) &&
                c.shown(Input::Children) && c.shown(Input::Spouse));
    EXPECT_FALSE(c.shown(Input::Older));
    EXPECT_EQ(c.record().SingleSalaryAllowance.toDouble(), 5.5);

    // Three children, all older than ten; lowering to two lowers the older ones first.
    c.type(Input::Children, "3");
    EXPECT_TRUE(c.shown(Input::Older));
    EXPECT_EQ(c.v().olderLimit, 3);
    c.type(Input::Older, "3");
    EXPECT_EQ(c.record().ChildrenAllowance.toDouble(), 1800 + 3 * 11.25);
    c.type(Input::Children, "2");
    EXPECT_EQ(c.v()[Input::Older].text, "2");
    EXPECT_EQ(c.v().olderLimit, 2);
    EXPECT_EQ(c.record().ChildrenAllowance.toDouble(), 1200 + 2 * 11.25);
    EXPECT_TRUE(c.said.empty());

    // Married, spouse working, seven children of whom two older.
    c.pick(Input::Spouse, kWorking);
    c.type(Input::Children, "7");
    c.type(Input::Older, "2");
    EXPECT_EQ(c.record().SingleSalaryAllowance.toDouble(), 0.0);
    EXPECT_EQ(c.record().ChildrenAllowance.toDouble(), 3622.5);

    // Widowed: the spouse resets to without work and hides; the children row stays.
    c.pick(Input::Status, kWidowed);
    EXPECT_EQ(c.v()[Input::Spouse].choice, kIdle);
    EXPECT_TRUE(!c.shown(Input::Spouse) && c.covered(Cover::SingleSalary) &&
                !c.covered(Cover::Family));
    EXPECT_TRUE(c.shown(Input::Children) && c.shown(Input::Older));
    EXPECT_EQ(c.record().SingleSalaryAllowance.toDouble(), 800.0);

    // Single hides the rows but keeps their values, and pays no family allowance.
    c.pick(Input::Status, kSingle);
    EXPECT_TRUE(c.covered(Cover::Family) && !c.shown(Input::Children) && !c.shown(Input::Older) &&
                !c.shown(Input::Spouse));
    EXPECT_EQ(c.v()[Input::Children].text, "7");
    EXPECT_EQ(c.record().ChildrenAllowance.toDouble(), 0.0);

    // Back to married, then no children: the older count goes to 0 and hides.
    c.pick(Input::Status, kMarried);
    EXPECT_TRUE(c.shown(Input::Older));
    c.type(Input::Children, "0");
    EXPECT_EQ(c.v()[Input::Older].text, "0");
    EXPECT_FALSE(c.shown(Input::Older));
    EXPECT_TRUE(c.said.empty());
}

TEST(PayScreen, CommonGroupsAndContractMenu)
{
    Clerk c;
    // The same group twice: each job appears once.
    c.choose(6);
    c.choose(6);
    EXPECT_EQ(c.list(0).jobs->size(), 15u);
    EXPECT_EQ(c.list(0).choice, -1);
    c.choose(8);
    EXPECT_EQ(c.list(0).jobs->size(), 4u);
    const std::string professional = (*c.list(0).jobs)[0].title;

    // The contract submenu: years of work up to 40, its caption, the higher post covered.
    c.heard(c.screen.openMenu(CorpsMenu::Common));
    c.heard(c.screen.openMenu(CorpsMenu::Contract));
    EXPECT_TRUE(c.covered(Cover::YearsCaption) && c.covered(Cover::HigherPost) &&
                !c.shown(Input::HigherPost));
    EXPECT_EQ(c.v().echelonLimit, 40);
    EXPECT_EQ(c.v().echelonCaption, "سنوات العمل");
    EXPECT_EQ(c.v().heading, "المتعاقدين");
    c.heard(c.screen.chooseCorps(10));
    c.heard(c.screen.closeMenu());
    EXPECT_EQ(c.screen.corps(), 10);
    EXPECT_EQ(c.v().echelonLimit, 40);
    EXPECT_TRUE(c.covered(Cover::YearsCaption));
    EXPECT_NE((*c.list(0).jobs)[0].title, professional);  // same words, other corps and list
    c.job(0);
    c.type(Input::Echelon, "40");
    EXPECT_EQ(c.record().EchelonAmount.toDouble(), 5040.0);  // 40 years x 9000 x 1.4 %

    // A grid group brings back the 12 echelons and the echelon caption.
    c.choose(7);
    EXPECT_EQ(c.v().echelonLimit, 12);
    EXPECT_EQ(c.v().echelonCaption, "الدرجة");
    EXPECT_FALSE(c.covered(Cover::YearsCaption));

    // Corps 6, category 10 and 12 against the mark 35 (ceiling 30 below category 12).
    c.choose(6);
    c.job(6);  // category 10
    EXPECT_EQ(c.v().ceiling, "30");
    c.type(Input::Mark, "35");
    EXPECT_EQ(c.v().estimate, "xxXXXxx");
    c.job(7);  // category 12
    EXPECT_EQ(c.v().ceiling, "40");
    EXPECT_EQ(c.v().estimate, c.amount(PerformanceBonusExact(c.record(), 0)));
}

// The contract submenu opened and left while a grid corps is current.
TEST(PayScreen, ContractMenuLeftWithoutChoice)
{
    Clerk c;
    c.choose(1);
    c.job(2);
    // Dismissed: the grid's 12 echelons and the echelon caption come back.
    c.heard(c.screen.openMenu(CorpsMenu::Common));
    c.heard(c.screen.openMenu(CorpsMenu::Contract));
    c.heard(c.screen.closeMenu());
    EXPECT_EQ(c.v().echelonLimit, 12);
    EXPECT_FALSE(c.covered(Cover::YearsCaption));

    // Even without the menu's closing, a computation of the grid corps keeps to echelon 12.
    c.heard(c.screen.openMenu(CorpsMenu::Common));
    c.heard(c.screen.openMenu(CorpsMenu::Contract));
    c.type(Input::Echelon, "25");
    EXPECT_TRUE(c.said.empty());
    EXPECT_EQ(c.record().Echelon, 12);
    EXPECT_EQ(c.v()[Input::Echelon].text, "12");
    EXPECT_EQ(c.v().echelonLimit, 12);
    EXPECT_FALSE(c.covered(Cover::YearsCaption));
    EXPECT_EQ(c.record().EchelonAmount.toDouble(), 347.0 * 45);  // category 13, echelon 12
}

TEST(PayScreen, MartyrBeforeAnyCorps)
{
    Clerk c;
    c.pick(Input::Martyr, 1);
    EXPECT_EQ(c.screen.corps(), 0);
    EXPECT_EQ(c.record().GrossSalary.toDouble(), 0.0);
    EXPECT_TRUE(c.v().netPay.empty());
    EXPECT_FALSE(c.v().categoryShown);
    c.choose(1);
    c.choose(6);
    EXPECT_EQ(c.v()[Input::Martyr].choice, 1);
    c.job(6);  // category 10: two categories higher is 12
    EXPECT_EQ(c.record().MartyrChildSupplement.toDouble(), (537.0 - 453.0) * 45);
}

TEST(PayScreen, PerformanceMark)
{
    for (const NumberSettings& ns : kSettings) {
        SCOPED_TRACE(ns.decimalSeparator);
        Clerk c(ns);
        c.choose(4);
        c.job(2);
        c.type(Input::Mark, "40");
        EXPECT_EQ(c.v().estimate, c.amount(PerformanceBonusExact(c.record(), 0)));
        // Just above the ceiling, with one decimal.
        c.type(Input::Mark, c.decimal("40", "5"));
        EXPECT_EQ(c.v().estimate, "xxXXXxx");
        EXPECT_EQ(c.record().PerformanceRate.toDouble(), 40.5);
        c.type(Input::Mark, "41");
        EXPECT_EQ(c.record().PerformanceRate.toDouble(), 41.0);
        c.type(Input::Mark, c.decimal("9", "5"));
        EXPECT_EQ(c.record().PerformanceRate.toDouble(), 9.5);
        c.type(Input::Mark, "50");

        // Erased: the estimate empties, but the next computation shows the marker again.
        c.type(Input::Mark, "");
        EXPECT_TRUE(c.v().estimate.empty());
        c.type(Input::Absence, "5");
        EXPECT_EQ(c.v().estimate, "xxXXXxx");

        // A mark within the ceiling and an empty box: the computation leaves the estimate empty.
        c.type(Input::Mark, "20");
        c.type(Input::Mark, "");
        c.type(Input::Absence, "0");
        EXPECT_TRUE(c.v().estimate.empty());

        // Entering the box starts from an empty mark.
        c.type(Input::Mark, "20");
        EXPECT_FALSE(c.v().estimate.empty());
        c.heard(c.screen.enterMark());
        EXPECT_TRUE(c.v()[Input::Mark].text.empty() && c.v().estimate.empty());
        EXPECT_EQ(c.record().PerformanceRate.toDouble(), 20.0);
        // 90 days of absence make the estimate nothing.
        c.type(Input::Absence, "90");
        c.type(Input::Mark, "30");
        EXPECT_EQ(c.v().estimate, c.decimal("ج.د 00", "00"));
        EXPECT_TRUE(c.said.empty());
    }
}

// A text that does not read: the toolkit's message, the figures whole.
TEST(PayScreen, ConversionErrors)
{
    for (const NumberSettings& ns : kSettings) {
        SCOPED_TRACE(ns.decimalSeparator);
        Clerk c(ns);
        c.choose(1);
        c.job(1);
        c.type(Input::Echelon, "4");
        c.type(Input::HigherPost, "10");
        c.type(Input::Mark, "30");
        const std::vector<double> before = Figures(c.record());
        const std::string estimate = c.v().estimate;
        EXPECT_TRUE(c.said.empty());

        // An emptied typable box: the toolkit's message, the state whole.
        c.type(Input::PublicYears, "");
        EXPECT_EQ(c.said, std::vector<std::string>{"'' is not a valid integer value"});
        EXPECT_EQ(Figures(c.record()), before);
        c.type(Input::PublicYears, "0");
        EXPECT_EQ(Figures(c.record()), before);

        c.said.clear();
        c.type(Input::Absence, "-");
        EXPECT_EQ(c.said, std::vector<std::string>{"'-' is not a valid integer value"});
        EXPECT_EQ(Figures(c.record()), before);
        c.type(Input::Absence, "0");

        // Points with a comma: the bonus keeps its value and nothing is recomputed.
        c.said.clear();
        c.type(Input::HigherPost, "1,5");
        EXPECT_EQ(c.said, std::vector<std::string>{"'1,5' is not a valid integer value"});
        EXPECT_EQ(c.record().HigherPostBonus.toDouble(), 450.0);
        EXPECT_EQ(c.v()[Input::HigherPost].text, "10");
        EXPECT_FALSE(c.v().netPay.empty());

        // A lone separator as the mark: rate and estimate keep their state, the box its mark.
        c.said.clear();
        c.type(Input::Mark, ",");
        EXPECT_EQ(c.said, std::vector<std::string>{
                              c.decimal("'", "' is not a valid floating point value")});
        EXPECT_EQ(c.v()[Input::Mark].text, "30");
        EXPECT_EQ(c.record().PerformanceRate.toDouble(), 30.0);
        EXPECT_EQ(c.v().estimate, estimate);
        // The documents read the mark the box shows, not the text refused.
        ASSERT_TRUE(c.screen.situation().mark());
        EXPECT_EQ(c.screen.situation().mark()->toDouble(), 30.0);
    }
}

// A corps chosen anew, with no job yet, covers the details: no document of the
// job left behind, even when the menu's resets recomputed it.
TEST(PayScreen, DetailsWaitForAJobOfTheCorpsShown)
{
    for (const bool toCommon : {true, false}) {
        Clerk c;
        c.choose(toCommon ? 11 : 8);
        c.job(toCommon ? 5 : 2);
        c.type(Input::Echelon, "7");
        c.type(Input::Absence, "2");
        EXPECT_TRUE(c.v().detailsReady);
        c.choose(toCommon ? 6 : 5);
        EXPECT_TRUE(c.covered(Cover::Details));
        EXPECT_FALSE(c.v().detailsReady);
        c.job(0);
        EXPECT_FALSE(c.covered(Cover::Details));
        EXPECT_EQ(c.screen.documentRequest().jobTitle(), RulesFor(toCommon ? 6 : 5)->jobs[0].title);
    }
}

// Each corps sits in the menu of its group, the professional corps of the
// common group in their submenu; every corps of the rules has its entry.
TEST(PayScreen, MenusFollowTheRulesGroups)
{
    using M = CorpsMenu;
    const M menus[] = {M::Special,      M::Special,  M::Special,  M::Special,
                       M::Special,      M::Common,   M::Common,   M::Professional,
                       M::Professional, M::Contract, M::Contract, M::Contract};
    for (const CorpsRules& corps : DefaultRules().corps) {
        const CorpsEntry* entry = EntryOf(corps.code);
        ASSERT_TRUE(entry) << corps.code;
        const M menu = menus[corps.code - 1];
        EXPECT_EQ(MenuOf(*entry, DefaultRules()), menu) << corps.code;
        const M top = menu == M::Special ? M::Special : M::Common;
        EXPECT_EQ(MenuPathOf(*entry, DefaultRules())[0], top) << corps.code;
    }
    // A set that moves a corps to another group moves its entry with it.
    RuleSet moved = DefaultRules();
    moved.corps[5].group = CorpsGroup::Special;
    EXPECT_EQ(MenuOf(*EntryOf(6), moved), M::Special);
    EXPECT_EQ(EntryOf(0), nullptr);
    EXPECT_EQ(EntryOf(13), nullptr);
}
