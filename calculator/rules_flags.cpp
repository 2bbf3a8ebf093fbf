/*
 * Handles the rules flags of the calculator. It checks how --print-rules, --explain and --json
 * combine, loads the rule book from a file or the built-in one, picks the set in force for the
 * month, and prints either the book or the explanation of one computed row. resolve must succeed
 * before PrintExplanation, which uses `set`.
 */
#include "rules_flags.h"

#include "documents.h"
#include "explain.h"
#include "rules_file.h"
#include "system_io.h"

namespace tolvo::calc {

bool RulesOptions::takeDate(std::string_view value)
{
    if (!YearMonth::parse(value, date)) {
        error = "--date expects a month as YYYY-MM, not " + Quoted(value);
        return false;
    }
    haveDate = true;
    return true;
}

bool RulesOptions::check(bool batch, bool documents, bool csvOut, bool situation)
{
    // The tests run in order and only the first failure is reported. For example, --json without
    // --explain is reported even when --csv is also present.
    if (json && !explain)
        error = "--json goes with --explain";
    else if (explain && (batch || documents || csvOut))
        error = "--explain explains one employee, without --csv, --csv-out or documents";
    else if (print && (batch || documents || situation))
        error = "--print-rules prints the rules only";
    else
        return true;
    return false;
}

bool RulesOptions::resolve()
{
    if (file.empty()) {
        book = BuiltinRuleBook();
    } else {
        // On failure, ReadRulesFile is expected to fill `error`, which is returned unchanged.
        if (!ReadRulesFile(PathOf(file), Escaped(file), book, error)) return false;
    }
    // Printing needs the whole book, not a set for one month, so no month is chosen.
    if (print) return true;
    // --date wins, then the document's month, then the current month.
    const YearMonth month = haveDate ? date : documentMonth.value_or(YearMonth::current());
    set = book.inForce(month);
    if (!set) {
        // The message names the first set's starting month so the user can see how early the
        // requested month is.
        error = (file.empty() ? std::string("the built-in rules") : Escaped(file)) +
                ": no set of rules in force in " + month.text() + " (the first applies from " +
                book.sets.front().from.text() + ")";
        return false;
    }
    return true;
}

int PrintRulesBook(const RulesOptions& opt) { return WriteOutput(PrintRules(opt.book)); }

int PrintExplanation(const RulesOptions& opt, const CalcRow& row, PayRecord& state)
{
    Explanation e;
    // Returns 1 without output when the explanation cannot be built.
    if (!ExplainPay(row.in, state, *opt.set, e)) return 1;
    return WriteOutput(opt.json ? ExplanationJson(e) : ExplanationText(e));
}

}  // namespace tolvo::calc
