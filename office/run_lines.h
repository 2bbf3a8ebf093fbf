// The lines of a month's table: each servant's situation, their pay and its
// figures, computed for an open month or read back from what a closed one paid.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calc_row.h"
#include "pay.h"
#include "rules.h"
#include "servant.h"

namespace tolvo::office {

// The figures of a month's table, exactly.
struct RunAmounts {
    Money gross, deductions, family, absence, net;
    RunAmounts& operator+=(const RunAmounts& o);
};
RunAmounts AmountsOf(const PayRecord& st);

struct RunLine {
    std::int64_t servant = 0;  // 0 when paid to a servant since removed
    std::string name, employer;
    calc::CalcRow row;  // the situation computed, with the month's absence
    PayRecord state;
    RunAmounts amounts;
    std::string figures;  // the calculator's figures row (without line end)
    std::string error;  // empty when computed
};

struct MonthRun {
    YearMonth month;
    bool closed = false;  // the lines are what was paid
    // The set a closed month was paid under, where the register keeps it; the
    // lines' rules point into it.
    std::shared_ptr<const RuleBook> paidRules;
    std::vector<RunLine> lines;  // register order
    RunAmounts totals;
    bool complete() const;  // every servant computed
};

// Computes one line of an open month: `line.row` already holds the situation;
// `line.error` says why when it cannot be.
void ComputeLine(RunLine& line);

// One servant's line of an open month: the situation with the month's absence,
// computed; `line.error` says why when it cannot be.
RunLine ComputedLine(const Servant& s, const RuleSet& rules, int absence);

}  // namespace tolvo::office
