// The calculator's flags about the rules of pay: which file, which month, and
// printing the rules or how a figure was reached.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calc_row.h"
#include "rules.h"

namespace tolvo::calc {

#define RULES_USAGE                                                                             \
    "  tolvo-calc --print-rules [--rules FILE]\n"                                               \
    "                                     the rules of pay in the rules file format\n"          \
    "  tolvo-calc --corps N --job N [situation flags] --explain [--json]\n"                     \
    "                                     every figure with its formula and operands\n"         \
    "  --rules FILE                       compute with the rules in FILE (default: built in)\n" \
    "  --date YYYY-MM                     the month computed: its set of rules applies\n"       \
    "                                     [the current month; for a document, the month\n"      \
    "                                     of its --month and --year or its row's columns]\n"

struct RulesOptions {
    bool print = false, explain = false, json = false;
    std::string file;  // --rules; empty for the built-in rules
    bool haveDate = false;
    YearMonth date;  // --date
    std::optional<YearMonth> documentMonth;  // without --date: the document's month
    RuleBook book;
    const RuleSet* set = nullptr;  // in force for the month, after resolve()
    std::string error;

    // --date's value; false with `error` filled.
    bool takeDate(std::string_view value);
    // Checks the combination once every flag is read (usage errors); false with `error` filled.
    bool check(bool batch, bool documents, bool csvOut, bool situation);
    // Reads the file and picks the set in force; false with `error` filled.
    bool resolve();
};

// Prints the rules book of the options.
int PrintRulesBook(const RulesOptions& opt);
// Prints how each figure of the computed row was reached.
int PrintExplanation(const RulesOptions& opt, const CalcRow& row, PayRecord& state);

}  // namespace tolvo::calc
