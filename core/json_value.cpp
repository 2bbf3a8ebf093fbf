/*
 * Parses JSON text strictly into a Value tree and writes JSON string literals. Parse drives a
 * recursive-descent Parser whose cursor i_ walks the text once. value dispatches on the first
 * character to object, array, string, word or number, and containers recurse with a depth count.
 * Every failure goes through fail, which records the current line and column in error and returns
 * false, so each caller stops at the first false. Numbers keep their literal text and strings are
 * kept as checked UTF-8.
 */
#include "json_value.h"

#include <unordered_set>

namespace tolvo::json {

namespace {

constexpr int kMaxDepth = 32;

class Parser {
public:
    explicit Parser(std::string_view t) : t_(t) {}

    // Whitespace may surround the single top-level value; anything left over is an error.
    bool document(Value& out)
    {
        skip();
        if (!value(out, 0)) return false;
        skip();
        if (i_ != t_.size()) return fail("text after the document");
        return true;
    }
    // Set only by fail, so it holds the message of the failure that stopped parsing.
    std::string error;

private:
    std::string_view t_;
    std::size_t i_ = 0;
    // Lines advance only in skip; strings refuse raw newlines, so whitespace is the only place a
    // line can end. The column counts bytes from the line start, not characters.
    int line_ = 1;
    std::size_t lineStart_ = 0;

    int column() const { return static_cast<int>(i_ - lineStart_) + 1; }
    bool fail(const std::string& what)
    {
        error =
            "line " + std::to_string(line_) + ", column " + std::to_string(column()) + ": " + what;
        return false;
    }
    bool at(char c) const { return i_ < t_.size() && t_[i_] == c; }
    void skip()
    {
        while (i_ < t_.size()) {
            const char c = t_[i_];
            if (c == '\n') {
                ++line_;
                lineStart_ = i_ + 1;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                break;
            }
            ++i_;
        }
    }
    // Compares the whole literal, so a text ending in tru fails here; the character after it is
    // not checked, so truex fails later as extra text or a missing separator.
    bool word(std::string_view w)
    {
        if (t_.substr(i_, w.size()) != w) return fail("unexpected text");
        i_ += w.size();
        return true;
    }

    bool value(Value& v, int depth)
    {
        // The position is taken before parsing, so each value points at its first character.
        v.line = line_;
        v.column = column();
        if (i_ >= t_.size()) return fail("unexpected end of the text");
        switch (t_[i_]) {
        case '{':
            return object(v, depth);
        case '[':
            return array(v, depth);
        case '"':
            v.kind = Value::Kind::String;
            return string(v.text);
        case 't':
            v.kind = Value::Kind::Bool;
            v.boolean = true;
            return word("true");
        case 'f':
            v.kind = Value::Kind::Bool;
            // boolean keeps its default false, as every caller passes a newly made Value.
            return word("false");
        case 'n':
            v.kind = Value::Kind::Null;
            return word("null");
        default:
            // Any other first character is tried as a number, so stray text fails there with
            // unexpected text.
            v.kind = Value::Kind::Number;
            return number(v.text);
        }
    }

    bool object(Value& v, int depth)
    {
        // The top-level value has depth 0, so 32 nested containers are accepted and the 33rd
        // fails.
        if (depth >= kMaxDepth) return fail("nested too deep");
        v.kind = Value::Kind::Object;
        ++i_;
        skip();
        if (at('}')) {
            ++i_;
            return true;
        }
        // The keys met so far, so that a repeated one is found in constant time
        // however many the object holds.
        std::unordered_set<std::string> seen;
        for (;;) {
            if (!at('"')) return fail("expected a key in double quotes");
            std::string key;
            if (!string(key)) return false;
            if (!seen.insert(key).second) return fail("key \"" + key + "\" given twice");
            skip();
            if (!at(':')) return fail("expected ':'");
            ++i_;
            skip();
            // The member is appended first and its value parsed in place, so no parsed subtree is
            // copied; a failed member stays, but Parse discards the whole tree.
            v.members.push_back({std::move(key), Value{}});
            if (!value(v.members.back().value, depth + 1)) return false;
            skip();
            if (at('}')) {
                ++i_;
                return true;
            }
            if (!at(',')) return fail("expected ',' or '}'");
            ++i_;
            skip();
        }
    }

    bool array(Value& v, int depth)
    {
        if (depth >= kMaxDepth) return fail("nested too deep");
        v.kind = Value::Kind::Array;
        ++i_;
        skip();
        if (at(']')) {
            ++i_;
            return true;
        }
        for (;;) {
            v.items.emplace_back();
            if (!value(v.items.back(), depth + 1)) return false;
            skip();
            if (at(']')) {
                ++i_;
                return true;
            }
            if (!at(',')) return fail("expected ',' or ']'");
            ++i_;
            skip();
        }
    }

    bool hex4(unsigned& out)
    {
        // All four characters must exist; 00e9 accumulates nibble by nibble to 0xE9.
        if (i_ + 4 > t_.size()) return fail("short \\u escape");
        out = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = t_[i_++];
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                out |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                out |= unsigned(c - 'A' + 10);
            else
                return fail("bad \\u escape");
        }
        return true;
    }

    static void utf8(std::string& out, unsigned cp)
    {
        // Encodes a code point in one to four bytes: 0xE9 gives 0xC3 0xA9, from 0xC0 | (0xE9 >> 6)
        // and 0x80 | (0xE9 & 0x3F).
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    // Text a person reads: no control characters (C0, DEL, C1) and no marks that
    // reorder or break the text around them.
    static bool allowed(unsigned cp)
    {
        return cp >= 0x20 && !(cp >= 0x7F && cp <= 0x9F) && !(cp >= 0x202A && cp <= 0x202E) &&
               !(cp >= 0x2066 && cp <= 0x2069) && cp != 0x2028 && cp != 0x2029;
    }
    static std::string controlText(unsigned cp)
    {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string u = "U+";
        // Four hex digits below U+10000 and six above: 0x7F gives U+007F, 0x1F600 gives U+01F600.
        for (int shift = cp > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
            u += kHex[(cp >> shift) & 0xF];
        return "control character " + u + " in a string";
    }

    // One character of a string as written, checked as UTF-8: the shortest
    // form, no surrogates, nothing above U+10FFFF.
    bool character(std::string& out)
    {
        const auto b = static_cast<unsigned char>(t_[i_]);
        if (b < 0x80) {
            if (!allowed(b)) return fail(controlText(b));
            out.push_back(static_cast<char>(b));
            ++i_;
            return true;
        }
        int more = 0;
        unsigned cp = 0, least = 0;
        // Lead bytes C0, C1 and F5 to FF are refused here, as are stray continuation bytes 80 to
        // BF; C0 and C1 could only begin overlong forms.
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1, cp = b & 0x1F, least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2, cp = b & 0x0F, least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3, cp = b & 0x07, least = 0x10000;
        } else {
            return fail("invalid UTF-8 in a string");
        }
        // Fails unless the last continuation byte, at i_ + more, lies inside the text.
        if (i_ + more >= t_.size()) return fail("invalid UTF-8 in a string");
        for (int k = 1; k <= more; ++k) {
            const auto c = static_cast<unsigned char>(t_[i_ + k]);
            if ((c & 0xC0) != 0x80) return fail("invalid UTF-8 in a string");
            cp = (cp << 6) | (c & 0x3F);
        }
        // least refuses overlong forms (E0 80 80 decodes to 0, below 0x800), and F4 90 or higher
        // exceeds 0x10FFFF. E2 80 AE decodes to 0x202E and is then refused by allowed.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return fail("invalid UTF-8 in a string");
        if (!allowed(cp)) return fail(controlText(cp));
        // The checked bytes are copied as written, not re-encoded.
        out.append(t_.substr(i_, static_cast<std::size_t>(more) + 1));
        i_ += static_cast<std::size_t>(more) + 1;
        return true;
    }

    bool string(std::string& out)
    {
        ++i_;  // the opening quote
        for (;;) {
            if (i_ >= t_.size()) return fail("unterminated string");
            const char c = t_[i_];
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c != '\\') {
                if (!character(out)) return false;
                continue;
            }
            // The backslash is consumed first; a text ending right after it is unterminated.
            if (++i_ >= t_.size()) return fail("unterminated string");
            const char e = t_[i_++];
            switch (e) {
            case '"':
                out.push_back('"');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case '/':
                out.push_back('/');
                break;
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                // These escapes name control characters, which allowed refuses in any form.
                return fail(std::string("control character \\") + e + " in a string");
            case 'u': {
                unsigned cp = 0;
                if (!hex4(cp)) return false;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("lone low surrogate");
                // A high surrogate must be followed at once by an escaped low one: D83D then DE00
                // give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned lo = 0;
                    if (t_.substr(i_, 2) != "\\u") return fail("lone high surrogate");
                    i_ += 2;
                    if (!hex4(lo)) return false;
                    if (lo < 0xDC00 || lo > 0xDFFF) return fail("bad surrogate pair");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                }
                if (!allowed(cp)) return fail(controlText(cp));
                utf8(out, cp);
                break;
            }
            default:
                return fail("bad escape");
            }
        }
    }

    bool digits()
    {
        const std::size_t b = i_;
        while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
        return i_ > b;
    }

    bool number(std::string& out)
    {
        const std::size_t b = i_;
        if (at('-')) ++i_;
        // A leading 0 stands alone: in 01 the 1 is left over and fails as extra text or a missing
        // separator. A lone minus or a leading plus fails as unexpected text.
        if (at('0')) {
            ++i_;
        } else if (!digits()) {
            return fail("unexpected text");
        }
        if (at('.')) {
            ++i_;
            if (!digits()) return fail("digits expected after '.'");
        }
        if (at('e') || at('E')) {
            ++i_;
            if (at('+') || at('-')) ++i_;
            if (!digits()) return fail("digits expected in the exponent");
        }
        // Only the literal is kept; nothing here converts it to a number.
        out.assign(t_.substr(b, i_ - b));
        return true;
    }
};

}  // namespace

const Value* Value::find(std::string_view key) const
{
    // Linear scan returning the first match; Parse never leaves two members with one key. The
    // pointer stays valid only while members is unchanged.
    for (const Member& m : members)
        if (m.key == key) return &m.value;
    return nullptr;
}

const char* KindName(Value::Kind k)
{
    switch (k) {
    case Value::Kind::Null:
        return "null";
    case Value::Kind::Bool:
        return "true or false";
    case Value::Kind::Number:
        return "a number";
    case Value::Kind::String:
        return "a string";
    case Value::Kind::Array:
        return "a list";
    case Value::Kind::Object:
        return "an object";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

bool Parse(std::string_view text, Value& out, std::string& error)
{
    Parser p(text);
    // Parsed into a local so that out keeps its old content on failure.
    Value v;
    if (!p.document(v)) {
        error = p.error;
        return false;
    }
    out = std::move(v);
    return true;
}

void AppendString(std::string& out, std::string_view s)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out.push_back(kHex[(c >> 4) & 0xF]);
                out.push_back(kHex[c & 0xF]);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

}  // namespace tolvo::json
