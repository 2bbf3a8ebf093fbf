// The window's own texts, exactly as stored: the blanks around the menu captions and the
// elongations of the letters are part of them.
#pragma once

#include <QString>

namespace tolvo::ui::texts {

// `before` blanks, the words, `after` blanks.
inline QString Padded(int before, const char* words, int after = 0)
{
    return QString(before, QLatin1Char(' ')) + QString::fromUtf8(words) +
           QString(after, QLatin1Char(' '));
}

// Menu captions.
inline QString FileMenuCaption() { return Padded(12, "مــلــف", 8); }
inline QString ExitCaption() { return Padded(0, "خـــروج"); }
inline QString SpecialMenuCaption() { return Padded(15, "الأسلاك الخاصة", 13); }
inline QString TeachingCaption() { return Padded(50, "التعليم"); }
inline QString SupportCaption() { return Padded(27, "التأطير و الدعم التقني"); }
inline QString InspectionCaption() { return Padded(48, "التفتيش"); }
inline QString GuidanceCaption() { return Padded(8, "التوجيه و التقييم و الإدماج المهنيين"); }
inline QString StewardshipCaption() { return Padded(45, "المقتصدية"); }
inline QString CommonMenuCaption() { return Padded(15, "الأسلاك المشتركة", 9); }
inline QString AdministrativeCaption() { return Padded(33, "الإدارية"); }
inline QString TechnicalCaption() { return Padded(33, "التقنية"); }
inline QString ProfessionalMenuCaption() { return Padded(33, "المهنية"); }
inline QString WorkersCaption() { return Padded(0, "العمال المهنيين"); }
inline QString DriversCaption() { return Padded(0, "سائقو السيارات و الحجاب"); }
inline QString ContractMenuCaption() { return Padded(27, "المتعاقدين"); }
inline QString ContractWorkersCaption() { return Padded(37, "العمال المهنيين"); }
inline QString ContractAgentsCaption()
{
    return Padded(0, "أعوان الخدمة، سائقو السيارات و الحراس");
}
inline QString PreventionCaption() { return Padded(42, "أعوان الوقاية"); }

// The items of the situation lists are the situation model's (situation.h).
inline const char* const kMartyrCaption = "ابن شهيد";
// The echelon box's caption, or the picture's over it for contract staff.
inline const char* const kEchelonCaption = "الدرجة";
inline const char* const kYearsCaption = "سنوات العمل";

// Headings written by the menus that open a submenu.
inline const char* const kHeadingSpecial = "الأسلاك الخاصة";
inline const char* const kHeadingCommon = "الأسلاك المشتركة";
inline const char* const kHeadingContract = "المتعاقدين";
inline const char* const kHeadingProfessional = "الأسلاك المشتركة المهنية";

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
