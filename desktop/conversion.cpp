/*
 * Builds the translated error texts for conversion and validation, and routes every shown error
 * through one replaceable sink. Each message fills a fixed English pattern from the "Conversion"
 * translation context. SetErrorSink swaps the sink and returns the old one; ShowError calls the
 * sink when one is set and otherwise opens a modal critical box. UserNumberSettings and
 * DecimalSeparator read the system number settings again on each call.
 */
#include "conversion.h"

#include "display_format.h"

#include <QApplication>
#include <QMessageBox>

namespace tolvo::ui {

namespace {

// A function-local static, built on first use; it starts empty, which selects the message box.
ErrorSink& Sink()
{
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

QString TooLongMessage(const QString& text, int maxLength)
{
    // The first arg fills %1 with the text and the second fills %2, so ("12345", 4) gives "'12345'
    // is longer than 4 characters".
    return QCoreApplication::translate("Conversion", "'%1' is longer than %2 characters")
        .arg(text)
        .arg(maxLength);
}

QString UnprintableTextMessage(const QString& field, const QString& code)
{
    // One two-argument arg fills %1 and %2 in a single pass, so a percent marker inside the field
    // is not filled again.
    return QCoreApplication::translate(
               "Conversion", "%1: the character %2 cannot be printed; type printable text only")
        .arg(field, code);
}

QString BonusWithoutMarkMessage()
{
    return QCoreApplication::translate("Conversion", "The performance bonus needs a mark");
}

QString MarkAboveCeilingMessage(const QString& mark, int ceiling)
{
    return QCoreApplication::translate("Conversion", "'%1' is above the performance ceiling of %2")
        .arg(mark)
        .arg(ceiling);
}

QString InputErrorMessage(const tolvo::InputError& error)
{
    const QString text = QString::fromStdString(error.text);
    // Any kind other than Integer gets the floating-point message.
    return error.kind == tolvo::InputError::Kind::Integer ? InvalidIntegerMessage(text)
                                                          : InvalidFloatMessage(text);
}

tolvo::NumberSettings UserNumberSettings()
{
    // One reading of the user's settings for the window and the documents.
    return tolvo::report::SystemNumberSettings();
}

QString DecimalSeparator() { return QString::fromStdString(UserNumberSettings().decimalSeparator); }

ErrorSink SetErrorSink(ErrorSink sink)
{
    // Moving out of the static before assigning leaves previous with the old sink, which a test
    // can pass back to restore it.
    ErrorSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

void ShowError(QWidget* parent, const QString& message)
{
    // A copy, so a sink that replaces itself while it runs stays alive until it returns.
    if (const ErrorSink sink = Sink()) {
        sink(parent, message);
        return;
    }
    // The toolkit ends its error texts with a full stop.
    QString shown = message;
    // "Text" becomes "Text." and "Text." stays as it is; a sink gets the message unchanged.
    if (!shown.endsWith(QLatin1Char('.'))) shown += QLatin1Char('.');
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), shown,
                    QMessageBox::Ok, parent);
    // The English text reads left to right; its translation takes the
    // interface's direction.
    box.setLayoutDirection(QApplication::layoutDirection());
    // Blocks in a local event loop until the box is dismissed.
    box.exec();
}

}  // namespace tolvo::ui
