/*
 * Checks Int128 against the compiler's own __int128, and is built only where that type exists.
 * FromNative splits a native value into the two 64-bit words that Int128::words takes. CheckPair
 * runs arithmetic, comparisons and shifts on a pair through both types, and ExpectSame reports any
 * mismatch as high:low words. Edge values in every pairing, random values of random widths and a
 * few conversions feed these checks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#include "int128.h"

using tolvo::Int128;

#if defined(__SIZEOF_INT128__)

namespace {

using Native = __int128;
using UNative = unsigned __int128;

Int128 FromNative(Native v)
{
    // Going through the unsigned type makes >> 64 a plain shift, and the cast to 64 bits keeps the
    // low word.
    const auto u = static_cast<UNative>(v);
    return Int128::words(static_cast<std::uint64_t>(u >> 64), static_cast<std::uint64_t>(u));
}

// Compares word by word, so a failure prints both halves.
void ExpectSame(Int128 got, Native want, const char* op, Native a, Native b)
{
    const Int128 w = FromNative(want);
    EXPECT_TRUE(got.hi() == w.hi() && got.lo() == w.lo())
        << op << " of " << static_cast<std::int64_t>(a >> 64) << ":"
        << static_cast<std::uint64_t>(a) << " and " << static_cast<std::int64_t>(b >> 64) << ":"
        << static_cast<std::uint64_t>(b) << " gave " << got.hi() << ":" << got.lo() << ", want "
        << w.hi() << ":" << w.lo();
}

// Every operation on (a, b) against the compiler's own type; wrapping
// products are computed unsigned to stay defined.
void CheckPair(Native a, Native b)
{
    const Int128 x = FromNative(a), y = FromNative(b);
    ExpectSame(x + y, static_cast<Native>(static_cast<UNative>(a) + static_cast<UNative>(b)), "+",
               a, b);
    ExpectSame(x - y, static_cast<Native>(static_cast<UNative>(a) - static_cast<UNative>(b)), "-",
               a, b);
    ExpectSame(x * y, static_cast<Native>(static_cast<UNative>(a) * static_cast<UNative>(b)), "*",
               a, b);
    // min is -2^127, and native min / -1 overflows, so that pair and a zero divisor skip / and %.
    const Native min = static_cast<Native>(UNative(1) << 127);
    if (b != 0 && !(a == min && b == -1)) {
        ExpectSame(x / y, a / b, "/", a, b);
        ExpectSame(x % y, a % b, "%", a, b);
    }
    EXPECT_EQ(x < y, a < b);
    EXPECT_EQ(x == y, a == b);
    EXPECT_EQ(x >= y, a >= b);
    // Shift counts straddle the word boundary at 63, 64 and 65 and reach 127. Left shifts are
    // compared with the unsigned native shift, and right shifts with the signed one, so a negative
    // value's high bits must fill with ones.
    for (int n : {0, 1, 31, 63, 64, 65, 100, 127}) {
        ExpectSame(x << n, static_cast<Native>(static_cast<UNative>(a) << n), "<<", a, n);
        ExpectSame(x >> n, a >> n, ">>", a, n);
    }
}

}  // namespace

TEST(Int128, MatchesTheNativeTypeOnEdgeValues)
{
    const Native max = static_cast<Native>(~UNative(0) >> 1), min = -max - 1;
    const Native i64max = std::numeric_limits<std::int64_t>::max(), i64min = -i64max - 1;
    const Native u64max = std::numeric_limits<std::uint64_t>::max(), two64 = u64max + 1;
    const Native wide = two64 * 4096 + 12345, highWord = u64max << 32;
    const Native pay = Native(900000000000000) * 1000000, negative = -(Native(123456789) << 70);
    // Words at their limits, carries between them, and the pay figures' sizes.
    const Native edges[] = {0,        1,      -1,     2,       -2,      3,         10,      -7,
                            1000,     i64max, i64min, u64max,  two64,   two64 + 1, -two64,  wide,
                            highWord, max,    min,    max - 1, min + 1, pay,       negative};
    for (Native a : edges)
        for (Native b : edges) CheckPair(a, b);
}

TEST(Int128, MatchesTheNativeTypeOnRandomValues)
{
    std::mt19937_64 next(20261213);
    // Random widths, so quotients of every size occur.
    auto value = [&] {
        // Draws 128 random bits, then shifts right by 0 to 126, which keeps the sign and shrinks
        // the magnitude.
        const auto v = static_cast<Native>((UNative(next()) << 64) | next());
        return v >> (next() % 127);
    };
    for (int i = 0; i < 20000; ++i) CheckPair(value(), value());
}

TEST(Int128, ConversionsKeepTheValue)
{
    EXPECT_EQ(static_cast<std::int64_t>(Int128(-5)), -5);
    // The remainder takes the dividend's sign, as native % does: -7 % 3 is -1.
    EXPECT_EQ(static_cast<int>(Int128(-7) % 3), -1);
    EXPECT_EQ(static_cast<std::uint64_t>(Int128(std::numeric_limits<std::uint64_t>::max())),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(Int128(std::numeric_limits<std::uint64_t>::max()).negative());
    EXPECT_TRUE(static_cast<bool>(Int128(1) << 100));
    EXPECT_FALSE(static_cast<bool>(Int128(0)));
}

#endif
