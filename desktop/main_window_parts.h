// What the main window's parts share: its size, its fonts and the reading of
// UTF-8 texts.
#pragma once

#include <QFont>
#include <QString>
#include <string_view>

#include "controls/look.h"

namespace tolvo::ui::main_window {

constexpr int kClientWidth = 682;
constexpr int kClientHeight = 456;

inline QString Utf8(const char* s) { return QString::fromUtf8(s); }
inline QString Utf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The design's fonts at a size in pixels, with the installed faces that stand in for them.
inline QFont DesignFont(const QString& family, int px, bool bold, bool underline = false)
{
    QFont f(family);
    f.setPixelSize(px);
    f.setBold(bold);
    f.setUnderline(underline);
    f.setFamilies(tolvo::ui::detail::installedFamilies(
        {family, QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Arabic")}));
    return f;
}
inline QFont TahomaFont(int px, bool bold, bool underline = false)
{
    return DesignFont(QStringLiteral("Tahoma"), px, bold, underline);
}
inline QFont ArialFont(int px) { return DesignFont(QStringLiteral("Arial"), px, false); }

}  // namespace tolvo::ui::main_window
