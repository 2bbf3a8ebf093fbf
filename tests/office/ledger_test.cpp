// The month's journal, its withholdings and each servant's year, read from
// what a register paid: every total the exact sum of the lines printed and of
// the figures stored, carried from page to page; open months and damaged
// payments refused.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "month.h"
#include "office_csv.h"
#include "paid_ledger.h"
#include "register.h"

using namespace tolvo;
using namespace tolvo::office;
using report::LedgerAmounts;
namespace fs = std::filesystem;

namespace {

// 250 divides unevenly by 12, so corps 1 + k % 12 gives corps 1 to 10 twenty-one servants each and
// corps 11 and 12 twenty; later months hold kServants - 1 once servant 0 is removed.
constexpr int kServants = 250;
// January to March are closed in SetUp and April never is; the tests rely on that split.
constexpr YearMonth kJan{2026, 1}, kFeb{2026, 2}, kMar{2026, 3}, kApr{2026, 4};

// A register of kServants in every corps, with children, earlier service,
// the mutual, martyrs' children and absences; January to March closed, the
// first servant removed after February, April open.
class Office : public ::testing::Test {
protected:
    // Servant k gets corps 1 + k % 12 and job k / 12 cycled through that corps' jobs, so servants
    // of one corps take successive jobs: k = 25 is corps 2, job 2 % jobs. One in three (k % 3 ==
    // 0) is single with no children; the rest are married with k % 6 children.
    void SetUp() override
    {
        fs::create_directories(dir_);
        std::string e;
        reg_ = Register::Open((dir_ / "office.tolvo").string(), e);
        ASSERT_TRUE(reg_) << e;
        // This is the last set of the built-in book; corpsRules is dereferenced below without a
        // check, so corps 1 to 12 must all be in it.
        const RuleSet& rules = BuiltinRuleBook().sets.back();
        for (int k = 0; k < kServants; ++k) {
            Servant s;
            s.name = "موظف " + std::to_string(k);
            s.employer = "مركز التكوين المهني";
            s.in.corps = 1 + k % 12;
            const CorpsRules* corps = rules.corpsRules(s.in.corps);
            s.in.job = k / 12 % int(corps->jobs.size());
            // Corps that count years take echelons 0 to 34, the others 0 to 12.
            s.in.echelon = corps->countsYears() ? k % 35 : k % 13;
            s.in.status = k % 3 ? MaritalStatus::Married : MaritalStatus::Single;
            s.in.children = k % 3 ? k % 6 : 0;
            s.in.publicYears = k % 11;
            s.in.mutual = k % 2;
            // Every 23rd servant has martyr set, servant 0 among them.
            s.in.martyr = k % 23 == 0;
            ASSERT_TRUE(reg_->add(s, e)) << s.name << ": " << e;
            ids_.push_back(s.id);
        }
        for (YearMonth m : {kJan, kFeb, kMar}) {
            // Every seventh servant from 7 is absent 1 + k % 9 + month days: servant 7 in January
            // gets 1 + 7 + 1 = 9, and no one gets more than 1 + 8 + 3 = 12. Servant 0 is never
            // absent.
            for (int k = 7; k < kServants; k += 7)
                ASSERT_TRUE(
                    office::SetAbsence(*reg_, m, ids_[std::size_t(k)], 1 + k % 9 + m.month, e))
                    << e;
            ASSERT_TRUE(office::CloseMonth(*reg_, m, e)) << e;
            // Servant 0 is removed only after February is closed, so it is paid in January and
            // February but missing from March's run.
            if (m.month == 2) ASSERT_TRUE(reg_->remove(ids_.front(), e)) << e;
        }
    }
    // Removing the whole directory takes the register file and anything written beside it.
    void TearDown() override { fs::remove_all(dir_); }

    // The journal's lines of a closed month, as the documents get them.
    std::vector<report::LedgerLine> Journal(YearMonth m)
    {
        // Collects every line the callback is handed, answering true to keep going. A refusal only
        // records a failed expectation, so the caller gets whatever lines came before it.
        std::vector<report::LedgerLine> lines;
        std::string e;
        EXPECT_TRUE(office::Journal(
            *reg_, m,
            [&](const report::LedgerLine& l) {
                lines.push_back(l);
                return true;
            },
            e))
            << e;
        return lines;
    }

    // The process id in the name keeps test processes running at the same time from sharing a
    // register.
    fs::path dir_ = fs::temp_directory_path() / ("tolvo ledger " + std::to_string(::getpid()));
    std::unique_ptr<Register> reg_;
    std::vector<std::int64_t> ids_;
};

// The stored paid figures of a month, summed straight from the register's run.
LedgerAmounts StoredSums(const Register& reg, YearMonth m)
{
    // The month must be closed. The family column is the single salary and children allowances
    // together, as the journal lines show it.
    MonthRun run;
    std::string e;
    EXPECT_TRUE(office::RunMonth(reg, m, run, e) && run.closed) << e;
    LedgerAmounts sum;
    for (const RunLine& l : run.lines) {
        const PayRecord& st = l.state;
        sum.gross += st.GrossSalary;
        sum.social += st.SocialSecurity;
        sum.tax += st.IncomeTax;
        sum.mutual += st.MutualContribution;
        sum.absence += st.AbsenceDeduction;
        sum.family += st.SingleSalaryAllowance + st.ChildrenAllowance;
        sum.net += st.NetPay;
    }
    return sum;
}

// The figures the stored rows hold (the allowance groups are the journal's own).
LedgerAmounts PaidColumns(LedgerAmounts a)
{
    // Zeroes the journal's allowance groups, which StoredSums never fills, so the two sums compare
    // column for column.
    a.base = a.experience = a.pedagogical = a.allowances = a.special = Money{};
    return a;
}

// A CSV amount ("-12.50") in cents; the CSVs write whole cents.
std::int64_t Cents(const std::string& text)
{
    // '-12.50' gives point 3, whole -12 and cents 50, so -1200 - 50 = -1250. The sign comes from
    // the text, because '-0.50' has whole 0 and must still yield -50.
    const std::size_t point = text.find('.');
    EXPECT_EQ(text.size() - point, 3u) << text;
    const std::int64_t whole = std::stoll(text.substr(0, point));
    const std::int64_t cents = std::stoll(text.substr(point + 1));
    return text[0] == '-' ? whole * 100 - cents : whole * 100 + cents;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream ss(line);
    // Splits on every comma, with no quoting; the names used here contain none.
    for (std::string f; std::getline(ss, f, ',');) out.push_back(f);
    return out;
}

}  // namespace

TEST_F(Office, TheJournalsTotalsAreItsLinesAndWhatWasPaidCarriedPageToPage)
{
    for (YearMonth month : {kJan, kMar}) {
        SCOPED_TRACE(month.text());
        const std::vector<report::LedgerLine> lines = Journal(month);
        // March lacks servant 0, removed after February.
        const std::size_t servants = month.month == 1 ? kServants : kServants - 1;
        ASSERT_EQ(lines.size(), servants);
        report::LedgerHeading heading;
        std::string e;
        ASSERT_TRUE(office::JournalHeading(*reg_, month, heading, e)) << e;
        EXPECT_EQ(heading.servants, std::int64_t(servants));
        EXPECT_EQ(heading.employer, "مركز التكوين المهني");

        std::vector<report::LedgerPage> pages;
        report::LedgerPager pager([&](const report::LedgerPage& p) {
            pages.push_back(p);
            return true;
        });
        LedgerAmounts sum;
        for (const report::LedgerLine& l : lines) {
            // Every line adds up to its net, as the slip does.
            const LedgerAmounts& a = l.amounts;
            // Gross less social security, tax, mutual and absence, plus family allowances, must
            // give the net.
            EXPECT_EQ(a.gross - a.social - a.tax - a.mutual - a.absence + a.family, a.net)
                << l.name;
            for (const report::LedgerColumn& c : report::kLedgerColumns)
                EXPECT_EQ((a.*c.field).raw() % 1000, 0) << l.name << " " << c.csv;
            sum += a;
            ASSERT_TRUE(pager.add(l));
        }
        ASSERT_TRUE(pager.finish());
        EXPECT_EQ(pager.totals().sum, sum);
        // Only the stored columns are compared, since the allowance groups exist in the journal
        // alone.
        EXPECT_EQ(PaidColumns(sum), StoredSums(*reg_, month));
        // Absences and special allowances must actually appear, so that the equalities above do
        // not pass on zeros.
        EXPECT_GT(sum.absence, Money{});
        EXPECT_GT(sum.special, Money{});

        // Pages must cover the lines in order. Each page's own total is the sum of its lines, its
        // carried total is its opening plus own, and its opening is the previous page's carried
        // (zero on the first). Only the final page is marked last.
        ASSERT_EQ(pages.size(), report::LedgerPages(heading.servants));
        std::size_t at = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const report::LedgerPage& page = pages[p];
            LedgerAmounts own;
            for (const report::LedgerLine& l : page.lines) own += lines[at++].amounts;
            EXPECT_EQ(page.own, own) << "page " << p + 1;
            LedgerAmounts carried = page.opening;
            carried += own;
            EXPECT_EQ(page.carried, carried) << "page " << p + 1;
            EXPECT_EQ(page.opening, p ? pages[p - 1].carried : LedgerAmounts{}) << "page " << p + 1;
            EXPECT_EQ(page.last, p + 1 == pages.size());
        }
        EXPECT_EQ(at, lines.size());
        // The final carried total is the whole month.
        EXPECT_EQ(pages.back().carried, sum);

        // The withholdings are the journal's totals.
        report::Withholdings w;
        ASSERT_TRUE(office::MonthWithholdings(*reg_, month, w, e)) << e;
        EXPECT_EQ(w.servants, std::int64_t(servants));
        // Each of the five withheld amounts must equal the journal column it comes from.
        for (const auto& [held, summed] : {std::pair{w.gross, sum.gross},
                                           {w.social, sum.social},
                                           {w.tax, sum.tax},
                                           {w.mutual, sum.mutual},
                                           {w.net, sum.net}})
            EXPECT_EQ(held, summed);
        // The CSV is a header and exactly one line, with each amount written by AmountText.
        EXPECT_EQ(WithholdingsCsv(w),
                  "month,servants,gross,social_security,income_tax,mutual,net\n" + month.text() +
                      ',' + std::to_string(servants) + ',' + AmountText(sum.gross) + ',' +
                      AmountText(sum.social) + ',' + AmountText(sum.tax) + ',' +
                      AmountText(sum.mutual) + ',' + AmountText(sum.net) + '\n');

        // The CSV's columns add up to the same cents.
        std::string csv = JournalCsvHeader();
        for (const report::LedgerLine& l : lines) AppendJournalCsv(csv, l);
        std::stringstream rows(csv);
        std::string line;
        std::getline(rows, line);
        const std::vector<std::string> header = Fields(line);
        // Five leading fields come before one field per ledger column, so amounts are read from
        // field 5 on.
        ASSERT_EQ(header.size(), 5 + report::kLedgerColumns.size());
        std::vector<std::int64_t> cents(report::kLedgerColumns.size());
        while (std::getline(rows, line)) {
            const std::vector<std::string> f = Fields(line);
            ASSERT_EQ(f.size(), header.size()) << line;
            // Summing each column in cents across the rows means any per-line rounding would show
            // up as a mismatch with the month's sum.
            for (std::size_t c = 0; c < cents.size(); ++c) cents[c] += Cents(f[5 + c]);
        }
        for (std::size_t c = 0; c < cents.size(); ++c) {
            EXPECT_EQ(header[5 + c], report::kLedgerColumns[c].csv);
            EXPECT_EQ(Money::cents(cents[c]), sum.*report::kLedgerColumns[c].field)
                << header[5 + c];
        }
    }
}

TEST_F(Office, AnOpenMonthHasNoJournalNorWithholdings)
{
    std::string e;
    report::LedgerHeading heading;
    report::Withholdings w;
    EXPECT_FALSE(office::JournalHeading(*reg_, kApr, heading, e));
    EXPECT_NE(e.find("2026-04 is not closed"), std::string::npos) << e;
    e.clear();
    EXPECT_FALSE(office::Journal(
        *reg_, kApr, [](const report::LedgerLine&) { return true; }, e));
    EXPECT_NE(e.find("not closed"), std::string::npos) << e;
    e.clear();
    EXPECT_FALSE(office::MonthWithholdings(*reg_, kApr, w, e));
    EXPECT_NE(e.find("not closed"), std::string::npos) << e;
    // Refusing an open month is a request failure, not the file failure a damaged payment gives.
    EXPECT_EQ(reg_->failure(), Register::Failure::Request);
    report::ClosedMonths closed;
    // A year with no closed month is refused with exactly this message.
    EXPECT_FALSE(office::ClosedInYear(*reg_, 2025, closed, e));
    EXPECT_EQ(e, "no month of 2025 is closed");
}

TEST_F(Office, EachServantsYearIsTheSumOfTheMonthsPaid)
{
    std::string e;
    report::ClosedMonths closed;
    ASSERT_TRUE(office::ClosedInYear(*reg_, 2026, closed, e)) << e;
    // January to March are closed, so the missing months begin with April and May.
    EXPECT_EQ(report::MissingMonthsText(2026, closed).substr(0, 16), "2026-04, 2026-05");
    std::vector<report::ServantYear> years;
    ASSERT_TRUE(office::ServantYears(
        *reg_, 2026,
        [&](const report::ServantYear& s) {
            years.push_back(s);
            return true;
        },
        e))
        << e;
    // Every servant once, in register order; the one removed since comes last.
    ASSERT_EQ(years.size(), std::size_t(kServants));
    // Servant 0, removed after February, is listed after the 249 still registered, with February
    // paid but not March.
    EXPECT_EQ(years[0].name, "موظف 1");
    EXPECT_EQ(years.back().name, "موظف 0");
    EXPECT_TRUE(years.back().months[1] && !years.back().months[2]);

    std::array<report::YearFigures, 3> byMonth{};
    report::YearFigures all;
    std::string csv = YearCsvHeader();
    for (const report::ServantYear& s : years) {
        report::YearFigures own;
        for (int m = 0; m < 12; ++m) {
            // Months 1 to 3 are paid for everyone except March for servant 0; no later month
            // exists.
            EXPECT_EQ(bool(s.months[std::size_t(m)]), m < 3 && (m < 2 || s.name != "موظف 0"))
                << s.name << " month " << m + 1;
            if (!s.months[std::size_t(m)]) continue;
            own += *s.months[std::size_t(m)];
            byMonth[std::size_t(m)] += *s.months[std::size_t(m)];
        }
        EXPECT_EQ(s.total(), own) << s.name;
        all += own;
        AppendYearCsv(csv, s);
    }
    // Each month's totals across servants must match that month's journal, turned into year
    // figures by YearFiguresOf.
    report::YearFigures journals;
    for (YearMonth m : {kJan, kFeb, kMar}) {
        LedgerAmounts sum;
        for (const report::LedgerLine& l : Journal(m)) sum += l.amounts;
        EXPECT_EQ(byMonth[std::size_t(m.month - 1)], report::YearFiguresOf(sum)) << m.text();
        journals += report::YearFiguresOf(sum);
    }
    EXPECT_EQ(all, journals);

    // The CSV: a line a month paid, then the year's line, which adds them up.
    std::stringstream rows(csv);
    std::string line;
    std::getline(rows, line);
    EXPECT_EQ(line, "name,month,gross,social_security,income_tax,mutual,net");
    std::int64_t months = 0, yearNet = 0, monthNet = 0;
    while (std::getline(rows, line)) {
        const std::vector<std::string> f = Fields(line);
        ASSERT_EQ(f.size(), 7u) << line;
        (f[1] == "2026" ? yearNet : monthNet) += Cents(f[6]);
        months += f[1] != "2026";
    }
    EXPECT_EQ(months, 3 * kServants - 1);
    EXPECT_EQ(yearNet, monthNet);
    EXPECT_EQ(Money::cents(yearNet), all.net);
}

TEST_F(Office, ADamagedPaymentIsNamedAndNothingIsPrintedFromIt)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "office.tolvo").c_str(), &db), SQLITE_OK);
    // A second connection changes one stored net directly in the file; the row with seq 40 is the
    // one the message must name as 'موظف 40'.
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE payments SET net = net + 1000 WHERE month='2026-02' AND seq=40",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string e;
    std::size_t taken = 0;
    EXPECT_FALSE(office::Journal(
        *reg_, kFeb,
        [&](const report::LedgerLine&) {
            ++taken;
            return true;
        },
        e));
    EXPECT_NE(e.find("damaged"), std::string::npos) << e;
    EXPECT_NE(e.find("'موظف 40' in 2026-02"), std::string::npos) << e;
    // A damaged row is a file failure, unlike the request failure of an open month.
    EXPECT_EQ(reg_->failure(), Register::Failure::File);
    EXPECT_EQ(taken, 40u);  // the lines before it, which a writer then throws away
    e.clear();
    // The yearly report reads February too and stops at the same row.
    EXPECT_FALSE(office::ServantYears(
        *reg_, 2026, [](const report::ServantYear&) { return true; }, e));
    EXPECT_NE(e.find("'موظف 40' in 2026-02"), std::string::npos) << e;
    report::Withholdings w;
    // February's withholdings are refused as well, while January, left untouched, still reads.
    EXPECT_FALSE(office::MonthWithholdings(*reg_, kFeb, w, e));
    // The other months read whole.
    EXPECT_TRUE(office::MonthWithholdings(*reg_, kJan, w, e)) << e;
}
