#include "fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QHash>
#include <QMultiHash>
#include <QMutex>
#include <QStringList>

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

// Lower-case family -> file; filled once, before the first document is drawn.
QMultiHash<QString, QString>& Bundled()
{
    static QMultiHash<QString, QString> files;
    return files;
}

void LoadBundledFonts()
{
    const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    const QStringList files =
        dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        const QString path = dir.filePath(name);
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) continue;
        for (const QString& family : QFontDatabase::applicationFontFamilies(id))
            Bundled().insert(family.toLower(), path);
    }
}

}  // namespace

QStringList BundledFontFiles(const QString& family) { return Bundled().values(family.toLower()); }

void InstallFontFallbacks()
{
    static bool done = false;
    if (done) return;
    done = true;
    LoadBundledFonts();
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

QFont DocumentFont(const QString& family, bool bold, bool italic)
{
    static QMutex mutex;
    static QHash<QString, bool> present;
    bool has;
    {
        QMutexLocker lock(&mutex);
        auto it = present.constFind(family.toLower());
        if (it == present.constEnd())
            it = present.insert(family.toLower(),
                                Bundled().isEmpty() && QFontDatabase::hasFamily(family));
        has = *it;
    }
    QFont f(family);
    if (!has) {
        const Fallback fb = FallbackFor(family);
        f.setFamilies(fb.families);
        f.setStretch(fb.stretch);
    }
    f.setBold(bold);
    f.setItalic(italic);
    // Unhinted metrics keep line breaks and widths the same at every zoom.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

}  // namespace tolvo::report
