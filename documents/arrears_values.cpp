/*
 * Splits a statement into pages of kArrearsRows month lines and sets the named template values for
 * one page: the header, the page label, four columns per row, and either the totals or a
 * continuation mark. Amounts are formatted exactly with the given number settings.
 */
#include "arrears_values.h"

#include <algorithm>

#include "document_request.h"

namespace tolvo::report {

std::size_t ArrearsPages(const ArrearsStatement& statement)
{
    // Ceiling division: 25 months give (25+23)/24 = 2 pages, and no months still give one page.
    return std::max<std::size_t>(1, (statement.months.size() + kArrearsRows - 1) / kArrearsRows);
}

void FillArrearsValues(ValueSink& sink, const ArrearsStatement& statement, std::size_t page,
                       const NumberSettings& ns)
{
    auto amount = [&](const std::string& name, Money m) {
        sink.setValue(name, FormatAmountText(Exact::of(m), ns));
    };
    sink.clearDeclaredVariables();
    sink.setValue("ent", statement.employer);
    sink.setValue("np", statement.name);
    const std::size_t pages = ArrearsPages(statement);
    // A one-page statement carries no page label.
    sink.setValue("pg", pages == 1 ? std::string()
                                   : "الصفحة " + std::to_string(page + 1) + " من " +
                                         std::to_string(pages));
    for (std::size_t row = 0; row < kArrearsRows; ++row) {
        const std::string n = std::to_string(row + 1);
        const std::size_t at = page * kArrearsRows + row;
        if (at >= statement.months.size()) {
            // Rows past the last month are set to empty text, so values set for an earlier page
            // are overwritten.
            for (const char* column : {"m", "p", "o", "d"}) sink.setValue(column + n, "");
            continue;
        }
        const ArrearsMonth& m = statement.months[at];
        // month.month runs from 1 to 12, so it is lowered by one to index kMonthNames from 0.
        sink.setValue("m" + n, std::string(kMonthNames[std::size_t(m.month.month - 1)]) + ' ' +
                                   std::to_string(m.month.year));
        amount("p" + n, m.paid);
        amount("o" + n, m.owed);
        amount("d" + n, m.owed - m.paid);
    }
    // The totals close the statement; a page before its last says it goes on.
    if (page + 1 < pages) {
        sink.setValue("tl", "يتبع");
        for (const char* total : {"tp", "to", "td"}) sink.setValue(total, "");
        return;
    }
    // The totals run over every month of the statement, not only this page's months.
    Money paid, owed;
    for (const ArrearsMonth& m : statement.months) {
        paid = paid + m.paid;
        owed = owed + m.owed;
    }
    sink.setValue("tl", "المجموع");
    amount("tp", paid);
    amount("to", owed);
    amount("td", owed - paid);
}

}  // namespace tolvo::report
