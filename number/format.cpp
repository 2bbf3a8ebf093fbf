/*
 * Writes exact amounts as text in three patterns and reads typed numbers and marks back under the
 * user's separators. Each pattern rounds once, through SplitCents, into a sign, the whole digits
 * and two cent digits; the patterns differ only in how the whole digits are padded or grouped
 * before Join puts sign, whole, separator and cents together.
 */
#include "format.h"

#include <algorithm>

namespace tolvo {

namespace {

struct Parts {
    bool negative;
    std::string whole;  // at least one digit
    std::string cents;  // two digits
};

Parts SplitCents(const Exact& v)
{
    // Rounded to hundredths first, so the sign is that of the rounded figure: 1234.567 gives
    // 123457, cents 57 and whole 1234, while -0.004 gives 0 and prints with no minus. The do loop
    // writes a lone 0 for a zero whole part.
    i128 c = v.roundHalfAway(2);
    Parts p{c < 0, {}, {}};
    if (c < 0) c = -c;
    const int lo = static_cast<int>(c % 100);
    p.cents = {static_cast<char>('0' + lo / 10), static_cast<char>('0' + lo % 10)};
    i128 w = c / 100;
    do {
        p.whole.push_back(static_cast<char>('0' + static_cast<int>(w % 10)));
        w /= 10;
    } while (w != 0);
    std::reverse(p.whole.begin(), p.whole.end());
    return p;
}

std::string Join(const Parts& p, const std::string& whole, const NumberSettings& ns)
{
    std::string out;
    if (p.negative) out.push_back('-');
    out += whole;
    out += ns.decimalSeparator;
    out += p.cents;
    return out;
}

std::string Pad2(std::string w)
{
    // One zero is enough, as SplitCents always gives at least one digit.
    if (w.size() < 2) w.insert(w.begin(), '0');
    return w;
}

}  // namespace

std::string FormatMainAmount(const Exact& v, const NumberSettings& ns)
{
    const Parts p = SplitCents(v);
    std::string w = Pad2(p.whole);
    // Only one blank goes in, before the last three digits: 1234567.8 gives "1234 567.80".
    if (w.size() > 3) w.insert(w.size() - 3, " ");
    return Join(p, w, ns);
}

std::string FormatAmountText(const Exact& v, const NumberSettings& ns)
{
    const Parts p = SplitCents(v);
    return Join(p, Pad2(p.whole), ns);
}

std::string FormatGroupedNumber(const Exact& v, const NumberSettings& ns)
{
    const Parts p = SplitCents(v);
    std::string w;
    const std::size_t n = p.whole.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes before each digit that leaves a multiple of three digits after it: for
        // "12345", n is 5 and at i = 2 three remain, giving "12,345".
        if (i > 0 && (n - i) % 3 == 0) w += ns.groupSeparator;
        w.push_back(p.whole[i]);
    }
    return Join(p, w, ns);
}

bool ParseNumber(const std::string& text, const NumberSettings& ns, Exact& out)
{
    // Blanks around the number are allowed, as the conversion routines allow them.
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    std::size_t i = b;
    bool neg = false;
    if (i < e && (text[i] == '-' || text[i] == '+')) {
        neg = text[i] == '-';
        ++i;
    }
    i128 num = 0;
    i128 den = 1;
    int digits = 0;
    bool frac = false;
    while (i < e) {
        const char ch = text[i];
        if (ch >= '0' && ch <= '9') {
            // Thirty digits keep num and den below 10^30, well inside 128 bits. "12.50" gives num
            // 1250 and den 100.
            if (++digits > 30) return false;
            num = num * 10 + (ch - '0');
            if (frac) den *= 10;
            ++i;
        } else if (!frac && !ns.decimalSeparator.empty() &&
                   text.compare(i, ns.decimalSeparator.size(), ns.decimalSeparator) == 0) {
            frac = true;
            i += ns.decimalSeparator.size();
        } else {
            return false;
        }
    }
    // A sign or separator with no digit is refused; "5." reads as 5.
    if (digits == 0) return false;
    out = Exact{neg ? -num : num, 1} / Exact{den, 1};
    return true;
}

bool ParseMark(std::string_view text, const NumberSettings& ns, Decimal& out)
{
    const std::string_view sep = ns.decimalSeparator;
    if (sep.empty()) return false;
    if (sep.size() == 1) return Decimal::parse(text, sep[0], out);
    // A longer separator (as "٫" in UTF-8) becomes the point that Decimal reads;
    // a point typed under another separator is not one.
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // With "٫" as the separator, "12٫5" becomes "12.5". A typed "." is refused, as after the
        // rewrite it could not be told from the separator.
        if (text.compare(i, sep.size(), sep) == 0) {
            plain.push_back('.');
            i += sep.size();
        } else if (text[i] == '.') {
            return false;
        } else {
            plain.push_back(text[i++]);
        }
    }
    return Decimal::parse(plain, '.', out);
}

}  // namespace tolvo
