// The shortest text of an exact amount, inline: the calculator's rows write
// two dozen a row, and a call and a copy for each cost a tenth of the writing.
#pragma once

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "exact.h"

namespace tolvo::shortest {

// "0000" to "9999", four characters each, in memory order on a little-endian machine.
struct FourDigits {
    std::uint32_t text[10000];
};
constexpr FourDigits MakeFourDigits()
{
    FourDigits t{};
    for (std::uint32_t i = 0; i < 10000; ++i) {
        const std::uint32_t d[4] = {i / 1000, i / 100 % 10, i / 10 % 10, i % 10};
        for (int k = 0; k < 4; ++k) t.text[i] |= static_cast<std::uint32_t>('0' + d[k]) << (8 * k);
    }
    return t;
}
inline constexpr FourDigits kFourDigits = MakeFourDigits();
inline constexpr std::uint64_t kEightDigitsLimit = 100000000;

inline int DecimalLength(std::uint32_t v)
{
    static constexpr std::uint32_t kPow10[] = {1,      10,      100,      1000,      10000,
                                               100000, 1000000, 10000000, 100000000, 1000000000};
    v |= 1;  // 0 is one digit long; no power of ten is odd but 1
    const int t = (std::bit_width(v) * 1233) >> 12;  // floor(log10) or one less
    return t + (v >= kPow10[t]);
}

// The general path: a whole part of more than eight digits, or a big-endian machine.
inline char* WriteLong(char* p, std::uint64_t whole, std::uint32_t frac)
{
    p = std::to_chars(p, p + 20, whole).ptr;
    if (frac == 0) return p;
    *p++ = '.';
    for (std::uint32_t scale = 10000; frac != 0; scale /= 10) {
        *p++ = static_cast<char>('0' + frac / scale);
        frac %= scale;
    }
    return p;
}

inline char* Write(char* dst, Money m)
{
    // An exact figure of fewer than 16 digits is its own shortest round-trip
    // text: the digits of its count of 0.00001 with the point put back and
    // the fraction's trailing zeros dropped.
    const std::int64_t u = m.raw();
    if (u == 0) {  // most rows hold several figures a corps does not have
        *dst = '0';
        return dst + 1;
    }
    if (u < 0) *dst++ = '-';
    const std::uint64_t a =
        u < 0 ? 0 - static_cast<std::uint64_t>(u) : static_cast<std::uint64_t>(u);
    const std::uint64_t whole = a / Money::kScale;
    const auto frac = static_cast<std::uint32_t>(a % Money::kScale);
    if (std::endian::native != std::endian::little || whole >= kEightDigitsLimit)
        return WriteLong(dst, whole, frac);

    // Eight digits stored at once with the leading zeros shifted out; the
    // lengths come from the values, never from reading back what was written,
    // so figures in a row do not wait on each other. The caller's room covers
    // the bytes stored past the end.
    const auto w = static_cast<std::uint32_t>(whole);
    const int n = DecimalLength(w);
    const std::uint64_t digits = kFourDigits.text[w / 10000] |
                                 (static_cast<std::uint64_t>(kFourDigits.text[w % 10000]) << 32);
    const std::uint64_t wholeText = digits >> (8 * (8 - n));
    std::memcpy(dst, &wholeText, 8);
    dst += n;

    if (frac % 1000 == 0) {  // whole cents, as nearly every figure is
        const std::uint32_t cents = frac / 1000;
        const std::uint32_t text = '.' | (kFourDigits.text[cents] >> 16 << 8);
        std::memcpy(dst, &text, 4);
        return dst + (frac == 0 ? 0 : cents % 10 != 0 ? 3 : 2);
    }
    const std::uint64_t text = '.' | (static_cast<std::uint64_t>('0' + frac / 10000) << 8) |
                               (static_cast<std::uint64_t>(kFourDigits.text[frac % 10000]) << 16);
    std::memcpy(dst, &text, 8);
    return dst + 6 - (frac % 10 == 0) - (frac % 100 == 0);
}

}  // namespace tolvo::shortest

namespace tolvo {

// Shortest decimal text, without exponent, that reads back as the same double ("36696.75").
std::string ShortestText(double x);
// The same for an exact figure (faster: its decimal is already the shortest).
void AppendShortest(std::string& out, Money m);
// Writes it at `dst` (room for 24 characters) and returns the end.
char* WriteShortest(char* dst, Money m);

}  // namespace tolvo
