// The command line of tolvo-calc: every flag in one table, and the help.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc_row.h"
#include "documents.h"
#include "rules_flags.h"

namespace tolvo::calc {

struct CommandLine;

// The register flags (--register FILE and its actions).
struct RegisterOptions {
    std::string path;  // --register
    std::string importPath, exportPath;  // --import, --export
    bool haveRun = false;
    YearMonth run;  // --run
    bool close = false;  // --close
    std::string absencesPath;  // --absences, with --run
    bool arrears = false;  // --arrears
    // A closed month's documents: --journal, --withholdings; a year's: --year-totals.
    bool haveJournal = false, haveWithholdings = false, haveYearTotals = false;
    YearMonth journal, withholdings;
    int yearTotals = 0;
    bool active() const { return !path.empty(); }
    // Checks the combination once every flag is read; empty when it is fine.
    std::string check(const CommandLine& cl) const;
};

struct CommandLine {
    std::string csvPath;
    bool haveCsv = false;
    bool csvOut = false;
    char delimiter = 0;  // 0: taken from the header line
    DocumentOptions doc;
    RulesOptions rules;
    CalcRow row;  // the situation flags
    bool sawCorps = false, sawJob = false, anySituation = false;
    RegisterOptions reg;
};

enum class ParseOutcome { Run, Help, Usage, BadValue };
struct ParseResult {
    ParseOutcome outcome = ParseOutcome::Run;
    std::string message;  // for Usage and BadValue
};

ParseResult ParseCommandLine(const std::vector<std::string_view>& args, CommandLine& cl);
// The --help text, written whole so that a failed write is seen.
std::string HelpText();

}  // namespace tolvo::calc
