/*
 * Chooses the pay rules in force for a month: from the user's rules file when it loads and covers
 * that month, otherwise from the built-in book, with `error` saying why. RulesSource keeps the
 * last bytes read and parses again only when the bytes on disk differ, counting each change in
 * version_. The last two functions format the refusal message and the File-menu caption for an
 * Arabic window.
 */
#include "rules_in_force.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "config_folder.h"
#include "office/arabic_causes.h"
#include "rules_file.h"

namespace tolvo::ui {

namespace {

RulesInForce Builtin(YearMonth month)
{
    const RuleSet* set = BuiltinRuleBook().inForce(month);
    // With no built-in set for the month, DefaultRules is used. The empty file name marks the
    // result as built-in.
    return RulesInForce{set ? *set : DefaultRules(), QString(), BuiltinRuleBook()};
}

}  // namespace

QString UserRulesPath()
{
    return QDir(report::UserConfigFolder()).filePath(QStringLiteral("rules.json"));
}

RulesInForce LoadRulesInForce(const QString& path, YearMonth month, QString& error)
{
    error.clear();
    // A missing file is no error: `error` stays cleared.
    if (!QFileInfo::exists(path)) return Builtin(month);
    RuleBook book;
    std::string why;
    if (!ReadRulesFile(QFileInfo(path).filesystemFilePath(), path.toStdString(), book, why)) {
        error = QString::fromStdString(why);
        return Builtin(month);
    }
    const RuleSet* set = book.inForce(month);
    if (!set) {
        error = path + QStringLiteral(": no set of rules in force in ") +
                QString::fromStdString(month.text());
        return Builtin(month);
    }
    // The set is copied before the book is moved, because `set` points into the book and would
    // dangle after the move.
    const RuleSet inForce = *set;
    return RulesInForce{inForce, path, std::move(book)};
}

namespace {

// The file's bytes, up to one past what the loader takes; null when there is
// no file, empty when it is no regular file (a device would never end) or does
// not read.
QByteArray FileBytes(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) return {};
    QFile f(path);
    QByteArray text;
    if (info.isFile() && f.open(QIODevice::ReadOnly)) text = f.read(qint64(kRulesFileLimit) + 1);
    // Turns a null result into a non-null empty array, so "no file" (null) and "unreadable"
    // (empty) stay distinct.
    return text.isNull() ? QByteArray("") : text;
}

}  // namespace

RulesSource::RulesSource(QString path) : path_(std::move(path)) { refresh(); }

bool RulesSource::refresh()
{
    const QByteArray text = FileBytes(path_);
    // The first call always loads, since version_ starts at 0. isNull is compared as well because
    // a null and an empty QByteArray compare equal, yet a vanished file differs from an unreadable
    // one.
    if (version_ > 0 && text == text_ && text.isNull() == text_.isNull()) return false;
    text_ = text;
    // Parses the file again from its path, for the current month, rather than from the bytes just
    // compared.
    rules_ = LoadRulesInForce(path_, YearMonth::current(), error_);
    ++version_;
    return true;
}

QString RefusedRulesMessage(const QString& error)
{
    return QCoreApplication::translate("Rules",
                                       "The rules file was refused; the built-in rules are in "
                                       "use.\n%1")
        .arg(ArabicRefusal(error));
}

QString RulesInForceCaption(const RulesInForce& rules)
{
    // The month and the file name read left to right inside the Arabic.
    const QString from =
        QChar(0x2066) + QString::fromStdString(rules.set.from.text()) + QChar(0x2069);
    return rules.fromFile()
               ? QString::fromUtf8("قواعد الأجر من %1: ملف %2")
                     .arg(from, QChar(0x2066) + QFileInfo(rules.file).fileName() + QChar(0x2069))
               : QString::fromUtf8("قواعد الأجر من %1: المدمجة").arg(from);
}

}  // namespace tolvo::ui
