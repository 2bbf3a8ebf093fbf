/*
 * Loads two Arabic translation catalogues, Qt's own from its installed translations folder and the
 * program's from the resource path, and installs each one that loads. The application object is
 * the parent of every translator, and the count of installed ones is returned.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tolvo::app {

int InstallTranslators(QCoreApplication& app)
{
    struct Source {
        const char* name;
        QString folder;
    };
    const Source sources[] = {
        {"qtbase_ar", QLibraryInfo::path(QLibraryInfo::TranslationsPath)},
        {"tolvo_ar", QStringLiteral(":/i18n")},
    };
    int loaded = 0;
    for (const Source& s : sources) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(s.name), s.folder) &&
            QCoreApplication::installTranslator(translator)) {
            ++loaded;
        } else {
            delete translator;  // missing: that part of the interface stays in English
        }
    }
    return loaded;
}

}  // namespace tolvo::app
