// The program's file dialogs, one way everywhere: they start in the folder
// used last (else the documents folder), remember the folder chosen, and keep
// patterns, sizes and dates left to right in the Arabic dialog.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

namespace tolvo::report {

// The folder the next dialog starts in.
QString StartFolder();
// Remembers the folder of `path` for the next dialog.
void RememberFolder(const QString& path);

// A file to open (mode AcceptOpen) or to save (AcceptSave), empty when none is
// chosen; `suggested` is the name a save proposes, `chosenFilter` (optional)
// receives the filter chosen.
QString AskForFile(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title,
                   const QString& suggested, const QStringList& filters,
                   QString* chosenFilter = nullptr);

}  // namespace tolvo::report
