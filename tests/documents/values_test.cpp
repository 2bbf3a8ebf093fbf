#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pay_values.h"

using namespace tolvo;
using namespace tolvo::report;

namespace {

// Records every set operation in order; `last` holds what a report would keep.
struct Recorder : ValueSink {
    std::vector<std::pair<std::string, Value>> ops;
    std::map<std::string, Value> last;
    int clears = 0;
    void setValue(std::string_view name, const Value& v) override
    {
        ops.emplace_back(std::string(name), v);
        last[std::string(name)] = v;
    }
    void clearDeclaredVariables() override { ++clears; }
    std::string text(const std::string& name) const
    {
        const auto it = last.find(name);
        if (it == last.end()) return "<unset>";
        if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
        return "<int " + std::to_string(std::get<long long>(it->second)) + ">";
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (const auto& op : ops) n.push_back(op.first);
        return n;
    }
};

struct Fixture {
    PayInputs in;
    int higherPostPoints = 0;
    std::string mark;
    bool bonus = false;
};

TPayState Compute(const Fixture& f)
{
    TPayState st;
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
    Situation s(rules, ns);
    s.in = f.in;
    s.setMark(f.mark);
    return s;
}

Recorder Month(const Fixture& f, bool statement = false, const TPayState* state = nullptr)
{
    const TPayState st = state ? *state : Compute(f);
    DocumentFields fields;
    fields.name = "Nom";
    fields.employer = "Employer";
    fields.bonus = f.bonus;
    Recorder r;
    ConversionError err;
    EXPECT_TRUE(FillDocument(r,
                             statement ? DocumentKind::AnnualStatement : DocumentKind::MonthlySlip,
                             SituationOf(f), fields, st, NumberSettings{".", ","}, &err))
        << err.message;
    return r;
}

PayInputs Job(int corps, int job)
{
    PayInputs in;
    in.corps = corps;
    in.job = job;
    return in;
}

TEST(MonthValues, OrderOfTheListForATeacher)
{
    Fixture f{Job(1, 0)};
    f.in.publicYears = 2;
    f.mark = "35";
    const Recorder r = Month(f);
    const std::vector<std::string> want = {
        "rr",   "ent", "i2",   "np",   "a",    "ab",   "ac",   "ad",  "ae",   "idp",  "c",
        "aac",  "b",   "f",    "d",    "sb",   "iep",  "iepp", "aay", "aaz",  "iep1", "ega",
        "es1",  "es2", "es3",  "es4",  "iept", "boni", "bo",   "pls", "boo",  "plus", "sb1",
        "egal", "sbt", "ifc",  "iq",   "b15",  "brut", "su",   "af",  "allo", "ss",   "irg",
        "mu",   "ret", "abss", "abse", "net",  "R",    "cpr",  "pr"};
    EXPECT_EQ(r.names(), want);
    EXPECT_EQ(r.clears, 1);
    EXPECT_EQ(std::get<long long>(r.ops[0].second), 1);  // box not ticked
    EXPECT_EQ(r.text("a"), "أستاذ التكوين المهني");
    EXPECT_EQ(r.text("ab"), " تعويض التأهيل");
    EXPECT_EQ(r.text("ad"), " تعويض الخبرة البيداغوجية");
    EXPECT_EQ(r.text("sb"), "20385.00");
    EXPECT_EQ(r.text("iep1"), "570.78");  // 2 x 20385 x 1.4 / 100
    EXPECT_EQ(r.text("iept"), "570.78");
    EXPECT_EQ(r.text("aay"), "00.00");
    EXPECT_EQ(r.text("mu"), "00.00");
    EXPECT_EQ(r.text("abss"), "(0)");
    EXPECT_EQ(r.text("cpr"), "40");
    EXPECT_EQ(r.text("R"), "35.00");
    EXPECT_EQ(r.text("d"), "(0/0)");
    EXPECT_EQ(r.text("aac"), "الدرجة");
}

TEST(MonthValues, ExperienceAndSupplementLines)
{
    // No experience, no supplements.
    Recorder r = Month(Fixture{Job(1, 0)});
    for (const char* n : {"aay", "aaz", "iep1", "ega", "es1", "es2", "es3", "es4", "boni", "bo",
                          "pls", "boo", "plus", "sb1", "egal", "sbt"})
        EXPECT_EQ(r.text(n), "") << n;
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
        if (c.corps == 5)
            EXPECT_EQ(r.text("idp"), "2000.00");
        else
            EXPECT_EQ(r.text("idp"), "") << c.corps;  // no guaranteed-wage difference
    }
}

TEST(MonthValues, FamilyAndAbsence)
{
    Fixture f{Job(1, 0)};
    f.in.status = MaritalStatus::Married;
    f.in.children = 3;
    f.in.older = 1;
    f.in.absence = 12;
    Recorder r = Month(f);
    EXPECT_EQ(r.text("d"), "(1/3)");
    EXPECT_EQ(r.text("f"), "(متزوج(ة");
    EXPECT_EQ(r.text("abss"), "(12)");
    EXPECT_EQ(r.text("allo"), "2611.25");  // 800 + 1800 + 11.25
    f.in.status = MaritalStatus::Widowed;
    r = Month(f);
    EXPECT_EQ(r.text("f"), "(أرمل(ة");
    EXPECT_EQ(r.text("d"), "(1/3)");
    f.in.status = MaritalStatus::Single;  // children kept but ignored
    r = Month(f);
    EXPECT_EQ(r.text("f"), "(عازب (ة");
    EXPECT_EQ(r.text("d"), "(0/0)");
}

TEST(MonthValues, PerformanceLine)
{
    Fixture f{Job(1, 0)};
    f.mark = "20";
    f.bonus = true;
    Recorder r = Month(f);
    // B = 20385 x 40 / 100 x 0.819 x 20 / 40 = 3339.063
    EXPECT_EQ(std::get<long long>(r.last.at("rr")), 0);
    EXPECT_EQ(r.text("pr"), "3339.06");
    EXPECT_EQ(r.text("net"), "33216.11");  // 29877.05 + 3339.063

    f.mark = "45";  // above the ceiling: marker, net by the same rule
    r = Month(f);
    EXPECT_EQ(r.text("pr"), "xxXXXxx");
    EXPECT_EQ(r.text("R"), "45.00");

    // Empty box: R again as the integer 0, the marker, and the stored rate still in the net.
    TPayState st = Compute(Fixture{Job(1, 0), 0, "20", true});
    Fixture empty{Job(1, 0)};
    empty.bonus = true;
    r = Month(empty, false, &st);
    EXPECT_EQ(r.text("R"), "<int 0>");
    EXPECT_EQ(r.text("pr"), "xxXXXxx");
    EXPECT_EQ(r.text("net"), "33216.11");
    int rSets = 0;
    for (const auto& op : r.ops) rSets += op.first == "R";
    EXPECT_EQ(rSets, 2);

    f.bonus = false;
    f.mark = "20";
    r = Month(f);
    EXPECT_EQ(r.text("net"), "29877.05");
}

// The corps lines follow the set the pay was computed with, not fixed corps numbers.
TEST(MonthValues, CorpsLinesFromTheRulesInForce)
{
    RuleSet rules = DefaultRules();
    CorpsRules& corps = rules.corps[5];  // code 6
    corps.qualificationCaption = " q";
    corps.supportCaption = " s";
    corps.pedagogical = true;
    corps.echelon = EchelonRule::YearsPercent;
    Fixture f{Job(6, 6)};
    f.mark = "20";
    const TPayState st = Compute(f);
    Recorder r;
    ConversionError err;
    ASSERT_TRUE(FillDocument(r, DocumentKind::MonthlySlip, SituationOf(f, rules), {}, st,
                             NumberSettings{".", ","}, &err));
    EXPECT_EQ(r.text("ab"), " q");
    EXPECT_EQ(r.text("ac"), " s");
    EXPECT_EQ(r.text("ad"), " تعويض الخبرة البيداغوجية");
    EXPECT_EQ(r.text("aac"), "سنوات العمل");
    EXPECT_EQ(r.text("iepp"), "00.00");
}

TEST(MonthValues, AMarkThatDoesNotConvertStopsTheList)
{
    const TPayState st = Compute(Fixture{Job(1, 0)});
    Fixture refused{Job(1, 0)};
    refused.mark = ",";
    Recorder r;
    ConversionError err;
    EXPECT_FALSE(FillDocument(r, DocumentKind::MonthlySlip, SituationOf(refused), {}, st,
                              NumberSettings{".", ","}, &err));
    EXPECT_EQ(err.message, "',' is not a valid floating point value");
    EXPECT_EQ(r.text("cpr"), "40");  // set before the conversion
    EXPECT_EQ(r.text("pr"), "<unset>");  // never reached
    // Valid where the separator is a comma: the mark is read with the settings given.
    Fixture commaMark{Job(1, 0)};
    commaMark.mark = "35,5";
    const Situation comma = SituationOf(commaMark, DefaultRules(), NumberSettings{",", " "});
    ASSERT_TRUE(comma.mark());
    EXPECT_EQ(comma.mark()->mantissa, 355);
    EXPECT_EQ(comma.mark()->scale, 1);
    EXPECT_TRUE(
        FillDocument(r, DocumentKind::MonthlySlip, comma, {}, st, NumberSettings{",", " "}, &err));
}

TEST(AnnualValues, StatementFormAndYearList)
{
    Fixture f{Job(6, 6)};  // category 10: ceiling 30
    f.in.otherYears = 3;
    f.mark = "20";
    f.bonus = true;
    const TPayState st = Compute(f);
    const Recorder r = Month(f, true);
    EXPECT_EQ(r.text("R"), "30.00");
    // C = (20385 + 428.085) x 30 / 100 x 0.819 = 5113.7749...
    EXPECT_EQ(r.text("pr"), "5113.77");
    const Exact c = PerformanceMonthExact(st, true);
    const Exact net = Exact::of(NetPayExact(st)) + c;
    EXPECT_EQ(r.text("net"), FormatAmountText(net, {}));
    EXPECT_EQ(r.text("netA"), FormatAmountText(net * ExactInt(12), {}));
    EXPECT_EQ(r.text("prA"), FormatAmountText(c * ExactInt(12), {}));
    EXPECT_EQ(r.text("sbA"), "244620.00");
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
        "suA",  "afA",   "alloA", "ssA",   "irgA", "muA",  "retA",  "netA", "prA"};
    EXPECT_EQ(year, want);
    for (const auto& op : r.ops) EXPECT_NE(op.second, Value(std::string("xxXXXxx"))) << op.first;

    Fixture plain = f;
    plain.bonus = false;
    const Recorder p = Month(plain, true);
    EXPECT_EQ(p.text("netA"), FormatAmountText(Exact::of(NetPayExact(st)) * ExactInt(12), {}));
}

}  // namespace
