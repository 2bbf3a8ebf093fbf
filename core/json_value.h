// A small strict JSON reader for the rules files: numbers keep their literal
// text (the rules are exact decimals), every value keeps its line and column.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvo::json {

struct Member;

struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    std::string text;  // a string's characters, or a number's literal
    std::vector<Value> items;
    std::vector<Member> members;  // in file order
    int line = 0, column = 0;

    const Value* find(std::string_view key) const;
};

struct Member {
    std::string key;
    Value value;
};

const char* KindName(Value::Kind k);

// Parses a whole document; false with `error` ("line L, column C: ...") on any
// departure from JSON, a repeated key or nesting deeper than 32.
bool Parse(std::string_view text, Value& out, std::string& error);

// Writes a string literal with the escapes JSON needs.
void AppendString(std::string& out, std::string_view s);

}  // namespace tolvo::json
