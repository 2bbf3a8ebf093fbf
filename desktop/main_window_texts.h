// The window's own texts, exactly as stored: the blanks around the menu captions and the
// elongations of the letters are part of them.
#pragma once

#include <QString>
#include <string_view>

namespace tolvo::ui::texts {

// `before` blanks, the words, `after` blanks.
inline QString Padded(int before, std::string_view words, int after = 0)
{
    return QString(before, QLatin1Char(' ')) +
           QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size())) +
           QString(after, QLatin1Char(' '));
}

// Menu captions.
inline QString FileMenuCaption() { return Padded(12, "مــلــف", 8); }
inline QString ExitCaption() { return Padded(0, "خـــروج"); }
// The corps menus' captions and headings are the screen's layout table (screen.h).

// The items of the situation lists are the situation model's (situation.h).
inline const char* const kMartyrCaption = "ابن شهيد";

// The two banners.
inline QString TickerRight()
{
    return QString::fromUtf8("لا اله الا الله") + QString(61, QLatin1Char(' ')) +
           QString::fromUtf8("محمد رسول الله");
}
inline QString TickerLeft()
{
    return QString::fromUtf8("محمد رسول الله") + QString(64, QLatin1Char(' ')) +
           QString::fromUtf8("لا اله الا الله");
}

// System-menu captions.
inline QString SysClose()
{
    return QString::fromUtf8("&إنهــاء Tolvo ") + QLatin1Char('\t') + QStringLiteral("Alt+F4");
}
inline const char* const kSysMaximise = "تكبير";
inline const char* const kSysRestore = "إستعادة";
inline const char* const kSysMinimise = "تصغير";
inline const char* const kSysMove = "تحريك";
inline const char* const kSysSize = "حجم";

}  // namespace tolvo::ui::texts
