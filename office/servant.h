// A servant of the register, as the staff holds them and as each month paid
// them: their situation, and their columns in the register's tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "calc_row.h"
#include "pay.h"
#include "rules.h"

namespace tolvo::office {

struct Servant {
    std::int64_t id = 0;  // 0 until stored
    std::string name, employer;
    PayInputs in;  // `absence` is the month's, not the servant's
    int higherPost = -1;  // index points of a higher post, -1 for none
    std::optional<Decimal> mark;  // the usual performance mark
    bool bonus = false;  // the performance bonus on the slips

    // The calculator's row of this servant, for `rules` and a month's absence.
    calc::CalcRow row(const RuleSet& rules, int absence = 0) const;
};

// A servant's refused value as one message: "column: value 'text': why".
std::string RowErrorText(const calc::RowError& e);

class Statement;

// The servant's columns, in the order BindServant and ReadServant take them:
// the staff's and every paid row's.
extern const char* const kServantColumns;
constexpr int kServantColumnCount = 16;
void BindServant(Statement& st, int first, const Servant& s);
void ReadServant(const Statement& st, int first, Servant& s);

}  // namespace tolvo::office
