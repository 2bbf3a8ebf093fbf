// Fonts of the documents and dialogs where the designer's fonts are missing.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace tolvo::report {

// Maps Arial, Tahoma and MS Sans Serif to fonts with Arabic letters (the Noto
// Arabic fonts) when the system lacks them. Call once after the application
// object exists; later calls do nothing.
void InstallFontFallbacks();

// The font that draws a document cell designed in `family` (size not set).
// Where the family is missing, Arial's Arabic is drawn in Noto Naskh Arabic
// narrowed to 92% (Arial's Arabic letters are narrower than the Noto ones and
// the cells were sized for them) and Tahoma's in Noto Sans Arabic.
QFont DocumentFont(const QString& family, bool bold, bool italic);

// The font files the program carries in the fonts/ folder beside it, for the
// PDF writer: the Windows build carries the Noto fonts there, so that its
// documents look as on Linux whatever the system has. InstallFontFallbacks()
// adds them to the application's fonts; with them, DocumentFont() uses the
// fallbacks even where the designer's family is installed.
QStringList BundledFontFiles(const QString& family);

}  // namespace tolvo::report
