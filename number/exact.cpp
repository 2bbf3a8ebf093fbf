#include "exact.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tolvo {

namespace {

i128 Abs(i128 v) { return v < 0 ? -v : v; }

// Euclid on magnitudes: Gcd(12, -18) steps 12,18 → 18,12 → 12,6 → 6,0 and returns 6; Gcd(0, 0) is
// 0.
i128 Gcd(i128 a, i128 b)
{
    a = Abs(a);
    b = Abs(b);
    while (b != 0) {
        i128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// For example (4, -6) becomes (-4, 6), then (-2, 3); a zero numerator has Gcd(0, den) = den, so it
// becomes 0/1.
Exact Normal(i128 num, i128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    i128 g = Gcd(num, den);
    if (g > 1) {
        num /= g;
        den /= g;
    }
    return {num, den};
}

// Bits up to the highest set one: 5 gives 3, 0 gives 0, and a negative value gives 128.
int BitLength(i128 value)
{
    // Read as unsigned: the top bit counts.
    const auto hi = static_cast<std::uint64_t>(value >> 64);
    if (hi) return 128 - std::countl_zero(hi);
    return 64 - std::countl_zero(static_cast<std::uint64_t>(value));
}

}  // namespace

double RationalToDouble(i128 num, i128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    if (num == 0) return 0.0;
    const bool neg = num < 0;
    num = Abs(num);

    // The remainder is below den < 2^63, so r << 64 fits, and an integer part below 2^60 keeps ip
    // << 64 below 2^124.
    if (den < (i128(1) << 63) && num / den < (i128(1) << 60)) {
        // Fast path: integer part and 64 fraction bits in two divisions.
        // Every value stays below 2^127, so the signed type holds it.
        const i128 ip = num / den;
        const i128 r = num % den;
        const i128 scaled = r << 64;  // r < 2^63
        i128 q = (ip << 64) | (scaled / den);
        const bool sticky = (scaled % den) != 0;
        int exp = -64;
        const int len = BitLength(q);
        if (len < 54) {
            // Tiny value: let the slow path produce enough bits.
        } else {
            // For example len 70 drops 17 bits and compares them with half = 2^16, leaving 53 bits
            // in q.
            const int drop = len - 53;
            const i128 mask = (i128(1) << drop) - 1;
            const i128 low = q & mask;
            const i128 half = i128(1) << (drop - 1);
            q >>= drop;
            exp += drop;
            // Above half rounds up; exactly half rounds up only if bits were lost further down or
            // q is odd, giving half to even.
            if (low > half || (low == half && (sticky || (q & 1) != 0))) q += 1;
            const double v = std::ldexp(static_cast<double>(static_cast<std::uint64_t>(q)), exp);
            return neg ? -v : v;
        }
    }

    // Long division in binary until the quotient has 55 significant bits;
    // the remainder becomes the sticky bit, then round to 53 bits, half to even.
    constexpr int kWant = 55;
    i128 q = num / den;
    i128 rem = num % den;
    int exp = 0;
    bool sticky = false;
    // Bits shifted off the top of a large quotient feed the sticky bit, and exp counts the shifts.
    while (BitLength(q) > kWant) {
        sticky = sticky || (q & 1);
        q >>= 1;
        ++exp;
    }
    // Each step brings down one more bit of the fraction; the guard bounds the loop.
    for (int guard = 0; BitLength(q) < kWant && guard < 1200; ++guard) {
        rem <<= 1;
        q <<= 1;
        if (rem >= den) {
            rem -= den;
            q |= 1;
        }
        --exp;
    }
    sticky = sticky || rem != 0;
    // The two bits beyond 53: low == 2 is exactly half, so sticky or an odd q decides.
    const i128 low = q & 3;
    q >>= 2;
    exp += 2;
    if (low > 2 || (low == 2 && (sticky || (q & 1)))) ++q;
    double r = std::ldexp(static_cast<double>(static_cast<std::int64_t>(q)), exp);
    return neg ? -r : r;
}

void Money::inexact(std::int64_t num, std::int64_t den) const
{
    std::fprintf(stderr, "tolvo: inexact pay figure (%lld * %lld / %lld)\n",
                 static_cast<long long>(u_), static_cast<long long>(num),
                 static_cast<long long>(den));
    std::abort();
}

Money Money::mulDivWide(std::int64_t num, std::int64_t den) const
{
    const i128 p = i128(u_) * num;
    // The division must leave no remainder, or inexact ends the process.
    if (p % den != 0) inexact(num, den);
    return units(static_cast<std::int64_t>(p / den));
}

bool Decimal::parse(std::string_view text, char sep, Decimal& out)
{
    std::int64_t m = 0;
    int before = 0;  // significant digits before the separator
    int after = 0;
    bool seenSep = false;
    bool anyDigit = false;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            anyDigit = true;
            if (seenSep) {
                // Every digit after the separator counts, but leading zeros before it do not:
                // "007,5" with ',' gives mantissa 75, scale 1.
                if (++after > kMaxDigits) return false;
            } else if (before > 0 || ch != '0') {
                if (++before > kMaxDigits) return false;
            }
            m = m * 10 + (ch - '0');
        } else if (ch == sep && !seenSep) {
            seenSep = true;
        } else {
            // A second separator, a sign or a space refuses the whole text.
            return false;
        }
    }
    // An empty text or a lone separator has no digit and is refused.
    if (!anyDigit) return false;
    out.mantissa = m;
    out.scale = after;
    return true;
}

double Decimal::toDouble() const
{
    const std::int64_t den = denominator();
    // Both exact as doubles (a mark has at most twelve digits), so the one
    // rounded division is the nearest double already.
    constexpr std::int64_t kExactDouble = std::int64_t{1} << 53;
    // Below 2^53 both convert exactly, so the one division rounds once.
    if (mantissa < kExactDouble && den < kExactDouble)
        return static_cast<double>(mantissa) / static_cast<double>(den);
    return RationalToDouble(mantissa, den);
}

i128 Exact::roundHalfAway(int decimals) const
{
    i128 p = 1;
    for (int i = 0; i < decimals; ++i) p *= 10;
    const i128 n = Abs(num) * p;
    i128 q = n / den;
    const i128 r = n % den;
    // Half away from zero on the magnitude: -5/2 with no decimals gives n 5, q 2, r 1; 2 ≥ 2 makes
    // q 3, so the result is -3.
    if (r * 2 >= den) ++q;
    return num < 0 ? -q : q;
}

Exact operator+(const Exact& a, const Exact& b)
{
    if (a.den == b.den) return Normal(a.num + b.num, a.den);
    return Normal(a.num * b.den + b.num * a.den, a.den * b.den);
}

Exact operator-(const Exact& a, const Exact& b)
{
    if (a.den == b.den) return Normal(a.num - b.num, a.den);
    return Normal(a.num * b.den - b.num * a.den, a.den * b.den);
}

Exact operator*(const Exact& a, const Exact& b)
{
    // Cross-reduce first to keep the products small.
    i128 g1 = Gcd(a.num, b.den);
    i128 g2 = Gcd(b.num, a.den);
    // A gcd is 0 only when both of its arguments are 0; 1 keeps the divisions defined.
    if (g1 == 0) g1 = 1;
    if (g2 == 0) g2 = 1;
    return Normal((a.num / g1) * (b.num / g2), (a.den / g2) * (b.den / g1));
}

// Multiplies by the swapped fraction; Normal then moves a negative sign up.
Exact operator/(const Exact& a, const Exact& b) { return a * Exact{b.den, b.num}; }

Exact ExactOf(const Decimal& d) { return Normal(d.mantissa, d.denominator()); }

}  // namespace tolvo
