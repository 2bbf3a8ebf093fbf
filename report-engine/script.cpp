/*
 * Parses the cover rules' condition language into a tree and evaluates it against named values. A
 * recursive-descent Parser builds Or and And nodes, where "or" binds looser than "and", plus Not
 * nodes and Equal or NotEqual comparisons. Their operands are a <variable>, a 'text' literal or a
 * number. Or and And nodes with one child collapse to that child. Evaluation resolves each operand
 * through the caller's lookup and compares numerically when either side is a number, otherwise as
 * exact strings.
 */
#include "script.h"

#include <vector>

namespace tolvo::report {

// Or, And and Not use children; Equal and NotEqual use only left and right.
struct Condition::Node {
    enum class Kind { Or, And, Not, Equal, NotEqual };
    struct Operand {
        enum class Kind { Variable, Text, Number };
        Kind kind = Kind::Text;
        std::string text;  // variable name or text literal (UTF-8)
        Exact number;
    };
    Kind kind = Kind::Or;
    std::vector<std::shared_ptr<const Node>> children;
    Operand left, right;
};

namespace {

using Node = Condition::Node;
using Operand = Node::Operand;

// Serves both for variable names between angle brackets and for stopping a keyword from matching
// the start of a longer word.
bool IsNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'.';
}

class Parser {
public:
    explicit Parser(const QString& s) : s_(s) {}

    std::shared_ptr<const Node> parse()
    {
        auto n = orExpr();
        skip();
        // After a whole expression only whitespace may follow: "<a>=1 x" fails with "unexpected
        // text".
        if (n && i_ != s_.size()) return fail("unexpected text");
        return n;
    }
    const QString& error() const { return error_; }

private:
    std::shared_ptr<const Node> fail(const char* why)
    {
        // Only the first message is kept, with the position i_ had at that moment.
        if (error_.isEmpty())
            error_ = QStringLiteral("%1 at position %2").arg(QLatin1String(why)).arg(i_);
        return nullptr;
    }
    void skip()
    {
        while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
    }
    // Keywords match case-insensitively and only as whole words: "order" does not match "or",
    // because 'd' is a name character. Leading whitespace is consumed even when nothing matches.
    bool keyword(const char* kw)
    {
        skip();
        const QLatin1String k(kw);
        if (s_.mid(i_, k.size()).compare(k, Qt::CaseInsensitive) != 0) return false;
        const qsizetype after = i_ + k.size();
        if (after < s_.size() && IsNameChar(s_[after])) return false;
        i_ = after;
        return true;
    }
    // After `first`, one more operand is parsed through `next` for each keyword; any failing
    // operand makes the whole chain null. A lone operand is returned as it is, so "<a>=1" yields a
    // bare Equal node.
    std::shared_ptr<const Node> join(Node::Kind kind, std::shared_ptr<const Node> first,
                                     const char* kw, std::shared_ptr<const Node> (Parser::*next)())
    {
        if (!first) return nullptr;
        auto node = std::make_shared<Node>();
        node->kind = kind;
        node->children.push_back(std::move(first));
        while (keyword(kw)) {
            auto n = (this->*next)();
            if (!n) return nullptr;
            node->children.push_back(std::move(n));
        }
        if (node->children.size() == 1) return node->children.front();
        return node;
    }
    std::shared_ptr<const Node> orExpr()
    {
        return join(Node::Kind::Or, andExpr(), "or", &Parser::andExpr);
    }
    std::shared_ptr<const Node> andExpr()
    {
        return join(Node::Kind::And, unary(), "and", &Parser::unary);
    }
    std::shared_ptr<const Node> unary()
    {
        // Each "not" and each parenthesis level adds to the depth; past 64 levels parsing stops,
        // which bounds the recursion. "not" takes only the next unary, so "not <a>=1 and <b>=2"
        // means (not <a>=1) and <b>=2.
        if (++depth_ > 64) return fail("too deeply nested");
        std::shared_ptr<const Node> result;
        if (keyword("not")) {
            auto inner = unary();
            if (inner) {
                auto node = std::make_shared<Node>();
                node->kind = Node::Kind::Not;
                node->children.push_back(std::move(inner));
                result = node;
            }
        } else {
            skip();
            if (i_ < s_.size() && s_[i_] == u'(') {
                ++i_;
                result = orExpr();
                skip();
                if (result && (i_ >= s_.size() || s_[i_] != u')'))
                    result = fail("missing ')'");
                else if (result)
                    ++i_;
            } else {
                result = comparison();
            }
        }
        --depth_;
        return result;
    }
    std::shared_ptr<const Node> comparison()
    {
        auto node = std::make_shared<Node>();
        // Every comparison needs an operator; a bare operand such as "<a>" is an error, not a
        // truth value.
        if (!operand(node->left)) return nullptr;
        skip();
        if (s_.mid(i_, 2) == QLatin1String("<>")) {
            node->kind = Node::Kind::NotEqual;
            i_ += 2;
        } else if (i_ < s_.size() && s_[i_] == u'=') {
            node->kind = Node::Kind::Equal;
            ++i_;
        } else {
            return fail("expected '=' or '<>'");
        }
        if (!operand(node->right)) return nullptr;
        return node;
    }
    bool operand(Operand& op)
    {
        skip();
        if (i_ >= s_.size()) return fail("expected a value"), false;
        const QChar c = s_[i_];
        // "<total>" gives the name "total"; an empty name or a non-name character before '>'
        // fails.
        if (c == u'<') {
            const qsizetype start = ++i_;
            while (i_ < s_.size() && IsNameChar(s_[i_])) ++i_;
            if (i_ == start || i_ >= s_.size() || s_[i_] != u'>')
                return fail("bad variable"), false;
            op.kind = Operand::Kind::Variable;
            op.text = s_.mid(start, i_ - start).toStdString();
            ++i_;
            return true;
        }
        // A doubled quote stands for one, so 'it''s' reads as it's.
        if (c == u'\'') {
            QString text;
            for (++i_;; ++i_) {
                if (i_ >= s_.size()) return fail("unterminated text"), false;
                if (s_[i_] == u'\'') {
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == u'\'') {
                        text += u'\'';
                        ++i_;
                        continue;
                    }
                    ++i_;
                    break;
                }
                text += s_[i_];
            }
            op.kind = Operand::Kind::Text;
            op.text = text.toStdString();
            return true;
        }
        if (c == u'-' || c.isDigit()) {
            const qsizetype start = i_++;
            while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == u'.')) ++i_;
            // The literal is read with '.' as the decimal separator, so it means the same under
            // any report number settings.
            NumberSettings point;
            point.decimalSeparator = ".";
            if (!ParseNumber(s_.mid(start, i_ - start).toStdString(), point, op.number))
                return fail("bad number"), false;
            op.kind = Operand::Kind::Number;
            return true;
        }
        return fail("expected a value"), false;
    }

    const QString& s_;
    qsizetype i_ = 0;
    int depth_ = 0;
    QString error_;
};

// Fractions compare by cross-multiplying: 1/2 and 2/4 are equal because 1·4 = 2·2.
bool SameExact(const Exact& a, const Exact& b) { return a.num * b.den == b.num * a.den; }

struct Resolved {
    bool numeric = false;  // an integer value or a number literal
    Value value;
    Exact number;
};

// An unknown variable, or a missing lookup, reads as empty text. An integer value becomes numeric,
// while a text value stays text until it is compared with a number.
Resolved Resolve(const Operand& op, const ValueLookup& lookup)
{
    Resolved r;
    switch (op.kind) {
    case Operand::Kind::Variable: {
        std::optional<Value> v = lookup ? lookup(op.text) : std::nullopt;
        r.value = v ? *v : Value(std::string());
        if (const long long* n = std::get_if<long long>(&r.value)) {
            r.numeric = true;
            r.number = ExactInt(*n);
        }
        break;
    }
    case Operand::Kind::Text:
        r.value = op.text;
        break;
    case Operand::Kind::Number:
        r.numeric = true;
        r.number = op.number;
        r.value = static_cast<long long>(0);
        break;
    }
    return r;
}

// If either side is numeric, the other is converted with the report's settings. Text that does not
// read as a number makes the sides unequal, so <x> holding "abc" against 5 makes "=" false and
// "<>" true. Two texts compare byte for byte, case included.
bool Equal(const Resolved& a, const Resolved& b, const NumberSettings& ns)
{
    if (a.numeric || b.numeric) {
        Exact x = a.number, y = b.number;
        if (!a.numeric && !ScriptNumber(a.value, ns, x)) return false;
        if (!b.numeric && !ScriptNumber(b.value, ns, y)) return false;
        return SameExact(x, y);
    }
    return std::get<std::string>(a.value) == std::get<std::string>(b.value);
}

bool Eval(const Node& n, const ValueLookup& lookup, const NumberSettings& ns)
{
    // Or and And stop at the first child that decides the result.
    switch (n.kind) {
    case Node::Kind::Or:
        for (const auto& c : n.children)
            if (Eval(*c, lookup, ns)) return true;
        return false;
    case Node::Kind::And:
        for (const auto& c : n.children)
            if (!Eval(*c, lookup, ns)) return false;
        return true;
    case Node::Kind::Not:
        return !Eval(*n.children.front(), lookup, ns);
    case Node::Kind::Equal:
    case Node::Kind::NotEqual: {
        const bool eq = Equal(Resolve(n.left, lookup), Resolve(n.right, lookup), ns);
        return n.kind == Node::Kind::Equal ? eq : !eq;
    }
    }
    return false;
}

}  // namespace

// Only spaces are trimmed. A parenthesised amount is negative: "(12.50)" gives −12.50, while "()",
// "(-5)" and "(+5)" are rejected.
bool ScriptNumber(const Value& v, const NumberSettings& ns, Exact& out)
{
    if (const long long* n = std::get_if<long long>(&v)) {
        out = ExactInt(*n);
        return true;
    }
    std::string_view s = std::get<std::string>(v);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        const std::string inner(s.substr(1, s.size() - 2));
        if (inner.empty() || inner.front() == '-' || inner.front() == '+' ||
            !ParseNumber(inner, ns, out))
            return false;
        out.num = -out.num;
        return true;
    }
    return ParseNumber(std::string(s), ns, out);
}

// On failure `out` is left unchanged and `error`, when given, receives the text with the parser's
// message.
bool Condition::parse(const QString& text, Condition* out, QString* error)
{
    Parser p(text);
    auto root = p.parse();
    if (!root) {
        if (error)
            *error = QStringLiteral("Cannot read the condition \"%1\": %2").arg(text, p.error());
        return false;
    }
    out->root_ = std::move(root);
    return true;
}

bool Condition::evaluate(const ValueLookup& lookup, const NumberSettings& ns) const
{
    // A Condition that was never parsed successfully has no root and evaluates false.
    return root_ && Eval(*root_, lookup, ns);
}

}  // namespace tolvo::report
