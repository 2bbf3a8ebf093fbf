// The register's rows as SQL columns, shared by the files of the register.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "register.h"
#include "sqlite_db.h"

namespace tolvo::office {

// The servant's columns, in the order BindServant and ReadServant take them.
extern const char* const kServantColumns;
constexpr int kServantColumnCount = 16;
void BindServant(Statement& st, int first, const Servant& s);
void ReadServant(const Statement& st, int first, Servant& s);

// A figures row of the calculator (without its line end) read back into a pay
// state; false when it does not have the figures' shape.
bool StateFromFigures(std::string_view row, PayRecord& st);

// The cause of a damaged file that nothing may be computed from.
std::string Damaged(const std::string& what);

// Computes one line of an open month: `line.row` already holds the situation;
// `line.error` says why when it cannot be.
void ComputeLine(RunLine& line);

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

// A CSV field, quoted when it holds a separator, a quote or a line break.
void AppendCsvField(std::string& out, std::string_view text);

}  // namespace tolvo::office
