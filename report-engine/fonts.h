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
// Documents are drawn in the named font files of kDocumentFontDir (Debian's
// fonts-noto-core), loaded by path so that every machine draws and embeds the
// same letters: Arial's Arabic in Noto Naskh Arabic narrowed to 92% (Arial's
// Arabic letters are narrower than the Noto ones and the cells were sized for
// them), Tahoma's in Noto Sans Arabic, Latin letters in Noto Sans. Where those
// files are missing (another system), the designed family or the fallbacks
// the system offers.
QFont DocumentFont(const QString& family, bool bold, bool italic);

// The folder of the documents' font files.
inline constexpr const char* kDocumentFontDir = "/usr/share/fonts/truetype/noto";

// The paths of the documents' font files: in the fonts/ folder beside the
// program where it carries them (the Windows build), else in kDocumentFontDir.
QStringList DocumentFontFiles();

// The path of the document font file of that family and style ("Bold"),
// empty for any other font.
QString DocumentFontFile(const QString& family, const QString& style);

}  // namespace tolvo::report
