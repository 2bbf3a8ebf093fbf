// The month's journal, the withholdings and each servant's year: their lines
// to the cent as they are printed, and their sums. Every total of the three
// documents, of their CSVs and of the register window is summed here, once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exact.h"
#include "format.h"
#include "pay.h"
#include "rules.h"
#include "value_sink.h"

namespace tolvo::report {

// The journal's amount columns in print order, right to left, as
// X(field, CSV column); their captions are the template's
// (templates/ledger.json). The allowances are grouped as the slip
// groups its lines: the experience line (echelon and earlier service), the
// pedagogical lines (pedagogical experience, and documentation or the
// guaranteed-wage difference, which the slip prints on one line), the other
// allowances (qualification, flat compensatory, support) and the higher post
// with the martyr's child supplement.
#define TOLVO_LEDGER_COLUMNS(X)       \
    X(base, "base_salary")            \
    X(experience, "experience")       \
    X(pedagogical, "pedagogical")     \
    X(allowances, "other_allowances") \
    X(special, "special_bonuses")     \
    X(gross, "gross")                 \
    X(social, "social_security")      \
    X(tax, "income_tax")              \
    X(mutual, "mutual")               \
    X(absence, "absence")             \
    X(family, "family_allowances")    \
    X(net, "net")

struct LedgerAmounts {
#define TOLVO_LEDGER_FIELD(field, csv) Money field;
    TOLVO_LEDGER_COLUMNS(TOLVO_LEDGER_FIELD)
#undef TOLVO_LEDGER_FIELD
    LedgerAmounts& operator+=(const LedgerAmounts& o);
    friend bool operator==(const LedgerAmounts&, const LedgerAmounts&) = default;
};

struct LedgerColumn {
    std::string_view csv;
    Money LedgerAmounts::*field;
};
inline constexpr std::array kLedgerColumns = {
#define TOLVO_LEDGER_INFO(field, csv) LedgerColumn{csv, &LedgerAmounts::field},
    TOLVO_LEDGER_COLUMNS(TOLVO_LEDGER_INFO)
#undef TOLVO_LEDGER_INFO
};

// A paid record as the journal prints it, every column whole cents: the
// slip's figures as they are, each group of allowances rounded as the slip
// shows an amount.
LedgerAmounts LedgerAmountsOf(const PayRecord& paid);

// One servant's line, in register order.
struct LedgerLine {
    std::string name;
    std::string job, corps;  // the job's title and the corps' heading
    int category = 0, echelon = 0;
    LedgerAmounts amounts;
};

struct LedgerTotals {
    std::int64_t servants = 0;
    LedgerAmounts sum;
    void add(const LedgerAmounts& line)
    {
        ++servants;
        sum += line;
    }
};

// What the journal's heading says: the month, the employer every line shares
// (empty when they differ) and how many servants it lists.
struct LedgerHeading {
    YearMonth month;
    std::string employer;
    std::int64_t servants = 0;
};

// Servant lines on a journal page.
inline constexpr std::size_t kLedgerRows = 18;
// Pages of a journal of `servants` lines: at least one.
std::size_t LedgerPages(std::int64_t servants);

// A page of the journal: its lines, the totals carried onto it, its own, and
// those carried on to the next page (the month's, on the last).
struct LedgerPage {
    std::size_t number = 0;  // from 0
    std::int64_t first = 0;  // the place of its first line, from 0
    std::vector<LedgerLine> lines;
    LedgerAmounts opening, own, carried;
    bool last = false;
};

// Cuts lines, given one at a time, into pages: a page is handed on when the
// next line shows it is not the last one, so that the last page carries the
// month's totals. A month of no servants is one empty page.
class LedgerPager {
public:
    using Take = std::function<bool(const LedgerPage&)>;
    explicit LedgerPager(Take take) : take_(std::move(take)) {}
    bool add(const LedgerLine& line);
    bool finish();
    const LedgerTotals& totals() const { return totals_; }

private:
    Take take_;
    LedgerPage page_;
    LedgerTotals totals_;
};

// The lines of a closed month, given one at a time to `take` (which stops
// the feed by returning false); false with `error` when they cannot be read.
using LedgerFeed =
    std::function<bool(const std::function<bool(const LedgerLine&)>& take, std::string& error)>;

// The journal's named values of one page.
void FillLedgerValues(ValueSink& sink, const LedgerHeading& heading, const LedgerPage& page,
                      const NumberSettings& ns);

// ---------------------------------------------------------- withholdings

// What the office pays over for a month: the journal's own totals.
struct Withholdings {
    YearMonth month;
    std::string employer;
    std::int64_t servants = 0;
    Money gross, social, tax, mutual, net;
};
Withholdings WithholdingsOf(const LedgerHeading& heading, const LedgerTotals& totals);
void FillWithholdingsValues(ValueSink& sink, const Withholdings& w, const NumberSettings& ns);

// ------------------------------------------------------- a servant's year

struct YearFigures {
    Money gross, social, tax, mutual, net;
    YearFigures& operator+=(const YearFigures& o);
    friend bool operator==(const YearFigures&, const YearFigures&) = default;
};
// The same cents as the journal's line of that month.
YearFigures YearFiguresOf(const LedgerAmounts& month);

struct ServantYear {
    std::string name, employer;  // as last paid in the year
    int year = 0;
    std::array<std::optional<YearFigures>, 12> months;  // closed months paid
    YearFigures total() const;
};

// Which months of the year are closed, for the notes of the missing ones.
using ClosedMonths = std::array<bool, 12>;
// "2026-04, 2026-05" of the months not closed; empty when none is missing.
std::string MissingMonthsText(int year, const ClosedMonths& closed);
// The same as the year's statement says it, in Arabic: "الأشهر غير المغلقة من
// سنة 2026: أفريل، ماي"; empty when none is missing.
std::string MissingMonthsNote(int year, const ClosedMonths& closed);

using YearFeed =
    std::function<bool(const std::function<bool(const ServantYear&)>& take, std::string& error)>;

void FillYearValues(ValueSink& sink, const ServantYear& s, const ClosedMonths& closed,
                    const NumberSettings& ns);

}  // namespace tolvo::report
