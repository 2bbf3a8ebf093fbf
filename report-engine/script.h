// The report scripts' cover conditions, such as "(<abss>='') or (<abss>=0)":
// comparisons of named values with text or number literals, joined by
// and / or / not and parentheses, with the script language's variant rules.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "format.h"
#include "value_sink.h"

namespace tolvo::report {

using ValueLookup = std::function<std::optional<Value>(std::string_view name)>;

// A value read as a number by the script: an integer as it is; a text under the
// number settings, where a number in parentheses reads negative ("(12)" is -12,
// "(0)" is 0). False when the text is no number.
bool ScriptNumber(const Value& v, const NumberSettings& ns, Exact& out);

class Condition {
public:
    // False (with a message) when `text` is not a condition of this small language.
    static bool parse(const QString& text, Condition* out, QString* error);

    // Unset names read as the empty text. A comparison with a number reads the
    // other side as a number; one that does not read as a number is unequal.
    bool evaluate(const ValueLookup& lookup, const NumberSettings& ns) const;

    struct Node;

private:
    std::shared_ptr<const Node> root_;
};

}  // namespace tolvo::report
