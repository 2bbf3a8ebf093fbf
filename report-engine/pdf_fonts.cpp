#include "pdf_fonts.h"

#include "fonts.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QRegularExpression>

#include <memory>

#include <cairo-ft.h>
#ifdef TOLVO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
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

// The documents' own file of the family and style; for letters none of them
// has (a name typed in another script), the file fontconfig gives, as Qt
// found it.
QString FileOf(const QRawFont& font, int* index)
{
    *index = 0;
    if (const QString own = DocumentFontFile(font.familyName(), font.styleName()); !own.isEmpty())
        return own;
#ifdef TOLVO_HAVE_FONTCONFIG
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
    QString file;
    if (match) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = QFile::decodeName(reinterpret_cast<const char*>(path));
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
        FcPatternDestroy(match);
    }
    return file;
#else
    return {};  // Windows: the documents' own files only
#endif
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

// The font file with its character map hidden (the table renamed): cairo
// would otherwise name each glyph by the first character the map gives it (a
// presentation form, the lam-alef sign) in place of the letters it was drawn
// for. Glyphs are given by index, so nothing else reads the map.
QByteArray WithoutCharacterMap(QByteArray data)
{
    if (data.size() < 12) return data;
    const auto* d = reinterpret_cast<const uchar*>(data.constData());
    const int tables = (d[4] << 8) | d[5];
    for (int t = 0; t < tables && 12 + 16 * (t + 1) <= data.size(); ++t)
        if (data.mid(12 + 16 * t, 4) == "cmap") data[12 + 16 * t + 3] = 'X';
    return data;
}

struct LoadedFace {
    QByteArray data;
    FT_Face face = nullptr;
};

cairo_font_face_t* Load(const QRawFont& font)
{
    if (!Library()) return nullptr;
    int index = 0;
    const QString file = FileOf(font, &index);
    if (file.isEmpty()) return nullptr;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return nullptr;
    auto loaded = std::make_unique<LoadedFace>();
    // A collection keeps its maps: only single fonts are rewritten.
    loaded->data = index == 0 && !file.endsWith(QLatin1String(".ttc"))
                       ? WithoutCharacterMap(in.readAll())
                       : in.readAll();
    if (FT_New_Memory_Face(Library(), reinterpret_cast<const FT_Byte*>(loaded->data.constData()),
                           FT_Long(loaded->data.size()), index, &loaded->face) != 0)
        return nullptr;
    // Nor the map FreeType makes up from the glyphs' names.
    loaded->face->charmap = nullptr;
    // The same file only: another one would number its glyphs differently.
    if (HeadTable(loaded->face) != font.fontTable("head")) {
        FT_Done_Face(loaded->face);
        return nullptr;
    }
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(loaded->face, 0);
    static const cairo_user_data_key_t key{};
    if (cairo_font_face_set_user_data(cf, &key, loaded.get(), [](void* p) {
            auto* l = static_cast<LoadedFace*>(p);
            FT_Done_Face(l->face);
            delete l;
        }) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cf);
        FT_Done_Face(loaded->face);
        return nullptr;
    }
    loaded.release();
    return cf;
}

}  // namespace

cairo_font_face_t* PdfFontFace(const QRawFont& font, const QString& copy)
{
    static QMutex mutex;
    static QHash<QString, cairo_font_face_t*> faces;
    const QString key = font.familyName() + u'|' + font.styleName() + u'|' + copy;
    QMutexLocker lock(&mutex);
    auto it = faces.constFind(key);
    if (it == faces.constEnd()) it = faces.insert(key, Load(font));
    return *it;
}

}  // namespace tolvo::report
