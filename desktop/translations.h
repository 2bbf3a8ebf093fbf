// The interface is Arabic whatever the user's language: Qt's own texts (the
// standard dialogs, the message-box buttons) and the program's messages.
#pragma once

class QCoreApplication;

namespace tolvo::app {

// Installs Qt's Arabic translations (from Qt's translations folder) and the
// program's own (linked in). Returns how many of the two were loaded.
int InstallTranslators(QCoreApplication& app);

}  // namespace tolvo::app
