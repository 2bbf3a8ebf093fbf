#include "rules_in_force.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tolvo::ui {

namespace {

RulesInForce Builtin(YearMonth month)
{
    const RuleSet* set = BuiltinRuleBook().inForce(month);
    return RulesInForce{set ? *set : DefaultRules(), QString(), BuiltinRuleBook()};
}

}  // namespace

QString UserRulesPath()
{
    // Qt's configuration folder on Windows is the local (not roaming) one;
    // settings that follow the user belong in %APPDATA%, its data folder.
#ifdef Q_OS_WIN
    constexpr auto kFolder = QStandardPaths::AppDataLocation;
#else
    constexpr auto kFolder = QStandardPaths::AppConfigLocation;
#endif
    return QDir(QStandardPaths::writableLocation(kFolder)).filePath(QStringLiteral("rules.json"));
}

YearMonth CurrentMonth()
{
    const QDate today = QDate::currentDate();
    return YearMonth{today.year(), today.month()};
}

RulesInForce LoadRulesInForce(const QString& path, YearMonth month, QString& error)
{
    error.clear();
    if (!QFileInfo::exists(path)) return Builtin(month);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + QStringLiteral(": cannot be read (") + file.errorString() + QLatin1Char(')');
        return Builtin(month);
    }
    const QByteArray text = file.readAll();
    RuleBook book;
    std::string why;
    if (!LoadRules(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                   path.toStdString(), book, why)) {
        error = QString::fromStdString(why);
        return Builtin(month);
    }
    const RuleSet* set = book.inForce(month);
    if (!set) {
        error = path + QStringLiteral(": no set of rules in force in ") +
                QString::fromStdString(month.text());
        return Builtin(month);
    }
    const RuleSet inForce = *set;
    return RulesInForce{inForce, path, std::move(book)};
}

QString RulesInForceCaption(const RulesInForce& rules)
{
    const QString from = QString::fromStdString(rules.set.from.text());
    return rules.fromFile() ? QString::fromUtf8("قواعد الأجر من %1: ملف %2")
                                  .arg(from, QFileInfo(rules.file).fileName())
                            : QString::fromUtf8("قواعد الأجر من %1: المدمجة").arg(from);
}

}  // namespace tolvo::ui
