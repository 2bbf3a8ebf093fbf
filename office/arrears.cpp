/*
 * Sets each payment of the closed months beside what the rules now in force would pay, once the
 * payments table is shown whole. Arrears runs SQLite's check of that table, counts per month the
 * servants the months row records and the payment rows the table holds, then reads every payment
 * in register order, recomputing its net and counting it against both. ArrearsCsv and
 * ArrearsStatements only reshape the lines Arrears gives.
 */
#include "arrears.h"

#include <algorithm>
#include <map>

#include "month.h"
#include "office_csv.h"
#include "paid_rows.h"
#include "run_lines.h"
#include "sqlite_db.h"

namespace tolvo::office {

bool Arrears(const Register& reg, std::vector<ArrearsLine>& out, std::string& error)
{
    reg.failOn(Register::Failure::Request);
    out.clear();
    sqlite3* db = reg.database().handle();
    // Switches the failure kind to File and gives false with the damage text.
    auto damaged = [&](const std::string& what) {
        reg.failOn(Register::Failure::File);
        error = Damaged(what);
        return false;
    };
    // Each closed month with how many it paid, as stored and as the table holds
    // them past its indexes: every row read must belong to one, and each must
    // read whole.
    struct Paid {
        // stored stays -1 when the months row has no servant count; the last check then compares
        // reads with held alone.
        std::int64_t stored = -1, held = 0, read = 0;
    };
    std::map<std::string, Paid> months;
    {
        // Every payment is read: SQLite's full check of that table and its
        // indexes costs about as much again, and finds what counts cannot.
        Statement check(db, "PRAGMA integrity_check(payments)");
        const int rc = check.step();
        if (rc != SQLITE_ROW) {
            error = reg.fileError(rc);
            return false;
        }
        if (check.text(0) != "ok") return damaged("its payments do not pass SQLite's check");
    }
    {
        Statement st(db, "SELECT month, servants FROM months");
        int rc;
        while ((rc = st.step()) == SQLITE_ROW)
            months[st.text(0)].stored = st.isNull(1) ? -1 : st.integer(1);
        // NOT INDEXED counts the table's own rows, whatever its indexes hold; the ordered read
        // below may go through an index, so a lost or extra index entry shows as read differing
        // from held.
        Statement held(db, "SELECT month, count(*) FROM payments NOT INDEXED GROUP BY month");
        // Runs only when every months row was read; otherwise rc carries that error to the check
        // below.
        if (rc == SQLITE_DONE)
            while ((rc = held.step()) == SQLITE_ROW) {
                const auto m = months.find(held.text(0));
                if (m == months.end())
                    return damaged("a payment of " + calc::Escaped(held.text(0)) +
                                   ", a month not closed");
                m->second.held = held.integer(1);
            }
        if (rc != SQLITE_DONE) {
            error = reg.fileError(rc);
            return false;
        }
    }
    // Register order: the servants still in it by their place, then those
    // since removed by name.
    Statement st(db, std::string("SELECT servant, month, net, absence, figures, ") +
                         kServantColumns +
                         " FROM payments ORDER BY servant IS NULL, servant, name, "
                         "month");
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        // Appended before any check, so on a failure out keeps the lines read so far.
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
        // PaidRowFault checks the stored figures against the net column stored beside them.
        if (const std::string fault = PaidRowFault(state, st.integer(2)); !fault.empty())
            return damaged("the paid row of '" + calc::Escaped(s.name) + "' in " + monthText +
                           ": " + fault);
        a.paid = state.NetPay;
        a.name = s.name;
        a.employer = s.employer;
        // The rules in force now, not those stored with the closed month: the gap between the two
        // is what the arrears measure.
        const RuleSet* rules = reg.rules().inForce(a.month);
        if (!rules) {
            error = NoRulesIn(a.month);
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
        error = reg.fileError(rc);
        return false;
    }
    // Example: a month whose row records 12 servants and whose table holds 12, of which 11 were
    // read, reports "11 of the 12 servants paid in" that month "read".
    for (const auto& [month, paid] : months)
        if (paid.read != paid.held || (paid.stored >= 0 && paid.read != paid.stored))
            return damaged(std::to_string(paid.read) + " of the " +
                           std::to_string(std::max(paid.held, paid.stored)) + " servants paid in " +
                           month + " read");
    return true;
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
