#include "pdf_fonts.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QRawFont>
#include <QRegularExpression>

#include <cairo-ft.h>
#ifdef TOLVO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <memory>

#include "fonts.h"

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

// Qt names a family found in several foundries "Family [foundry]".
QString FamilyOf(const QRawFont& font, QString* foundry)
{
    QString family = font.familyName();
    static const QRegularExpression tagged(QStringLiteral("^(.*) \\[([^\\]]+)\\]$"));
    if (const QRegularExpressionMatch m = tagged.match(family); m.hasMatch()) {
        family = m.captured(1);
        *foundry = m.captured(2);
    }
    return family;
}

struct FontFile {
    QString path;
    int index = 0;
};

// The files that may hold the font: the program's own, then the one
// fontconfig gives for the family and style (Qt finds its fonts the same way
// where there is fontconfig).
QList<FontFile> FilesOf(const QRawFont& font)
{
    QString foundry;
    const QString family = FamilyOf(font, &foundry);
    QList<FontFile> files;
    for (const QString& path : BundledFontFiles(family)) files.append({path, 0});
#ifdef TOLVO_HAVE_FONTCONFIG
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
    if (match) {
        FcChar8* path = nullptr;
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            files.append({QFile::decodeName(reinterpret_cast<const char*>(path)), index});
        FcPatternDestroy(match);
    }
#endif
    return files;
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

// The face reads its file from memory, which it owns: Qt opens paths in any
// letters on every system, FreeType's own opening does not on Windows.
struct FaceData {
    QByteArray bytes;
    FT_Face face = nullptr;
};

cairo_font_face_t* Load(const QRawFont& font)
{
    if (!Library()) return nullptr;
    const QByteArray head = font.fontTable("head");
    for (const FontFile& f : FilesOf(font)) {
        QFile file(f.path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        auto data = std::make_unique<FaceData>();
        data->bytes = file.readAll();
        if (FT_New_Memory_Face(Library(), reinterpret_cast<const FT_Byte*>(data->bytes.constData()),
                               FT_Long(data->bytes.size()), f.index, &data->face) != 0)
            continue;
        // The same file only: another one would number its glyphs differently.
        if (HeadTable(data->face) != head) {
            FT_Done_Face(data->face);
            continue;
        }
        cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(data->face, 0);
        static const cairo_user_data_key_t key{};
        if (cairo_font_face_set_user_data(cf, &key, data.get(), [](void* p) {
                auto* d = static_cast<FaceData*>(p);
                FT_Done_Face(d->face);
                delete d;
            }) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(cf);
            FT_Done_Face(data->face);
            return nullptr;
        }
        data.release();
        return cf;
    }
    return nullptr;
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
