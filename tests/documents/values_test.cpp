/*
 * Checks the named values that issuing a pay document writes into a report sink: their order,
 * texts, captions and totals on monthly slips and annual statements, the refusals, the choice of
 * rule set by the document's month, and the pages of an arrears statement. Recorder stands in for
 * the report, keeping every set in call order and the last value of each name. A Fixture describes
 * one situation; RequestFor turns it into a DocumentRequest, and Issue or Month run IssueDocument
 * on it with '.' as the decimal point and ',' as the group separator. Amounts are compared as
 * printed text, or as whole cents through Cents where rows must add up.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "arrears_values.h"
#include "document_request.h"
#include "pay_values.h"

using namespace tolvo;
using namespace tolvo::report;

namespace {

// Records every set operation in order; `last` holds what a report would keep.
struct Recorder : ValueSink {
    // Every setValue in call order, repeats kept, so tests can check the order of the list and
    // count a name set more than once.
    std::vector<std::pair<std::string, Value>> ops;
    // The value of each name after the last set; a later set of the same name overwrites it.
    std::map<std::string, Value> last;
    // Counts calls to clearDeclaredVariables; the teacher's slip expects exactly one.
    int clears = 0;
    void setValue(std::string_view name, const Value& v) override
    {
        ops.emplace_back(std::string(name), v);
        last[std::string(name)] = v;
    }
    void clearDeclaredVariables() override { ++clears; }
    // Gives "<unset>" for a name never set, a string value as it stands, and an integer as "<int
    // N>", so a test can tell the integer 0 from printed text; a value holding any other
    // alternative makes std::get throw.
    std::string text(const std::string& name) const
    {
        const auto it = last.find(name);
        if (it == last.end()) return "<unset>";
        if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
        return "<int " + std::to_string(std::get<long long>(it->second)) + ">";
    }
    // Names in the order they were set, repeats included, for comparing against a whole expected
    // list.
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (const auto& op : ops) n.push_back(op.first);
        return n;
    }
};

// The higher-post points and the typed mark are kept outside the inputs: Compute and RequestFor
// each place them where their path reads them. An empty mark stands for a box left empty.
struct Fixture {
    PayInputs in;
    int higherPostPoints = 0;
    std::string mark;
    bool bonus = false;
};

// Computes the pay directly, without a document: the mark is parsed with '.' as its point and
// marked as typed only when the text is not empty. A failed parse or any outcome other than
// Computed fails the test, but the record is returned anyway.
PayRecord Compute(const Fixture& f)
{
    PayRecord st;
    PayInputs in = f.in;
    in.higherPostPoints = f.higherPostPoints;
    if (!f.mark.empty()) {
        in.markTyped = true;
        EXPECT_TRUE(Decimal::parse(f.mark, '.', in.mark));
    }
    EXPECT_EQ(ComputePay(in, st).outcome, RunOutcome::Computed);
    return st;
}

// The fixture's situation: its inputs and its mark read as the window reads it.
Situation SituationOf(const Fixture& f, const RuleSet& rules = DefaultRules(),
                      const NumberSettings& ns = {})
{
    // setMark reads the mark text with the given number settings, so "35,5" under {",", " "} reads
    // as mantissa 355.
    Situation s(rules, ns);
    s.in = f.in;
    s.setMark(f.mark);
    return s;
}

// Builds a monthly slip or annual statement request with a fixed name and employer; no book, month
// or year is set here, so callers that need them set them afterwards.
DocumentRequest RequestFor(const Fixture& f, bool statement = false,
                           const RuleSet& rules = DefaultRules())
{
    DocumentRequest request;
    request.situation = SituationOf(f, rules);
    // SituationOf copies only the inputs and the mark, so the higher-post points are set here
    // separately.
    request.situation.in.higherPostPoints = f.higherPostPoints;
    request.kind = statement ? DocumentKind::AnnualStatement : DocumentKind::MonthlySlip;
    request.name = "Nom";
    request.employer = "Employer";
    request.bonus = f.bonus;
    return request;
}

Recorder Issue(const DocumentRequest& request)
{
    Recorder r;
    // The streamed message is only built when the expectation fails, so refused is dereferenced
    // only when it holds a refusal.
    const auto refused = IssueDocument(r, request, NumberSettings{".", ","});
    EXPECT_FALSE(refused) << refused->message;
    return r;
}

Recorder Month(const Fixture& f, bool statement = false) { return Issue(RequestFor(f, statement)); }

PayInputs Job(int corps, int job)
{
    PayInputs in;
    in.corps = corps;
    in.job = job;
    return in;
}

TEST(MonthValues, OrderOfTheListForATeacher)
{
    // The fixture's mark is 35 and publicYears is 2 (the basis of the iep1 trace below).
    Fixture f{Job(1, 0)};
    f.in.publicYears = 2;
    f.mark = "35";
    const Recorder r = Month(f);
    const std::vector<std::string> want = {
        "rr",   "ent", "i2",   "np",   "a",    "ab",   "ac",   "ad",  "ae",   "idp",  "c",
        "aac",  "b",   "f",    "d",    "sb",   "iep",  "iepp", "aay", "aaz",  "iep1", "ega",
        "es1",  "es2", "es3",  "es4",  "iept", "boni", "bo",   "pls", "boo",  "plus", "sb1",
        "egal", "sbt", "ifc",  "iq",   "b15",  "brut", "su",   "af",  "allo", "ss",   "irg",
        "mu",   "ret", "abss", "abse", "net",  "R",    "cpr",  "pr",  "rules"};
    // The slip's 53 names in set order; any value added, removed or moved fails here.
    EXPECT_EQ(r.names(), want);
    EXPECT_EQ(r.clears, 1);
    // rr is the first value set; it is 1 while the bonus box is unticked, and PerformanceLine
    // shows it as 0 when ticked.
    EXPECT_EQ(std::get<long long>(r.ops[0].second), 1);  // box not ticked
    EXPECT_EQ(r.text("a"), "أستاذ التكوين المهني");
    EXPECT_EQ(r.text("ab"), " تعويض التأهيل");
    EXPECT_EQ(r.text("ad"), " تعويض الخبرة البيداغوجية");
    EXPECT_EQ(r.text("sb"), "20385.00");
    EXPECT_EQ(r.text("iep1"), "570.78");  // 2 x 20385 x 1.4 / 100
    EXPECT_EQ(r.text("iept"), "570.78");
    // A zero amount prints with two integer digits, "00.00", not "0.00".
    EXPECT_EQ(r.text("aay"), "00.00");
    EXPECT_EQ(r.text("mu"), "00.00");
    EXPECT_EQ(r.text("abss"), "(0)");
    EXPECT_EQ(r.text("cpr"), "40");
    EXPECT_EQ(r.text("R"), "35.00");
    EXPECT_EQ(r.text("d"), "(0/0)");
    EXPECT_EQ(r.text("aac"), "الدرجة");
    EXPECT_EQ(r.text("rules"), "rules from " + DefaultRules().from.text());
}

TEST(MonthValues, ExperienceAndSupplementLines)
{
    // No experience, no supplements.
    Recorder r = Month(Fixture{Job(1, 0)});
    // A line with nothing to show prints the empty string, not a zero amount.
    for (const char* n : {"aay", "aaz", "iep1", "ega", "es1", "es2", "es3", "es4", "boni", "bo",
                          "pls", "boo", "plus", "sb1", "egal", "sbt"})
        EXPECT_EQ(r.text(n), "") << n;
    // With no experience the total of experience equals the plain iep line.
    EXPECT_EQ(r.text("iept"), r.text("iep"));

    // Only the martyr's supplement.
    Fixture martyr{Job(3, 1)};
    martyr.in.martyr = true;
    r = Month(martyr);
    EXPECT_EQ(r.text("boo"), "منحة الحرب التحريرية ");
    EXPECT_EQ(r.text("sb1"), "4320.00");
    for (const char* n : {"plus", "egal", "sbt", "bo", "pls", "boni"})
        EXPECT_EQ(r.text(n), "") << n;

    // Both: the line adds them up.
    martyr.higherPostPoints = 100;
    r = Month(martyr);
    EXPECT_EQ(r.text("bo"), "منحة المنصب العالي ");
    EXPECT_EQ(r.text("pls"), " و ");
    EXPECT_EQ(r.text("plus"), "+");
    EXPECT_EQ(r.text("egal"), "=");
    // With 100 higher-post points the supplement is 4500.00; sbt adds it to the martyr's 4320.00:
    // 4320 + 4500 = 8820.00.
    EXPECT_EQ(r.text("boni"), "4500.00");
    EXPECT_EQ(r.text("sbt"), "8820.00");

    // Prior experience 68.985 prints rounded from its exact value.
    Fixture driver{Job(9, 0)};
    driver.in.otherYears = 1;
    r = Month(driver);
    EXPECT_EQ(r.text("iep1"), "68.99");
    EXPECT_EQ(r.text("b15"), "992.40");
}

TEST(MonthValues, CorpsCaptions)
{
    // Each row gives the captions expected for one corps; ad and ae are blank where the corps has
    // no such line.
    struct Case {
        int corps, job;
        const char* ab;
        const char* ad;
        const char* ae;
        const char* aac;
    };
    const Case cases[] = {
        {5, 0, " تعويض التأهيل", "", " تعويض التوثيق البيداغوجي", "الدرجة"},
        {6, 0, " تعويض الخدمات الإدارية المشتركة", "", "", "الدرجة"},
        {7, 0, " تعويض الخدمات التقنية المشتركة", "", "", "الدرجة"},
        {8, 0, " تعويض الضرر", "", "", "الدرجة"},
        {10, 0, " تعويض الضرر", "", "", "سنوات العمل"},
        {11, 0, " التعويض الجزافي عن الخدمة", "", "", "سنوات العمل"},
        {12, 0, " تعويض الخطر و الإلزام", "", "", "سنوات العمل"},
    };
    for (const Case& c : cases) {
        const Recorder r = Month(Fixture{Job(c.corps, c.job)});
        EXPECT_EQ(r.text("ab"), c.ab) << c.corps;
        EXPECT_EQ(r.text("ad"), c.ad) << c.corps;
        EXPECT_EQ(r.text("ae"), c.ae) << c.corps;
        EXPECT_EQ(r.text("aac"), c.aac) << c.corps;
        EXPECT_EQ(r.text("iepp"), "") << c.corps;
        // Corps 5 is the only one of these rows with a guaranteed-wage difference line, at
        // 2000.00.
        if (c.corps == 5)
            EXPECT_EQ(r.text("idp"), "2000.00");
        else
            EXPECT_EQ(r.text("idp"), "") << c.corps;  // no guaranteed-wage difference
    }
}

TEST(MonthValues, FamilyAndAbsence)
{
    // Married with 3 children of whom 1 older, and 12 days of absence, which also show in the d
    // and abss lines.
    Fixture f{Job(1, 0)};
    f.in.status = MaritalStatus::Married;
    f.in.children = 3;
    f.in.older = 1;
    f.in.absence = 12;
    Recorder r = Month(f);
    // d prints the older children over the children: older 1, children 3 gives "(1/3)".
    EXPECT_EQ(r.text("d"), "(1/3)");
    EXPECT_EQ(r.text("f"), "(متزوج(ة");
    EXPECT_EQ(r.text("abss"), "(12)");
    EXPECT_EQ(r.text("allo"), "2611.25");  // 800 + 1800 + 11.25
    f.in.status = MaritalStatus::Widowed;
    r = Month(f);
    EXPECT_EQ(r.text("f"), "(أرمل(ة");
    EXPECT_EQ(r.text("d"), "(1/3)");
    // Back to single, d falls to "(0/0)" although the counts stay in the inputs.
    f.in.status = MaritalStatus::Single;  // children kept but ignored
    r = Month(f);
    EXPECT_EQ(r.text("f"), "(عازب (ة");
    EXPECT_EQ(r.text("d"), "(0/0)");
}

TEST(MonthValues, PerformanceLine)
{
    // Mark 20 of a ceiling 40 with the bonus ticked; the comment below traces the bonus from the
    // base salary 20385.
    Fixture f{Job(1, 0)};
    f.mark = "20";
    f.bonus = true;
    Recorder r = Month(f);
    // B = 20385 x 40 / 100 x 0.819 x 20 / 40 = 3339.063
    EXPECT_EQ(std::get<long long>(r.last.at("rr")), 0);
    EXPECT_EQ(r.text("pr"), "3339.06");
    EXPECT_EQ(r.text("net"), "33216.11");  // 29877.05 + 3339.063

    // Without the bonus a mark above the ceiling prints the marker, and the net has no bonus.
    f.bonus = false;
    f.mark = "45";
    r = Month(f);
    // The marker takes the place of the amount; the net stays the same as without any mark.
    EXPECT_EQ(r.text("pr"), "xxXXXxx");
    EXPECT_EQ(r.text("R"), "45.00");
    EXPECT_EQ(r.text("net"), "29877.05");

    // Empty box: R again as the integer 0, and the marker.
    r = Month(Fixture{Job(1, 0)});
    EXPECT_EQ(r.text("R"), "<int 0>");
    EXPECT_EQ(r.text("pr"), "xxXXXxx");
    EXPECT_EQ(r.text("net"), "29877.05");
    // With the box empty R appears twice in the set order; the count pins that.
    int rSets = 0;
    for (const auto& op : r.ops) rSets += op.first == "R";
    EXPECT_EQ(rSets, 2);
}

// A bonus in the net needs a mark that its row can print: no mark, a mark above
// the ceiling or one that does not read issues no document, on either kind.
TEST(Refusals, TheBonusWithoutAPrintableMark)
{
    using Cause = DocumentRefusal::Cause;
    // Each row is a situation whose request must be refused on the mark, with the expected cause
    // and message.
    struct Case {
        int corps, job, echelon;
        const char* mark;
        bool bonus;
        Cause cause;
        const char* message;
    };
    // The ceiling is 40 for corps 1 job 0 and 30 for corps 10 job 2 at echelon 12; a mark that
    // does not read is refused even without the bonus.
    const Case cases[] = {
        {1, 0, 0, "", true, Cause::NoMark, "the performance bonus needs a mark"},
        {1, 0, 0, "40.5", true, Cause::MarkAboveCeiling,
         "the mark 40.5 is above the performance ceiling of 40"},
        {10, 2, 12, "35", true, Cause::MarkAboveCeiling,
         "the mark 35 is above the performance ceiling of 30"},
        {1, 0, 0, ",", false, Cause::MarkUnread, "',' is not a valid floating point value"},
        {1, 0, 0, ",", true, Cause::MarkUnread, "',' is not a valid floating point value"},
    };
    for (const Case& c : cases)
        for (bool statement : {false, true}) {
            Fixture f{Job(c.corps, c.job)};
            f.in.echelon = c.echelon;
            f.mark = c.mark;
            f.bonus = c.bonus;
            Recorder r;
            const auto refused =
                IssueDocument(r, RequestFor(f, statement), NumberSettings{".", ","});
            ASSERT_TRUE(refused) << c.mark;
            EXPECT_EQ(refused->cause, c.cause) << c.mark;
            EXPECT_EQ(refused->field, "mark");
            EXPECT_EQ(refused->message, c.message);
            EXPECT_TRUE(r.ops.empty()) << "a refused document sets nothing";
            // CheckRequest gives the same refusal without any sink: a value means refused, none
            // means accepted.
            EXPECT_TRUE(CheckRequest(RequestFor(f, statement)));
        }
    // At the ceiling the bonus is paid; a mark is read with the settings given.
    Fixture atCeiling{Job(10, 2)};
    atCeiling.in.echelon = 12;
    atCeiling.mark = "30";
    atCeiling.bonus = true;
    // Exactly at the ceiling, 30, is accepted.
    EXPECT_FALSE(CheckRequest(RequestFor(atCeiling)));
    Fixture commaMark{Job(1, 0)};
    commaMark.mark = "35,5";
    DocumentRequest comma = RequestFor(commaMark);
    // Under {",", " "} the comma is the decimal point, so "35,5" reads as 35.5 and is accepted
    // below the ceiling of 40.
    comma.situation = SituationOf(commaMark, DefaultRules(), NumberSettings{",", " "});
    comma.bonus = true;
    ASSERT_TRUE(comma.situation.mark());
    EXPECT_EQ(comma.situation.mark()->mantissa, 355);
    EXPECT_FALSE(CheckRequest(comma));
    commaMark.mark = "45,5";
    comma.situation = SituationOf(commaMark, DefaultRules(), NumberSettings{",", " "});
    // The refusal message repeats the mark as it was typed, with its comma.
    EXPECT_EQ(CheckRequest(comma)->message, "the mark 45,5 is above the performance ceiling of 40");
}

// The corps lines follow the set the pay was computed with, not fixed corps numbers.
TEST(MonthValues, CorpsLinesFromTheRulesInForce)
{
    RuleSet rules = DefaultRules();
    // The corps are kept at index code minus one, so index 5 is corps code 6.
    CorpsRules& corps = rules.corps[5];  // code 6
    corps.qualificationCaption = " q";
    corps.supportCaption = " s";
    corps.pedagogical = true;
    // Switching to the years-percent rule and setting pedagogical changes the aac caption and
    // makes iepp print 00.00 instead of nothing.
    corps.echelon = EchelonRule::YearsPercent;
    Fixture f{Job(6, 6)};
    f.mark = "20";
    const Recorder r = Issue(RequestFor(f, false, rules));
    EXPECT_EQ(r.text("ab"), " q");
    EXPECT_EQ(r.text("ac"), " s");
    EXPECT_EQ(r.text("ad"), " تعويض الخبرة البيداغوجية");
    EXPECT_EQ(r.text("aac"), "سنوات العمل");
    EXPECT_EQ(r.text("iepp"), "00.00");
}

TEST(AnnualValues, StatementFormAndYearList)
{
    Fixture f{Job(6, 6)};  // category 10: ceiling 30
    f.in.otherYears = 3;
    f.mark = "20";
    f.bonus = true;
    const PayRecord st = Compute(f);
    const Recorder r = Month(f, true);
    // R prints the category's ceiling, 30.00, not the typed mark 20.
    EXPECT_EQ(r.text("R"), "30.00");
    // C = (20385 + 428.085) x 30 / 100 x 0.819 = 5113.7749...
    EXPECT_EQ(r.text("pr"), "5113.77");
    // The expected net and yearly totals are built from exact values and formatted once, so the
    // rounding happens after multiplying by 12, not on the rounded monthly amount.
    const Exact c = PerformanceMonthExact(st, true);
    const Exact net = Exact::of(NetPayExact(st)) + c;
    EXPECT_EQ(r.text("net"), FormatAmountText(net, {}));
    EXPECT_EQ(r.text("netA"), FormatAmountText(net * ExactInt(12), {}));
    EXPECT_EQ(r.text("prA"), FormatAmountText(c * ExactInt(12), {}));
    EXPECT_EQ(r.text("sbA"), "244620.00");
    // Prior experience: 3 years over a base of 20385 gives 428.085 a month.
    EXPECT_EQ(r.text("iep1A"), "5137.02");  // 428.085 x 12 = 5137.02
    EXPECT_EQ(r.text("idpA"), "");
    EXPECT_EQ(r.text("ieppA"), "");
    EXPECT_EQ(r.text("muA"), "00.00");
    const std::vector<std::string> names = r.names();
    // Monthly list first (52 entries), then the yearly list in order.
    const std::vector<std::string> year(names.begin() + 52, names.end());
    const std::vector<std::string> want = {
        "idpA", "sbA",   "iepA",  "ieppA", "aayA", "aaz",  "iep1A", "ega",  "es1", "es2",  "es3",
        "es4",  "ieptA", "boniA", "plus",  "sb1A", "egal", "sbtA",  "ifcA", "iqA", "b15A", "brutA",
        "suA",  "afA",   "alloA", "ssA",   "irgA", "muA",  "retA",  "netA", "prA", "rules"};
    EXPECT_EQ(year, want);
    // The marker for an unpaid bonus never appears on a statement with the bonus ticked.
    for (const auto& op : r.ops) EXPECT_NE(op.second, Value(std::string("xxXXXxx"))) << op.first;

    Fixture plain = f;
    plain.bonus = false;
    const Recorder p = Month(plain, true);
    // Without the bonus the yearly net is twelve times the exact monthly net pay.
    EXPECT_EQ(p.text("netA"), FormatAmountText(Exact::of(NetPayExact(st)) * ExactInt(12), {}));
}

// Absence is an event of one month: the statement is computed without it, the
// slip with it.
TEST(AnnualValues, TheStatementLeavesOutTheMonthsAbsence)
{
    // Corps 1 job 1 at echelon 4, widowed with 3 children, absent 2 days.
    Fixture f{Job(1, 1)};
    f.in.echelon = 4;
    f.in.status = MaritalStatus::Widowed;
    f.in.children = 3;
    f.in.older = 1;
    f.in.absence = 2;
    Fixture present = f;
    present.in.absence = 0;
    const Recorder slip = Month(f);
    EXPECT_EQ(slip.text("abse"), "2675.04");
    EXPECT_EQ(slip.text("abss"), "(2)");
    EXPECT_NE(slip.text("net"), Month(present).text("net"));
    const Recorder absent = Month(f, true), full = Month(present, true);
    // The statement's net, yearly totals and even its abse line are the same with or without the
    // absence.
    for (const char* name : {"net", "netA", "brutA", "retA", "abse"})
        EXPECT_EQ(absent.text(name), full.text(name)) << name;
}

// The set of rules a document takes: the one in force in its own month.
TEST(DocumentRules, TheMonthOfTheDocumentPicksTheSet)
{
    const YearMonth today{2026, 12};
    const auto slip = DocumentKind::MonthlySlip, statement = DocumentKind::AnnualStatement;
    struct Case {
        DocumentKind kind;
        const char* month;
        const char* year;
        YearMonth want;
    };
    // Each row gives a kind, the month and year as typed, and the month whose rules should apply,
    // with today in December 2026.
    const Case cases[] = {
        {slip, "جانفي", "2027", {2027, 1}},
        {slip, "ديسمبر", "2025", {2025, 12}},
        {slip, "جوان", "", {2026, 6}},  // no year: this year
        {slip, "", "", today},
        {slip, "M", "2027", {2027, 1}},  // not a month of the list: the year's nearest
        {slip, "أوت", "two", {2026, 8}},
        {statement, "", "2027", {2027, 1}},
        {statement, "", "2024", {2024, 12}},
        {statement, "", "2026", today},
        {statement, "جوان", "2027", {2027, 1}},  // a statement has no month
    };
    for (const Case& c : cases) {
        const YearMonth got = DocumentMonth(c.kind, c.month, c.year, today);
        EXPECT_EQ(got.text(), c.want.text()) << c.month << " " << c.year;
    }

    // A book with a later set (point value 50): a teacher's base salary, 453 points.
    RuleBook book;
    book.sets.push_back(DefaultRules());
    book.sets.front().from = {2020, 1};
    RuleSet later = DefaultRules();
    later.from = {2027, 1};
    later.pointValue = 50;
    later.deriveGrid();
    book.sets.push_back(later);
    DocumentRequest request = RequestFor(Fixture{Job(1, 0)});
    request.book = &book;
    request.today = today;
    request.month = "جانفي";
    request.year = "2027";
    Recorder r = Issue(request);
    EXPECT_EQ(r.text("sb"), "22650.00");
    EXPECT_EQ(r.text("rules"), "rules from 2027-01");
    request.month = "ديسمبر";
    request.year = "2026";
    r = Issue(request);
    EXPECT_EQ(r.text("sb"), "20385.00");
    EXPECT_EQ(r.text("rules"), "rules from 2020-01");
    request.kind = DocumentKind::AnnualStatement;
    request.year = "2027";
    EXPECT_EQ(Issue(request).text("sbA"), "271800.00");  // 22650 x 12

    // Before the book's first set: refused, naming the month.
    request.kind = DocumentKind::MonthlySlip;
    request.year = "2019";
    const auto refused = IssueDocument(r, request, {});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->field, "month");
    EXPECT_EQ(refused->message, "no set of rules in force in 2019-12");
}

// Cents of a printed amount ("29877.05", "00.00", "").
long long Cents(const std::string& text)
{
    // Reads each digit in order and ignores the point and any other character, so "29877.05" gives
    // 2987705 and "00.00" or "" give 0; a '-' anywhere negates, so "-02.00" gives -200. Only
    // amounts printed with two decimals give cents.
    long long v = 0;
    bool negative = false;
    for (char c : text) {
        if (c == '-') negative = true;
        if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

// A closed month's slip prints what was paid, even where computing again would
// give other figures (a later fix of the computation); its statement is computed.
// The dialog's road: a request checked before its month is asked keeps its pay
// while the month chosen is under the same set, and fills the same values as
// issuing it whole; a month under another set is computed again.
TEST(DocumentRules, ACheckedRequestFillsItsMonthsDocument)
{
    RuleBook book;
    book.sets.push_back(DefaultRules());
    book.sets.front().from = {2020, 1};
    RuleSet later = DefaultRules();
    later.from = {2027, 1};
    later.pointValue = 50;
    later.deriveGrid();
    book.sets.push_back(later);
    for (const bool statement : {false, true}) {
        // Aggregate order is inputs, higher-post points, mark, bonus: corps 2 job 1, no points,
        // mark 20, bonus ticked.
        Fixture f{Job(2, 1), 0, "20", true};
        DocumentRequest request = RequestFor(f, statement);
        request.book = &book;
        request.today = {2026, 6};
        CheckedRequest checked;
        // Checked with no month or year given, so today, 2026-06, picks the 2020 set.
        ASSERT_FALSE(CheckRequest(request, checked));
        request.month = "جانفي";
        request.year = "2026";
        // Changing the name does not touch the rules, so the checked pay is still used.
        request.name = "Another name";
        EXPECT_TRUE(SameRules(request, checked));
        Recorder filled;
        FillDocument(filled, request, checked, NumberSettings{".", ","});
        EXPECT_EQ(filled.ops, Issue(request).ops);
        request.year = "2027";
        // 2027 falls under the later set, so the checked request no longer matches until it is
        // checked again.
        EXPECT_FALSE(SameRules(request, checked));
        ASSERT_FALSE(CheckRequest(request, checked));
        EXPECT_TRUE(SameRules(request, checked));
        filled = Recorder{};
        FillDocument(filled, request, checked, NumberSettings{".", ","});
        EXPECT_EQ(filled.ops, Issue(request).ops);
        EXPECT_EQ(filled.text("rules"), "rules from 2027-01");
    }
}

TEST(DocumentRules, APaidSlipPrintsWhatWasPaid)
{
    Fixture f{Job(1, 0)};
    f.mark = "20";
    f.bonus = true;
    // The paid record differs from a fresh computation by one dinar less tax and one dinar more
    // net, that is 100 cents each way.
    PayRecord paid = Compute(f);
    paid.IncomeTax = paid.IncomeTax - Money::dinars(1);
    paid.NetPay = paid.NetPay + Money::dinars(1);
    DocumentRequest request = RequestFor(f);
    request.paid = &paid;
    const Recorder slip = Issue(request);
    const Recorder computed = Issue(RequestFor(f));
    EXPECT_EQ(Cents(computed.text("irg")) - Cents(slip.text("irg")), 100);
    EXPECT_EQ(Cents(slip.text("net")) - Cents(computed.text("net")), 100);
    // The bonus row is not taken from the paid record: it matches the computed slip.
    EXPECT_EQ(slip.text("pr"), computed.text("pr"));
    request.kind = DocumentKind::AnnualStatement;
    // A statement ignores the paid record and prints the computed tax.
    EXPECT_EQ(Issue(request).text("irg"), computed.text("irg"));
}

// The printed totals add up, on both documents, over many situations: the net
// is the gross, plus the family allowances, less the deductions and the
// absence, plus the bonus row when it is printed.
TEST(PrintedTotals, TheNetIsTheSumOfThePrintedRows)
{
    // A fixed seed, so the same 3000 situations come up on every run.
    std::mt19937 rng(20261213);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const RuleSet& rules = DefaultRules();
    int issued = 0;
    for (int i = 0; i < 3000; ++i) {
        Fixture f{Job(pick(1, 12), 0)};
        const CorpsRules& corps = *rules.corpsRules(f.in.corps);
        // Job, echelon and older children are drawn within their limits: job from the corps' jobs,
        // echelon up to echelonLimit, older up to children.
        f.in.job = pick(0, int(corps.jobs.size()) - 1);
        f.in.echelon = pick(0, corps.echelonLimit);
        f.in.status = static_cast<MaritalStatus>(pick(0, 2));
        f.in.spouse = static_cast<SpouseWork>(pick(0, 1));
        f.in.children = pick(0, 8);
        f.in.older = pick(0, f.in.children);
        f.in.publicYears = pick(0, 20);
        f.in.otherYears = pick(0, 10);
        f.in.absence = pick(0, 3) == 0 ? pick(1, 30) : 0;
        f.in.mutual = pick(0, 1) == 1;
        f.in.martyr = pick(0, 5) == 0;
        if (corps.takesHigherPost() && pick(0, 3) == 0) f.higherPostPoints = pick(1, 400);
        const int ceiling = corps.ceilingFor(corps.categoryOf(f.in.job));
        if (pick(0, 4) != 0) f.mark = std::to_string(pick(0, ceiling)) + (pick(0, 1) ? ".5" : "");
        // A ".5" mark on the ceiling itself would be above it: with a ceiling of 40, "40.5" reads
        // 40.5 and is cut to "40".
        if (!f.mark.empty() && std::stod(f.mark) > ceiling) f.mark = std::to_string(ceiling);
        f.bonus = !f.mark.empty() && pick(0, 1) == 1;
        const bool statement = pick(0, 1) == 1;
        Recorder r;
        // Refused requests are skipped; the count checked at the end keeps them rare.
        if (IssueDocument(r, RequestFor(f, statement), NumberSettings{".", ","})) continue;
        ++issued;
        auto c = [&r](const char* name) { return Cents(r.text(name)); };
        const bool bonusRow = std::get<long long>(r.last.at("rr")) == 0;
        EXPECT_EQ(bonusRow, f.bonus);
        EXPECT_EQ(c("allo"), c("su") + c("af")) << i;
        EXPECT_EQ(c("ret"), c("ss") + c("irg") + c("mu")) << i;
        // A statement is computed without the month's absence, so nothing is taken off its net for
        // it.
        const long long absence = statement ? 0 : c("abse");
        EXPECT_EQ(c("net"), c("brut") + c("allo") - c("ret") - absence + (bonusRow ? c("pr") : 0))
            << "situation " << i << (statement ? ", statement" : ", slip");
        if (statement) {
            EXPECT_EQ(c("alloA"), c("suA") + c("afA")) << i;
            EXPECT_EQ(c("retA"), c("ssA") + c("irgA") + c("muA")) << i;
            EXPECT_EQ(c("netA"), c("brutA") + c("alloA") - c("retA") + (bonusRow ? c("prA") : 0))
                << "situation " << i;
        }
    }
    // At least 2500 of the 3000 situations must issue a document.
    EXPECT_GT(issued, 2500);  // the table is made of valid situations
}

}  // namespace

// An arrears statement runs over pages of kArrearsRows months: the last page
// holds the whole statement's totals, the pages before it say it goes on.
TEST(ArrearsValues, LinesPagesAndTotals)
{
    struct Case {
        std::size_t months;
        std::size_t pages;
    };
    // Each case pairs a number of months with the pages expected: 24 months fit one page and 25
    // need two.
    for (const Case c : {Case{1, 1}, Case{24, 1}, Case{25, 2}, Case{30, 2}}) {
        SCOPED_TRACE(c.months);
        ArrearsStatement s{"Nom", "Employer", {}};
        // Month k falls in year 2024 + k / 12; the two amounts differ by 101k - 500 cents, so k =
        // 0 gives -500 and k = 5 gives +5.
        for (std::size_t k = 0; k < c.months; ++k)
            s.months.push_back({{2024 + int(k / 12), int(k % 12) + 1},
                                Money::cents(1000000),
                                Money::cents(1000000 + std::int64_t(k) * 101 - 500)});
        ASSERT_EQ(ArrearsPages(s), c.pages);
        long long shown = 0;
        for (std::size_t page = 0; page < c.pages; ++page) {
            Recorder r;
            FillArrearsValues(r, s, page, {".", ","});
            const bool last = page + 1 == c.pages;
            // The page number is printed only when there is more than one page.
            EXPECT_EQ(r.text("pg").empty(), c.pages == 1);
            for (std::size_t row = 0; row < kArrearsRows; ++row) {
                const std::string n = std::to_string(row + 1);
                const std::size_t at = page * kArrearsRows + row;
                // Rows past the last month on the final page stay blank.
                EXPECT_EQ(r.text("m" + n).empty(), at >= c.months) << n;
                if (at < c.months) shown += Cents(r.text("d" + n));
            }
            EXPECT_EQ(r.text("tl"), last ? "المجموع" : "يتبع");
            // Only the last page prints the totals; earlier pages leave td blank.
            EXPECT_EQ(r.text("td").empty(), !last);
            if (last) {
                EXPECT_EQ(Cents(r.text("td")), shown);
                // On the last page the two totals differ by the sum of the differences shown.
                EXPECT_EQ(Cents(r.text("to")) - Cents(r.text("tp")), shown);
            }
        }
        // The expected sum is built from the same formula, independent of the printed rows.
        EXPECT_EQ(shown, [&] {
            long long sum = 0;
            for (std::size_t k = 0; k < c.months; ++k) sum += std::int64_t(k) * 101 - 500;
            return sum;
        }());
    }
    // The month as the documents name it; a negative difference keeps its sign.
    Recorder r;
    // One month, February 2026, with amounts of 500 and 300 cents: 300 - 500 = -200 cents prints
    // as "-02.00".
    FillArrearsValues(r, {"Nom", "Employer", {{{2026, 2}, Money::cents(500), Money::cents(300)}}},
                      0, {".", ","});
    EXPECT_EQ(r.text("m1"), "فيفري 2026");
    EXPECT_EQ(r.text("d1"), "-02.00");
}
