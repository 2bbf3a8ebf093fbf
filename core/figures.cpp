#include "figures.h"

#include <charconv>
#include <cstring>
#include <string>

#include "pay.h"
#include "shortest.h"

namespace tolvo {

std::string_view FigureHeader()
{
    static const std::string header = [] {
        std::string h;
        for (const FigureInfo& f : FigureTable()) {
            if (!h.empty()) h.push_back(',');
            h += f.name;
        }
        return h;
    }();
    return header;
}

char* WriteMarkText(char* p, const Decimal& m)
{
    // A mark of at most twelve digits is its own shortest text: its digits
    // without the trailing zeros of the fraction.
    std::int64_t scale = 1;
    for (int i = 0; i < m.scale; ++i) scale *= 10;
    const std::int64_t whole = m.mantissa / scale;
    std::int64_t frac = m.mantissa % scale;
    p = std::to_chars(p, p + 24, whole).ptr;
    if (frac != 0) {
        int digits = m.scale;
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        *p++ = '.';
        char* end = p + digits;
        for (char* q = end; q > p; frac /= 10) *--q = static_cast<char>('0' + frac % 10);
        p = end;
    }
    return p;
}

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
