// Where the named values of a document go: a report object, or a listing.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace tolvo::report {

// A named value: a text (UTF-8) or an integer.
using Value = std::variant<std::string, long long>;

class ValueSink {
public:
    virtual ~ValueSink() = default;
    // Adds the entry or overwrites it; names match without regard to case.
    virtual void setValue(std::string_view name, const Value& value) = 0;
    // Clears the report's own declared-variable list; the values set stay.
    virtual void clearDeclaredVariables() = 0;
};

}  // namespace tolvo::report
