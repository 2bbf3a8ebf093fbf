// What the main window's files share: its size and the reading of UTF-8 texts.
#pragma once

#include <QString>
#include <string_view>

#include "rules.h"

namespace tolvo::ui::form1 {

constexpr int kClientWidth = 682;
constexpr int kClientHeight = 456;

inline QString Utf8(const char* s) { return QString::fromUtf8(s); }
inline QString Utf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The echelon input's limit: grid echelons, or years of work.
int EchelonLimit(const tolvo::RuleSet& rules, bool years);

}  // namespace tolvo::ui::form1
