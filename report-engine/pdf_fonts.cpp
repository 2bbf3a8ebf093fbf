#include "pdf_fonts.h"

#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QRegularExpression>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

namespace tolvo::report {

namespace {

FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

// The file fontconfig gives for the family and style; Qt finds its fonts the
// same way on this platform.
QByteArray FileOf(const QRawFont& font, int* index)
{
    // Qt names a family found in several foundries "Family [foundry]".
    QString family = font.familyName();
    QString foundry;
    static const QRegularExpression tagged(QStringLiteral("^(.*) \\[([^\\]]+)\\]$"));
    if (const QRegularExpressionMatch m = tagged.match(family); m.hasMatch()) {
        family = m.captured(1);
        foundry = m.captured(2);
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    if (!foundry.isEmpty())
        FcPatternAddString(pattern, FC_FOUNDRY,
                           reinterpret_cast<const FcChar8*>(foundry.toUtf8().constData()));
    FcPatternAddString(pattern, FC_STYLE,
                       reinterpret_cast<const FcChar8*>(font.styleName().toUtf8().constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    QByteArray file;
    if (match) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
        FcPatternDestroy(match);
    }
    return file;
}

QByteArray HeadTable(FT_Face face)
{
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, TTAG_head, 0, nullptr, &length) != 0) return {};
    QByteArray table(int(length), Qt::Uninitialized);
    if (FT_Load_Sfnt_Table(face, TTAG_head, 0, reinterpret_cast<FT_Byte*>(table.data()), &length) !=
        0)
        return {};
    return table;
}

cairo_font_face_t* Load(const QRawFont& font)
{
    if (!Library()) return nullptr;
    int index = 0;
    const QByteArray file = FileOf(font, &index);
    if (file.isEmpty()) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(Library(), file.constData(), index, &face) != 0) return nullptr;
    // The same file only: another one would number its glyphs differently.
    if (HeadTable(face) != font.fontTable("head")) {
        FT_Done_Face(face);
        return nullptr;
    }
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    static const cairo_user_data_key_t key{};
    if (cairo_font_face_set_user_data(cf, &key, face, [](void* f) {
            FT_Done_Face(static_cast<FT_Face>(f));
        }) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cf);
        FT_Done_Face(face);
        return nullptr;
    }
    return cf;
}

}  // namespace

cairo_font_face_t* PdfFontFace(const QRawFont& font)
{
    static QMutex mutex;
    static QHash<QString, cairo_font_face_t*> faces;
    const QString key = font.familyName() + u'|' + font.styleName();
    QMutexLocker lock(&mutex);
    auto it = faces.constFind(key);
    if (it == faces.constEnd()) it = faces.insert(key, Load(font));
    return *it;
}

}  // namespace tolvo::report
