// A figure's rule written once, as a small expression over named values: the
// computation evaluates it exactly (inline, nothing allocated), and the same
// object prints itself, with the values that entered it, when an explanation
// is asked for. So the explained formula cannot drift from the arithmetic.
//
// Values: an amount (Money), a whole number (counts, days, index points), a
// rule's number (printed as the rules write it), the typed mark. The quarterly
// estimate divides; it is evaluated on exact, unreduced rationals.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "explain.h"
#include "pay.h"
#include "rules.h"

namespace tolvo::formula {

// How tightly a printed term binds: a sum inside a product takes parentheses.
enum class Level { Sum, Product, Atom };

// The text of a formula being printed and each named value met in it, once.
class Printer {
public:
    void put(std::string_view s) { text_ += s; }
    void operand(const std::string& name, std::string value)
    {
        text_ += name;
        list(name, std::move(value));
    }
    // An operand the formula depends on without naming it in its text.
    void list(const std::string& name, std::string value)
    {
        for (const Operand& o : operands_)
            if (o.name == name) return;
        operands_.push_back({name, std::move(value)});
    }
    // Parentheses around `body` when the term binds looser than its place asks.
    template <class Body>
    void term(Level own, Level place, Body body)
    {
        if (own < place) put("(");
        body();
        if (own < place) put(")");
    }
    std::string text_;
    std::vector<Operand> operands_;
};

// An exact rational, unreduced: a few products of small factors fit 128 bits.
struct Ratio {
    i128 num = 0;
    i128 den = 1;
};
inline Ratio operator+(Ratio a, Ratio b)
{
    if (a.den == b.den) return {a.num + b.num, a.den};
    return {a.num * b.den + b.num * a.den, a.den * b.den};
}
inline Ratio operator-(Ratio a, Ratio b) { return a + Ratio{-b.num, b.den}; }
inline Ratio operator*(Ratio a, Ratio b) { return {a.num * b.num, a.den * b.den}; }
inline Ratio operator/(Ratio a, Ratio b)
{
    return b.num < 0 ? Ratio{-a.num * b.den, a.den * -b.num} : Ratio{a.num * b.den, a.den * b.num};
}

std::string ValueText(Money m);
inline std::string ValueText(std::int64_t v) { return std::to_string(v); }
std::string ValueText(const Decimal& mark);
std::string ValueText(const QuarterEstimate& e);

// A name known when compiling ("point_value"): the leaves carry only their
// values, so a formula is a few words that the compiler keeps in registers.
template <std::size_t N>
struct Label {
    char text[N];
    constexpr Label(const char (&t)[N]) { std::copy_n(t, N, text); }
    std::string str() const { return std::string(text, N - 1); }
};
// "IndexPoints[8][0]": an entry of a table of the rules; the name alone
// without indices (i < 0).
std::string Indexed(std::string name, int i, int j);

// A term whose value is whole cents by its kind: whole dinars, the rules'
// amounts (the loader keeps them to whole cents), and sums, bounds and whole
// multiples of those. Cutting such a value to cents leaves it as it is, so the
// cut is printed as the rule writes it but not evaluated.
template <class T>
inline constexpr bool kWholeCents = false;

// ---------------------------------------------------------------- the leaves

// A figure of the record, named as the figure table names it.
template <Figure f>
struct Fig {
    static constexpr Level level = Level::Atom;
    using Value = typename FigureStorage<InfoOf(f).kind>::type;
    Value value{};
    Money money() const requires std::same_as<Value, Money> { return value; }
    std::int64_t count() const requires std::same_as<Value, std::int32_t> { return value; }
    Ratio ratio() const
    {
        if constexpr (std::same_as<Value, Money>)
            return {value.raw(), Money::kScale};
        else if constexpr (std::same_as<Value, Decimal>)
            return {value.mantissa, value.denominator()};  // as ExactOf, unreduced: no division
        else
            return {value, 1};
    }
    void print(Printer& p, Level) const
    {
        p.operand(std::string(InfoOf(f).name), ValueText(value));
    }
};

// A named amount of the rules' tables, with its indices: SalaryGrid[9][0].
template <Label name>
struct AmountAt {
    static constexpr Level level = Level::Atom;
    Money value;
    int i, j = -1;
    Money money() const { return value; }
    Ratio ratio() const { return {value.raw(), Money::kScale}; }
    void print(Printer& p, Level) const { p.operand(Indexed(name.str(), i, j), ValueText(value)); }
};
template <Label name>  // the salary grid's whole dinars, or an amount of the rules
inline constexpr bool kWholeCents<AmountAt<name>> = true;

// A named whole number: days, children, years, or an entry of a table of
// the rules with its indices: IndexPoints[8][0].
template <Label name>
struct Count {
    static constexpr Level level = Level::Atom;
    std::int64_t value;
    int i = -1, j = -1;
    std::int64_t count() const { return value; }
    Ratio ratio() const { return {value, 1}; }
    void print(Printer& p, Level) const { p.operand(Indexed(name.str(), i, j), ValueText(value)); }
};

// A whole number written into the rule itself.
struct Lit {
    static constexpr Level level = Level::Atom;
    std::int64_t value;
    std::int64_t count() const { return value; }
    Ratio ratio() const { return {value, 1}; }
    void print(Printer& p, Level) const { p.put(std::to_string(value)); }
};

// An amount written into the rule itself ("0.00001").
struct LitAmount {
    static constexpr Level level = Level::Atom;
    Money value;
    Money money() const { return value; }
    void print(Printer& p, Level) const { p.put(ValueText(value)); }
};

// A number of the rules file, printed as the file writes it: an amount, or a
// rate when it multiplies (see Div).
struct Rate {
    static constexpr Level level = Level::Atom;
    const RuleNumber* rule;
    Money money() const { return rule->amount(); }
    Ratio ratio() const { return {rule->mantissa(), rule->denominator()}; }
    void print(Printer& p, Level) const { p.put(rule->text()); }
};
inline Rate Of(const RuleNumber& r) { return {&r}; }
template <>  // as an amount; a rate's product is a Div's
inline constexpr bool kWholeCents<Rate> = true;

// ------------------------------------------------------------- the operations

template <class T>
concept Term = requires(const T& t, Printer& p)
{
    {
        T::level
        } -> std::convertible_to<Level>;
    t.print(p, Level::Sum);
};
template <class T>
concept IsAmount = requires(const T& t)
{
    {
        t.money()
        } -> std::same_as<Money>;
};
template <class T>
concept IsCount = requires(const T& t)
{
    {
        t.count()
        } -> std::same_as<std::int64_t>;
};

// "a op b", left-associative: the left term may bind as loosely as this one,
// the right one must bind tighter.
template <class A, class B>
void Infix(Printer& p, Level own, Level place, const A& a, const char* op, const B& b)
{
    p.term(own, place, [&] {
        a.print(p, own);
        p.put(op);
        b.print(p, Level(int(own) + 1));
    });
}

// Two terms combined the same way whether both are amounts or both whole
// numbers: `Self::apply` says how.
template <class Self, Term A, Term B>
struct Pairwise {
    A a;
    B b;
    Money money() const requires IsAmount<A> && IsAmount<B>
    {
        return Self::apply(a.money(), b.money());
    }
    std::int64_t count() const requires IsCount<A> && IsCount<B>
    {
        return Self::apply(a.count(), b.count());
    }
};

template <Term A, Term B, char Op>
struct Sum : Pairwise<Sum<A, B, Op>, A, B> {
    static constexpr Level level = Level::Sum;
    template <class V>
    static V apply(V x, V y)
    {
        return Op == '+' ? x + y : x - y;
    }
    Ratio ratio() const { return apply(this->a.ratio(), this->b.ratio()); }
    void print(Printer& p, Level place) const
    {
        Infix(p, level, place, this->a, Op == '+' ? " + " : " - ", this->b);
    }
};
template <Term A, Term B, char Op>
inline constexpr bool kWholeCents<Sum<A, B, Op>> = kWholeCents<A>&& kWholeCents<B>;

// a x b: an amount times a whole number (either side), or two whole numbers.
template <Term A, Term B>
struct Mul {
    static constexpr Level level = Level::Product;
    A a;
    B b;
    Money money() const requires(IsAmount<A>&& IsCount<B>) || (IsCount<A> && IsAmount<B>)
    {
        if constexpr (IsAmount<A> && IsCount<B>)
            return a.money() * b.count();
        else
            return b.money() * a.count();
    }
    std::int64_t count() const requires IsCount<A> && IsCount<B> { return a.count() * b.count(); }
    Ratio ratio() const { return a.ratio() * b.ratio(); }
    void print(Printer& p, Level place) const { Infix(p, level, place, a, " x ", b); }
};
template <Term A, Term B>
inline constexpr bool kWholeCents<Mul<A, B>> = (kWholeCents<A> && IsCount<B>) ||
                                               (IsCount<A> && kWholeCents<B>);

template <class T>
struct IsRateProduct : std::false_type {};
template <class A>
struct IsRateProduct<Mul<A, Rate>> : std::true_type {};
template <Term A, Term B>
struct Div;
// a / d that is not a rate of the rules: exact only as a rational.
template <class T>
struct IsQuotient : std::false_type {};
template <class A, class B>
struct IsQuotient<Div<A, B>> : std::bool_constant<!IsRateProduct<A>::value> {};

// a / d, d a whole number. As an amount it must come out exact (a rate of the
// rules: x r / 100), or be cut to cents at once (see Cut).
template <Term A, Term B>
struct Div {
    static constexpr Level level = Level::Product;
    A a;
    B b;
    // Exact, or the run stops (Money::mulDiv): only a cut may take a true quotient.
    Money money() const requires IsCount<B> &&(IsAmount<A> || IsRateProduct<A>::value)
    {
        if constexpr (IsRateProduct<A>::value)  // over a power of ten known when compiling
            return a.a.money().mulDiv(a.b.rule->millionths(),
                                      b.count() * RuleNumber::kPow10[RuleNumber::kMaxScale]);
        else
            return a.money().mulDiv(1, b.count());
    }
    Ratio ratio() const { return a.ratio() / b.ratio(); }
    void print(Printer& p, Level place) const { Infix(p, level, place, a, " / ", b); }
};

template <Term A, Term B, bool Least>
struct Bound : Pairwise<Bound<A, B, Least>, A, B> {
    static constexpr Level level = Level::Atom;
    template <class V>
    static V apply(V x, V y)
    {
        return Least ? std::min(x, y) : std::max(x, y);
    }
    void print(Printer& p, Level) const
    {
        p.put(Least ? "min(" : "max(");
        this->a.print(p, Level::Sum);
        p.put(", ");
        this->b.print(p, Level::Sum);
        p.put(")");
    }
};
template <Term A, Term B, bool Least>
inline constexpr bool kWholeCents<Bound<A, B, Least>> = kWholeCents<A>&& kWholeCents<B>;

// Cut toward zero to cents (or tens of dinars). A quotient is cut from its
// exact value.
template <Term A, bool Tens>
struct Cut {
    static constexpr Level level = Level::Atom;
    A a;
    Money money() const
    {
        if constexpr (Tens)
            return a.money().truncTens();
        else if constexpr (kWholeCents<A>)
            return a.money();
        else if constexpr (IsQuotient<A>::value)  // to whole units, then cents: the same cut
            return Money::units(a.a.money().raw() / a.b.count()).truncCents();
        else
            return a.money().truncCents();
    }
    void print(Printer& p, Level) const
    {
        p.put(Tens ? "TruncateToTens(" : "TruncateToCents(");
        a.print(p, Level::Sum);
        p.put(")");
    }
};
template <Term A, bool Tens>
inline constexpr bool kWholeCents<Cut<A, Tens>> = true;

// Cut to cents only where the corps' rules cut their elements.
template <Term A>
struct CutIf {
    static constexpr Level level = Level::Sum;
    bool cut;
    A a;
    Money money() const { return cut ? a.money().truncCents() : a.money(); }
    void print(Printer& p, Level place) const
    {
        if (cut)
            Cut<A, false>{a}.print(p, place);
        else
            a.print(p, place);
    }
};

// Index points times the point value: whole dinars.
template <Term A>
struct Dinars {
    static constexpr Level level = A::level;
    A a;
    Money money() const { return Money::dinars(a.count()); }
    void print(Printer& p, Level place) const { a.print(p, place); }
};
template <Term A>
inline constexpr bool kWholeCents<Dinars<A>> = true;

// A value with a remark on where it comes from: "1200 (sole earner)".
template <Term A>
struct Remark {
    static constexpr Level level = Level::Atom;
    A a;
    const char* why;
    Money money() const { return a.money(); }
    void print(Printer& p, Level) const
    {
        a.print(p, Level::Sum);
        p.put(" (");
        p.put(why);
        p.put(")");
    }
};
template <Term A>
inline constexpr bool kWholeCents<Remark<A>> = kWholeCents<A>;

// Whole numbers written as themselves in the formulas.
template <class T>
auto Term_(T t)
{
    if constexpr (std::is_integral_v<T>)
        return Lit{t};
    else
        return t;
}
template <class T>
using TermOf = decltype(Term_(std::declval<T>()));
template <class A, class B>
concept Operands = (Term<A> || Term<B>)&&(Term<A> ||
                                          std::is_integral_v<A>)&&(Term<B> ||
                                                                   std::is_integral_v<B>);

template <class A, class B>
requires Operands<A, B>
auto operator+(A a, B b) { return Sum<TermOf<A>, TermOf<B>, '+'>{Term_(a), Term_(b)}; }
template <class A, class B>
requires Operands<A, B>
auto operator-(A a, B b) { return Sum<TermOf<A>, TermOf<B>, '-'>{Term_(a), Term_(b)}; }
template <class A, class B>
requires Operands<A, B>
auto operator*(A a, B b) { return Mul<TermOf<A>, TermOf<B>>{Term_(a), Term_(b)}; }
template <class A, class B>
requires Operands<A, B>
auto operator/(A a, B b) { return Div<TermOf<A>, TermOf<B>>{Term_(a), Term_(b)}; }
template <class A, class B>
auto Min(A a, B b)
{
    return Bound<TermOf<A>, TermOf<B>, true>{Term_(a), Term_(b)};
}
template <class A, class B>
auto Max(A a, B b)
{
    return Bound<TermOf<A>, TermOf<B>, false>{Term_(a), Term_(b)};
}
template <Term A>
auto TruncateToCents(A a)
{
    return Cut<A, false>{a};
}
template <Term A>
auto TruncateToTens(A a)
{
    return Cut<A, true>{a};
}
inline LitAmount Zero() { return {Money{}}; }
template <Term A>
auto AsDinars(A a)
{
    return Dinars<A>{a};
}
template <Term A>
auto WithRemark(A a, const char* why)
{
    return Remark<A>{a, why};
}

}  // namespace tolvo::formula
