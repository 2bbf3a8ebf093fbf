#include "arabic_causes.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace tolvo::ui {

namespace {

QString Ltr(const QString& s) { return QChar(0x2066) + s + QChar(0x2069); }

}  // namespace

QString ArabicCause(const QString& cause)
{
    // The cause as a template: its numbers and quoted texts become %1, %2...,
    // so that one translation serves every bound and every key.
    static const QRegularExpression kept(
        QStringLiteral(R"("[^"]*"|'[^']*'|(?<![\w.-])-?\d+(?:\.\d+)?(?![\w]))"));
    QStringList values;
    QString pattern;
    qsizetype at = 0;
    for (auto m = kept.globalMatch(cause); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        values << found.captured();
        pattern +=
            cause.mid(at, found.capturedStart() - at) + u'%' + QString::number(values.size());
        at = found.capturedEnd();
    }
    pattern += cause.mid(at);
    const QString arabic = QCoreApplication::translate("Causes", pattern.toUtf8().constData());
    if (arabic == pattern) return cause;
    // The values put back by hand: a value may itself hold a '%'.
    QString out;
    static const QRegularExpression marker(QStringLiteral("%(\\d+)"));
    at = 0;
    for (auto m = marker.globalMatch(arabic); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        const int k = found.captured(1).toInt();
        out += arabic.mid(at, found.capturedStart() - at);
        out += k >= 1 && k <= values.size() ? Ltr(values[k - 1]) : found.captured();
        at = found.capturedEnd();
    }
    return out + arabic.mid(at);
}

QString ArabicRefusal(const QString& message)
{
    const qsizetype split = message.lastIndexOf(QStringLiteral(": "));
    const QString cause = split < 0 ? message : message.mid(split + 2);
    const QString arabic = ArabicCause(cause);
    if (arabic == cause) return Ltr(message);
    return arabic + u'\n' + Ltr(message);
}

}  // namespace tolvo::ui
