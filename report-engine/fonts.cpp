#include "fonts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <mutex>

namespace tolvo::report {

namespace {

struct Fallback {
    QStringList families;
    int stretch;
};

// Latin letters of a name or an employer typed in French come from the sans
// faces after the Arabic one.
const QStringList kLatin = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                            QStringLiteral("Nimbus Sans"), QStringLiteral("Noto Sans"),
                            QStringLiteral("DejaVu Sans")};

Fallback FallbackFor(const QString& family)
{
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return {
            QStringList{QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Noto Sans Arabic")} +
                kLatin,
            92};
    return {QStringList{QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Naskh Arabic")} +
                kLatin,
            100};
}

// The documents' own files: the Arabic faces, then Noto Sans for Latin
// letters and the signs the Arabic faces lack ("-", "/").
constexpr const char* kDocumentFiles[] = {
    "NotoNaskhArabic-Regular.ttf", "NotoNaskhArabic-Bold.ttf", "NotoSansArabic-Regular.ttf",
    "NotoSansArabic-Bold.ttf",     "NotoSans-Regular.ttf",     "NotoSans-Bold.ttf",
};

struct DocumentFiles {
    QHash<QString, QString> paths;  // "family|style" -> file
    bool complete = false;
};

// Registers the files with Qt once; complete only when every one loaded.
const DocumentFiles& Registered()
{
    static DocumentFiles files;
    static std::once_flag once;
    std::call_once(once, [] {
        int loaded = 0;
        for (const QString& path : DocumentFontFiles()) {
            const int id = QFontDatabase::addApplicationFont(path);
            if (id < 0) continue;
            ++loaded;
            const QString style = path.contains(QLatin1String("-Bold")) ? QStringLiteral("Bold")
                                                                        : QStringLiteral("Regular");
            for (const QString& family : QFontDatabase::applicationFontFamilies(id))
                files.paths.insert(family + u'|' + style, path);
        }
        files.complete = loaded == int(std::size(kDocumentFiles));
    });
    return files;
}

}  // namespace

void InstallFontFallbacks()
{
    static bool done = false;
    if (done) return;
    done = true;
    // Copies the program carries are registered now, for the windows too;
    // Debian's files the system already offers wait for the first document.
    if (!DocumentFontFiles().constFirst().startsWith(QLatin1String(kDocumentFontDir))) Registered();
    for (const char* family : {"Arial", "Tahoma", "MS Sans Serif"}) {
        const QString name = QString::fromLatin1(family);
        QStringList list = FallbackFor(name).families;
        // Keep what the system already substitutes, after ours.
        for (const QString& s : QFont::substitutes(name))
            if (!list.contains(s)) list << s;
        QFont::removeSubstitutions(name);
        QFont::insertSubstitutions(name, list);
    }
}

QStringList DocumentFontFiles()
{
    // The copies the program carries beside it (the Windows build), else Debian's.
    const QString own = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts");
    const QString dir = QFileInfo::exists(own + u'/' + QLatin1String(kDocumentFiles[0]))
                            ? own
                            : QString::fromLatin1(kDocumentFontDir);
    QStringList files;
    for (const char* name : kDocumentFiles) files << dir + u'/' + QLatin1String(name);
    return files;
}

QString DocumentFontFile(const QString& family, const QString& style)
{
    return Registered().paths.value(family + u'|' + style);
}

QFont DocumentFont(const QString& family, bool bold, bool italic)
{
    QFont f(family);
    if (Registered().complete) {
        const bool arial = family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0;
        f.setFamilies(
            {arial ? QStringLiteral("Noto Naskh Arabic") : QStringLiteral("Noto Sans Arabic"),
             QStringLiteral("Noto Sans")});
        if (arial) f.setStretch(92);
    } else {
        static QMutex mutex;
        static QHash<QString, bool> present;
        bool has;
        {
            QMutexLocker lock(&mutex);
            auto it = present.constFind(family.toLower());
            if (it == present.constEnd())
                it = present.insert(family.toLower(), QFontDatabase::hasFamily(family));
            has = *it;
        }
        if (!has) {
            const Fallback fb = FallbackFor(family);
            f.setFamilies(fb.families);
            f.setStretch(fb.stretch);
        }
    }
    f.setBold(bold);
    f.setItalic(italic);
    // Unhinted metrics keep line breaks and widths the same at every zoom.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

}  // namespace tolvo::report
