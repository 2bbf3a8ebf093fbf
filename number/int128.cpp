#include "int128.h"

#include <bit>

namespace tolvo {

namespace {

int BitLength(Int128 v)
{
    if (v.hi()) return 128 - std::countl_zero(v.hi());
    return 64 - std::countl_zero(v.lo());
}

Int128 Negate(Int128 v, bool neg) { return neg ? -v : v; }

Int128 Magnitude(Int128 v) { return v.negative() ? -v : v; }

}  // namespace

Int128 MulWide(std::uint64_t a, std::uint64_t b)
{
    // Four 32 x 32 products, added with their carries.
    const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xffffffffu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    const std::uint64_t lo = (mid << 32) | (p00 & 0xffffffffu);
    const std::uint64_t hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    return Int128::words(hi, lo);
}

void DivModUnsigned(Int128 n, Int128 d, Int128& quotient, Int128& remainder)
{
    if (n.hi() == 0 && d.hi() == 0) {
        quotient = n.lo() / d.lo();
        remainder = n.lo() % d.lo();
        return;
    }
    Int128 q = 0, r = n;
    const int shift = BitLength(n) - BitLength(d);
    if (shift >= 0) {
        // Schoolbook binary division, one quotient bit per step from the top.
        Int128 dd = d << shift;
        for (int i = shift; i >= 0; --i) {
            // Unsigned r >= dd: both are below 2^128, compare the words.
            if (r.hi() > dd.hi() || (r.hi() == dd.hi() && r.lo() >= dd.lo())) {
                r -= dd;
                q |= Int128(1) << i;
            }
            dd = Int128::words(dd.hi() >> 1, (dd.lo() >> 1) | (dd.hi() << 63));
        }
    }
    quotient = q;
    remainder = r;
}

Int128 operator*(Int128 a, Int128 b)
{
    // The low 128 bits of the product are the same signed or unsigned.
    const Int128 low = MulWide(a.lo(), b.lo());
    return Int128::words(low.hi() + a.hi() * b.lo() + a.lo() * b.hi(), low.lo());
}

Int128 operator/(Int128 a, Int128 b)
{
    Int128 q, r;
    DivModUnsigned(Magnitude(a), Magnitude(b), q, r);
    return Negate(q, a.negative() != b.negative());
}

Int128 operator%(Int128 a, Int128 b)
{
    Int128 q, r;
    DivModUnsigned(Magnitude(a), Magnitude(b), q, r);
    return Negate(r, a.negative());
}

}  // namespace tolvo
