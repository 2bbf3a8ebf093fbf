// Reading control texts as the window toolkit does, and showing its standard
// conversion errors through one replaceable sink.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "exact.h"
#include "format.h"

class QWidget;

namespace tolvo::ui {

// "'<text>' is not a valid integer value", in the interface's language.
QString InvalidIntegerMessage(const QString& text);
// "'<text>' is not a valid floating point value", in the interface's language.
QString InvalidFloatMessage(const QString& text);

// A whole number in decimal as a control text holds it: optional leading blanks,
// an optional sign, then digits 0-9 only; it must fit in 32 bits.
bool TextToInt(const QString& text, int& out);

// The user's number settings (decimal separator from the system locale; digits
// are always 0 to 9).
tolvo::NumberSettings UserNumberSettings();

// The decimal separator of the user's number settings, which the mark is read with.
QString DecimalSeparator();

// The performance mark, read by the engine under the user's number settings:
// digits 0-9 and at most one decimal separator.
bool ReadMark(const QString& text, tolvo::Decimal& out);

// The application's display of an error: a message box with the application's
// title. A test installs its own sink to see the message; an empty sink restores
// the message box. Returns the sink it replaced.
using ErrorSink = std::function<void(QWidget* parent, const QString& message)>;
ErrorSink SetErrorSink(ErrorSink sink);
void ShowError(QWidget* parent, const QString& message);

}  // namespace tolvo::ui
