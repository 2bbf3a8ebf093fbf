#include "figures.h"

#include <charconv>
#include <cstring>
#include <string>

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

}  // namespace tolvo
