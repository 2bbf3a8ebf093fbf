// The sheet a computation writes its figures on: each figure's formula
// evaluated, put into the record, and written down when an explanation is
// asked for.
#pragma once

#include <concepts>
#include <string>
#include <type_traits>
#include <utility>

#include "explain.h"
#include "formula.h"
#include "pay.h"

namespace tolvo::formula {

// An element of pay as the corps' rules cut it, and the value before the cut,
// which other elements are computed from.
template <Figure f>
struct Element {
    Fig<f> value;
    Fig<f> uncut;
};

// Evaluates each figure's formula, writes it into the record and, when an
// explanation is asked for, writes the formula down with its operands and
// value. A formula is given as a function that builds it: the evaluation is
// inlined into the computation, and the formula is built again, out of the
// computation's way, only when it is written down. (No formula's address
// reaches the explaining code, so the compiler keeps formulas in registers.)
class Sheet {
public:
    Sheet(PayRecord* record, Explanation* why) : record_(record), why_(why) {}

    // The figure's value, for a computation without a record.
    template <std::invocable Formula>
    [[gnu::always_inline]] Money operator()(Figure f, const Formula& formula)
    {
        const Money v = formula().money();
        if (why_) [[unlikely]]
            Write(why_, f, formula, v);
        return v;
    }
    // The figure written into the record; named by the figure table for the
    // formulas that take it.
    template <Figure f, std::invocable Formula>
    [[gnu::always_inline]] Fig<f> figure(const Formula& formula)
    {
        return {Field<f>(*record_) = (*this)(f, formula)};
    }
    template <Figure f, std::invocable Formula>
    [[gnu::always_inline]] Element<f> element(bool cut, const Formula& formula)
    {
        const Money uncut = formula().money();
        Money v = uncut;
        if constexpr (!kWholeCents<decltype(formula())>) v = cut ? uncut.truncCents() : uncut;
        Field<f>(*record_) = v;
        if (why_) [[unlikely]]
            Write(
                why_, f,
                [&] {
                    return CutIf<decltype(formula())>{cut, formula()};
                },
                v);
        return {{v}, {uncut}};
    }
    // A figure that is a fact of the situation or of the rules, not arithmetic;
    // the operands are those the fact depends on.
    template <class V, class Text, Term... Ops>
    [[gnu::always_inline]] V fact(Figure f, const Text& text, V value, const Ops&... ops)
    {
        if (why_) [[unlikely]]
            WriteFact(why_, f, text, value, ops...);
        return value;
    }
    template <Figure f, class V, class Text, Term... Ops>
    [[gnu::always_inline]] Fig<f> fact(const Text& text, V value, const Ops&... ops)
    {
        Field<f>(*record_) = value;
        return {fact(f, text, value, ops...)};
    }
    // A formula evaluated elsewhere, written down with its value.
    template <std::invocable Formula, class V>
    [[gnu::always_inline]] void note(Figure f, const Formula& formula, const V& value)
    {
        if (why_) [[unlikely]]
            Write(why_, f, formula, value);
    }

private:
    template <std::invocable Formula, class V>
    [[gnu::noinline, gnu::cold]] static void Write(Explanation* why, Figure f,
                                                   const Formula& formula, const V& value)
    {
        Printer p;
        formula().print(p, Level::Sum);
        why->figures.push_back({f, std::move(p.text_), std::move(p.operands_), Value(value)});
    }
    template <class V, class Text, Term... Ops>
    [[gnu::noinline, gnu::cold]] static void WriteFact(Explanation* why, Figure f, const Text& text,
                                                       const V& value, const Ops&... ops)
    {
        Printer p;
        if constexpr (std::is_invocable_v<Text>)
            p.put(text());
        else
            p.put(text);
        (ListOperand(p, ops), ...);
        why->figures.push_back({f, std::move(p.text_), std::move(p.operands_), Value(value)});
    }
    template <class V>
    static std::string Value(const V& v)
    {
        if constexpr (std::is_integral_v<V>)
            return ValueText(static_cast<std::int64_t>(v));
        else
            return ValueText(v);
    }
    // An operand listed without appearing in the text.
    template <Term Op>
    static void ListOperand(Printer& p, const Op& op)
    {
        Printer q;
        op.print(q, Level::Sum);
        for (Operand& o : q.operands_) p.list(o.name, std::move(o.value));
    }

    PayRecord* record_;
    Explanation* why_;
};

}  // namespace tolvo::formula
