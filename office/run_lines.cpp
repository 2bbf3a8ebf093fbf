/*
 * Turns a servant's situation into a computed table line and sums lines into totals. ComputedLine
 * builds the calculator row from the servant, then ComputeLine finishes and computes it, writes
 * its figures row and takes the amounts from the resulting pay state.
 */
#include "run_lines.h"

namespace tolvo::office {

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
    // Deductions are the social security, income tax and mutual contribution together; family is
    // the single-salary and children allowances together.
    a.deductions = st.SocialSecurity + st.IncomeTax + st.MutualContribution;
    a.family = st.SingleSalaryAllowance + st.ChildrenAllowance;
    a.absence = st.AbsenceDeduction;
    a.net = st.NetPay;
    return a;
}

bool MonthRun::complete() const
{
    for (const RunLine& l : lines)
        if (!l.error.empty()) return false;
    return true;
}

void ComputeLine(RunLine& line)
{
    calc::RowError err;
    if (!line.row.finish(err) || !line.row.compute(line.state, err)) {
        line.error = RowErrorText(err);
        return;
    }
    char buf[calc::kMaxResultRow];
    char* end = calc::WriteResultRow(buf, line.state);
    // The row written ends in its line end, which this length leaves out by one character.
    line.figures.assign(buf, static_cast<std::size_t>(end - buf - 1));
    line.amounts = AmountsOf(line.state);
}

RunLine ComputedLine(const Servant& s, const RuleSet& rules, int absence)
{
    RunLine line;
    line.servant = s.id;
    line.name = s.name;
    line.employer = s.employer;
    line.row = s.row(rules, absence);
    ComputeLine(line);
    return line;
}

}  // namespace tolvo::office
