// The rules of pay the window computes with: the set in force this month from
// the user's rules file when there is one, else from the built-in rules.
#pragma once

#include <QByteArray>
#include <QString>

#include "rules.h"

namespace tolvo::ui {

struct RulesInForce {
    RuleSet set;
    QString file;  // the file the set came from; empty for the built-in rules
    RuleBook book;  // every set of that file, for documents of other months
    bool fromFile() const { return !file.isEmpty(); }
};

// rules.json in the user's configuration folder (~/.config/Tolvo/rules.json;
// %APPDATA%\Tolvo\rules.json on Windows).
QString UserRulesPath();

// The set in force in `month`, read from `path` when that file exists. A file
// that does not load whole, or has no set in force in `month`, gives the
// built-in set and an `error` naming the file, the place and the value.
RulesInForce LoadRulesInForce(const QString& path, YearMonth month, QString& error);

// What the user is told of a refused file: the built-in rules are in use, the
// cause in Arabic, and the reader's own words on where and why (isolated left
// to right, so that a path, a line and a value keep their order in an Arabic
// sentence).
QString RefusedRulesMessage(const QString& error);

// The rules in force as every window reads them: the user's rules file read
// once at start-up, and read again only once its bytes on disk have changed.
class RulesSource {
public:
    explicit RulesSource(QString path = UserRulesPath());

    const RulesInForce& rules() const { return rules_; }
    // Why the file was refused at the last reading; empty when it was taken or absent.
    const QString& error() const { return error_; }
    // Counts the readings that changed the rules, so that a reader can tell
    // whether what it holds is still the latest.
    int version() const { return version_; }
    // Reads the file again when it changed since the last reading; true when it did.
    bool refresh();

private:
    QString path_;
    QByteArray text_;  // the file as last read; null when there was none
    RulesInForce rules_;
    QString error_;
    int version_ = 0;
};

// What the File menu says of the set: its first month and where it came from.
QString RulesInForceCaption(const RulesInForce& rules);

}  // namespace tolvo::ui
