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
    char* end = calc::WriteResultRow(buf, line.state, line.row);
    line.figures.assign(buf, static_cast<std::size_t>(end - buf - 1));
    line.amounts = AmountsOf(line.state);
}

std::string NoRules(YearMonth month)
{
    return "no rules of pay in force in " + month.text() + " (before the first set)";
}

// The pay-state members in the order of the figures row; those the row only
// derives (net pay, the estimate) are left out.
constexpr double TPayState::*kAmountMembers[] = {
    &TPayState::BaseSalary,
    &TPayState::MartyrChildSupplement,
    &TPayState::BaseSupplements,
    &TPayState::EchelonAmount,
    &TPayState::PedagogicalExperienceAllowance,
    &TPayState::DocumentationAllowance,
    &TPayState::FlatCompensatoryAllowance,
    &TPayState::QualificationAllowance,
    &TPayState::PriorExperienceAllowance,
    &TPayState::HigherPostBonus,
    &TPayState::GuaranteedWageDifference,
    &TPayState::GrossSalary,
    &TPayState::SingleSalaryAllowance,
    &TPayState::ChildrenAllowance,
    &TPayState::SocialSecurity,
    &TPayState::IncomeTax,
    &TPayState::MutualContribution,
    &TPayState::AbsenceDeduction,
    &TPayState::NetBeforeFamily,
    &TPayState::SupportAllowance,
    &TPayState::TaxableIncome,
    &TPayState::TaxBeforeAbatement,
    &TPayState::TaxAbatement,
};
static_assert(std::size(kAmountMembers) == static_cast<int>(Figure::PerformanceRate));
constexpr std::int32_t TPayState::*kIntegerMembers[] = {&TPayState::Category, &TPayState::Echelon,
                                                        &TPayState::PerformanceCeiling,
                                                        &TPayState::CorpsCode};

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
    a.gross = Exactly(st.GrossSalary);
    a.deductions =
        Exactly(st.SocialSecurity) + Exactly(st.IncomeTax) + Exactly(st.MutualContribution);
    a.family = Exactly(st.SingleSalaryAllowance) + Exactly(st.ChildrenAllowance);
    a.absence = Exactly(st.AbsenceDeduction);
    a.net = NetPayExact(st);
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
    for (auto member : kAmountMembers) {
        const std::string text(f[i++]);
        char* end = nullptr;
        st.*member = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end) return false;
    }
    Decimal mark;
    if (!Decimal::parse(f[i++], '.', mark)) return false;
    st.PerformanceRateExact = mark;
    st.PerformanceRate = mark.toDouble();
    for (auto member : kIntegerMembers) {
        const std::string_view t = f[i++];
        if (std::from_chars(t.data(), t.data() + t.size(), st.*member).ec != std::errc{})
            return false;
    }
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
    if (!rules) {
        error = NoRules(month);
        return false;
    }
    out.closed = isClosed(month);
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
            Statement m(db_->handle(), "INSERT INTO months(month, closed_at) VALUES(?,?)");
            m.bind(1, month.text()).bind(2, std::string_view(stamp));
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

}  // namespace tolvo::office
