// The command line of tolvo-calc: every flag in one table, and the help.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc_row.h"
#include "documents.h"
#include "rules_flags.h"

namespace tolvo::calc {

struct CommandLine {
    std::string csvPath;
    bool haveCsv = false;
    bool csvOut = false;
    char delimiter = 0;  // 0: taken from the header line
    DocumentOptions doc;
    RulesOptions rules;
    CalcRow row;  // the situation flags
    bool sawCorps = false, sawJob = false, anySituation = false;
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
