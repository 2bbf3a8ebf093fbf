/*
 * Reads back and checks the rows stored as paid. ReadPaidLine rebuilds a RunLine from a payments
 * statement: the servant columns, the figures text parsed into a PayRecord by StateFromFigures in
 * TOLVO_FIGURES order, then PaidRowFault checks the figures are non-negative, whole cents,
 * consistent and equal to the stored net. PaidCount gives the number of rows a closed month should
 * hold, and PaidShort and Damaged word the refusals. ServantYearGatherer groups consecutive lines
 * of one servant into a year, handing each finished year to `take`.
 */
#include "paid_rows.h"

#include <charconv>
#include <type_traits>
#include <vector>

#include "figures.h"
#include "office_csv.h"

namespace tolvo::office {

namespace {

// A figure of a stored row back into its field, by its kind.
bool ReadFigure(std::string_view t, Money& out)
{
    // Shortest decimals of whole 0.00001 DA: a sign, digits, at most five decimals.
    const bool negative = !t.empty() && t[0] == '-';
    // The sign is taken off first and applied to the whole value at the end.
    if (negative) t.remove_prefix(1);
    const std::size_t point = t.find('.');
    const std::string_view whole = t.substr(0, point);
    const std::string_view frac = point == t.npos ? std::string_view{} : t.substr(point + 1);
    // This allows at most twelve whole digits and five decimals. A point with no decimals, such as
    // "12.", is refused.
    if (whole.empty() || whole.size() > 12 || frac.size() > 5 || (point != t.npos && frac.empty()))
        return false;
    std::int64_t w = 0, f = 0;
    if (std::from_chars(whole.data(), whole.data() + whole.size(), w).ptr !=
        whole.data() + whole.size())
        return false;
    if (!frac.empty() &&
        std::from_chars(frac.data(), frac.data() + frac.size(), f).ptr != frac.data() + frac.size())
        return false;
    // The fraction is scaled to five places: "12.5" gives w 12 and f 50000, and "0.05" gives f
    // 5000.
    for (std::size_t i = frac.size(); i < 5; ++i) f *= 10;
    const std::int64_t u = w * Money::kScale + f;
    out = Money::units(negative ? -u : u);
    return true;
}
bool ReadFigure(std::string_view t, std::int32_t& out)
{
    // The whole text must be consumed, so "12x" is refused.
    return std::from_chars(t.data(), t.data() + t.size(), out).ptr == t.data() + t.size();
}
bool ReadFigure(std::string_view t, Decimal& out) { return Decimal::parse(t, '.', out); }
// The estimate is derived again where it is shown; the paid row keeps its text only.
bool ReadFigure(std::string_view, QuarterEstimate&) { return true; }

}  // namespace

bool StateFromFigures(std::string_view row, PayRecord& st)
{
    std::vector<std::string_view> f;
    // Splits on every comma, so an empty row gives one empty field and "a,,b" gives three.
    for (std::size_t start = 0;;) {
        const std::size_t comma = row.find(',', start);
        f.push_back(row.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // The count must match exactly before any field is read.
    if (f.size() != kFigureCount) return false;
    st = PayRecord{};
    std::size_t i = 0;
// Each figure reads its field in the list's order, `i` advancing once per figure, so the stored
// text must follow TOLVO_FIGURES.
#define TOLVO_READ_FIGURE(name, kind, caption) \
    if (!ReadFigure(f[i++], st.name)) return false;
    TOLVO_FIGURES(TOLVO_READ_FIGURE)
#undef TOLVO_READ_FIGURE
    return true;
}

std::string PaidRowFault(const PayRecord& st, std::int64_t storedNet)
{
    const struct {
        Figure figure;
        Money value;
    } printed[] = {
        {Figure::GrossSalary, st.GrossSalary},
        {Figure::SocialSecurity, st.SocialSecurity},
        {Figure::IncomeTax, st.IncomeTax},
        {Figure::MutualContribution, st.MutualContribution},
        {Figure::NetBeforeFamily, st.NetBeforeFamily},
        {Figure::SingleSalaryAllowance, st.SingleSalaryAllowance},
        {Figure::ChildrenAllowance, st.ChildrenAllowance},
        {Figure::AbsenceDeduction, st.AbsenceDeduction},
        {Figure::NetPay, st.NetPay},
    };
    // No amount of pay is negative.
    std::string negative;
    // Only Money figures are checked, and only the first negative one is reported.
    auto notBelowZero = [&negative](const char* name, const auto& v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, Money>)
            if (negative.empty() && v < Money{})
                negative = std::string(name) + " " + AmountText(v) + " is negative";
    };
#define TOLVO_NOT_BELOW_ZERO(name, kind, caption) notBelowZero(#name, st.name);
    TOLVO_FIGURES(TOLVO_NOT_BELOW_ZERO)
#undef TOLVO_NOT_BELOW_ZERO
    if (!negative.empty()) return negative;
    // Each printed amount must equal its truncCents(), or it holds more than cents.
    for (const auto& [figure, value] : printed)
        if (value != value.truncCents())
            return std::string(InfoOf(figure).name) + " " + AmountText(value) +
                   " is not whole cents";
    // For example, gross 1000.00 less 90.00, 50.00 and 10.00 must leave NetBeforeFamily at 850.00.
    if (st.NetBeforeFamily !=
        st.GrossSalary - st.SocialSecurity - st.IncomeTax - st.MutualContribution)
        return "NetBeforeFamily is not GrossSalary less its deductions";
    if (st.NetPay !=
        st.NetBeforeFamily + st.SingleSalaryAllowance + st.ChildrenAllowance - st.AbsenceDeduction)
        return "NetPay is not the sum of its rows";
    // The net column is compared as raw units with NetPay.
    if (storedNet != st.NetPay.raw())
        return "the net stored, " + AmountText(Money::units(storedNet)) + ", is not its NetPay " +
               AmountText(st.NetPay);
    return {};
}

std::string Damaged(const std::string& what)
{
    return "the register file is damaged (" + what + "): nothing is computed from it";
}

int PaidCount(sqlite3* db, YearMonth month, std::int64_t& count)
{
    {
        Statement st(db, "SELECT servants FROM months WHERE month=?");
        st.bind(1, month.text());
        // A missing row, or a count never stored, falls through to counting the rows themselves.
        if (st.step() == SQLITE_ROW && !st.isNull(0)) {
            count = st.integer(0);
            return SQLITE_OK;
        }
    }
    // A month closed before the count was kept: the table's own rows, past its
    // index (a scan of every payment, so only then).
    Statement st(db, "SELECT count(*) FROM payments NOT INDEXED WHERE month=?");
    st.bind(1, month.text());
    const int rc = st.step();
    if (rc != SQLITE_ROW) return rc;
    count = st.integer(0);
    return SQLITE_OK;
}

std::string PaidShort(YearMonth month, std::int64_t read, std::int64_t paid)
{
    return std::to_string(read) + " of the " + std::to_string(paid) + " servants paid in " +
           month.text() + " read";
}

bool ReadPaidLine(const Statement& st, YearMonth month, const RuleSet& rules, RunLine& line,
                  std::string& damage)
{
    Servant s;
    ReadServant(st, 1, s);
    // A null servant becomes 0. The gatherer then tells such servants apart by name.
    line.servant = st.isNull(0) ? 0 : st.integer(0);
    line.name = s.name;
    line.employer = s.employer;
    // The absence column is passed as the days to the row built under the month's rules.
    line.row = s.row(rules, int(st.integer(1 + kServantColumnCount)));
    calc::RowError ignored;
    // The row's own error is not used. The stored figures are judged by the checks below.
    line.row.finish(ignored);
    line.figures = st.text(2 + kServantColumnCount);
    const std::string where = "the paid row of '" + calc::Escaped(s.name) + "' in " + month.text();
    if (!StateFromFigures(line.figures, line.state)) {
        damage = where + " does not read";
        return false;
    }
    if (const std::string fault = PaidRowFault(line.state, st.integer(3 + kServantColumnCount));
        !fault.empty()) {
        damage = where + ": " + fault;
        return false;
    }
    line.amounts = AmountsOf(line.state);
    return true;
}

bool ServantYearGatherer::add(const RunLine& line, YearMonth month, const Take& take)
{
    // A line joins the current year only for the same servant id, the same name when the id is 0,
    // and a month not yet filled. A second row for a filled month starts a new record.
    const bool same = started_ && line.servant == servant_ &&
                      (servant_ != 0 || line.name == year_.name) &&
                      !year_.months[std::size_t(month.month - 1)];
    if (!same) {
        if (started_ && !take(servant_, year_)) return false;
        // The year survives the reset, since every record of the gatherer is of one year.
        const int year = year_.year;
        year_ = report::ServantYear{};
        year_.year = year;
        servant_ = line.servant;
        started_ = true;
    }
    // The name and employer of the latest line are kept.
    year_.name = line.name;
    year_.employer = line.employer;
    year_.months[std::size_t(month.month - 1)] =
        report::YearFiguresOf(report::LedgerAmountsOf(line.state));
    return true;
}

// With no line added, `take` is not called and the result is true.
bool ServantYearGatherer::finish(const Take& take) { return !started_ || take(servant_, year_); }

}  // namespace tolvo::office
