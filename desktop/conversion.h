// The window toolkit's standard conversion errors, shown through one
// replaceable sink, and the number settings the window reads and writes with.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "format.h"
#include "situation.h"

class QWidget;

namespace tolvo::ui {

// "'<text>' is not a valid integer value", in the interface's language.
QString InvalidIntegerMessage(const QString& text);
// "'<text>' is not a valid floating point value", in the interface's language.
QString InvalidFloatMessage(const QString& text);
// "'<text>' is longer than <n> characters", in the interface's language.
QString TooLongMessage(const QString& text, int maxLength);
// A name or employer holding a control or direction character (`code`, "U+202E").
QString UnprintableTextMessage(const QString& field, const QString& code);
// A document with the performance bonus and no mark, in the interface's language.
QString BonusWithoutMarkMessage();
// "'<mark>' is above the performance ceiling of <ceiling>", in the interface's language.
QString MarkAboveCeilingMessage(const QString& mark, int ceiling);

// The message of a text the situation model could not read, in the interface's language.
QString InputErrorMessage(const tolvo::InputError& error);

// The user's number settings (decimal separator from the system locale; digits
// are always 0 to 9).
tolvo::NumberSettings UserNumberSettings();

// The decimal separator of the user's number settings, which the mark is read with.
QString DecimalSeparator();

// The application's display of an error: a message box with the application's
// title. A test installs its own sink to see the message; an empty sink restores
// the message box. Returns the sink it replaced.
using ErrorSink = std::function<void(QWidget* parent, const QString& message)>;
ErrorSink SetErrorSink(ErrorSink sink);
void ShowError(QWidget* parent, const QString& message);

}  // namespace tolvo::ui
