/*
 * Turns paid records into the journal's whole-cent amounts, cuts journal lines into pages with
 * running totals, and sets the named values of the journal, withholdings and year templates on a
 * ValueSink. LedgerPager adds each line to its page's own sum and to the month's totals, and hands
 * a full page to its callback only when a further line arrives, so the page given by finish is the
 * one marked last. Each Fill function clears the sink's declared variables first, then sets each
 * name its template reads, with blanks for empty rows and months. WithholdingsOf and YearFiguresOf
 * copy sums already made.
 */
#include "ledger.h"

#include <algorithm>

#include "document_request.h"

namespace tolvo::report {

namespace {

// An amount as the slip shows it: rounded half away from zero to the cent.
Money ShownCents(Money m)
{
    // step is the raw units in one cent. Integer division truncates toward zero, so adding half a
    // step to a positive value, or subtracting it from a negative one, rounds half away from zero:
    // 1.5 steps gives 2 cents, and -1.5 steps gives -2.
    const std::int64_t u = m.raw(), step = Money::kScale / 100;
    const std::int64_t cents = (u < 0 ? u - step / 2 : u + step / 2) / step;
    return Money::cents(cents);
}

std::string MonthText(YearMonth m)
{
    // m.month must be 1 to 12: it indexes kMonthNames directly, with no bounds check.
    return std::string(kMonthNames[std::size_t(m.month - 1)]) + ' ' + std::to_string(m.year);
}

// A value's name: `prefix` then `n` ("r3_", "o12"), appended rather than
// added up, which GCC 12 misreads as an overlapping copy.
std::string Named(std::string prefix, std::size_t n, const char* suffix = "")
{
    // prefix is taken by value, so it is appended to in place and returned: Named("r", 3, "_")
    // gives "r3_".
    prefix.append(std::to_string(n)).append(suffix);
    return prefix;
}

std::string PageText(std::size_t page, std::size_t pages)
{
    // Pages are counted from 0 in LedgerPage but printed from 1, so page 0 of 3 prints as page 1
    // of 3.
    return "الصفحة " + std::to_string(page + 1) + " من " + std::to_string(pages);
}

}  // namespace

LedgerAmounts& LedgerAmounts::operator+=(const LedgerAmounts& o)
{
    // The pointer-to-member table sums every column the macro lists, so a column added to
    // TOLVO_LEDGER_COLUMNS is summed here with no further change.
    for (const LedgerColumn& c : kLedgerColumns) this->*c.field += o.*c.field;
    return *this;
}

LedgerAmounts LedgerAmountsOf(const PayRecord& st)
{
    LedgerAmounts a;
    // Each group is summed at full precision and rounded once, so a group can differ by a cent
    // from the sum of its parts rounded one by one.
    a.base = ShownCents(st.BaseSalary);
    a.experience = ShownCents(st.EchelonAmount + st.PriorExperienceAllowance);
    a.pedagogical = ShownCents(st.PedagogicalExperienceAllowance + st.DocumentationAllowance +
                               st.GuaranteedWageDifference);
    a.allowances =
        ShownCents(st.QualificationAllowance + st.FlatCompensatoryAllowance + st.SupportAllowance);
    a.special = ShownCents(st.HigherPostBonus + st.MartyrChildSupplement);
    // What was paid is whole cents already (the register checks it as it reads).
    a.gross = st.GrossSalary;
    a.social = st.SocialSecurity;
    a.tax = st.IncomeTax;
    a.mutual = st.MutualContribution;
    a.absence = st.AbsenceDeduction;
    // The same sum the slip prints on its family-allowances line.
    a.family = st.SingleSalaryAllowance + st.ChildrenAllowance;
    a.net = st.NetPay;
    return a;
}

std::size_t LedgerPages(std::int64_t servants)
{
    // Division rounded up, with at least one page: 0 or 18 servants give 1 page, and 19 give 2.
    return std::max<std::size_t>(1, (std::size_t(servants) + kLedgerRows - 1) / kLedgerRows);
}

bool LedgerPager::add(const LedgerLine& line)
{
    // A full page is handed on only when one more line arrives, so it is known not to be the last.
    // If the callback refuses it, the new line is not added and add returns false.
    if (page_.lines.size() == kLedgerRows) {
        if (!take_(page_)) return false;
        // The next page opens on what the handed-on page carried, and its first line's place moves
        // on by the handed-on page's line count.
        page_.opening = page_.carried;
        page_.own = {};
        page_.first += std::int64_t(page_.lines.size());
        page_.lines.clear();
        ++page_.number;
    }
    page_.lines.push_back(line);
    page_.own += line.amounts;
    // carried is recomputed after every line as opening plus own, so it is always current when the
    // page is handed on.
    page_.carried = page_.opening;
    page_.carried += page_.own;
    totals_.add(line.amounts);
    return true;
}

bool LedgerPager::finish()
{
    // Hands on the page in hand: with no line ever added, this is the single empty page of a month
    // with no servants.
    page_.last = true;
    return take_(page_);
}

void FillLedgerValues(ValueSink& sink, const LedgerHeading& heading, const LedgerPage& page,
                      const NumberSettings& ns)
{
    // Column names run from 1 after the prefix, giving "r3_1" to "r3_12" on a row, and "o1", "p1",
    // "c1" on the three total lines.
    auto amounts = [&](const std::string& prefix, const LedgerAmounts& a) {
        for (std::size_t c = 0; c < kLedgerColumns.size(); ++c)
            sink.setValue(Named(prefix, c + 1),
                          FormatAmountText(Exact::of(a.*kLedgerColumns[c].field), ns));
    };
    sink.clearDeclaredVariables();
    sink.setValue("ent", heading.employer);
    sink.setValue("mon", MonthText(heading.month));
    sink.setValue("pg", PageText(page.number, LedgerPages(heading.servants)));
    // Every one of the kLedgerRows rows is set; rows past the page's lines get blank cells.
    for (std::size_t row = 0; row < kLedgerRows; ++row) {
        const std::string r = Named("r", row + 1, "_");
        if (row >= page.lines.size()) {
            for (const char* cell : {"n", "nm", "jb", "ce"}) sink.setValue(r + cell, "");
            for (std::size_t c = 0; c < kLedgerColumns.size(); ++c)
                sink.setValue(Named(r, c + 1), "");
            continue;
        }
        const LedgerLine& l = page.lines[row];
        // The line's place in the whole journal, from 1: row 0 of the second page, whose first is
        // 18, prints 19.
        sink.setValue(r + "n", std::to_string(page.first + std::int64_t(row) + 1));
        sink.setValue(r + "nm", l.name);
        // Job and corps share one cell, on two lines.
        sink.setValue(r + "jb", l.job + '\n' + l.corps);
        sink.setValue(r + "ce", std::to_string(l.category) + " / " + std::to_string(l.echelon));
        amounts(r, l.amounts);
    }
    // The first page opens on nothing carried: its opening line stays blank.
    sink.setValue("ol", page.number == 0 ? "" : "المنقول من الصفحة السابقة");
    if (page.number == 0)
        for (std::size_t c = 0; c < kLedgerColumns.size(); ++c)
            sink.setValue(Named("o", c + 1), "");
    else
        amounts("o", page.opening);
    sink.setValue("pl", "مجموع الصفحة");
    amounts("p", page.own);
    // On the last page the carried amounts are the month's totals, and the caption says so.
    sink.setValue("cl", page.last ? "مجموع الشهر" : "المجموع المنقول");
    amounts("c", page.carried);
}

Withholdings WithholdingsOf(const LedgerHeading& heading, const LedgerTotals& totals)
{
    Withholdings w;
    w.month = heading.month;
    w.employer = heading.employer;
    w.servants = totals.servants;
    w.gross = totals.sum.gross;
    w.social = totals.sum.social;
    w.tax = totals.sum.tax;
    w.mutual = totals.sum.mutual;
    w.net = totals.sum.net;
    return w;
}

void FillWithholdingsValues(ValueSink& sink, const Withholdings& w, const NumberSettings& ns)
{
    auto amount = [&](const char* name, Money m) {
        sink.setValue(name, FormatAmountText(Exact::of(m), ns));
    };
    sink.clearDeclaredVariables();
    sink.setValue("ent", w.employer);
    sink.setValue("mon", MonthText(w.month));
    sink.setValue("srv", std::to_string(w.servants));
    amount("gross", w.gross);
    amount("ss", w.social);
    amount("irg", w.tax);
    amount("mu", w.mutual);
    // The withholdings total is not stored in Withholdings; it is the sum of the three deductions.
    amount("ret", w.social + w.tax + w.mutual);
    amount("net", w.net);
}

YearFigures& YearFigures::operator+=(const YearFigures& o)
{
    gross += o.gross;
    social += o.social;
    tax += o.tax;
    mutual += o.mutual;
    net += o.net;
    return *this;
}

YearFigures YearFiguresOf(const LedgerAmounts& m)
{
    // Order follows YearFigures' fields: gross, social, tax, mutual, net.
    return {m.gross, m.social, m.tax, m.mutual, m.net};
}

YearFigures ServantYear::total() const
{
    YearFigures t;
    // Months the servant was not paid hold no value and add nothing.
    for (const auto& m : months)
        if (m) t += *m;
    return t;
}

std::string MissingMonthsText(int year, const ClosedMonths& closed)
{
    std::string out;
    // Months are joined with ", " in the form YearMonth::text gives; the note below joins month
    // names with the Arabic comma instead.
    for (int m = 1; m <= 12; ++m)
        if (!closed[std::size_t(m - 1)])
            out += (out.empty() ? "" : ", ") + YearMonth{year, m}.text();
    return out;
}

std::string MissingMonthsNote(int year, const ClosedMonths& closed)
{
    std::string missing;
    for (std::size_t m = 0; m < 12; ++m)
        if (!closed[m]) missing += (missing.empty() ? "" : "، ") + std::string(kMonthNames[m]);
    return missing.empty() ? ""
                           : "الأشهر غير المغلقة من سنة " + std::to_string(year) + ": " + missing;
}

void FillYearValues(ValueSink& sink, const ServantYear& s, const ClosedMonths& closed,
                    const NumberSettings& ns)
{
    // A null pointer blanks all five cells; each name is a letter followed by the suffix, such as
    // "g4" for April's gross and "gt" for the year's.
    auto figures = [&](const std::string& suffix, const YearFigures* f) {
        const std::pair<const char*, Money> cells[] = {
            {"g", f ? f->gross : Money{}}, {"s", f ? f->social : Money{}},
            {"t", f ? f->tax : Money{}},   {"u", f ? f->mutual : Money{}},
            {"n", f ? f->net : Money{}},
        };
        for (const auto& [name, value] : cells)
            sink.setValue(name + suffix, f ? FormatAmountText(Exact::of(value), ns) : "");
    };
    sink.clearDeclaredVariables();
    sink.setValue("ent", s.employer);
    sink.setValue("np", s.name);
    sink.setValue("yr", std::to_string(s.year));
    for (std::size_t m = 0; m < 12; ++m) {
        const std::string n = std::to_string(m + 1);
        sink.setValue("m" + n, MonthText(YearMonth{s.year, int(m) + 1}));
        const auto& f = s.months[m];
        figures(n, f ? &*f : nullptr);
        // A month not closed says so; a closed month this servant was not paid is blank.
        sink.setValue("x" + n, closed[m] ? "" : "الشهر غير مغلق");
    }
    // The total covers only the months the servant was paid.
    const YearFigures total = s.total();
    figures("t", &total);
    sink.setValue("miss", MissingMonthsNote(s.year, closed));
}

}  // namespace tolvo::report
