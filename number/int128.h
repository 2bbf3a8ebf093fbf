// A signed 128-bit integer of two 64-bit words, for compilers without a native
// one (MSVC). Two's complement and wrapping, as the native type behaves in
// practice; division truncates toward zero and the remainder takes the
// dividend's sign, as for the built-in integers.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace tolvo {

class Int128 {
public:
    constexpr Int128() = default;
    template <std::integral T>
    constexpr Int128(T v) : lo_(static_cast<std::uint64_t>(v))
    {
        if constexpr (std::is_signed_v<T>) hi_ = v < 0 ? ~std::uint64_t(0) : 0;
    }
    static constexpr Int128 words(std::uint64_t hi, std::uint64_t lo)
    {
        Int128 r;
        r.hi_ = hi;
        r.lo_ = lo;
        return r;
    }

    constexpr std::uint64_t hi() const { return hi_; }
    constexpr std::uint64_t lo() const { return lo_; }
    constexpr bool negative() const { return (hi_ >> 63) != 0; }

    constexpr explicit operator bool() const { return (hi_ | lo_) != 0; }
    template <std::integral T>
    constexpr explicit operator T() const
    {
        return static_cast<T>(lo_);
    }

    friend constexpr Int128 operator+(Int128 a, Int128 b)
    {
        const std::uint64_t lo = a.lo_ + b.lo_;
        return words(a.hi_ + b.hi_ + (lo < a.lo_ ? 1 : 0), lo);
    }
    friend constexpr Int128 operator-(Int128 a, Int128 b) { return a + -b; }
    friend constexpr Int128 operator-(Int128 a) { return ~a + 1; }
    friend constexpr Int128 operator~(Int128 a) { return words(~a.hi_, ~a.lo_); }
    friend Int128 operator*(Int128 a, Int128 b);
    friend Int128 operator/(Int128 a, Int128 b);
    friend Int128 operator%(Int128 a, Int128 b);

    friend constexpr Int128 operator&(Int128 a, Int128 b)
    {
        return words(a.hi_ & b.hi_, a.lo_ & b.lo_);
    }
    friend constexpr Int128 operator|(Int128 a, Int128 b)
    {
        return words(a.hi_ | b.hi_, a.lo_ | b.lo_);
    }
    friend constexpr Int128 operator^(Int128 a, Int128 b)
    {
        return words(a.hi_ ^ b.hi_, a.lo_ ^ b.lo_);
    }
    // Shifts by 0 to 127 bits; the right shift keeps the sign.
    friend constexpr Int128 operator<<(Int128 a, int n)
    {
        if (n == 0) return a;
        if (n >= 64) return words(a.lo_ << (n - 64), 0);
        return words((a.hi_ << n) | (a.lo_ >> (64 - n)), a.lo_ << n);
    }
    friend constexpr Int128 operator>>(Int128 a, int n)
    {
        const std::uint64_t fill = a.negative() ? ~std::uint64_t(0) : 0;
        if (n == 0) return a;
        if (n >= 64)
            return words(fill, n == 64 ? a.hi_ : (a.hi_ >> (n - 64)) | (fill << (128 - n)));
        return words((a.hi_ >> n) | (fill << (64 - n)), (a.lo_ >> n) | (a.hi_ << (64 - n)));
    }

    friend constexpr bool operator==(Int128 a, Int128 b) = default;
    friend constexpr std::strong_ordering operator<=>(Int128 a, Int128 b)
    {
        // Signed on the high word, unsigned on the low one.
        if (a.hi_ != b.hi_)
            return static_cast<std::int64_t>(a.hi_) <=> static_cast<std::int64_t>(b.hi_);
        return a.lo_ <=> b.lo_;
    }

    Int128& operator++() { return *this = *this + 1; }
    Int128& operator--() { return *this = *this - 1; }
    Int128& operator+=(Int128 o) { return *this = *this + o; }
    Int128& operator-=(Int128 o) { return *this = *this - o; }
    Int128& operator*=(Int128 o) { return *this = *this * o; }
    Int128& operator/=(Int128 o) { return *this = *this / o; }
    Int128& operator%=(Int128 o) { return *this = *this % o; }
    Int128& operator<<=(int n) { return *this = *this << n; }
    Int128& operator>>=(int n) { return *this = *this >> n; }
    Int128& operator&=(Int128 o) { return *this = *this & o; }
    Int128& operator|=(Int128 o) { return *this = *this | o; }

private:
    std::uint64_t lo_ = 0;
    std::uint64_t hi_ = 0;
};

// The two wide steps everything above rests on.
// Full product of two 64-bit words.
Int128 MulWide(std::uint64_t a, std::uint64_t b);
// Unsigned quotient and remainder of n / d (d != 0), both read as 128 unsigned bits.
void DivModUnsigned(Int128 n, Int128 d, Int128& quotient, Int128& remainder);

}  // namespace tolvo
