// What the main window's files share: its size and the reading of UTF-8 texts.
#pragma once

#include <QString>
#include <string_view>

namespace tolvo::ui::main_window {

constexpr int kClientWidth = 682;
constexpr int kClientHeight = 456;

inline QString Utf8(const char* s) { return QString::fromUtf8(s); }
inline QString Utf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace tolvo::ui::main_window
