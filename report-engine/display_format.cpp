/*
 * Turns cell text into display text. SystemNumberSettings reads the locale's separators, and
 * FormatValue prints a value, grouped with two decimals under Number2 when it reads as a number.
 * ExpandText scans for bracketed references, asks the caller's lookup for each one and splices in
 * the formatted value.
 */
#include "display_format.h"

#include <QLocale>

namespace tolvo::report {

namespace {

bool IsReferenceChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'.';
}

}  // namespace

NumberSettings SystemNumberSettings()
{
    const QLocale locale = QLocale::system();
    NumberSettings ns;
    const QString point = locale.decimalPoint();
    // An empty decimal point from the locale falls back to '.', while the group separator may stay
    // empty.
    ns.decimalSeparator = point.isEmpty() ? std::string(1, '.') : point.toStdString();
    ns.groupSeparator = locale.groupSeparator().toStdString();
    return ns;
}

QString ValueText(const Value& v)
{
    if (const long long* n = std::get_if<long long>(&v)) return QString::number(*n);
    return QString::fromStdString(std::get<std::string>(v));
}

QString FormatValue(const Value& v, DisplayFormat format, const NumberSettings& ns)
{
    if (format == DisplayFormat::Number2) {
        if (const long long* n = std::get_if<long long>(&v))
            return QString::fromStdString(FormatGroupedNumber(ExactInt(*n), ns));
        Exact x;
        // A string that ParseNumber rejects falls through and prints as written.
        if (ParseNumber(std::get<std::string>(v), ns, x))
            return QString::fromStdString(FormatGroupedNumber(x, ns));
    }
    return ValueText(v);
}

QString ExpandText(const QString& text, DisplayFormat format, const ReferenceLookup& lookup,
                   const NumberSettings& ns)
{
    QString out;
    out.reserve(text.size() + 16);
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'[', i);
        if (open < 0) break;
        qsizetype j = open + 1;
        while (j < text.size() && IsReferenceChar(text[j])) ++j;
        out += QStringView(text).mid(i, open - i);
        // A reference needs at least one name character and a closing ']' right after the name.
        // "[]" and "[a b]" fail this and keep their '['. A known "[sb]" is replaced by its value,
        // and an unknown one is dropped along with its brackets.
        if (j < text.size() && text[j] == u']' && j > open + 1) {
            if (std::optional<Value> v = lookup(QStringView(text).mid(open + 1, j - open - 1)))
                out += FormatValue(*v, format, ns);
            i = j + 1;
        } else {
            out += u'[';
            // Resuming just after the '[' lets a later bracket be tried: "[[x]" keeps the first
            // '[' and expands "[x]".
            i = open + 1;
        }
    }
    // The text after the last '[' handled, or all of it when there is none.
    out += QStringView(text).mid(i);
    return out;
}

}  // namespace tolvo::report
