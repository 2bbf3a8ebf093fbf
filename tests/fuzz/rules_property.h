// What must hold for any text given to the rules reader: refused with a message
// that names the file, or read whole, printed and read back the same, and every
// corps computed at the ends of its inputs without leaving the exact arithmetic.
#pragma once

#include <string>
#include <string_view>

#include "figures.h"
#include "pay.h"

namespace tolvo::fuzz {

inline bool NoPay(const PayError& e)
{
    for (Figure f : {Figure::NetPay, Figure::IncomeTax, Figure::AbsenceDeduction})
        if (e.field == InfoOf(f).name) return true;
    return false;
}

// Empty when the property holds, else what failed.
inline std::string CheckRulesText(std::string_view text)
{
    RuleBook book;
    std::string error;
    if (!LoadRules(text, "input.json", book, error))
        return error.rfind("input.json: ", 0) == 0 ? "" : "message without the file: " + error;
    const std::string printed = PrintRules(book);
    RuleBook again;
    if (!LoadRules(printed, "printed.json", again, error)) return "printed rules refused: " + error;
    if (PrintRules(again) != printed) return "printed rules read back differently";
    for (const RuleSet& rules : book.sets) {
        for (const CorpsRules& corps : rules.corps) {
            for (int job = 0; job < static_cast<int>(corps.jobs.size()); ++job) {
                PayInputs in;
                in.corps = corps.code;
                in.job = job;
                in.echelon = corps.echelonLimit;
                in.publicYears = in.otherYears = InputBounds::kYears;
                in.status = MaritalStatus::Married;
                in.children = InputBounds::kChildren;
                in.older = 1;
                in.absence = 7;
                in.mutual = in.martyr = true;
                in.higherPostPoints = InputBounds::kHigherPostPoints;
                in.markTyped = true;
                Decimal::parse("999999.999999", '.', in.mark);
                // Rules the reader takes leave nobody less than nothing, not even
                // a member away the whole month.
                for (int days : {7, 30}) {
                    in.absence = days;
                    PayRecord state;
                    const RunResult r = ComputePay(in, state, rules);
                    if (r.outcome == RunOutcome::Error && NoPay(r.error))
                        return "corps " + std::to_string(corps.code) + ": " + r.error.message;
                    if (r.outcome != RunOutcome::Computed)
                        return "corps " + std::to_string(corps.code) + " computed nothing";
                    (void)PerformanceBonusExact(state, in.absence, rules);
                }
            }
        }
    }
    return "";
}

}  // namespace tolvo::fuzz
