/*
 * Tests the rules layer. The built-in rule book is printed as text, read back and run to the same
 * figures. Edited copies of that text show what the point value and performance factor reach, and
 * that the loader and file reader refuse bad input by file, place and value while leaving the
 * caller's book as it was. A computation with negative figures is refused without touching its
 * state, a run with the default rules allocates nothing, and the explanation gives every figure
 * once with the state's values. The helpers edit the printed built-in text with one replacement
 * and load it, ForSituations sweeps corps, jobs and echelons, and the replaced global operator new
 * counts allocations for the allocation test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include <unistd.h>

#include "explain.h"
#include "pay.h"
#include "rules_file.h"
#include "rules_property.h"
#include "shortest.h"

using namespace tolvo;

// Counts allocations, to show that a plain run allocates nothing.
static std::atomic<long> gAllocations{0};
// Replaces the global operator new for the whole test binary so that every allocation bumps the
// counter. A request for zero bytes asks malloc for one, because malloc(0) may return null, and
// that would throw bad_alloc for a request that should succeed.
void* operator new(std::size_t n)
{
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Both delete forms free with std::free, matching the malloc in operator new above, so every
// pointer it hands out is released the same way.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Every edited case below starts from this canonical printed text, so each `from` pattern depends
// on the exact spelling and spacing that PrintRules writes.
std::string BuiltinText() { return PrintRules(BuiltinRuleBook()); }

// The built-in text with the first `from` replaced by `to`.
std::string Edited(std::string_view from, std::string_view to)
{
    std::string t = BuiltinText();
    // Only the first occurrence is replaced: for example "\"plus\": 0" edits the first bracket's
    // plus, which the loader then reports as brackets[0].
    const auto at = t.find(from);
    // A pattern that is absent fails the test here, but the text is still returned unchanged, so
    // the caller goes on with the built-in text.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
}

RuleBook Load(const std::string& text)
{
    RuleBook book;
    std::string error;
    // On failure, the loader's error message is printed with the failed expectation, and the book
    // is returned as the loader left it.
    EXPECT_TRUE(LoadRules(text, "r.json", book, error)) << error;
    return book;
}

// Many situations over every corps and job.
template <typename F>
void ForSituations(F each)
{
    // Corps codes run from 1 to 12. The pointer from RulesFor is used without a check, so every
    // code in that range must have rules.
    for (int corps = 1; corps <= 12; ++corps) {
        const CorpsRules* r = RulesFor(corps);
        for (int job = 0; job < static_cast<int>(r->jobs.size()); ++job) {
            // Echelons 0, 1, 7 and the corps's own limit cover both ends and a middle value, and 7
            // also switches on the martyr supplement below.
            for (int e : {0, 1, 7, r->echelonLimit}) {
                PayInputs in;
                in.corps = corps;
                in.job = job;
                in.echelon = e;
                // The modular formulas vary the inputs across the sweep: years 0 to 50, children 0
                // to 8, absence 0 to 90. For corps 2, job 3, echelon 7 they give 28 public years,
                // 13 other years, status 1, a working spouse, 5 children of whom 2 are older,
                // absence 0, no mutual and martyr on.
                in.publicYears = (job * 7 + e) % 51;
                in.otherYears = (corps * 3 + e) % 51;
                in.status = static_cast<MaritalStatus>((job + e) % 3);
                in.spouse = e % 2 ? SpouseWork::Working : SpouseWork::Idle;
                in.children = (job + corps) % 9;
                in.older = in.children / 2;
                in.absence = (e * 13) % 91;
                in.mutual = job % 2 == 0;
                in.martyr = e == 7;
                // Higher-post points are given only to corps that take a higher post, and are zero
                // for the rest.
                in.higherPostPoints = r->takesHigherPost() ? job * 37 : 0;
                // Only the flag is set here: RunWith and the explanation test give the mark its
                // value of 35.5.
                in.markTyped = true;
                each(in);
            }
        }
    }
}

// `in` is taken by value, so the mark set here never reaches the caller's inputs. Every call must
// compute, or the expectation fails.
PayRecord RunWith(PayInputs in, const RuleSet& rules)
{
    PayRecord s;
    in.markTyped = true;
    Decimal::parse("35.5", '.', in.mark);
    EXPECT_EQ(ComputePay(in, s, rules).outcome, RunOutcome::Computed);
    return s;
}

// Compares eleven figures of two records as doubles with exact equality, including the performance
// bonus estimate for argument 3. The index printed on a mismatch names the figure, and do/while(0)
// makes the macro a single statement.
#define EXPECT_SAME_FIGURES(a, b)                                                     \
    do {                                                                              \
        const double fa[] = {a.BaseSalary.toDouble(),                                 \
                             a.EchelonAmount.toDouble(),                              \
                             a.GrossSalary.toDouble(),                                \
                             a.SupportAllowance.toDouble(),                           \
                             a.QualificationAllowance.toDouble(),                     \
                             a.HigherPostBonus.toDouble(),                            \
                             a.MartyrChildSupplement.toDouble(),                      \
                             a.IncomeTax.toDouble(),                                  \
                             a.ChildrenAllowance.toDouble(),                          \
                             a.NetPay.toDouble(),                                     \
                             PerformanceBonusEstimate(a, 3)};                         \
        const double fb[] = {b.BaseSalary.toDouble(),                                 \
                             b.EchelonAmount.toDouble(),                              \
                             b.GrossSalary.toDouble(),                                \
                             b.SupportAllowance.toDouble(),                           \
                             b.QualificationAllowance.toDouble(),                     \
                             b.HigherPostBonus.toDouble(),                            \
                             b.MartyrChildSupplement.toDouble(),                      \
                             b.IncomeTax.toDouble(),                                  \
                             b.ChildrenAllowance.toDouble(),                          \
                             b.NetPay.toDouble(),                                     \
                             PerformanceBonusEstimate(b, 3)};                         \
        for (std::size_t i = 0; i < std::size(fa); ++i) EXPECT_EQ(fa[i], fb[i]) << i; \
    } while (0)

}  // namespace

// Round trip: the loaded text holds one set, printing it again gives byte-identical text, and
// every situation gives equal figures under the built-in rules and the read-back set.
TEST(Rules, BuiltinPrintsAndReadsBackToTheSameFigures)
{
    const std::string text = BuiltinText();
    const RuleBook book = Load(text);
    ASSERT_EQ(book.sets.size(), 1u);
    EXPECT_EQ(PrintRules(book), text);
    const RuleSet& again = book.sets[0];
    ForSituations([&](const PayInputs& in) {
        const PayRecord a = RunWith(in, DefaultRules());
        const PayRecord b = RunWith(in, again);
        EXPECT_SAME_FIGURES(a, b);
        EXPECT_EQ(a.PerformanceCeiling, b.PerformanceCeiling);
    });
}

// The point value enters the grid and the higher post, and nothing else.
TEST(Rules, PointValueEntersGridAndHigherPost)
{
    const RuleSet& r45 = DefaultRules();
    const RuleBook book50 = Load(Edited("\"point_value\": 45", "\"point_value\": 50"));
    const RuleSet& r50 = book50.sets[0];
    // gridAmounts is indexed by the category number itself, whereas the file's index_points rows
    // count from zero (category 10 is index_points[9] in the loader's messages). Category 10
    // echelon 0 gives 453 × 50 = 22650.
    EXPECT_EQ(r50.gridAmounts[10][0], 453 * 50);
    EXPECT_EQ(r50.gridAmounts[17][12], 457 * 50);
    PayInputs in;
    in.corps = 1;
    in.job = 0;  // category 10
    in.echelon = 4;
    in.higherPostPoints = 100;
    in.martyr = true;
    const PayRecord s = RunWith(in, r50);
    EXPECT_EQ(s.BaseSalary.toDouble(), 453 * 50);
    // Echelon cells hold the echelon's own points, not a running total: category 10 echelon 4 is
    // 91 points, so 91 × 50 = 4550.
    EXPECT_EQ(s.EchelonAmount.toDouble(), 91 * 50);
    EXPECT_EQ(s.HigherPostBonus.toDouble(), 100 * 50);
    // The martyr supplement is the difference of two index values times the point value, so it
    // follows the edit from 45 to 50.
    EXPECT_EQ(s.MartyrChildSupplement.toDouble(), (537 - 453) * 50);
    // The same 100 higher-post points give 4500 under the default value of 45.
    EXPECT_EQ(RunWith(in, r45).HigherPostBonus.toDouble(), 100 * 45);
    // The flat amounts do not follow the point value.
    EXPECT_EQ(s.FlatCompensatoryAllowance, RunWith(in, r45).FlatCompensatoryAllowance);
}

// The documents' month and the window's quarter come from the same factor.
TEST(Rules, PerformanceMonthIsAThirdOfTheQuarter)
{
    // The performance factor is changed from 0.819 to 0.9, so the identity below is checked for
    // two factors.
    const RuleBook other = Load(Edited("\"factor\": 0.819", "\"factor\": 0.9"));
    ForSituations([&](const PayInputs& in) {
        for (const RuleSet* rules : {&DefaultRules(), &other.sets[0]}) {
            const PayRecord s = RunWith(in, *rules);
            const Exact month = PerformanceMonthExact(s, false, *rules);
            // The quarter prorates three months by the days present out of 90. For example,
            // absence 13 gives month × 3 × 77 / 90. Absence stays between 0 and 90 in the sweep,
            // so the factor never goes negative.
            const Exact quarter = month * ExactInt(3 * (90 - in.absence)) / ExactInt(90);
            const Exact direct = PerformanceBonusExact(s, in.absence, *rules);
            // The fractions are compared by cross-multiplication, so equal values pass even when
            // they are not reduced alike.
            ASSERT_EQ(quarter.num * direct.den, direct.num * quarter.den)
                << in.corps << "/" << in.job;
        }
    });
    PayRecord s;
    s.BaseSalary = Money::dinars(20000);
    s.PerformanceCeiling = 40;
    const Exact atCeiling = PerformanceMonthExact(s, true);
    // 20000 × 0.819 = 16380, and 40 % of that is 6552, so the exact result must equal 6552
    // whatever its denominator.
    EXPECT_EQ(atCeiling.num * 1, 6552 * atCeiling.den);  // 20000 x 0.819 x 40 / 100
}

TEST(Rules, SetInForceByMonth)
{
    RuleBook book = BuiltinRuleBook();
    // The copy keeps every rule of the built-in set. deriveGrid is called after pointValue changes
    // so that the copy's derived amounts follow the new value before printing.
    RuleSet next = book.sets[0];
    next.from = {2026, 7};
    next.pointValue = 50;
    next.deriveGrid();
    book.sets.push_back(next);
    const RuleBook read = Load(PrintRules(book));
    ASSERT_EQ(read.sets.size(), 2u);
    // inForce picks the latest set that starts on or before the month: June 2026 still falls in
    // the 1990 set, and July 2026 and later fall in the new one.
    EXPECT_EQ(read.inForce({2026, 6})->pointValue, 45);
    EXPECT_EQ(read.inForce({2026, 7})->pointValue, 50);
    EXPECT_EQ(read.inForce({2031, 1})->pointValue, 50);
    // A month before the first set's 1990-01 start has no rules at all.
    EXPECT_EQ(read.inForce({1989, 12}), nullptr);

    YearMonth m;
    EXPECT_TRUE(YearMonth::parse("2026-01", m));
    EXPECT_EQ(m.text(), "2026-01");
    // A month must be four digits, a dash, and two digits from 01 to 12; anything else is refused.
    for (const char* bad : {"2026-13", "2026-00", "2026-1", "26-01-01", "2026/01", ""})
        EXPECT_FALSE(YearMonth::parse(bad, m)) << bad;
}

TEST(Rules, LoaderRefusesWithFilePlaceAndValue)
{
    std::string twoSameMonths = BuiltinText();
    {
        // The first set's object starts at the first "    {", and the sets array closes at the
        // last "\n  ]".
        const auto a = twoSameMonths.find("    {");
        const auto b = twoSameMonths.rfind("\n  ]");
        // The copy runs from the newline before the first set up to the array's close and is
        // inserted after a comma, giving a second set with the same from month.
        twoSameMonths.insert(b, "," + twoSameMonths.substr(a - 1, b - a + 1));
    }
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    // Every listed fragment must appear in the message, so a case checks the place, the offending
    // value and the reason together.
    const Case cases[] = {
        {Edited("\"point_value\": 45,", "\"point_value\": 45, \"pointvalue\": 45,"),
         {"sets[0].pointvalue", "unknown key"}},
        {Edited("\"mutual_percent\": 1,", ""), {"sets[0]", "missing key \"mutual_percent\""}},
        {Edited("\"point_value\": 45", "\"point_value\": \"45\""),
         {"line 6, column 22", "sets[0].point_value", "value \"45\"", "expected a number"}},
        {Edited("\"above\": 30000", "\"above\": 5000"),
         {"sets[0].income_tax.brackets[1].above", "value 5000", "out of order"}},
        {Edited("\"social_security_percent\": 9", "\"social_security_percent\": -9"),
         {"sets[0].social_security_percent", "value -9", "negative"}},
        {Edited("\"mutual_percent\": 1", "\"mutual_percent\": 1.0001"),
         {"sets[0].mutual_percent", "value 1.0001", "exact arithmetic cannot hold"}},
        {Edited("\"support_percent\": 15", "\"support_percent\": 15.5"),
         {"sets[0].corps[0].support_percent", "value 15.5", "exact arithmetic"}},
        {Edited("\"factor\": 0.819", "\"factor\": 0.8190001"),
         {"performance.factor", "6 decimals"}},
        {Edited("\"child\": 600", "\"child\": 600.005"), {"family.child", "whole cents"}},
        {Edited("\"social_security_percent\": 9", "\"social_security_percent\": 9e0"),
         {"exponent"}},
        {Edited("\"category\": 10", "\"category\": 18"),
         {"sets[0].corps[0].jobs[0].category", "value 18", "1 to 17"}},
        {Edited("\"code\": 2", "\"code\": 3"), {"sets[0].corps[1].code", "expected 2"}},
        {Edited("\"from\": \"1990-01\"", "\"from\": \"1990-13\""), {"sets[0].from", "YYYY-MM"}},
        {Edited("\"min\": 1000", "\"min\": 2000"), {"abatement.max", "below the minimum"}},
        {Edited("\"group\": \"special\"", "\"group\": \"private\""),
         {"corps[0].group", "special, common, contract"}},
        {Edited("\"pedagogical\": true", "\"pedagogical\": 1"),
         {"corps[0].pedagogical", "true or false"}},
        {Edited("\"point_value\": 45,", "\"point_value\": 45"), {"r.json: line 7", "expected ','"}},
        {Edited("\"point_value\": 45,", "\"point_value\": 45, \"point_value\": 45,"),
         {"given twice"}},
        {BuiltinText() + "x", {"text after the document"}},
        {twoSameMonths, {"sets[1].from", "overlaps the set from 1990-01"}},
        {"", {"r.json: line 1, column 1"}},
        // A schedule that does not hold together: a typo in one `plus`, a first
        // bracket that taxes what lies below it, a 100% bracket with a large plus.
        {Edited("\"plus\": 4000", "\"plus\": 400000"),
         {"sets[0].income_tax.brackets[1].plus", "value 400000", "expected 4000,"}},
        {Edited("\"plus\": 0", "\"plus\": 10"),
         {"sets[0].income_tax.brackets[0].plus", "value 10", "expected 0,"}},
        {Edited("\"plus\": 31000", "\"plus\": 31000.01"),
         {"brackets[2].plus", "value 31000.01", "expected 31000,"}},
        {Edited("\"percent\": 35,\n            \"plus\": 31000",
                "\"percent\": 100,\n            \"plus\": 900000"),
         {"brackets[2].plus", "value 900000", "expected 31000,"}},
        {Edited("\"percent\": 35", "\"percent\": 100.5"), {"brackets[2].percent", "limit 100"}},
        // Strings are text a person reads: valid UTF-8, no control characters.
        {Edited("\"heading\": \"", "\"heading\": \"\xC3\x28"), {"line 7", "invalid UTF-8"}},
        {Edited("\"heading\": \"", "\"heading\": \"\xC0\xAF"), {"invalid UTF-8"}},
        {Edited("\"heading\": \"", "\"heading\": \"\xED\xA0\x80"), {"invalid UTF-8"}},
        {Edited("\"heading\": \"", "\"heading\": \"\xF4\x90\x80\x80"), {"invalid UTF-8"}},
        {BuiltinText().substr(0, BuiltinText().find("\"heading\": \"") + 12) + "\xD9",
         {"invalid UTF-8"}},
        {Edited("\"title\": \"", std::string("\"title\": \"\0", 11)), {"U+0000"}},
        {Edited("\"title\": \"", "\"title\": \"\a"), {"U+0007"}},
        {Edited("\"title\": \"", "\"title\": \"\xE2\x80\xAE"), {"U+202E"}},
        {Edited("\"title\": \"", "\"title\": \"\xC2\x85"), {"U+0085"}},
        {Edited("\"title\": \"", "\"title\": \"\\u202e"), {"U+202E"}},
        {Edited("\"title\": \"", "\"title\": \"\\u0000"), {"U+0000"}},
        {Edited("\"title\": \"", "\"title\": \"\\n"), {"control character \\n"}},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", {"nested too deep"}},
        // Notepad's "Unicode" is said plainly.
        {"\xFF\xFE{\0\n\0", {"r.json: UTF-16 text: save it as UTF-8"}},
        {std::string("{\0\"\0f\0", 6), {"UTF-16"}},
        // Rules that cannot hold together: deductions above the whole pay, an
        // index grid that stops rising (a typo of one digit), named by the cell.
        {Edited("\"social_security_percent\": 9", "\"social_security_percent\": 99"),
         {"sets[0].mutual_percent", "social security (99 %), the mutual (1 %)",
          "income-tax rate (35 %)", "more than 100 %"}},
        {Edited("\"mutual_percent\": 1", "\"mutual_percent\": 57"), {"more than 100 %"}},
        {Edited("[453, 23, 45, 68, 91,", "[453, 23, 45, 68, 910,"),
         {"line 17", "sets[0].index_points[9][5]", "value 113",
          "not above sets[0].index_points[9][4] (910)", "rise with the echelon"}},
        {Edited("[453, 23,", "[453, 230,"),
         {"sets[0].index_points[9][2]", "not above sets[0].index_points[9][1] (230)"}},
        {Edited("[453,", "[418,"),
         {"sets[0].index_points[9][0]", "value 418", "not above sets[0].index_points[8][0] (418)",
          "rise with the category"}},
        {Edited("[762, 38, 76,", "[762, 38, 37,"),
         {"sets[0].index_points[16][2]", "value 37", "(38)", "echelon"}},
    };
    for (const Case& c : cases) {
        RuleBook book = BuiltinRuleBook();
        std::string error;
        // Each load starts from the built-in book, so the checks below can see whether a refused
        // file changed it.
        EXPECT_FALSE(LoadRules(c.text, "r.json", book, error)) << c.expected[0];
        // rfind at position 0 is a prefix test: every message must start with the file name given
        // to the loader.
        EXPECT_EQ(error.rfind("r.json: ", 0), 0u) << error;
        for (const std::string& e : c.expected)
            EXPECT_NE(error.find(e), std::string::npos) << error;
        // Nothing of a refused file is kept.
        ASSERT_EQ(book.sets.size(), 1u);
        EXPECT_EQ(book.sets[0].pointValue, 45);
    }
    // A leading byte-order mark is taken, and only at the start.
    EXPECT_EQ(Load("\xEF\xBB\xBF" + BuiltinText()).sets.size(), 1u);
    // Fine rates that the arithmetic holds are taken.
    EXPECT_EQ(Load(Edited("\"mutual_percent\": 1", "\"mutual_percent\": 1.5"))
                  .sets[0]
                  .mutualPercent.text(),
              "1.5");
}

// Files that are no rules file are refused by what they are, before or while
// reading, within the size bound; a failed read says the system's cause.
TEST(Rules, FileReaderIsBoundedAndNamesTheCause)
{
    namespace fs = std::filesystem;
    // The process id in the name keeps concurrent test runs from sharing one directory.
    const fs::path dir = fs::temp_directory_path() / ("tolvo-rules-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder.json");
    // A symbolic link that resolves to a device must be refused just like the device named
    // directly.
    fs::create_symlink("/dev/zero", dir / "zero.json");
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    };
    const fs::path bom = write("bom.json", "\xEF\xBB\xBF" + BuiltinText());
    const fs::path big = write(
        "big.json", BuiltinText() + std::string(kRulesFileLimit - BuiltinText().size() + 1, ' '));
    const fs::path atLimit = write(
        "limit.json", BuiltinText() + std::string(kRulesFileLimit - BuiltinText().size(), ' '));
    const struct {
        fs::path path;
        std::string expected;
    } refused[] = {
        {"/dev/zero", "/dev/zero: not a regular file"},
        {dir / "zero.json", "zero.json: not a regular file"},
        {dir / "folder.json", "folder.json: is a folder"},
        {dir / "missing.json", "cannot open " + (dir / "missing.json").string() + ": No such file"},
        // Reading a process's memory at address 0 fails in the read itself.
        {"/proc/self/mem", "cannot read /proc/self/mem: Input/output error"},
        {big, "big.json: larger than 4 MB"},
    };
    for (const auto& c : refused) {
        RuleBook book = BuiltinRuleBook();
        std::string error;
        // The path is also passed as the display name, which is why the expected messages contain
        // the paths.
        EXPECT_FALSE(ReadRulesFile(c.path, c.path.string(), book, error)) << c.path;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        ASSERT_EQ(book.sets.size(), 1u);
        EXPECT_EQ(book.sets[0].pointValue, 45);
    }
    // Both the byte-order-mark file and the file at the size limit must load as one set into an
    // empty book.
    for (const fs::path& good : {bom, atLimit}) {
        RuleBook book;
        std::string error;
        EXPECT_TRUE(ReadRulesFile(good, good.string(), book, error)) << error;
        EXPECT_EQ(book.sets.size(), 1u);
    }
    fs::remove_all(dir);
}

// Whatever the rules, a computation whose figures are no pay is refused: the
// state keeps the figures of the last one. The loader refuses rules that take
// more than the whole pay, so only rules made in code come this far.
TEST(Rules, NegativeFiguresAreNotAResult)
{
    RuleSet greedy = DefaultRules();
    // A 100 % mutual rate is set in code, because the loader refuses it.
    greedy.mutualPercent = RuleNumber{100, 0};
    PayInputs in;
    in.corps = 1;
    in.job = 0;
    PayRecord state;
    // Without the mutual the greedy rate plays no part, so this run computes and leaves a positive
    // net pay in the state.
    ASSERT_EQ(ComputePay(in, state, greedy).outcome, RunOutcome::Computed);
    const Money before = state.NetPay;
    EXPECT_GT(before, Money{});
    in.mutual = true;
    const RunResult r = ComputePay(in, state, greedy);
    ASSERT_EQ(r.outcome, RunOutcome::Error);
    EXPECT_EQ(r.error.field, "NetPay");
    // The refused value is reported as text, and a leading '-' shows it was negative.
    EXPECT_EQ(r.error.value[0], '-');
    EXPECT_NE(r.error.message.find("NetPay would be negative"), std::string::npos)
        << r.error.message;
    // The state keeps the earlier net pay, and the mutual contribution stays zero, so no figure of
    // the refused run was written.
    EXPECT_EQ(state.NetPay, before);
    EXPECT_EQ(state.MutualContribution, Money{});
    Explanation why;
    EXPECT_FALSE(ExplainPay(in, state, greedy, why));
    // At the bound, the deductions take the whole pay at most: never less than nothing.
    const RuleBook edge = Load(Edited("\"mutual_percent\": 1", "\"mutual_percent\": 56"));
    ForSituations([&](PayInputs each) {
        each.mutual = true;
        PayRecord s;
        ASSERT_EQ(ComputePay(each, s, edge.sets[0]).outcome, RunOutcome::Computed)
            << each.corps << "/" << each.job << " e" << each.echelon;
        EXPECT_GE(s.NetBeforeFamily, Money{});
        EXPECT_GE(s.NetPay, Money{});
    });
}

TEST(Rules, RunWithTheDefaultRulesAllocatesNothing)
{
    PayInputs in;
    in.corps = 1;
    in.job = 2;
    in.echelon = 7;
    in.children = 3;
    in.status = MaritalStatus::Married;
    PayRecord s;
    // The first call may allocate while the default rules are built, so counting starts only after
    // it.
    ComputePay(in, s);  // builds the default rules once
    const long before = gAllocations.load();
    // Thirteen runs over echelons 0 to 12 must leave the counter unchanged.
    for (int e = 0; e <= 12; ++e) {
        in.echelon = e;
        ComputePay(in, s);
    }
    EXPECT_EQ(gAllocations.load(), before);
}

TEST(Explain, EveryFigureOnceWithTheStateValues)
{
    ForSituations([](PayInputs in) {
        PayRecord s, plain;
        Decimal::parse("35.5", '.', in.mark);
        Explanation e;
        ASSERT_TRUE(ExplainPay(in, s, DefaultRules(), e));
        ComputePay(in, plain);
        // There must be exactly kFigureCount entries, and the seen array checks that no figure
        // appears twice, so every figure appears exactly once.
        ASSERT_EQ(static_cast<int>(e.figures.size()), kFigureCount);
        bool seen[kFigureCount] = {};
        for (const ExplainedFigure& f : e.figures) {
            EXPECT_FALSE(seen[static_cast<int>(f.figure)]) << InfoOf(f.figure).name;
            seen[static_cast<int>(f.figure)] = true;
        }
        // A missing figure yields "?", which matches no formatted value, so the comparison below
        // fails.
        auto value = [&e](Figure f) {
            for (const ExplainedFigure& x : e.figures)
                if (x.figure == f) return x.value;
            return std::string("?");
        };
        // Money values are written as ShortestText of their double, and the performance ceiling as
        // a plain integer.
        EXPECT_EQ(value(Figure::GrossSalary), ShortestText(plain.GrossSalary.toDouble()));
        EXPECT_EQ(value(Figure::SupportAllowance), ShortestText(plain.SupportAllowance.toDouble()));
        EXPECT_EQ(value(Figure::IncomeTax), ShortestText(plain.IncomeTax.toDouble()));
        EXPECT_EQ(value(Figure::NetPay), ShortestText(plain.NetPay.toDouble()));
        EXPECT_EQ(value(Figure::PerformanceCeiling), std::to_string(plain.PerformanceCeiling));
    });
}

TEST(Explain, FormulasWriteTheRulesAndTheOperands)
{
    PayInputs in;
    in.corps = 1;
    in.job = 0;  // category 10: gross 36696.75
    in.mutual = true;
    PayRecord s;
    Explanation e;
    ASSERT_TRUE(ExplainPay(in, s, DefaultRules(), e));
    const std::string text = ExplanationText(e);
    // Worked values for category 10 with the mutual: 36696.75 × 9 / 100 = 3302.7075, truncated to
    // 3302.7. The mutual takes 1 % of 33394.05, that is 333.9405, truncated to 333.94. Tax is 3390
    // × 30 % + 4000 = 5017, and 40 % of that (2006.8) is capped at 1500.
    for (const char* line :
         {"SocialSecurity = TruncateToCents(GrossSalary 36696.75 x 9 / 100) = 3302.7   "
          "اقتطاعات الضمان الإجتماعي\n",
          "BaseSalary = IndexPoints[10][0] 453 x point_value 45 = 20385",
          "TaxBeforeAbatement = (TaxableIncome 33390 - 30000) x 30 / 100 + 4000 = 5017",
          "TaxAbatement = min(1500, max(1000, TaxBeforeAbatement 5017 x 40 / 100)) = 1500",
          "MutualContribution = TruncateToCents((GrossSalary 36696.75 - SocialSecurity 3302.7) "
          "x 1 / 100) = 333.94",
          "PerformanceBonusEstimate = none (no mark typed) = -"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    // The rules in force write the formula: another rate, another text.
    const RuleBook other =
        Load(Edited("\"social_security_percent\": 9", "\"social_security_percent\": 9.5"));
    // At 9.5 %, 36696.75 × 9.5 / 100 = 3486.19125, which is truncated to the 3486.19 that the JSON
    // below must show.
    ASSERT_TRUE(ExplainPay(in, s, other.sets[0], e));
    EXPECT_NE(ExplanationText(e).find("x 9.5 / 100"), std::string::npos);

    // The JSON keeps the formula without operand values and lists each operand with its value
    // separately.
    const std::string json = ExplanationJson(e);
    EXPECT_NE(
        json.find(
            "{\"name\": \"SocialSecurity\", \"caption\": \"اقتطاعات الضمان الإجتماعي\", "
            "\"formula\": \"TruncateToCents(GrossSalary x 9.5 / 100)\", \"operands\": "
            "[{\"name\": \"GrossSalary\", \"value\": \"36696.75\"}], \"value\": \"3486.19\"}"),
        std::string::npos)
        << json;
}

// Inputs kept from fuzzing and the edges of the format: each is refused with a
// message or read whole and computed without leaving the exact arithmetic.
TEST(Rules, CorpusHoldsTheReaderProperty)
{
    int files = 0;
    // TOLVO_RULES_CORPUS names the corpus directory. Each file is read as raw bytes, and
    // CheckRulesText returns an empty string when the reader property holds.
    for (const auto& entry : std::filesystem::directory_iterator(TOLVO_RULES_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        EXPECT_EQ(fuzz::CheckRulesText(text.str()), "") << entry.path();
        ++files;
    }
    // A missing or empty corpus would otherwise pass with no input checked.
    EXPECT_GT(files, 0);
}
