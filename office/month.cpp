// The month's run, closing a month with what was paid, and the arrears owed
// when the rules of a paid month change.
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <type_traits>

#include "csv_reader.h"
#include "figures.h"
#include "register_rows.h"

namespace tolvo::office {

namespace {

std::string RowErrorText(const calc::RowError& e)
{
    return e.column + ": value " + calc::Quoted(e.value) + ": " + e.message;
}

std::string NoRules(YearMonth month)
{
    return "no rules of pay in force in " + month.text() + " (before the first set)";
}

// The servant's own situation with these days, checked as the window checks them.
bool AbsenceFits(const Servant& s, const RuleSet& rules, int days, calc::RowError& bad)
{
    calc::CalcRow row = s.row(rules, days);
    if (!row.finish(bad)) return false;
    if (auto wrong = ValidateInputs(row.in, rules)) {
        bad = {wrong->field, wrong->value, wrong->message};
        return false;
    }
    return true;
}

// A figure of a stored row back into its field, by its kind.
bool ReadFigure(std::string_view t, Money& out)
{
    // Shortest decimals of whole 0.00001 DA: a sign, digits, at most five decimals.
    const bool negative = !t.empty() && t[0] == '-';
    if (negative) t.remove_prefix(1);
    const std::size_t point = t.find('.');
    const std::string_view whole = t.substr(0, point);
    const std::string_view frac = point == t.npos ? std::string_view{} : t.substr(point + 1);
    if (whole.empty() || whole.size() > 12 || frac.size() > 5 || (point != t.npos && frac.empty()))
        return false;
    std::int64_t w = 0, f = 0;
    if (std::from_chars(whole.data(), whole.data() + whole.size(), w).ptr !=
        whole.data() + whole.size())
        return false;
    if (!frac.empty() &&
        std::from_chars(frac.data(), frac.data() + frac.size(), f).ptr != frac.data() + frac.size())
        return false;
    for (std::size_t i = frac.size(); i < 5; ++i) f *= 10;
    const std::int64_t u = w * Money::kScale + f;
    out = Money::units(negative ? -u : u);
    return true;
}
bool ReadFigure(std::string_view t, std::int32_t& out)
{
    return std::from_chars(t.data(), t.data() + t.size(), out).ptr == t.data() + t.size();
}
bool ReadFigure(std::string_view t, Decimal& out) { return Decimal::parse(t, '.', out); }
// The estimate is derived again where it is shown; the paid row keeps its text only.
bool ReadFigure(std::string_view, QuarterEstimate&) { return true; }

// Why a stored paid row cannot be what was paid; empty when it can. The slip's
// figures are whole cents and not negative, and add up to the net, which is
// also the net stored beside them.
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
    auto notBelowZero = [&negative](const char* name, const auto& v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, Money>)
            if (negative.empty() && v < Money{})
                negative = std::string(name) + " " + AmountText(v) + " is negative";
    };
#define TOLVO_NOT_BELOW_ZERO(name, kind, caption) notBelowZero(#name, st.name);
    TOLVO_FIGURES(TOLVO_NOT_BELOW_ZERO)
#undef TOLVO_NOT_BELOW_ZERO
    if (!negative.empty()) return negative;
    for (const auto& [figure, value] : printed)
        if (value != value.truncCents())
            return std::string(InfoOf(figure).name) + " " + AmountText(value) +
                   " is not whole cents";
    if (st.NetBeforeFamily !=
        st.GrossSalary - st.SocialSecurity - st.IncomeTax - st.MutualContribution)
        return "NetBeforeFamily is not GrossSalary less its deductions";
    if (st.NetPay !=
        st.NetBeforeFamily + st.SingleSalaryAllowance + st.ChildrenAllowance - st.AbsenceDeduction)
        return "NetPay is not the sum of its rows";
    if (storedNet != st.NetPay.raw())
        return "the net stored, " + AmountText(Money::units(storedNet)) + ", is not its NetPay " +
               AmountText(st.NetPay);
    return {};
}

}  // namespace

std::string Damaged(const std::string& what)
{
    return "the register file is damaged (" + what + "): nothing is computed from it";
}

// Computes one line: `line.row` already holds the situation.
void ComputeLine(RunLine& line)
{
    calc::RowError err;
    if (!line.row.finish(err) || !line.row.compute(line.state, err)) {
        line.error = RowErrorText(err);
        return;
    }
    char buf[calc::kMaxResultRow];
    char* end = calc::WriteResultRow(buf, line.state);
    line.figures.assign(buf, static_cast<std::size_t>(end - buf - 1));
    line.amounts = AmountsOf(line.state);
}

int PaidCount(sqlite3* db, YearMonth month, std::int64_t& count)
{
    {
        Statement st(db, "SELECT servants FROM months WHERE month=?");
        st.bind(1, month.text());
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
    line.servant = st.isNull(0) ? 0 : st.integer(0);
    line.name = s.name;
    line.employer = s.employer;
    line.row = s.row(rules, int(st.integer(1 + kServantColumnCount)));
    calc::RowError ignored;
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

RunAmounts& RunAmounts::operator+=(const RunAmounts& o)
{
    gross = gross + o.gross;
    deductions = deductions + o.deductions;
    family = family + o.family;
    absence = absence + o.absence;
    net = net + o.net;
    return *this;
}

RunAmounts AmountsOf(const PayRecord& st)
{
    RunAmounts a;
    a.gross = st.GrossSalary;
    a.deductions = st.SocialSecurity + st.IncomeTax + st.MutualContribution;
    a.family = st.SingleSalaryAllowance + st.ChildrenAllowance;
    a.absence = st.AbsenceDeduction;
    a.net = st.NetPay;
    return a;
}

bool StateFromFigures(std::string_view row, PayRecord& st)
{
    std::vector<std::string_view> f;
    for (std::size_t start = 0;;) {
        const std::size_t comma = row.find(',', start);
        f.push_back(row.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (f.size() != kFigureCount) return false;
    st = PayRecord{};
    std::size_t i = 0;
#define TOLVO_READ_FIGURE(name, kind, caption) \
    if (!ReadFigure(f[i++], st.name)) return false;
    TOLVO_FIGURES(TOLVO_READ_FIGURE)
#undef TOLVO_READ_FIGURE
    return true;
}

bool MonthRun::complete() const
{
    for (const RunLine& l : lines)
        if (!l.error.empty()) return false;
    return true;
}

bool Register::isClosed(YearMonth month) const
{
    Statement st(db_->handle(), "SELECT 1 FROM months WHERE month=?");
    st.bind(1, month.text());
    return st.step() == SQLITE_ROW;
}

std::vector<YearMonth> Register::closedMonths() const
{
    std::vector<YearMonth> out;
    Statement st(db_->handle(), "SELECT month FROM months ORDER BY month");
    while (st.step() == SQLITE_ROW) {
        YearMonth m;
        if (YearMonth::parse(st.text(0), m)) out.push_back(m);
    }
    return out;
}

const RuleSet* Register::monthRules(YearMonth month, bool closed,
                                    std::shared_ptr<const RuleBook>& keep, std::string& error) const
{
    const RuleSet* rules = book_->inForce(month);
    if (closed) {
        Statement set(db_->handle(), "SELECT rules FROM months WHERE month=?");
        set.bind(1, month.text());
        if (set.step() == SQLITE_ROW && !set.isNull(0)) {
            auto paid = std::make_shared<RuleBook>();
            std::string why;
            if (!LoadRules(set.text(0), "register", *paid, why) || paid->sets.size() != 1) {
                failure_ = Failure::File;
                error = "the register file is damaged (the rules " + month.text() +
                        " was paid under do not read)";
                return nullptr;
            }
            rules = &paid->sets.front();
            keep = std::move(paid);
        }
    }
    if (!rules) error = NoRules(month);
    return rules;
}

bool Register::run(YearMonth month, MonthRun& out, std::string& error) const
{
    failure_ = Failure::Request;
    out = MonthRun{};
    out.month = month;
    out.closed = isClosed(month);
    const RuleSet* rules = monthRules(month, out.closed, out.paidRules, error);
    if (!rules) return false;
    if (out.closed) return readPaid(month, *rules, out, error);
    std::map<std::int64_t, int> absences;
    {
        Statement st(db_->handle(), "SELECT servant, days FROM absences WHERE month=?");
        st.bind(1, month.text());
        while (st.step() == SQLITE_ROW) absences[st.integer(0)] = int(st.integer(1));
    }
    std::vector<Servant> staff;
    if (!servants(staff, error)) return false;
    out.lines.reserve(staff.size());
    for (const Servant& s : staff) {
        RunLine& line = out.lines.emplace_back();
        line.servant = s.id;
        line.name = s.name;
        line.employer = s.employer;
        const auto a = absences.find(s.id);
        line.row = s.row(*rules, a == absences.end() ? 0 : a->second);
        ComputeLine(line);
        if (line.error.empty()) out.totals += line.amounts;
    }
    return true;
}

bool Register::readPaid(YearMonth month, const RuleSet& rules, MonthRun& out,
                        std::string& error) const
{
    return eachPaidUnder(
        month, rules,
        [&](RunLine& line) {
            out.totals += line.amounts;
            out.lines.push_back(std::move(line));
            return true;
        },
        error);
}

bool Register::eachPaidUnder(YearMonth month, const RuleSet& rules,
                             const std::function<bool(RunLine&)>& take, std::string& error) const
{
    auto damaged = [&](const std::string& what) {
        failure_ = Failure::File;
        error = Damaged(what);
        return false;
    };
    std::int64_t paid = 0;
    if (const int rc = PaidCount(db_->handle(), month, paid); rc != SQLITE_OK) {
        error = fileError(rc);
        return false;
    }
    Statement st(db_->handle(), std::string("SELECT servant, ") + kServantColumns +
                                    ", absence, figures, net, seq FROM payments WHERE month=? "
                                    "ORDER BY seq");
    st.bind(1, month.text());
    int rc;
    std::int64_t read = 0;
    RunLine line;
    while ((rc = st.step()) == SQLITE_ROW) {
        const std::int64_t seq = st.integer(4 + kServantColumnCount);
        if (seq != read)
            return damaged("the servants paid in " + month.text() + " are not all there");
        ++read;
        line = RunLine{};
        std::string damage;
        if (!ReadPaidLine(st, month, rules, line, damage)) return damaged(damage);
        if (!take(line)) return false;
    }
    if (rc != SQLITE_DONE) {
        error = fileError(rc);
        return false;
    }
    if (read != paid) return damaged(PaidShort(month, read, paid));
    return true;
}

bool Register::setAbsence(YearMonth month, std::int64_t servant, int days, std::string& error)
{
    failure_ = Failure::Request;
    const RuleSet* rules = book_->inForce(month);
    if (!rules) {
        error = NoRules(month);
        return false;
    }
    // The servant's own situation with these days, checked by the situation model.
    std::vector<Servant> staff;
    if (!servants(staff, error)) return false;
    const Servant* s = nullptr;
    for (const Servant& candidate : staff)
        if (candidate.id == servant) s = &candidate;
    if (!s) {
        error = "no such servant in the register";
        return false;
    }
    calc::RowError bad;
    if (!AbsenceFits(*s, *rules, days, bad)) {
        error = RowErrorText(bad);
        return false;
    }
    return storeAbsences(month, {{servant, days}}, error);
}

bool Register::storeAbsences(YearMonth month, const std::vector<std::pair<std::int64_t, int>>& days,
                             std::string& error)
{
    return change(
        [&](std::string& e) {
            if (isClosed(month)) {
                e = month.text() + " is closed: reopen it to change its absences";
                return false;
            }
            Statement st(db_->handle(),
                         "INSERT INTO absences(month, servant, days) VALUES(?,?,?) "
                         "ON CONFLICT(month, servant) DO UPDATE SET days=excluded.days");
            for (const auto& [servant, d] : days) {
                st.bind(1, month.text()).bind(2, servant).bind(3, std::int64_t{d});
                const int rc = st.step();
                st.reset();
                if ((rc & 0xFF) == SQLITE_CONSTRAINT) {
                    e = "no such servant in the register";
                    return false;
                }
                if (rc != SQLITE_DONE) {
                    e = fileError(rc);
                    return false;
                }
            }
            return true;
        },
        error);
}

bool Register::importAbsences(YearMonth month, std::FILE* in, std::vector<RefusedLine>& refused,
                              std::string& error, const std::string& source)
{
    failure_ = Failure::Request;
    refused.clear();
    const RuleSet* rules = book_->inForce(month);
    if (!rules) {
        error = NoRules(month);
        return false;
    }
    if (isClosed(month)) {
        error = month.text() + " is closed: reopen it to change its absences";
        return false;
    }
    std::vector<Servant> staff;
    if (!servants(staff, error)) return false;
    // Servants by name; a name two servants share cannot say which one is meant.
    std::multimap<std::string, const Servant*> byName;
    for (const Servant& s : staff) byName.emplace(s.name, &s);
    calc::CsvReader reader(in, 0);
    int nameAt = -1, daysAt = -1;
    std::size_t columns = 0;
    bool header = true;
    std::map<std::int64_t, long> seen;  // servant -> its line
    std::vector<std::pair<std::int64_t, int>> days;
    for (;;) {
        const calc::CsvReader::Status status = reader.next();
        if (status == calc::CsvReader::Status::End) break;
        if (status == calc::CsvReader::Status::Error) {
            if (reader.readFailed()) {
                failure_ = Failure::Source;
                error = "cannot read " + source + ": " + std::strerror(reader.readErrno());
                return false;
            }
            refused.push_back({reader.errorLine(), {"-", "-", reader.error()}});
            return false;
        }
        if (reader.blank()) continue;
        const auto& fields = reader.fields();
        if (header) {
            header = false;
            columns = fields.size();
            for (std::size_t k = 0; k < fields.size(); ++k) {
                int* at = fields[k] == "name" ? &nameAt : fields[k] == "days" ? &daysAt : nullptr;
                if (!at || *at >= 0) {
                    refused.push_back(
                        {reader.line(),
                         {std::to_string(k + 1), std::string(fields[k]),
                          at ? "column given twice" : "unknown column (expected name and days)"}});
                    return false;
                }
                *at = int(k);
            }
            if (nameAt < 0 || daysAt < 0) {
                refused.push_back(
                    {reader.line(), {nameAt < 0 ? "name" : "days", "-", "the column is missing"}});
                return false;
            }
            continue;
        }
        if (fields.size() != columns) {
            refused.push_back({reader.line(),
                               {"-", "-",
                                "wrong number of fields (" + std::to_string(fields.size()) +
                                    ", expected " + std::to_string(columns) + ")"}});
            continue;
        }
        const std::string name(fields[std::size_t(nameAt)]);
        const std::string_view text = fields[std::size_t(daysAt)];
        const auto [first, last] = byName.equal_range(name);
        const long count = long(std::distance(first, last));
        if (count != 1) {
            refused.push_back({reader.line(),
                               {"name", name,
                                count == 0 ? "no servant of that name in the register"
                                           : std::to_string(count) +
                                                 " servants have that name: set their days in "
                                                 "the month's table"}});
            continue;
        }
        const Servant& s = *first->second;
        int d = -1;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), d);
        calc::RowError bad;
        if (text.empty() || parsed.ec != std::errc{} || parsed.ptr != text.data() + text.size()) {
            refused.push_back(
                {reader.line(), {"days", std::string(text), "expected a whole number"}});
            continue;
        }
        if (!AbsenceFits(s, *rules, d, bad)) {
            bad.column = "days";
            refused.push_back({reader.line(), bad});
            continue;
        }
        if (const auto [at, fresh] = seen.emplace(s.id, reader.line()); !fresh) {
            refused.push_back(
                {reader.line(),
                 {"name", name, "already given on line " + std::to_string(at->second)}});
            continue;
        }
        days.emplace_back(s.id, d);
    }
    if (header) {
        refused.push_back({1, {"-", "-", "the file is empty (no header line)"}});
        return false;
    }
    if (!refused.empty()) return false;
    return storeAbsences(month, days, error);
}

bool Register::close(YearMonth month, std::string& error)
{
    return change(
        [&](std::string& e) {
            if (isClosed(month)) {
                e = month.text() + " is already closed";
                return false;
            }
            MonthRun run;
            if (!this->run(month, run, e)) return false;
            for (const RunLine& l : run.lines)
                if (!l.error.empty()) {
                    e = "servant '" + calc::Escaped(l.name) + "': " + l.error;
                    return false;
                }
            char stamp[32];
            const std::time_t now = std::time(nullptr);
            std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
            const std::string paidRules = PrintRules(RuleBook{{*book_->inForce(month)}});
            Statement m(db_->handle(),
                        "INSERT INTO months(month, closed_at, rules, servants) VALUES(?,?,?,?)");
            m.bind(1, month.text()).bind(2, std::string_view(stamp)).bind(3, paidRules);
            m.bind(4, std::int64_t(run.lines.size()));
            if (const int rc = m.step(); rc != SQLITE_DONE) {
                e = fileError(rc);
                return false;
            }
            Statement p(db_->handle(),
                        std::string("INSERT INTO payments(month, seq, servant, ") +
                            kServantColumns +
                            ", absence, figures, net) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
                            "?,?,?,?)");
            std::vector<Servant> staff;
            if (!servants(staff, e)) return false;
            for (std::size_t k = 0; k < run.lines.size(); ++k) {
                const RunLine& l = run.lines[k];
                p.bind(1, month.text()).bind(2, std::int64_t(k)).bind(3, l.servant);
                BindServant(p, 4, staff[k]);
                p.bind(4 + kServantColumnCount, std::int64_t{l.row.in.absence});
                p.bind(5 + kServantColumnCount, l.figures);
                p.bind(6 + kServantColumnCount, l.amounts.net.raw());
                const int rc = p.step();
                p.reset();
                if (rc != SQLITE_DONE) {
                    e = fileError(rc);
                    return false;
                }
            }
            return true;
        },
        error);
}

bool Register::reopen(YearMonth month, std::string& error)
{
    return change(
        [&](std::string& e) {
            Statement st(db_->handle(), "DELETE FROM months WHERE month=?");
            st.bind(1, month.text());
            const int rc = st.step();
            if (rc != SQLITE_DONE) {
                e = fileError(rc);
                return false;
            }
            if (sqlite3_changes(db_->handle()) != 1) {
                e = month.text() + " is not closed";
                return false;
            }
            return true;
        },
        error);
}

bool Register::arrears(std::vector<ArrearsLine>& out, std::string& error) const
{
    failure_ = Failure::Request;
    out.clear();
    auto damaged = [&](const std::string& what) {
        failure_ = Failure::File;
        error = Damaged(what);
        return false;
    };
    // Each closed month with how many it paid, as stored and as the table holds
    // them past its indexes: every row read must belong to one, and each must
    // read whole.
    struct Paid {
        std::int64_t stored = -1, held = 0, read = 0;
    };
    std::map<std::string, Paid> months;
    {
        // Every payment is read: SQLite's full check of that table and its
        // indexes costs about as much again, and finds what counts cannot.
        Statement check(db_->handle(), "PRAGMA integrity_check(payments)");
        const int rc = check.step();
        if (rc != SQLITE_ROW) {
            error = fileError(rc);
            return false;
        }
        if (check.text(0) != "ok") return damaged("its payments do not pass SQLite's check");
    }
    {
        Statement st(db_->handle(), "SELECT month, servants FROM months");
        int rc;
        while ((rc = st.step()) == SQLITE_ROW)
            months[st.text(0)].stored = st.isNull(1) ? -1 : st.integer(1);
        Statement held(db_->handle(),
                       "SELECT month, count(*) FROM payments NOT INDEXED GROUP BY month");
        if (rc == SQLITE_DONE)
            while ((rc = held.step()) == SQLITE_ROW) {
                const auto m = months.find(held.text(0));
                if (m == months.end())
                    return damaged("a payment of " + calc::Escaped(held.text(0)) +
                                   ", a month not closed");
                m->second.held = held.integer(1);
            }
        if (rc != SQLITE_DONE) {
            error = fileError(rc);
            return false;
        }
    }
    // Register order: the servants still in it by their place, then those
    // since removed by name.
    Statement st(db_->handle(), std::string("SELECT servant, month, net, absence, figures, ") +
                                    kServantColumns +
                                    " FROM payments ORDER BY servant IS NULL, servant, name, "
                                    "month");
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        ArrearsLine& a = out.emplace_back();
        a.servant = st.isNull(0) ? 0 : st.integer(0);
        const std::string monthText = st.text(1);
        const auto paid = months.find(monthText);
        if (!YearMonth::parse(monthText, a.month) || paid == months.end())
            return damaged("a payment of " + calc::Escaped(monthText) + ", a month not closed");
        ++paid->second.read;
        Servant s;
        ReadServant(st, 5, s);
        PayRecord state;
        if (!StateFromFigures(st.text(4), state))
            return damaged("the paid row of '" + calc::Escaped(s.name) + "' in " + monthText +
                           " does not read");
        if (const std::string fault = PaidRowFault(state, st.integer(2)); !fault.empty())
            return damaged("the paid row of '" + calc::Escaped(s.name) + "' in " + monthText +
                           ": " + fault);
        a.paid = state.NetPay;
        a.name = s.name;
        a.employer = s.employer;
        const RuleSet* rules = book_->inForce(a.month);
        if (!rules) {
            error = NoRules(a.month);
            return false;
        }
        RunLine line;
        line.row = s.row(*rules, int(st.integer(3)));
        ComputeLine(line);
        if (!line.error.empty()) {
            error =
                "servant '" + calc::Escaped(s.name) + "', " + a.month.text() + ": " + line.error;
            return false;
        }
        a.owed = line.amounts.net;
    }
    if (rc != SQLITE_DONE) {
        error = fileError(rc);
        return false;
    }
    for (const auto& [month, paid] : months)
        if (paid.read != paid.held || (paid.stored >= 0 && paid.read != paid.stored))
            return damaged(std::to_string(paid.read) + " of the " +
                           std::to_string(std::max(paid.held, paid.stored)) + " servants paid in " +
                           month + " read");
    return true;
}

std::string RunCsv(const MonthRun& run)
{
    std::string out = "name,";
    out.append(calc::kOutputHeader);
    out.push_back('\n');
    for (const RunLine& l : run.lines) {
        AppendCsvField(out, l.name);
        out.push_back(',');
        out.append(l.figures);
        out.push_back('\n');
    }
    return out;
}

std::string ArrearsCsv(const std::vector<ArrearsLine>& lines)
{
    std::string out = "name,month,paid,owed,difference\n";
    for (const ArrearsLine& a : lines) {
        AppendCsvField(out, a.name);
        for (const std::string& field :
             {a.month.text(), AmountText(a.paid), AmountText(a.owed), AmountText(a.difference())}) {
            out.push_back(',');
            out += field;
        }
        out.push_back('\n');
    }
    return out;
}

std::vector<report::ArrearsStatement> ArrearsStatements(const std::vector<ArrearsLine>& lines)
{
    std::vector<report::ArrearsStatement> out;
    const ArrearsLine* last = nullptr;
    for (const ArrearsLine& a : lines) {
        // A servant since removed has no id: their name tells them apart.
        if (!last || a.servant != last->servant || a.name != last->name) {
            out.emplace_back();
            out.back().name = a.name;
        }
        // The employer of the latest month paid.
        out.back().employer = a.employer;
        out.back().months.push_back({a.month, a.paid, a.owed});
        last = &a;
    }
    return out;
}

}  // namespace tolvo::office
