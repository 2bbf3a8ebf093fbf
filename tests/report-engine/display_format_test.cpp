// "%2.2n" on named values, alone and inside cell texts, and the script's
// reading of numbers.
#include <gtest/gtest.h>

#include <map>

#include "display_format.h"
#include "fixture.h"
#include "script.h"

namespace tolvo::report {
namespace {

using test::PointSettings;

// Swaps the roles used by PointSettings, so "1234,5" reads as a number here and "1234.5" does not.
NumberSettings CommaSettings()
{
    NumberSettings ns;
    ns.decimalSeparator = ",";
    ns.groupSeparator = ".";
    return ns;
}

// One input value, the settings to read it under, and the text Number2 must give for it.
struct FormatCase {
    Value value;
    bool comma;  // decimal comma settings
    const char* expected;
};

TEST(DisplayFormat, NumbersGetTwoDecimalsAndGroupingOthersStay)
{
    // The numeric cases show leading zeros dropped ("05.00" gives "5.00"), surrounding spaces
    // trimmed (" 12 " gives "12.00") and integer values formatted too. Under point settings, an
    // already grouped "1,234.50" does not read as a number, so it comes back exactly as written.
    const FormatCase cases[] = {
        {std::string("36696.75"), false, "36,696.75"},
        {std::string("1234567.5"), false, "1,234,567.50"},
        {std::string("05.00"), false, "5.00"},
        {std::string("00.00"), false, "0.00"},
        {std::string("-05.00"), false, "-5.00"},
        {std::string("-1234.5"), false, "-1,234.50"},
        // Rounds half away from zero on the exact decimal, not on a double.
        {std::string("2.675"), false, "2.68"},
        {std::string("-0.005"), false, "-0.01"},
        {std::string(" 12 "), false, "12.00"},
        {0LL, false, "0.00"},
        {1234LL, false, "1,234.00"},
        {std::string("1234,5"), true, "1.234,50"},
        // Not numbers under the settings: printed as they are.
        {std::string("xxXXXxx"), false, "xxXXXxx"},
        {std::string(""), false, ""},
        {std::string(" "), false, " "},
        {std::string("+"), false, "+"},
        {std::string("(12)"), false, "(12)"},
        {std::string("1,234.50"), false, "1,234.50"},
        {std::string("1234.5"), true, "1234.5"},
        {std::string("١٢٣"), false, "١٢٣"},
    };
    // Each case is checked twice: against its expected Number2 text, and with DisplayFormat::None
    // against ValueText, so None leaves strings and integers alike untouched.
    for (const FormatCase& c : cases) {
        const NumberSettings ns = c.comma ? CommaSettings() : PointSettings();
        // The streamed ValueText names the failing input in the gtest message.
        EXPECT_EQ(FormatValue(c.value, DisplayFormat::Number2, ns).toStdString(), c.expected)
            << ValueText(c.value).toStdString();
        // Without the format every value prints unchanged.
        EXPECT_EQ(FormatValue(c.value, DisplayFormat::None, ns), ValueText(c.value));
    }
}

TEST(DisplayFormat, AmountTextReadsBackAsTheRoundedAmount)
{
    // 68.985 is the exact figure; its amount text "00.00" is "68.99" and the
    // cell prints that, not a re-rounded double.
    const NumberSettings ns = PointSettings();
    // Exact is a numerator and denominator, so 68985/1000 is 68.985 held exactly; its third
    // decimal 5 rounds up to 68.99.
    const std::string text = FormatAmountText(Exact{68985, 1000}, ns);
    ASSERT_EQ(text, "68.99");
    EXPECT_EQ(FormatValue(text, DisplayFormat::Number2, ns), QStringLiteral("68.99"));
    // 1234567/1000 is 1234.567, which rounds to 1234.57 and prints grouped as "1,234.57".
    EXPECT_EQ(FormatValue(FormatAmountText(Exact{1234567, 1000}, ns), DisplayFormat::Number2, ns),
              QStringLiteral("1,234.57"));
    // The amount text is written and read back under the same comma settings, so 5/1 ends as
    // "5,00" rather than failing to read.
    EXPECT_EQ(FormatValue(FormatAmountText(Exact{5, 1}, CommaSettings()), DisplayFormat::Number2,
                          CommaSettings()),
              QStringLiteral("5,00"));
}

TEST(DisplayFormat, EachReferenceIsFormattedOnItsOwn)
{
    // Mixes amounts with texts that are not numbers ("=", "+"), an empty value, and "np", whose
    // value looks like a reference.
    const std::map<QString, Value> values = {
        {"sbt", std::string("4500.00")},  {"egal", std::string("=")},
        {"sb1", std::string("1500.00")},  {"plus", std::string("+")},
        {"boni", std::string("3000.00")}, {"net", std::string("64608.08")},
        {"empty", std::string("")},       {"np", std::string("[sb]")},
        {"sb", std::string("1.00")},
    };
    // Exact-name lookup over the map; an unknown name gives nullopt, which the "a[unknown]b" case
    // shows ExpandText prints as nothing.
    const ReferenceLookup lookup = [&](QStringView ref) -> std::optional<Value> {
        auto it = values.find(ref.toString());
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
    const NumberSettings ns = PointSettings();
    struct Case {
        const char* text;
        DisplayFormat format;
        const char* expected;
    } cases[] = {
        {"[sbt] [egal] [sb1] [plus] [boni]  ", DisplayFormat::Number2,
         "4,500.00 = 1,500.00 + 3,000.00  "},
        {"[net] دج", DisplayFormat::Number2, "64,608.08 دج"},
        {"[empty][empty]  ", DisplayFormat::Number2, "  "},
        {"[sb]", DisplayFormat::None, "1.00"},
        // A value is printed, never read again for references.
        {"[np]", DisplayFormat::Number2, "[sb]"},
        // Unknown names print nothing; brackets without a name stay as written.
        {"a[unknown]b", DisplayFormat::None, "ab"},
        {"[] [a b] [x", DisplayFormat::None, "[] [a b] [x"},
        {"[[sb]]", DisplayFormat::Number2, "[1.00]"},
    };
    // In "[[sb]]" only the inner bracket pair is a reference and the outer ones stay literal,
    // while "[a b]" and an unclosed "[x" are not names and are kept as text.
    for (const Case& c : cases)
        EXPECT_EQ(ExpandText(QString::fromUtf8(c.text), c.format, lookup, ns).toStdString(),
                  c.expected)
            << c.text;
}

// Checks how ScriptNumber reads texts as exact numbers, including parentheses as a negative sign.
TEST(ScriptNumber, ParenthesesReadNegative)
{
    const NumberSettings ns = PointSettings();
    Exact x;
    ASSERT_TRUE(ScriptNumber(std::string("(12)"), ns, x));
    // Compared as num == -12 * den, so the check holds whatever denominator ScriptNumber picks.
    EXPECT_TRUE(x.num == -12 * x.den);
    ASSERT_TRUE(ScriptNumber(std::string("(0)"), ns, x));
    EXPECT_TRUE(x.num == 0);
    // Surrounding spaces are trimmed; 7.5 is checked as num * 2 == 15 * den for the same reason.
    ASSERT_TRUE(ScriptNumber(std::string(" 7.5 "), ns, x));
    EXPECT_TRUE(x.num * 2 == 15 * x.den);
    // The refused texts are: empty input, empty or unbalanced parentheses, a sign inside
    // parentheses, letters, and two groups in a row.
    for (const char* bad : {"", "()", "(", "(-3)", "(3", "abc", "(1)(2)"})
        EXPECT_FALSE(ScriptNumber(std::string(bad), ns, x)) << bad;
}

TEST(Condition, ParsesTheScriptsAndRefusesOtherText)
{
    Condition c;
    QString error;
    // The accepted forms use <name> references, quoted strings with a doubled quote inside,
    // or/and/not, and <> for not-equal against a negative decimal.
    EXPECT_TRUE(Condition::parse(QStringLiteral("(<abss>='') or (<abss>=0)"), &c, &error))
        << error.toStdString();
    EXPECT_TRUE(Condition::parse(QStringLiteral("<rr>=1"), &c, &error));
    EXPECT_TRUE(Condition::parse(QStringLiteral("not (<a>='x''y') and <b><>-2.5"), &c, &error));
    for (const char* bad : {"", "<rr>", "<rr>=", "(<rr>=1", "<rr>=1)", "<rr>==1", "<rr>='1", "<>=1",
                            "<rr>=1 xor 2"}) {
        // Cleared first so a message left over from an earlier call cannot satisfy the non-empty
        // check.
        error.clear();
        EXPECT_FALSE(Condition::parse(QString::fromUtf8(bad), &c, &error)) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
    // Deep nesting is refused, not a stack overflow.
    EXPECT_FALSE(Condition::parse(QString(100000, u'(') + QStringLiteral("<a>=1"), &c, &error));
}

}  // namespace
}  // namespace tolvo::report
