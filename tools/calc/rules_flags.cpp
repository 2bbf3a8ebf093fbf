/*
 * Gathers the rule-related command-line options, checks how they combine with other modes, then
 * loads a rule book, either the built-in one or a file, and picks the set in force for a month.
 * resolve must follow take, takeSwitch and check. It fills book and, unless printing, set, which
 * PrintRulesBook and PrintExplanation then read.
 */
#include "rules_flags.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "explain.h"

namespace tolvo::calc {

namespace {

int Write(const std::string& out)
{
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

YearMonth ThisMonth()
{
    // system_clock counts in UTC, so near a month's end this month can differ from local time.
    const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    const std::chrono::year_month_day ymd{days};
    return {int(ymd.year()), int(unsigned(ymd.month()))};
}

}  // namespace

// Returns 1 when the argument is one of the three switches, else 0.
int RulesOptions::takeSwitch(std::string_view a)
{
    if (a == "--print-rules") print = true;
    else if (a == "--explain") explain = true;
    else if (a == "--json") json = true;
    else return 0;
    return 1;
}

int RulesOptions::take(std::string_view flag, std::string_view value)
{
    if (flag == "rules") {
        file = std::string(value);
        return 1;
    }
    if (flag == "date") {
        YearMonth m;
        // The month is parsed here only to reject bad text; resolve parses the stored text again.
        if (!YearMonth::parse(value, m)) {
            error = "--date expects a month as YYYY-MM, not '" + std::string(value) + "'";
            return -1;
        }
        date = std::string(value);
        return 1;
    }
    return 0;
}

bool RulesOptions::check(bool batch, bool documents, bool csvOut)
{
    // Only the first broken rule is reported.
    if (json && !explain) error = "--json goes with --explain";
    else if (explain && (batch || documents || csvOut))
        error = "--explain explains one employee, without --csv, --csv-out or documents";
    else return true;
    return false;
}

bool RulesOptions::resolve()
{
    if (file.empty()) {
        book = BuiltinRuleBook();
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "cannot open " + file;
            return false;
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (!LoadRules(text.str(), file, book, error)) return false;
    }
    // Printing shows the whole book, so no set is chosen.
    if (print) return true;
    YearMonth month = ThisMonth();
    // The result is ignored because take already proved that the text parses.
    if (!date.empty()) YearMonth::parse(date, month);
    set = book.inForce(month);
    // A null set means the book has no set in force for that month.
    if (!set) {
        error = (file.empty() ? std::string("the built-in rules") : file) +
                ": no set of rules in force in " + month.text() + " (the first applies from " +
                book.sets.front().from.text() + ")";
        return false;
    }
    return true;
}

int PrintRulesBook(const RulesOptions& opt)
{
    return Write(PrintRules(opt.book));
}

int PrintExplanation(const RulesOptions& opt, const CalcRow& row, TPayState& state)
{
    Explanation e;
    if (!ExplainPay(row.in, state, *opt.set, e)) return 1;
    return Write(opt.json ? ExplanationJson(e) : ExplanationText(e));
}

}  // namespace tolvo::calc
