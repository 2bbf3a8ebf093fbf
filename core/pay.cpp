/*
 * Turns a PayRecord into text and reads or clears its amounts, visiting every figure of the
 * TOLVO_FIGURES table in table order through macros. Overload resolution picks the behaviour per
 * field type: RowWriter writes each kind its own way, AmountOrZero yields money only for Money
 * fields, and ZeroAmount clears Money and QuarterEstimate fields while leaving counts and marks.
 */
#include "pay.h"

#include <charconv>
#include <cstring>

#include "shortest.h"

namespace tolvo {

char* WriteEstimateText(char* p, const QuarterEstimate& e)
{
    switch (e.is) {
    case QuarterEstimate::Is::None:
        return p;
    case QuarterEstimate::Is::OverCeiling:
        std::memcpy(p, kOverCeilingMarker.data(), kOverCeilingMarker.size());
        return p + kOverCeilingMarker.size();
    case QuarterEstimate::Is::Amount:
        break;
    }
    // The estimate is small: a fixed text of its shortest digits.
    return std::to_chars(p, p + 64, e.amount.toDouble(), std::chars_format::fixed).ptr;
}

namespace {

// The figures of a row, each written by its kind, the amounts inline.
struct RowWriter {
    char* p;
    char sep;

    void put(Money m)
    {
        p = shortest::Write(p, m);
        *p++ = sep;
    }
    void put(std::int32_t v)
    {
        p = std::to_chars(p, p + 12, v).ptr;
        *p++ = sep;
    }
    void put(const Decimal& mark)
    {
        p = WriteMarkText(p, mark);
        *p++ = sep;
    }
    void put(const QuarterEstimate& e)
    {
        p = WriteEstimateText(p, e);
        *p++ = sep;
    }
};

// Non-template overloads win over the templates on an exact match, so only Money fields pass
// through and every other kind falls to the template.
Money AmountOrZero(Money m) { return m; }
template <class T>
Money AmountOrZero(const T&)
{
    return Money{};
}

void ZeroAmount(Money& m) { m = Money{}; }
void ZeroAmount(QuarterEstimate& e) { e = QuarterEstimate{}; }
template <class T>
void ZeroAmount(T&)
{}

}  // namespace

char* WriteFigureRow(char* p, const PayRecord& s, char sep, char last)
{
    RowWriter w{p, sep};
#define TOLVO_FIGURE_PUT(name, kind, caption) w.put(s.name);
    TOLVO_FIGURES(TOLVO_FIGURE_PUT)
#undef TOLVO_FIGURE_PUT
    w.p[-1] = last;
    return w.p;
}

Money AmountOf(const PayRecord& s, Figure f)
{
    switch (f) {
#define TOLVO_FIGURE_AMOUNT(name, kind, caption) \
    case Figure::name:                           \
        return AmountOrZero(s.name);
        TOLVO_FIGURES(TOLVO_FIGURE_AMOUNT)
#undef TOLVO_FIGURE_AMOUNT
    }
    return Money{};
}

void ResetPayRecord(PayRecord& s)
{
#define TOLVO_FIGURE_RESET(name, kind, caption) ZeroAmount(s.name);
    TOLVO_FIGURES(TOLVO_FIGURE_RESET)
#undef TOLVO_FIGURE_RESET
}

}  // namespace tolvo
