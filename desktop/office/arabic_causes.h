// A refusal told to a clerk: the reader's cause in Arabic, with the place it
// names (file, line, column, key, value) kept as written.
#pragma once

#include <QString>

namespace tolvo::ui {

// A reader's cause ("out of range (1 to 12)") in Arabic, its numbers and quoted
// texts kept; the cause as it is when it has no Arabic yet.
QString ArabicCause(const QString& cause);

// A reader's message ("rules.json: line 3, column 7: sets[0].point_value: value
// -5: negative values are not allowed"): its cause in Arabic on a first line,
// then the message whole, isolated left to right so that its place reads as
// written. The message alone (isolated) when its cause has no Arabic.
QString ArabicRefusal(const QString& message);

}  // namespace tolvo::ui
