// Exact arithmetic for pay figures.
//
// Every pay figure is an exact multiple of 0.00001 DA (the rules only multiply
// whole dinars by decimal rates with at most five decimal places in all), so a
// figure is held as a count of 0.00001 DA in 64 bits. The few quotients of the
// rules (by 30, 90 or a ceiling) are done as exact rational steps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "int128.h"

namespace tolvo {

// The compiler's own 128-bit integer where there is one (it is faster); the
// two-word one elsewhere, or everywhere with TOLVO_PORTABLE_INT128.
#if defined(__SIZEOF_INT128__) && !defined(TOLVO_PORTABLE_INT128)
using i128 = __int128;
#else
using i128 = Int128;
#endif

// Nearest double of num / den (den != 0), rounding half to even.
double RationalToDouble(i128 num, i128 den);

// A pay amount: an exact count of 0.00001 DA.
class Money {
public:
    static constexpr std::int64_t kScale = 100000;  // units per dinar

    constexpr Money() = default;
    static constexpr Money units(std::int64_t u)
    {
        Money m;
        m.u_ = u;
        return m;
    }
    static constexpr Money dinars(std::int64_t d) { return units(d * kScale); }
    static constexpr Money cents(std::int64_t c) { return units(c * (kScale / 100)); }
    // The exact figure whose nearest double is x; x must be such a double.
    static Money fromDouble(double x)
    {
        const double scaled = x * static_cast<double>(kScale);
        return units(static_cast<std::int64_t>(scaled + (scaled < 0 ? -0.5 : 0.5)));
    }

    constexpr std::int64_t raw() const { return u_; }
    double toDouble() const { return static_cast<double>(u_) / static_cast<double>(kScale); }
    constexpr bool isZero() const { return u_ == 0; }

    // x * num / den, exact; aborts if the rules ever produced a finer figure.
    // Inline: a row calls it a few dozen times, mostly with a known denominator.
    Money mulDiv(std::int64_t num, std::int64_t den) const
    {
        // The product in 64 bits where it fits: the 128-bit division is slower.
        std::int64_t p64;
#if defined(__GNUC__) && !defined(TOLVO_PORTABLE_INT128)
        if (__builtin_mul_overflow(u_, num, &p64)) [[unlikely]]  // one multiply and its flag
            return mulDivWide(num, den);
#else
        const i128 p = i128(u_) * num;
        p64 = static_cast<std::int64_t>(p);
        if (p != p64) [[unlikely]]
            return mulDivWide(num, den);
#endif
        // The rates' denominators are powers of ten: divided by a constant, a
        // multiply, where a division by a variable costs ten times that.
        std::int64_t q;
        switch (den) {
        case 100:
            q = p64 / 100;
            break;
        case 1000:
            q = p64 / 1000;
            break;
        case 10000:
            q = p64 / 10000;
            break;
        case 100000:
            q = p64 / 100000;
            break;
        case 1000000:
            q = p64 / 1000000;
            break;
        case 10000000:
            q = p64 / 10000000;
            break;
        default:
            q = p64 / den;
        }
        if (q * den != p64) [[unlikely]]
            inexact(num, den);
        return units(q);
    }
    // Cut toward zero to whole cents.
    constexpr Money truncCents() const { return units(u_ / 1000 * 1000); }
    // Cut toward zero to a multiple of ten dinars.
    constexpr Money truncTens() const { return units(u_ / (10 * kScale) * (10 * kScale)); }

    friend constexpr Money operator+(Money a, Money b) { return units(a.u_ + b.u_); }
    friend constexpr Money operator-(Money a, Money b) { return units(a.u_ - b.u_); }
    friend constexpr Money operator*(Money a, std::int64_t k) { return units(a.u_ * k); }
    Money& operator+=(Money o)
    {
        u_ += o.u_;
        return *this;
    }
    Money& operator-=(Money o)
    {
        u_ -= o.u_;
        return *this;
    }
    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    Money mulDivWide(std::int64_t num, std::int64_t den) const;
    [[noreturn]] void inexact(std::int64_t num, std::int64_t den) const;

    std::int64_t u_ = 0;
};

// A non-negative decimal typed by the user (the performance mark):
// digits, at most one point or comma, at least one digit.
struct Decimal {
    std::int64_t mantissa = 0;  // value = mantissa / 10^scale
    int scale = 0;  // 0 to kMaxDigits
    static constexpr int kMaxDigits = 6;  // before and after the separator
    static constexpr std::int64_t kPow10[kMaxDigits + 1] = {1,     10,     100,    1000,
                                                            10000, 100000, 1000000};
    // 10^scale, read from a table: the estimate and the ceiling's check take it each run.
    std::int64_t denominator() const { return kPow10[scale]; }

    // Parses `text` with `sep` as the decimal separator. False on anything else
    // (empty, a lone separator, two separators, a sign, too many digits).
    static bool parse(std::string_view text, char sep, Decimal& out);
    double toDouble() const;
    // Compares with a whole number exactly: <0, 0, >0.
    int compare(std::int64_t whole) const
    {
        const i128 lhs = mantissa;
        const i128 rhs = static_cast<i128>(whole) * denominator();
        return lhs < rhs ? -1 : (lhs > rhs ? 1 : 0);
    }
};

// An exact rational value with a positive denominator, for the figures that
// divide (performance bonus terms) and for printing amounts rounded exactly.
struct Exact {
    i128 num = 0;
    i128 den = 1;
    static Exact of(Money m) { return {m.raw(), Money::kScale}; }
    double toDouble() const { return RationalToDouble(num, den); }
    // Round half away from zero to `decimals` places; result in units of 10^-decimals.
    i128 roundHalfAway(int decimals) const;
};

Exact operator+(const Exact& a, const Exact& b);
Exact operator-(const Exact& a, const Exact& b);
Exact operator*(const Exact& a, const Exact& b);
Exact operator/(const Exact& a, const Exact& b);
inline Exact ExactInt(std::int64_t v) { return {v, 1}; }
inline Exact ExactRatio(std::int64_t n, std::int64_t d) { return {n, d}; }
Exact ExactOf(const Decimal& d);

}  // namespace tolvo
