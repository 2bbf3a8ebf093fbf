// The named values that carry a computed pay into the two documents.
#pragma once

#include <optional>
#include <string>

#include "format.h"
#include "pay.h"
#include "value_sink.h"

namespace tolvo::report {

// Family-situation texts as the main window's list holds them.
inline constexpr std::string_view kSingleText = "(عازب (ة";
inline constexpr std::string_view kMarriedText = "(متزوج(ة";
inline constexpr std::string_view kWidowedText = "(أرمل(ة";

// What the documents read besides the pay state: texts of the pay-slip dialog
// and of the main window's inputs as they stand when the user confirms, and the
// mark as the window read it.
struct SlipSources {
    std::string employer;  // Edit3
    std::string name;  // Edit1
    bool bonus = false;  // ElCheckBox1 ("حساب المردودية")
    std::string jobTitle;  // text of the corps' job list
    std::string echelonText;  // ElSpinEdit2
    std::string familyText;  // ElComboBox2
    std::string childrenText;  // ElSpinEdit1
    std::string olderText;  // ElSpinEdit5
    std::string absenceText;  // ElSpinEdit3
    std::optional<Decimal> mark;  // ElEdit1 as read; none while it is empty
    std::string unreadMark;  // a mark text that did not read, for the error
    const RuleSet* rules = &DefaultRules();  // the set the pay was computed with
};

// The situation's texts as the window would show them for a computed run.
SlipSources SourcesFor(const PayInputs& in, const std::optional<Decimal>& mark,
                       const RuleSet& rules = DefaultRules());
// The same with the mark still a text, read by ParseMark under `ns`.
SlipSources SourcesFor(const PayInputs& in, std::string_view markText, const RuleSet& rules,
                       const NumberSettings& ns = NumberSettings{});

// A mark text that did not read.
struct ConversionError {
    std::string message;  // "'x' is not a valid floating point value"
};

// The monthly list into `sink`, in the order it is set. `statement` gives the
// annual statement's form of the net and performance rows. Returns false, with
// `error` filled, when the sources hold a mark text that did not read (the
// values set so far stay).
bool SetMonthValues(ValueSink& sink, const SlipSources& src, const TPayState& st,
                    const NumberSettings& ns, bool statement, ConversionError* error);

// The yearly list of the annual statement, after its monthly list.
void SetYearValues(ValueSink& sink, const SlipSources& src, const TPayState& st,
                   const NumberSettings& ns);

}  // namespace tolvo::report
