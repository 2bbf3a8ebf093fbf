// The documents of what was paid: a closed month's journal and withholdings,
// and each servant's year. Only closed months: the figures are those stored
// as paid, read through the month's own checks (month.h), never computed again.
#pragma once

#include <functional>
#include <string>

#include "ledger.h"
#include "register.h"
#include "run_lines.h"

namespace tolvo::office {

// What a closed month paid, a line at a time in register order, each read
// and checked as the month's run reads a closed month; `take` returning false
// stops. Refused for an open month: these documents print what was paid.
bool EachPaid(const Register& reg, YearMonth month, const std::function<bool(RunLine&)>& take,
              std::string& error);
// The journal of a closed month: its heading, then its lines.
bool JournalHeading(const Register& reg, YearMonth month, report::LedgerHeading& out,
                    std::string& error);
bool Journal(const Register& reg, YearMonth month,
             const std::function<bool(const report::LedgerLine&)>& take, std::string& error);
// The month's withholdings: its journal's totals.
bool MonthWithholdings(const Register& reg, YearMonth month, report::Withholdings& out,
                       std::string& error);
// The months of `year` closed; refused when none is.
bool ClosedInYear(const Register& reg, int year, report::ClosedMonths& out, std::string& error);
// Each servant paid in a closed month of `year`, in register order (those
// since removed last, by name), with every closed month's figures.
bool ServantYears(const Register& reg, int year,
                  const std::function<bool(const report::ServantYear&)>& take, std::string& error);

// The journal as CSV: name, job, corps, category, echelon, then its amount
// columns; a line a servant.
std::string JournalCsvHeader();
void AppendJournalCsv(std::string& out, const report::LedgerLine& line);
// The withholdings as CSV: the header and the month's line.
std::string WithholdingsCsv(const report::Withholdings& w);
// Each servant's year as CSV: name,month,gross,social_security,income_tax,
// mutual,net, a line a month paid then the year's total (its month the year).
std::string YearCsvHeader();
void AppendYearCsv(std::string& out, const report::ServantYear& s);

}  // namespace tolvo::office
