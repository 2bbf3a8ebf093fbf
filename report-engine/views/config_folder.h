// The user's configuration folder, where the rules file and the dialogs' last
// folder are kept.
#pragma once

#include <QStandardPaths>
#include <QString>

namespace tolvo::report {

inline QString UserConfigFolder()
{
    // Qt's configuration folder on Windows is the local (not roaming) one;
    // settings that follow the user belong in %APPDATA%, its data folder.
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
#else
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
#endif
}

}  // namespace tolvo::report
