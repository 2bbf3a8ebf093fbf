#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "situation.h"

using namespace tolvo;

namespace {

// A view's rows in one text: spouse, children, older, family cover, single-salary
// cover; '+' shown, '-' hidden, '.' left as it was.
std::string Rows(const FamilyRows& r)
{
    std::string out;
    for (const std::optional<bool>& v :
         {r.spouse, r.children, r.older, r.familyCover, r.singleSalaryCover})
        out += !v ? '.' : *v ? '+' : '-';
    return out;
}

// A view that starts with every family row hidden and both covers shown, as the
// window does after a menu reset, and applies what the model says.
struct View {
    bool spouse = false, children = false, older = false, familyCover = true, singleCover = true;
    void apply(const FamilyRows& r)
    {
        spouse = r.spouse.value_or(spouse);
        children = r.children.value_or(children);
        older = r.older.value_or(older);
        familyCover = r.familyCover.value_or(familyCover);
        singleCover = r.singleSalaryCover.value_or(singleCover);
    }
    // Whether the captions of the single-salary and children rows can be read.
    bool spouseCaption() const { return !familyCover && !singleCover; }
    bool childrenCaption() const { return !familyCover; }
};

constexpr auto kSingle = MaritalStatus::Single;
constexpr auto kMarried = MaritalStatus::Married;
constexpr auto kWidowed = MaritalStatus::Widowed;

}  // namespace

// Each event applies its own rule, oddities included: only a chosen situation
// moves the single-salary cover, a computation leaves the older count alone, a
// married employee without children keeps the older count as it was.
TEST(FamilyRows, EachEventsRule)
{
    struct Case {
        FamilyEvent event;
        std::optional<MaritalStatus> status;
        int children;
        const char* rows;
        bool spouseToIdle;
        int olderLimit;
    };
    const Case cases[] = {
        {FamilyEvent::Computed, kSingle, 3, "--.+.", false, 0},
        {FamilyEvent::Computed, kMarried, 3, "++.-.", false, 0},
        {FamilyEvent::Computed, kWidowed, 3, "-+.-.", true, 0},
        {FamilyEvent::Computed, std::nullopt, 0, "++.-.", false, 0},  // no choice: as married
        {FamilyEvent::StatusChosen, kSingle, 3, "---+.", false, 0},
        {FamilyEvent::StatusChosen, kMarried, 3, "+++--", false, 0},
        {FamilyEvent::StatusChosen, kMarried, 0, "++.--", false, 0},
        {FamilyEvent::StatusChosen, kWidowed, 3, "-++-+", false, 0},
        {FamilyEvent::StatusChosen, kWidowed, 0, "-+--+", false, 0},
        {FamilyEvent::StatusChosen, std::nullopt, 3, ".....", false, 0},
        {FamilyEvent::ChildrenChanged, kMarried, 2, "..+..", false, 2},
        {FamilyEvent::ChildrenChanged, kWidowed, 7, "..+..", false, 7},
        {FamilyEvent::ChildrenChanged, kMarried, 0, "..-..", false, 0},
        {FamilyEvent::ChildrenChanged, kSingle, 4, "..-..", false, 0},
        {FamilyEvent::ChildrenChanged, std::nullopt, 1, "..+..", false, 1},
    };
    for (const Case& c : cases) {
        const FamilyRows r = FamilyRowsAfter(c.event, c.status, c.children);
        const std::string what = std::to_string(int(c.event)) + " status " +
                                 (c.status ? std::to_string(int(*c.status)) : "none") +
                                 " children " + std::to_string(c.children);
        EXPECT_EQ(Rows(r), c.rows) << what;
        EXPECT_EQ(r.spouseToIdle, c.spouseToIdle) << what;
        EXPECT_EQ(r.olderLimit, c.olderLimit) << what;
    }
}

// What a user sees once a situation is chosen after a computation: a single
// employee neither family row, a married one both, a widowed one only the
// children (and the older count only with children).
TEST(FamilyRows, WhatEachSituationShows)
{
    struct Case {
        MaritalStatus status;
        int children;
        bool spouse, children_, older, spouseCaption, childrenCaption;
    };
    const Case cases[] = {
        {kSingle, 0, false, false, false, false, false},
        {kSingle, 5, false, false, false, false, false},
        {kMarried, 0, true, true, false, true, true},
        {kMarried, 2, true, true, true, true, true},
        {kWidowed, 0, false, true, false, false, true},
        {kWidowed, 2, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        View v;
        v.apply(FamilyRowsAfter(FamilyEvent::Computed, c.status, c.children));
        v.apply(FamilyRowsAfter(FamilyEvent::StatusChosen, c.status, c.children));
        const std::string what =
            std::to_string(int(c.status)) + " with " + std::to_string(c.children);
        EXPECT_EQ(v.spouse, c.spouse) << what;
        EXPECT_EQ(v.children, c.children_) << what;
        EXPECT_EQ(v.older, c.older) << what;
        EXPECT_EQ(v.spouseCaption(), c.spouseCaption) << what;
        EXPECT_EQ(v.childrenCaption(), c.childrenCaption) << what;
    }
}

TEST(Lists, PositionsAndTheirOddities)
{
    EXPECT_EQ(StatusAt(IndexOf(kWidowed)), kWidowed);
    EXPECT_EQ(StatusText(kMarried), "(متزوج(ة");
    EXPECT_EQ(StatusAt(-1), std::nullopt);
    EXPECT_EQ(StatusAt(3), std::nullopt);
    // The computation counts anything but "without work" as working, no choice too.
    EXPECT_EQ(SpouseAt(0), SpouseWork::Idle);
    EXPECT_EQ(SpouseAt(1), SpouseWork::Working);
    EXPECT_EQ(SpouseAt(-1), SpouseWork::Working);
    EXPECT_EQ(MutualAt(0), Mutual::Yes);
    EXPECT_EQ(MutualAt(-1), Mutual::No);
    // Only the exact monthly text gives the slip.
    EXPECT_EQ(DocumentFor("شهري"), DocumentKind::MonthlySlip);
    for (const char* other : {"سنوي", "", "شهري ", "x"})
        EXPECT_EQ(DocumentFor(other), DocumentKind::AnnualStatement) << other;
}

TEST(ReadingTexts, IntegersAsTheBoxesHoldThem)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"0", true, 0},
        {"  12", true, 12},
        {"+7", true, 7},
        {"-3", true, -3},
        {"-0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"  ", false, 0},
        {"12 ", false, 0},
        {"1,5", false, 0},
        {"1.5", false, 0},
        {"٣", false, 0},  // Arabic-Indic digit
        {"- 1", false, 0},
    };
    for (const Case& c : cases) {
        int out = 42;
        EXPECT_EQ(ParseInteger(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.value : 42) << c.text;
    }
    EXPECT_EQ((InputError{InputError::Kind::Integer, "1,5"}.message()),
              "'1,5' is not a valid integer value");
    EXPECT_EQ((InputError{InputError::Kind::Float, ","}.message()),
              "',' is not a valid floating point value");
}

// A text that does not read gives the toolkit's message and leaves what was read before.
TEST(ReadingTexts, BadTextsKeepTheState)
{
    Situation s;
    s.in.corps = 3;
    s.in.job = 1;
    PayRecord st;
    InputError err;
    ASSERT_TRUE(s.setHigherPost("100", &err));
    ASSERT_EQ(s.compute(st).outcome, RunOutcome::Computed);
    EXPECT_EQ(st.HigherPostBonus.toDouble(), 4500.0);
    for (const char* bad : {"1,5", "-", " "}) {
        EXPECT_FALSE(s.setHigherPost(bad, &err)) << bad;
        EXPECT_EQ(err.message(), std::string("'") + bad + "' is not a valid integer value");
        EXPECT_EQ(s.higherPostPoints(), 100) << bad;
    }
    ASSERT_TRUE(s.setHigherPost("", &err));
    ASSERT_EQ(s.compute(st).outcome, RunOutcome::Computed);
    EXPECT_EQ(st.HigherPostBonus.toDouble(), 0.0);

    ASSERT_EQ(s.setMark("35.5"), MarkReading::Read);
    for (const char* bad : {",", "12,5", "1.2.3", "١٢"}) {
        EXPECT_EQ(s.setMark(bad, &err), MarkReading::Refused) << bad;
        EXPECT_EQ(err.message(), std::string("'") + bad + "' is not a valid floating point value");
        EXPECT_EQ(s.mark(), std::nullopt);
        EXPECT_EQ(s.refusedMark(), bad);
    }
    // The mark read last stays the state's, through a refused and an empty box.
    EXPECT_EQ(s.setMark(""), MarkReading::Empty);
    s.in.markTyped = true;
    ASSERT_EQ(s.compute(st).outcome, RunOutcome::Computed);
    EXPECT_EQ(st.PerformanceRate.mantissa, 355);
    EXPECT_EQ(st.PerformanceRate.scale, 1);
}

// One set of number settings reads the mark, "12٫5" included where "٫" is the separator.
TEST(ReadingTexts, TheMarkUnderTheSituationsSettings)
{
    Situation arabic(DefaultRules(), NumberSettings{"٫", "٬"});
    ASSERT_EQ(arabic.setMark("12٫5"), MarkReading::Read);
    EXPECT_EQ(arabic.mark()->mantissa, 125);
    EXPECT_EQ(arabic.mark()->scale, 1);
    EXPECT_EQ(arabic.setMark("12.5"), MarkReading::Refused);
    Situation point;
    EXPECT_EQ(point.setMark("12٫5"), MarkReading::Refused);
}

// Points the figures could not use are refused, not taken as 0: the points set last stay.
TEST(ReadingTexts, HigherPostPointsWithinTheirBound)
{
    Situation s;
    InputError err;
    ASSERT_TRUE(s.setHigherPost("10", &err));
    for (const char* bad : {"-5", "-0001", "100000", "abc"}) {
        EXPECT_FALSE(s.setHigherPost(bad, &err)) << bad;
        EXPECT_EQ(err.message(), std::string("'") + bad + "' is not a valid integer value");
        EXPECT_EQ(s.higherPostPoints(), 10) << bad;
    }
    EXPECT_TRUE(s.setHigherPost("99999", &err));
    EXPECT_EQ(s.higherPostPoints(), 99999);
    EXPECT_TRUE(s.setHigherPost("0", &err));
    EXPECT_EQ(s.higherPostPoints(), 0);
}

// Arabic-Indic digits and the Arabic separator read as a keyboard's digits and point.
TEST(ReadingTexts, MarksWrittenWithArabicIndicDigits)
{
    const NumberSettings arabic{"٫", "٬"};
    const NumberSettings point{".", ","};
    struct Case {
        const char* typed;
        const NumberSettings* ns;
        const char* written;
        MarkReading reading;
    };
    const MarkReading read = MarkReading::Read;
    const Case cases[] = {
        {"١٢٫٥", &arabic, "12٫5", read},
        {"١٢.٥", &arabic, "12٫5", read},
        {"١٢,٥", &arabic, "12٫5", read},
        {"۱۲٫۵", &arabic, "12٫5", read},
        {"١٢٫٥", &point, "12.5", read},
        {" ٣٥\n", &point, "35", read},
        {"12.5", &point, "12.5", read},
        {"٠٩", &point, "09", read},
        {"a١", &point, "a1", MarkReading::Refused},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MarkInSettings(c.typed, *c.ns), c.written) << c.typed;
        Situation s(DefaultRules(), *c.ns);
        EXPECT_EQ(s.setMark(MarkInSettings(c.typed, *c.ns)), c.reading) << c.typed;
    }
    Situation s(DefaultRules(), arabic);
    ASSERT_EQ(s.setMark(MarkInSettings("١٢٫٥", arabic)), MarkReading::Read);
    EXPECT_EQ(s.mark()->mantissa, 125);
    EXPECT_EQ(s.mark()->scale, 1);
    // A lone Arabic-Indic digit's first byte is no digit.
    EXPECT_EQ(WesternDigits("\xD9"), "\xD9");
}

// The record the window shows carries the mark read last and the ceiling of
// the corps chosen for its category; a group's menu puts the group's ceiling.
TEST(Situation, TheEstimateOfTheRecordShown)
{
    Situation s;
    PayRecord st;
    s.openGroup(st, CorpsGroup::Common);
    EXPECT_EQ(st.PerformanceCeiling, 30);
    s.openGroup(st, CorpsGroup::Special);
    EXPECT_EQ(st.PerformanceCeiling, 40);
    // No corps chosen: the ceiling stays, the mark goes in.
    ASSERT_EQ(s.setMark("45"), MarkReading::Read);
    s.openGroup(st, CorpsGroup::Common);
    EXPECT_EQ(s.estimateInto(st).kind, Situation::Estimate::Kind::OverCeiling);
    EXPECT_EQ(st.PerformanceCeiling, 30);
    EXPECT_EQ(st.PerformanceRate.mantissa, 45);

    s.in.corps = 1;
    s.in.job = 0;
    ASSERT_EQ(s.compute(st).outcome, RunOutcome::Computed);
    ASSERT_EQ(s.setMark("35"), MarkReading::Read);
    st.PerformanceCeiling = 0;
    const Situation::Estimate e = s.estimateInto(st);
    EXPECT_EQ(st.PerformanceCeiling, s.ceiling(st.Category));
    EXPECT_EQ(st.PerformanceRate.mantissa, 35);
    ASSERT_EQ(e.kind, Situation::Estimate::Kind::Amount);
    EXPECT_TRUE((e.amount - s.estimate(st).amount).num == 0);
}

TEST(Situation, ChecksAndComputesThroughTheEngine)
{
    Situation s;
    s.in.corps = 1;
    s.in.job = 0;
    s.in.status = kMarried;
    s.in.children = 2;
    s.in.older = 1;
    EXPECT_EQ(s.validate(), std::nullopt);
    EXPECT_EQ(s.jobTitle(), DefaultRules().corpsRules(1)->jobs[0].title);
    PayRecord mine, engine;
    ASSERT_EQ(s.compute(mine).outcome, RunOutcome::Computed);
    ASSERT_EQ(ComputePay(s.in, engine).outcome, RunOutcome::Computed);
    EXPECT_EQ(mine.GrossSalary.toDouble(), 36696.75);
    EXPECT_EQ(mine.ChildrenAllowance.toDouble(), engine.ChildrenAllowance.toDouble());

    struct Bad {
        void (*spoil)(PayInputs&);
        const char* field;
    };
    const Bad bad[] = {
        {[](PayInputs& in) { in.job = 4; }, "job"},
        {[](PayInputs& in) { in.echelon = 13; }, "echelon"},
        {[](PayInputs& in) { in.older = 3; }, "older"},
        {[](PayInputs& in) { in.absence = 91; }, "absence"},
        {[](PayInputs& in) { in.corps = 13; }, "corps"},
    };
    for (const Bad& b : bad) {
        Situation spoilt = s;
        b.spoil(spoilt.in);
        const std::optional<PayError> err = spoilt.validate();
        ASSERT_TRUE(err) << b.field;
        EXPECT_EQ(err->field, b.field);
    }
    Situation none;
    EXPECT_EQ(none.jobTitle(), "");
}

TEST(Situation, LimitsAndCaptionsOfTheRules)
{
    const RuleSet& rules = DefaultRules();
    EXPECT_EQ(EchelonLimit(rules, false), 12);
    EXPECT_EQ(EchelonLimit(rules, true), 40);
    EXPECT_EQ(GroupCeiling(rules, CorpsGroup::Special), 40);
    EXPECT_EQ(GroupCeiling(rules, CorpsGroup::Common), 30);
    for (int code = 1; code <= 12; ++code)
        EXPECT_EQ(EchelonCaption(*rules.corpsRules(code)), code >= 10 ? "سنوات العمل" : "الدرجة")
            << code;
}
