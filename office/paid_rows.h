// What a closed month paid, as the register stores it: each paid row read
// back and checked, and how many rows the month paid. Below the month's run,
// the ledger, the arrears and the register's reader, which all read them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ledger.h"
#include "run_lines.h"
#include "sqlite_db.h"

namespace tolvo::office {

// A figures row of the calculator (without its line end) read back into a pay
// state; false when it does not have the figures' shape.
bool StateFromFigures(std::string_view row, PayRecord& st);

// Why a stored paid row cannot be what was paid; empty when it can. The slip's
// figures are whole cents and not negative, and add up to the net, which is
// also the net stored beside them.
std::string PaidRowFault(const PayRecord& st, std::int64_t storedNet);

// The cause of a damaged file that nothing may be computed from.
std::string Damaged(const std::string& what);

// How many servants a closed month paid: as stored with the month, or as the
// table holds them past its index, so that a damaged index cannot read short.
// SQLite's status.
int PaidCount(sqlite3* db, YearMonth month, std::int64_t& count);
std::string PaidShort(YearMonth month, std::int64_t read, std::int64_t paid);

// One paid row of `month` (servant, the servant's columns, absence, figures,
// net, in that order) into `line`, checked as what was paid: whole cents, not
// negative, the net equal to its rows and to the net stored. False with the
// damage named (servant and month) when it is not.
bool ReadPaidLine(const Statement& st, YearMonth month, const RuleSet& rules, RunLine& line,
                  std::string& damage);

// A year's paid lines, read servant by servant and month by month, gathered
// into each servant's year. A servant since removed has no id: the name tells
// them apart, and a month paid twice under one name is two servants.
class ServantYearGatherer {
public:
    using Take = std::function<bool(std::int64_t servant, report::ServantYear& year)>;
    explicit ServantYearGatherer(int year) { year_.year = year; }
    // The line paid in `month`; a servant finished by it goes to `take`, whose
    // false is returned.
    bool add(const RunLine& line, YearMonth month, const Take& take);
    // The last servant to `take`.
    bool finish(const Take& take);

private:
    report::ServantYear year_;
    std::int64_t servant_ = -1;
    bool started_ = false;
};

}  // namespace tolvo::office
