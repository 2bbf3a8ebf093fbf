/*
 * Computes a month's pay run and keeps its absences and its closing in the register. An open month
 * is worked out live from the servants and the absences stored for it; closing it writes one
 * months row, with the rules in force and the number paid, and one payments row per servant
 * holding the row's figures and net in run order. RunMonth then reads a closed month back through
 * EachPaidLine under those stored rules. Every write runs inside reg.change, whose callback sets
 * the error and returns false to refuse; absences of a closed month are refused, and reopening
 * deletes its months row.
 */
#include "month.h"

#include <charconv>
#include <ctime>
#include <iterator>
#include <map>

#include "paid_rows.h"
#include "sqlite_db.h"

namespace tolvo::office {

namespace {

// The servant's own situation with these days, checked as the window checks them.
bool AbsenceFits(const Servant& s, const RuleSet& rules, int days, calc::RowError& bad)
{
    // finish() reports a row that cannot be built; ValidateInputs then applies the rules' own
    // checks, its fault copied into the same RowError so callers report both alike.
    calc::CalcRow row = s.row(rules, days);
    if (!row.finish(bad)) return false;
    if (auto wrong = ValidateInputs(row.in, rules)) {
        bad = {wrong->field, wrong->value, wrong->message};
        return false;
    }
    return true;
}

std::string ClosedAbsences(YearMonth month)
{
    return month.text() + " is closed: reopen it to change its absences";
}

// The days of each servant into the month's absences, as one change.
bool StoreAbsences(Register& reg, YearMonth month,
                   const std::vector<std::pair<std::int64_t, int>>& days, std::string& error)
{
    // The closed check runs inside the change, so SetAbsence, which does not check it itself, is
    // refused here too, and the check and the writes form one step.
    return reg.change(
        [&](std::string& e) {
            if (IsClosed(reg, month)) {
                e = ClosedAbsences(month);
                return false;
            }
            Statement st(reg.database().handle(),
                         "INSERT INTO absences(month, servant, days) VALUES(?,?,?) "
                         "ON CONFLICT(month, servant) DO UPDATE SET days=excluded.days");
            for (const auto& [servant, d] : days) {
                st.bind(1, month.text()).bind(2, servant).bind(3, std::int64_t{d});
                const int rc = st.step();
                // One statement serves every pair: reset() after each step lets the next bind and
                // step run.
                st.reset();
                // The low byte of the result is its primary code, so any kind of constraint
                // failure, such as an id not in the register, reads as an unknown servant.
                if ((rc & 0xFF) == SQLITE_CONSTRAINT) {
                    e = "no such servant in the register";
                    return false;
                }
                if (rc != SQLITE_DONE) {
                    e = reg.fileError(rc);
                    return false;
                }
            }
            return true;
        },
        error);
}

}  // namespace

std::string NoRulesIn(YearMonth month)
{
    return "no rules of pay in force in " + month.text() + " (before the first set)";
}

bool IsClosed(const Register& reg, YearMonth month)
{
    // A month is closed exactly when it has a row in months; a step that fails reads as open.
    Statement st(reg.database().handle(), "SELECT 1 FROM months WHERE month=?");
    st.bind(1, month.text());
    return st.step() == SQLITE_ROW;
}

std::vector<YearMonth> ClosedMonths(const Register& reg)
{
    std::vector<YearMonth> out;
    // Ascending by the stored text; a row whose text does not parse is skipped.
    Statement st(reg.database().handle(), "SELECT month FROM months ORDER BY month");
    while (st.step() == SQLITE_ROW) {
        YearMonth m;
        if (YearMonth::parse(st.text(0), m)) out.push_back(m);
    }
    return out;
}

const RuleSet* MonthRules(const Register& reg, YearMonth month, bool closed,
                          std::shared_ptr<const RuleBook>& keep, std::string& error)
{
    // An open month, or a closed one stored without rules, takes the rules in force.
    const RuleSet* rules = reg.rules().inForce(month);
    if (closed) {
        Statement set(reg.database().handle(), "SELECT rules FROM months WHERE month=?");
        set.bind(1, month.text());
        if (set.step() == SQLITE_ROW && !set.isNull(0)) {
            auto paid = std::make_shared<RuleBook>();
            std::string why;
            // The stored text must load as exactly one set, the form CloseMonth writes.
            if (!LoadRules(set.text(0), "register", *paid, why) || paid->sets.size() != 1) {
                reg.failOn(Register::Failure::File);
                error = "the register file is damaged (the rules " + month.text() +
                        " was paid under do not read)";
                return nullptr;
            }
            rules = &paid->sets.front();
            // keep owns the loaded book, so the returned pointer lives as long as the caller holds
            // keep; for RunMonth that is out.paidRules.
            keep = std::move(paid);
        }
    }
    if (!rules) error = NoRulesIn(month);
    return rules;
}

bool RunMonth(const Register& reg, YearMonth month, MonthRun& out, std::string& error)
{
    reg.failOn(Register::Failure::Request);
    // Reset first, so a failed run leaves no lines of an earlier one.
    out = MonthRun{};
    out.month = month;
    out.closed = IsClosed(reg, month);
    const RuleSet* rules = MonthRules(reg, month, out.closed, out.paidRules, error);
    if (!rules) return false;
    if (out.closed)
        return EachPaidLine(
            reg, month, *rules,
            [&](RunLine& line) {
                out.totals += line.amounts;
                out.lines.push_back(std::move(line));
                return true;
            },
            error);
    std::map<std::int64_t, int> absences;
    {
        Statement st(reg.database().handle(), "SELECT servant, days FROM absences WHERE month=?");
        st.bind(1, month.text());
        while (st.step() == SQLITE_ROW) absences[st.integer(0)] = int(st.integer(1));
    }
    std::vector<Servant> staff;
    if (!reg.servants(staff, error)) return false;
    out.lines.reserve(staff.size());
    for (const Servant& s : staff) {
        RunLine& line = out.lines.emplace_back();
        line.servant = s.id;
        line.name = s.name;
        line.employer = s.employer;
        const auto a = absences.find(s.id);
        // A servant with no stored absence for the month has 0 days.
        line.row = s.row(*rules, a == absences.end() ? 0 : a->second);
        ComputeLine(line);
        // A line with an error is kept with its message but left out of the totals, and the run
        // still succeeds; CloseMonth refuses such a run.
        if (line.error.empty()) out.totals += line.amounts;
    }
    return true;
}

bool EachPaidLine(const Register& reg, YearMonth month, const RuleSet& rules,
                  const std::function<bool(RunLine&)>& take, std::string& error)
{
    auto damaged = [&](const std::string& what) {
        reg.failOn(Register::Failure::File);
        error = Damaged(what);
        return false;
    };
    sqlite3* db = reg.database().handle();
    std::int64_t paid = 0;
    // The months row's count of servants paid; the reads are checked against it once the rows end.
    if (const int rc = PaidCount(db, month, paid); rc != SQLITE_OK) {
        error = reg.fileError(rc);
        return false;
    }
    Statement st(db, std::string("SELECT servant, ") + kServantColumns +
                         ", absence, figures, net, seq FROM payments WHERE month=? "
                         "ORDER BY seq");
    st.bind(1, month.text());
    int rc;
    std::int64_t read = 0;
    RunLine line;
    while ((rc = st.step()) == SQLITE_ROW) {
        // The columns are servant at 0, the servant's columns from 1, then absence, figures and
        // net, so seq sits at 4 + kServantColumnCount.
        const std::int64_t seq = st.integer(4 + kServantColumnCount);
        // Rows come in seq order and must run 0, 1, 2 and on: seqs 0, 1, 3 fail at the third row,
        // where read is 2, and a repeated seq fails the same way.
        if (seq != read)
            return damaged("the servants paid in " + month.text() + " are not all there");
        ++read;
        line = RunLine{};
        std::string damage;
        if (!ReadPaidLine(st, month, rules, line, damage)) return damaged(damage);
        // A take that returns false stops the walk without an error of this function's own.
        if (!take(line)) return false;
    }
    if (rc != SQLITE_DONE) {
        error = reg.fileError(rc);
        return false;
    }
    // Catches rows missing after the last one read, which the seq check cannot see.
    if (read != paid) return damaged(PaidShort(month, read, paid));
    return true;
}

bool SetAbsence(Register& reg, YearMonth month, std::int64_t servant, int days, std::string& error)
{
    reg.failOn(Register::Failure::Request);
    // The rules in force, not those a closed month stored; StoreAbsences refuses a closed month.
    const RuleSet* rules = reg.rules().inForce(month);
    if (!rules) {
        error = NoRulesIn(month);
        return false;
    }
    // The servant's own situation with these days, checked by the situation model.
    std::vector<Servant> staff;
    if (!reg.servants(staff, error)) return false;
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
    return StoreAbsences(reg, month, {{servant, days}}, error);
}

bool ImportAbsences(Register& reg, YearMonth month, std::FILE* in,
                    std::vector<RefusedLine>& refused, std::string& error,
                    const std::string& source)
{
    reg.failOn(Register::Failure::Request);
    refused.clear();
    const RuleSet* rules = reg.rules().inForce(month);
    if (!rules) {
        error = NoRulesIn(month);
        return false;
    }
    if (IsClosed(reg, month)) {
        error = ClosedAbsences(month);
        return false;
    }
    std::vector<Servant> staff;
    if (!reg.servants(staff, error)) return false;
    // Servants by name; a name two servants share cannot say which one is meant.
    std::multimap<std::string, const Servant*> byName;
    for (const Servant& s : staff) byName.emplace(s.name, &s);
    calc::CsvReader reader(in, 0);
    int nameAt = -1, daysAt = -1;
    std::map<std::int64_t, long> seen;  // servant -> its line
    std::vector<std::pair<std::int64_t, int>> days;
    // The header must name each of name and days once and nothing else: an unknown or repeated
    // column is refused with its position counted from 1, and a missing one after the loop.
    auto header = [&](const CsvFields& fields) {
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
        return true;
    };
    auto record = [&](const CsvFields& fields) {
        const std::string name(fields[std::size_t(nameAt)]);
        const std::string_view text = fields[std::size_t(daysAt)];
        const auto [first, last] = byName.equal_range(name);
        // Names must match exactly; any count other than one is refused, saying how many share the
        // name.
        const long count = long(std::distance(first, last));
        if (count != 1) {
            refused.push_back({reader.line(),
                               {"name", name,
                                count == 0 ? "no servant of that name in the register"
                                           : std::to_string(count) +
                                                 " servants have that name: set their days in "
                                                 "the month's table"}});
            return;
        }
        const Servant& s = *first->second;
        int d = -1;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), d);
        calc::RowError bad;
        // The whole field must be a number: "3x", "+3" and an empty field are refused, while "-3"
        // parses and is left to AbsenceFits.
        if (text.empty() || parsed.ec != std::errc{} || parsed.ptr != text.data() + text.size()) {
            refused.push_back(
                {reader.line(), {"days", std::string(text), "expected a whole number"}});
            return;
        }
        if (!AbsenceFits(s, *rules, d, bad)) {
            // The column is set to days so the refusal points at the field that was read.
            bad.column = "days";
            refused.push_back({reader.line(), bad});
            return;
        }
        // Checked last, so a second line for a servant is refused only when it is otherwise good;
        // the message names the first line, kept in seen.
        if (const auto [at, fresh] = seen.emplace(s.id, reader.line()); !fresh) {
            refused.push_back(
                {reader.line(),
                 {"name", name, "already given on line " + std::to_string(at->second)}});
            return;
        }
        days.emplace_back(s.id, d);
    };
    // A failure reading the source counts as the source's.
    if (!ReadCsvRecords(reader, source, header, record, refused, error)) {
        reg.failOn(Register::Failure::Source);
        return false;
    }
    // Every line is checked before any is stored: one refused line stores none.
    if (!refused.empty()) return false;
    return StoreAbsences(reg, month, days, error);
}

bool CloseMonth(Register& reg, YearMonth month, std::string& error)
{
    return reg.change(
        [&](std::string& e) {
            if (IsClosed(reg, month)) {
                e = month.text() + " is already closed";
                return false;
            }
            MonthRun run;
            // The month is open here, so RunMonth computes it live under the rules in force.
            if (!RunMonth(reg, month, run, e)) return false;
            for (const RunLine& l : run.lines)
                if (!l.error.empty()) {
                    e = "servant '" + calc::Escaped(l.name) + "': " + l.error;
                    return false;
                }
            char stamp[32];
            const std::time_t now = std::time(nullptr);
            // UTC time to the second, in ISO 8601 form ending in Z.
            std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
            // Not null: RunMonth already failed when no rules are in force. Stored as a book of
            // one set, the form MonthRules requires when it reads the month back.
            const std::string paidRules = PrintRules(RuleBook{{*reg.rules().inForce(month)}});
            sqlite3* db = reg.database().handle();
            Statement m(db,
                        "INSERT INTO months(month, closed_at, rules, servants) VALUES(?,?,?,?)");
            m.bind(1, month.text()).bind(2, std::string_view(stamp)).bind(3, paidRules);
            // The number of servants paid, which EachPaidLine and Arrears later check their reads
            // against.
            m.bind(4, std::int64_t(run.lines.size()));
            if (const int rc = m.step(); rc != SQLITE_DONE) {
                e = reg.fileError(rc);
                return false;
            }
            Statement p(db, std::string("INSERT INTO payments(month, seq, servant, ") +
                                kServantColumns +
                                ", absence, figures, net) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
                                "?,?,?,?,?)");
            std::vector<Servant> staff;
            // staff[k] pairs with run.lines[k] because RunMonth made one line per servant, in the
            // order reg.servants gives, within this same change.
            if (!reg.servants(staff, e)) return false;
            for (std::size_t k = 0; k < run.lines.size(); ++k) {
                const RunLine& l = run.lines[k];
                // seq is the line's place counting from 0, which EachPaidLine requires unbroken.
                p.bind(1, month.text()).bind(2, std::int64_t(k)).bind(3, l.servant);
                BindServant(p, 4, staff[k]);
                p.bind(4 + kServantColumnCount, std::int64_t{l.row.in.absence});
                p.bind(5 + kServantColumnCount, l.figures);
                // The net as its raw count of 0.00001 DA.
                p.bind(6 + kServantColumnCount, l.amounts.net.raw());
                const int rc = p.step();
                p.reset();
                if (rc != SQLITE_DONE) {
                    e = reg.fileError(rc);
                    return false;
                }
            }
            return true;
        },
        error);
}

bool ReopenMonth(Register& reg, YearMonth month, std::string& error)
{
    return reg.change(
        [&](std::string& e) {
            sqlite3* db = reg.database().handle();
            Statement st(db, "DELETE FROM months WHERE month=?");
            st.bind(1, month.text());
            const int rc = st.step();
            if (rc != SQLITE_DONE) {
                e = reg.fileError(rc);
                return false;
            }
            // Exactly one deleted row is required; none means the month was not closed.
            if (sqlite3_changes(db) != 1) {
                e = month.text() + " is not closed";
                return false;
            }
            return true;
        },
        error);
}

std::string RunCsv(const MonthRun& run)
{
    std::string out = "name,";
    out.append(calc::kOutputHeader);
    out.push_back('\n');
    for (const RunLine& l : run.lines) {
        // Each line is the name through AppendCsvField, then the line's figures text unchanged.
        AppendCsvField(out, l.name);
        out.push_back(',');
        out.append(l.figures);
        out.push_back('\n');
    }
    return out;
}

}  // namespace tolvo::office
