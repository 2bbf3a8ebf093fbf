// The month's run, closing a month with what was paid, and the arrears owed
// when the rules of a paid month change.
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <map>

#include "figures.h"
#include "register_rows.h"

namespace tolvo::office {

namespace {

std::string RowErrorText(const calc::RowError& e)
{
    return e.column + ": value '" + calc::Escaped(e.value) + "': " + e.message;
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

std::string NoRules(YearMonth month)
{
    return "no rules of pay in force in " + month.text() + " (before the first set)";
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

}  // namespace

RunAmounts& RunAmounts::operator+=(const RunAmounts& o)
{
    gross = gross + o.gross;
    deductions = deductions + o.deductions;
    family = family + o.family;
    absence = absence + o.absence;
    net = net + o.net;
    return *this;
}

RunAmounts AmountsOf(const TPayState& st)
{
    RunAmounts a;
    a.gross = st.GrossSalary;
    a.deductions = st.SocialSecurity + st.IncomeTax + st.MutualContribution;
    a.family = st.SingleSalaryAllowance + st.ChildrenAllowance;
    a.absence = st.AbsenceDeduction;
    a.net = st.NetPay;
    return a;
}

bool StateFromFigures(std::string_view row, TPayState& st)
{
    std::vector<std::string_view> f;
    for (std::size_t start = 0;;) {
        const std::size_t comma = row.find(',', start);
        f.push_back(row.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (f.size() != kFigureCount) return false;
    st = TPayState{};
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

bool Register::run(YearMonth month, MonthRun& out, std::string& error) const
{
    out = MonthRun{};
    out.month = month;
    const RuleSet* rules = book_->inForce(month);
    out.closed = isClosed(month);
    if (out.closed) {
        Statement set(db_->handle(), "SELECT rules FROM months WHERE month=?");
        set.bind(1, month.text());
        if (set.step() == SQLITE_ROW && !set.isNull(0)) {
            auto paid = std::make_shared<RuleBook>();
            std::string why;
            if (!LoadRules(set.text(0), "register", *paid, why) || paid->sets.size() != 1) {
                error = "the register file is damaged (the rules " + month.text() +
                        " was paid under do not read)";
                return false;
            }
            rules = &paid->sets.front();
            out.paidRules = std::move(paid);
        }
    }
    if (!rules) {
        error = NoRules(month);
        return false;
    }
    if (out.closed) {
        Statement st(db_->handle(), std::string("SELECT servant, ") + kServantColumns +
                                        ", absence, figures FROM payments WHERE month=? "
                                        "ORDER BY seq");
        st.bind(1, month.text());
        int rc;
        while ((rc = st.step()) == SQLITE_ROW) {
            RunLine& line = out.lines.emplace_back();
            Servant s;
            ReadServant(st, 1, s);
            line.servant = st.isNull(0) ? 0 : st.integer(0);
            line.name = s.name;
            line.employer = s.employer;
            line.row = s.row(*rules, int(st.integer(1 + kServantColumnCount)));
            calc::RowError ignored;
            line.row.finish(ignored);
            line.figures = st.text(2 + kServantColumnCount);
            if (!StateFromFigures(line.figures, line.state)) {
                error = "the register file is damaged (a paid row of " + month.text() +
                        " does not read)";
                return false;
            }
            line.amounts = AmountsOf(line.state);
            out.totals += line.amounts;
        }
        if (rc != SQLITE_DONE) {
            error = ErrorText(db_->handle(), rc);
            return false;
        }
        return true;
    }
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

bool Register::setAbsence(YearMonth month, std::int64_t servant, int days, std::string& error)
{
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
    calc::CalcRow row = s->row(*rules, days);
    calc::RowError bad;
    if (!row.finish(bad)) {
        error = RowErrorText(bad);
        return false;
    }
    if (auto wrong = ValidateInputs(row.in, *rules)) {
        error = wrong->field + ": value '" + wrong->value + "': " + wrong->message;
        return false;
    }
    return change(
        [&](std::string& e) {
            if (isClosed(month)) {
                e = month.text() + " is closed: reopen it to change its absences";
                return false;
            }
            Statement st(db_->handle(),
                         "INSERT INTO absences(month, servant, days) VALUES(?,?,?) "
                         "ON CONFLICT(month, servant) DO UPDATE SET days=excluded.days");
            st.bind(1, month.text()).bind(2, servant).bind(3, std::int64_t{days});
            const int rc = st.step();
            if (rc != SQLITE_DONE) {
                e = (rc & 0xFF) == SQLITE_CONSTRAINT ? "no such servant in the register"
                                                     : ErrorText(db_->handle(), rc);
                return false;
            }
            return true;
        },
        error);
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
            Statement m(db_->handle(), "INSERT INTO months(month, closed_at, rules) VALUES(?,?,?)");
            m.bind(1, month.text()).bind(2, std::string_view(stamp)).bind(3, paidRules);
            if (const int rc = m.step(); rc != SQLITE_DONE) {
                e = ErrorText(db_->handle(), rc);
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
                    e = ErrorText(db_->handle(), rc);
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
                e = ErrorText(db_->handle(), rc);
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
    out.clear();
    // Register order: the servants still in it by their place, then those
    // since removed by name.
    Statement st(db_->handle(), std::string("SELECT servant, month, net, absence, ") +
                                    kServantColumns +
                                    " FROM payments ORDER BY servant IS NULL, servant, name, "
                                    "month");
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        ArrearsLine& a = out.emplace_back();
        a.servant = st.isNull(0) ? 0 : st.integer(0);
        if (!YearMonth::parse(st.text(1), a.month)) {
            error = "the register file is damaged (a month does not read)";
            return false;
        }
        a.paid = Money::units(st.integer(2));
        Servant s;
        ReadServant(st, 4, s);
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
    if (rc == SQLITE_DONE) return true;
    error = ErrorText(db_->handle(), rc);
    return false;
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
