/*
 * Helpers for the window: translated messages for bad numbers, a strict integer parser, marks read
 * with the user's number settings, and error display. ShowError goes to a replaceable handler,
 * held in a function-local static, or else to a modal message box. SetErrorSink swaps the handler
 * and returns the previous one, so a caller can put it back.
 */
#include "conversion.h"

#include "display_format.h"

#include <QApplication>
#include <QMessageBox>
#include <limits>

namespace tolvo::ui {

namespace {

ErrorSink& Sink()
{
    // Built on first use and shared by every caller.
    static ErrorSink sink;
    return sink;
}

}  // namespace

QString InvalidIntegerMessage(const QString& text)
{
    return QCoreApplication::translate("Conversion", "'%1' is not a valid integer value").arg(text);
}

QString InvalidFloatMessage(const QString& text)
{
    return QCoreApplication::translate("Conversion", "'%1' is not a valid floating point value")
        .arg(text);
}

// Accepts leading spaces, one sign, then only ASCII digits. Trailing spaces, a missing digit or a
// value outside int return false and leave out unchanged. For example, " -2147483648" succeeds.
bool TextToInt(const QString& text, int& out)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' ')) ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == n) return false;
    long long v = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        v = v * 10 + (c.unicode() - '0');
        // The cap of INT_MAX + 1 lets -2147483648 through and stops long long overflow on long
        // digit runs; the later check rejects +2147483648.
        if (v > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return false;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
    out = static_cast<int>(v);
    return true;
}

tolvo::NumberSettings UserNumberSettings()
{
    // One reading of the user's settings for the window and the documents.
    return tolvo::report::SystemNumberSettings();
}

QString DecimalSeparator() { return QString::fromStdString(UserNumberSettings().decimalSeparator); }

bool ReadMark(const QString& text, tolvo::Decimal& out)
{
    return tolvo::ParseMark(text.toStdString(), UserNumberSettings(), out);
}

ErrorSink SetErrorSink(ErrorSink sink)
{
    // The previous handler is returned so that a caller can restore it.
    ErrorSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

void ShowError(QWidget* parent, const QString& message)
{
    // A handler, when set, replaces the dialog completely, and no full stop is added.
    if (const ErrorSink sink = Sink()) {
        sink(parent, message);
        return;
    }
    // The toolkit ends its error texts with a full stop.
    QString shown = message;
    // "bad value" becomes "bad value.".
    if (!shown.endsWith(QLatin1Char('.'))) shown += QLatin1Char('.');
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), shown,
                    QMessageBox::Ok, parent);
    // The English text reads left to right; its translation takes the
    // interface's direction.
    box.setLayoutDirection(QApplication::layoutDirection());
    box.exec();
}

}  // namespace tolvo::ui
