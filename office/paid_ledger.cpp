/*
 * Builds the documents of closed months from the rows stored as paid. EachPaid refuses an open
 * month, takes the month's rule set from MonthRules and streams checked lines through
 * EachPaidLine. Journal maps each line to a LedgerLine, and MonthWithholdings totals them under
 * JournalHeading. ServantYears reads a whole year in one query, checks each row under its own
 * month's rules and against each month's stored count, and folds the rows into one record per
 * servant with ServantYearGatherer. The CSV writers turn these records into text with
 * AppendCsvField and AmountText.
 */
#include "paid_ledger.h"

#include <array>

#include "month.h"
#include "office_csv.h"
#include "paid_rows.h"
#include "sqlite_db.h"

namespace tolvo::office {

namespace {

std::string NotClosed(YearMonth month)
{
    return month.text() + " is not closed: the journal and the withholdings print what was paid";
}

report::LedgerLine LedgerLineOf(const RunLine& paid)
{
    report::LedgerLine l;
    l.name = paid.name;
    const PayInputs& in = paid.row.in;
    // Corps and job are filled only when the row has rules and the corps is known. A job index out
    // of range leaves the job unset.
    if (const CorpsRules* corps = paid.row.rules ? paid.row.rules->corpsRules(in.corps) : nullptr) {
        l.corps = corps->heading;
        if (in.job >= 0 && in.job < int(corps->jobs.size()))
            l.job = corps->jobs[std::size_t(in.job)].title;
    }
    l.category = paid.state.Category;
    l.echelon = paid.state.Echelon;
    l.amounts = report::LedgerAmountsOf(paid.state);
    return l;
}

std::string YearFirstMonth(int year) { return YearMonth{year, 1}.text(); }
std::string YearLastMonth(int year) { return YearMonth{year, 12}.text(); }

}  // namespace

bool EachPaid(const Register& reg, YearMonth month, const std::function<bool(RunLine&)>& take,
              std::string& error)
{
    reg.failOn(Register::Failure::Request);
    if (!IsClosed(reg, month)) {
        error = NotClosed(month);
        return false;
    }
    std::shared_ptr<const RuleBook> keep;
    // `keep` holds the rule book alive while `rules` points into it. A null result leaves `error`
    // set by MonthRules.
    const RuleSet* rules = MonthRules(reg, month, true, keep, error);
    return rules && EachPaidLine(reg, month, *rules, take, error);
}

bool JournalHeading(const Register& reg, YearMonth month, report::LedgerHeading& out,
                    std::string& error)
{
    reg.failOn(Register::Failure::Request);
    out = report::LedgerHeading{};
    out.month = month;
    if (!IsClosed(reg, month)) {
        error = NotClosed(month);
        return false;
    }
    sqlite3* db = reg.database().handle();
    if (const int rc = PaidCount(db, month, out.servants); rc != SQLITE_OK) {
        error = reg.fileError(rc);
        return false;
    }
    // The employer every servant paid shares, if they all share one.
    Statement st(db, "SELECT DISTINCT employer FROM payments WHERE month=? LIMIT 2");
    st.bind(1, month.text());
    // LIMIT 2 is enough to tell one employer from several. With none or two, `employer` keeps the
    // empty value it was reset to above.
    std::vector<std::string> employers;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) employers.push_back(st.text(0));
    if (rc != SQLITE_DONE) {
        error = reg.fileError(rc);
        return false;
    }
    if (employers.size() == 1) out.employer = employers.front();
    return true;
}

bool Journal(const Register& reg, YearMonth month,
             const std::function<bool(const report::LedgerLine&)>& take, std::string& error)
{
    return EachPaid(
        reg, month, [&](RunLine& paid) { return take(LedgerLineOf(paid)); }, error);
}

bool MonthWithholdings(const Register& reg, YearMonth month, report::Withholdings& out,
                       std::string& error)
{
    report::LedgerHeading heading;
    // The heading is read first, so an open month is refused before any line is totalled.
    if (!JournalHeading(reg, month, heading, error)) return false;
    report::LedgerTotals totals;
    if (!Journal(
            reg, month,
            [&](const report::LedgerLine& line) {
                totals.add(line.amounts);
                return true;
            },
            error))
        return false;
    out = report::WithholdingsOf(heading, totals);
    return true;
}

bool ClosedInYear(const Register& reg, int year, report::ClosedMonths& out, std::string& error)
{
    reg.failOn(Register::Failure::Request);
    out = {};
    Statement st(reg.database().handle(), "SELECT month FROM months WHERE month BETWEEN ? AND ?");
    // Rows outside the year's text range are not selected. The parse and year check below drop any
    // row that does not read as a month of `year`.
    st.bind(1, YearFirstMonth(year)).bind(2, YearLastMonth(year));
    int rc;
    bool any = false;
    while ((rc = st.step()) == SQLITE_ROW) {
        YearMonth m;
        if (YearMonth::parse(st.text(0), m) && m.year == year)
            out[std::size_t(m.month - 1)] = any = true;
    }
    if (rc != SQLITE_DONE) {
        error = reg.fileError(rc);
        return false;
    }
    if (!any) {
        error = "no month of " + std::to_string(year) + " is closed";
        return false;
    }
    return true;
}

bool ServantYears(const Register& reg, int year,
                  const std::function<bool(const report::ServantYear&)>& take, std::string& error)
{
    report::ClosedMonths closed;
    if (!ClosedInYear(reg, year, closed, error)) return false;
    sqlite3* db = reg.database().handle();
    auto damaged = [&](const std::string& what) {
        reg.failOn(Register::Failure::File);
        error = Damaged(what);
        return false;
    };
    // Each closed month's set and how many it paid: every one must read whole.
    struct Paid {
        // The book is kept per month, so every rules pointer stays valid for the whole read.
        std::shared_ptr<const RuleBook> keep;
        const RuleSet* rules = nullptr;
        // `count` is what the month says it paid, and `read` is the number of rows actually met.
        // They are compared after the loop.
        std::int64_t count = 0, read = 0;
    };
    std::array<Paid, 12> months;
    for (int m = 1; m <= 12; ++m) {
        if (!closed[std::size_t(m - 1)]) continue;
        Paid& p = months[std::size_t(m - 1)];
        p.rules = MonthRules(reg, YearMonth{year, m}, true, p.keep, error);
        if (!p.rules) return false;
        if (const int rc = PaidCount(db, YearMonth{year, m}, p.count); rc != SQLITE_OK) {
            error = reg.fileError(rc);
            return false;
        }
    }
    // Register order, as the arrears read it: the servants still in it by
    // their place, then those since removed by name.
    Statement st(db, std::string("SELECT servant, ") + kServantColumns +
                         ", absence, figures, net, month FROM payments WHERE month "
                         "BETWEEN ? AND ? ORDER BY servant IS NULL, servant, name, "
                         "month");
    // Rows with a null servant sort last, since `IS NULL` is 0 before 1. Ordering by servant, name
    // and month keeps each servant's months consecutive, which ServantYearGatherer relies on to
    // group them.
    st.bind(1, YearFirstMonth(year)).bind(2, YearLastMonth(year));
    ServantYearGatherer years(year);
    // The gatherer passes the servant id too. The caller's `take` gets only the year.
    const ServantYearGatherer::Take give = [&](std::int64_t, report::ServantYear& s) {
        return take(s);
    };
    int rc;
    RunLine line;
    while ((rc = st.step()) == SQLITE_ROW) {
        // The month is the last selected column: servant, the servant columns, absence, figures,
        // net, then month.
        const std::string monthText = st.text(4 + kServantColumnCount);
        YearMonth month;
        // A payment in a month that is not closed cannot belong to a closed year, so the file is
        // reported damaged.
        if (!YearMonth::parse(monthText, month) || month.year != year ||
            !closed[std::size_t(month.month - 1)])
            return damaged("a payment of " + calc::Escaped(monthText) + ", a month not closed");
        Paid& p = months[std::size_t(month.month - 1)];
        ++p.read;
        // The line is reset so that nothing of the previous row carries over into this one.
        line = RunLine{};
        std::string damage;
        if (!ReadPaidLine(st, month, *p.rules, line, damage)) return damaged(damage);
        // False here means `take` stopped the reading. The call returns false with `error`
        // untouched.
        if (!years.add(line, month, give)) return false;
    }
    if (rc != SQLITE_DONE) {
        error = reg.fileError(rc);
        return false;
    }
    for (int m = 1; m <= 12; ++m) {
        const Paid& p = months[std::size_t(m - 1)];
        // A closed month with fewer or more rows than its count is damaged. For example, 41 rows
        // read against 42 paid gives "41 of the 42 servants paid in … read".
        if (closed[std::size_t(m - 1)] && p.read != p.count)
            return damaged(PaidShort(YearMonth{year, m}, p.read, p.count));
    }
    // Flushes the last servant, which no following row closed.
    return years.finish(give);
}

std::string JournalCsvHeader()
{
    std::string out = "name,job,corps,category,echelon";
    for (const report::LedgerColumn& c : report::kLedgerColumns) {
        out.push_back(',');
        out.append(c.csv);
    }
    out.push_back('\n');
    return out;
}

void AppendJournalCsv(std::string& out, const report::LedgerLine& l)
{
    AppendCsvField(out, l.name);
    out.push_back(',');
    AppendCsvField(out, l.job);
    out.push_back(',');
    AppendCsvField(out, l.corps);
    out += ',' + std::to_string(l.category) + ',' + std::to_string(l.echelon);
    for (const report::LedgerColumn& c : report::kLedgerColumns) {
        out.push_back(',');
        // Each column names its amount by a pointer to a LedgerAmounts member, so the header and
        // the rows share one list of columns.
        out += AmountText(l.amounts.*c.field);
    }
    out.push_back('\n');
}

std::string WithholdingsCsv(const report::Withholdings& w)
{
    std::string out = "month,servants,gross,social_security,income_tax,mutual,net\n";
    out += w.month.text() + ',' + std::to_string(w.servants);
    for (Money m : {w.gross, w.social, w.tax, w.mutual, w.net}) out += ',' + AmountText(m);
    out.push_back('\n');
    return out;
}

std::string YearCsvHeader() { return "name,month,gross,social_security,income_tax,mutual,net\n"; }

void AppendYearCsv(std::string& out, const report::ServantYear& s)
{
    auto line = [&](const std::string& when, const report::YearFigures& f) {
        AppendCsvField(out, s.name);
        out += ',' + when;
        for (Money m : {f.gross, f.social, f.tax, f.mutual, f.net}) out += ',' + AmountText(m);
        out.push_back('\n');
    };
    for (int m = 1; m <= 12; ++m)
        if (const auto& f = s.months[std::size_t(m - 1)]) line(YearMonth{s.year, m}.text(), *f);
    line(std::to_string(s.year), s.total());
}

}  // namespace tolvo::office
