// The month's run: every servant computed with the month's set of rules and
// absences, or, once the month is closed, what was paid; the days of absence
// entered, closing a month with what was paid and reopening it. Built on the
// register's file (register.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "office_csv.h"
#include "register.h"
#include "run_lines.h"

namespace tolvo::office {

bool IsClosed(const Register& reg, YearMonth month);
std::vector<YearMonth> ClosedMonths(const Register& reg);

// Every servant with the month's set of rules and absences, or, for a closed
// month, what was paid.
bool RunMonth(const Register& reg, YearMonth month, MonthRun& out, std::string& error);

// Days of absence of a servant in an open month, checked as the window checks them.
bool SetAbsence(Register& reg, YearMonth month, std::int64_t servant, int days, std::string& error);
// The days of absence of a CSV (`name` and `days`, as a spreadsheet writes
// it), each servant named once, stored with the open month as SetAbsence()
// stores them: all of them or, with any line refused (listed), none.
bool ImportAbsences(Register& reg, YearMonth month, std::FILE* in,
                    std::vector<RefusedLine>& refused, std::string& error,
                    const std::string& source = "the file");

// Stores the month's figures as paid; refused when a servant cannot be computed.
bool CloseMonth(Register& reg, YearMonth month, std::string& error);
// Forgets what was paid in a month, so that it can be run again.
bool ReopenMonth(Register& reg, YearMonth month, std::string& error);

// The set a month is computed under: the one a closed month was paid under
// where the register keeps it (into `keep`), else the one in force.
const RuleSet* MonthRules(const Register& reg, YearMonth month, bool closed,
                          std::shared_ptr<const RuleBook>& keep, std::string& error);
// What a closed month paid, a line at a time in register order, each read
// under `rules` and checked; `take` returning false stops.
bool EachPaidLine(const Register& reg, YearMonth month, const RuleSet& rules,
                  const std::function<bool(RunLine&)>& take, std::string& error);
// The refusal of a month before the first set of rules.
std::string NoRulesIn(YearMonth month);

// The month's table as CSV: a `name` column, then the calculator's figures.
std::string RunCsv(const MonthRun& run);

}  // namespace tolvo::office
