// A request for one pay document: whose situation, which document, the texts
// it prints and whether the performance bonus goes into its net. The window's
// pay-slip dialog and the calculator both build one and issue it here, through
// the same checks and messages.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "format.h"
#include "rules.h"
#include "situation.h"
#include "value_sink.h"

namespace tolvo::report {

// The most characters of the employee's name and of the employer: what the
// pay-slip dialog's boxes take, and what fits the documents' lines.
inline constexpr std::size_t kFieldCharacters = 60;

struct DocumentRequest {
    Situation situation;  // the inputs and the mark
    // With a book, the pay is computed with its set in force in the document's
    // month (DocumentMonth, `today` the month of the caller's clock); without,
    // with the situation's rules.
    const RuleBook* book = nullptr;
    YearMonth today;
    DocumentKind kind = DocumentKind::MonthlySlip;
    std::string name, employer;
    std::string month, year;  // as the document prints them: a month of kMonthNames, a year
    bool bonus = false;  // the month's performance bonus is part of the net
    // What a closed month paid for this situation, under the situation's rules:
    // a monthly slip prints these figures instead of computing them again.
    const PayRecord* paid = nullptr;
};

// Why a document is not issued: one line for the user.
struct DocumentRefusal {
    enum class Cause {
        MarkUnread,  // the mark's text does not read as a number
        NoMark,  // the bonus is asked for without a mark
        MarkAboveCeiling,  // the bonus is asked for with a mark above the ceiling
        Situation,  // an input out of its bounds, or no such job
    };
    Cause cause = Cause::Situation;
    std::string field;  // "mark", or the input at fault
    std::string value;  // the text at fault ("" for no mark)
    int ceiling = 0;  // for MarkAboveCeiling
    std::string message;
};

// The months as the documents' month page lists them, January first.
inline constexpr std::array<std::string_view, 12> kMonthNames = {
    "جانفي",  "فيفري", "مارس",   "أفريل",  "ماي",    "جوان",
    "جويلية", "أوت",   "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};

// The month whose rules a document is computed with. A year of digits and a
// month of kMonthNames name it; a month that is not in the list, or an annual
// statement, takes the month of that year nearest to `today`; a year that is
// not a number is `today`'s.
YearMonth DocumentMonth(DocumentKind kind, std::string_view month, std::string_view year,
                        YearMonth today);

// Checks the request and computes its pay (the annual statement without the
// month's absence, which is an event of one month); the refusal when no
// document can be issued (a month before the book's first set included).
// `state` receives the computed pay.
std::optional<DocumentRefusal> CheckRequest(const DocumentRequest& request,
                                            PayRecord* state = nullptr);

// A request checked and its pay computed: what its document is filled from.
struct CheckedRequest {
    DocumentRequest request;  // its situation under the set of its month, no book
    PayRecord pay;
};

// As CheckRequest, keeping the checked request and its pay.
std::optional<DocumentRefusal> CheckRequest(const DocumentRequest& request,
                                            CheckedRequest& checked);

// The request's document is computed under the set the checked one was: its
// pay stands (the texts and the month printed may differ).
bool SameRules(const DocumentRequest& request, const CheckedRequest& checked);

// UTF-8 text (no overlong forms, no surrogates), and its count of characters.
bool IsUtf8(std::string_view text);
std::size_t Utf8Length(std::string_view text);
// A name or employer a document prints: UTF-8 text of at most kFieldCharacters
// characters with no control or direction character; else false with `why`.
bool DocumentText(std::string_view text, std::string& why);

// The keywords value naming a set of rules: "rules from 2027-01".
std::string RulesKeyword(const RuleSet& rules);

}  // namespace tolvo::report
