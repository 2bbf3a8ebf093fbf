// The arrears: what each servant was paid in each closed month against what
// they are owed under the rules now set, when the rules of a paid month change.
// Built on the register's file (register.h) and its closed months (month.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arrears_values.h"
#include "register.h"

namespace tolvo::office {

struct ArrearsLine {
    std::int64_t servant = 0;
    std::string name, employer;  // as paid
    YearMonth month;
    Money paid, owed;
    Money difference() const { return owed - paid; }
};

// Each servant and closed month: paid, and owed under the rules now set.
bool Arrears(const Register& reg, std::vector<ArrearsLine>& out, std::string& error);

// The arrears as CSV: name,month,paid,owed,difference.
std::string ArrearsCsv(const std::vector<ArrearsLine>& lines);
// The lines of each servant, in the order Arrears() gives them, as one statement.
std::vector<report::ArrearsStatement> ArrearsStatements(const std::vector<ArrearsLine>& lines);

}  // namespace tolvo::office
