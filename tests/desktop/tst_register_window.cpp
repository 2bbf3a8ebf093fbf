// The office's month through the register window: import 30 servants from a
// spreadsheet's CSV, enter an absence in the month's table, close January,
// then with a set of rules from January at a point value of 50 the arrears
// page shows, for each servant, the net with 50 less the net with 45.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include "format.h"
#include "office/register_window.h"
#include "pay.h"
#include "register.h"
#include "rules_in_force.h"

using tolvo::ui::RegisterWindow;

namespace {

// The built-in rules with a second set from 2026-01 at a point value of 50,
// written as an office writes it: the last set copied and changed.
std::string RaisedRules()
{
    std::string text = tolvo::PrintRules(tolvo::BuiltinRuleBook());
    const std::size_t start = text.rfind('{', text.rfind("\"from\""));
    const std::size_t end = text.rfind(']');
    std::string set = text.substr(start, end - start);
    set = set.substr(0, set.rfind('}') + 1);
    const std::size_t from = set.find("\"from\": \"") + 9;
    set.replace(from, 7, "2026-01");
    const std::size_t pv = set.find("\"point_value\": ") + 15;
    set.replace(pv, set.find(',', pv) - pv, "50");
    text.insert(end, ",\n" + set + "\n");
    return text;
}

}  // namespace

class RegisterWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", config_.path().toLocal8Bit());
        QStandardPaths::setTestModeEnabled(false);
    }

    void journey()
    {
        const QString path = QDir(config_.path()).filePath("office.tolvo");
        const QString csv = QDir(config_.path()).filePath("staff.csv");
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray text = "\xEF\xBB\xBFname;employer;corps;job;echelon;status;children;older;"
                              "public_years;mutual;mark\r\n";
            for (int k = 0; k < 30; ++k) {
                const int corps = 1 + k % 12;
                text += QStringLiteral("موظف %1;مركز;%2;0;%3;%4;%5;%6;%7;%8;%9\r\n")
                            .arg(k)
                            .arg(corps)
                            .arg(k % 13)
                            .arg(k % 2 ? "married" : "single")
                            .arg(k % 4)
                            .arg(k % 4 ? 1 : 0)
                            .arg(k % 20)
                            .arg(k % 3 ? "yes" : "no")
                            .arg(k % 5 ? "" : "35,5")
                            .toUtf8();
            }
            f.write(text);
        }
        std::vector<tolvo::office::Servant> staff;
        {
            RegisterWindow w(path);
            QVERIFY(w.isOpen());
            QVERIFY(w.importCsv(csv));
            QCOMPARE(w.staffTable()->rowCount(), 30);
            // Sorted by name.
            QVERIFY(w.staffTable()->item(0, 0)->text() <= w.staffTable()->item(1, 0)->text());

            w.monthBox()->setValue(1);
            w.yearBox()->setValue(2026);
            w.refreshRun();
            QTableWidget* run = w.runTable();
            QCOMPARE(run->rowCount(), 30);
            // Two days of absence for the first servant, typed into the table.
            run->item(0, 4)->setText("2");
            QTest::qWait(0);
            QCOMPARE(run->item(0, 4)->text(), QStringLiteral("2"));
            QVERIFY(run->item(0, 5)->text() != QStringLiteral("0.00"));
            QVERIFY(w.closeMonth());
            QVERIFY(!(run->item(0, 4)->flags() & Qt::ItemIsEditable));
            std::string e;
            QVERIFY(w.registerFile()->servants(staff, e));

            // All the slips in one PDF; a run cancelled from its progress bar leaves no file.
            const QDir dir(config_.path());
            QVERIFY(w.writeRunPdf(dir.filePath("slips.pdf"), tolvo::DocumentKind::MonthlySlip));
            QProcess info;
            info.start("pdfinfo", {dir.filePath("slips.pdf")});
            QVERIFY(info.waitForFinished());
            const QByteArray slipsInfo = info.readAllStandardOutput();
            QVERIFY2(slipsInfo.contains("Pages:           30\n"),
                     "the PDF has one page per servant");
            // It names the set of rules the month was paid under, as a slip does.
            QVERIFY2(slipsInfo.contains("Keywords:        rules from "), slipsInfo.constData());
            const QStringList before = dir.entryList(QDir::Files);
            QTimer::singleShot(0, [] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    for (auto* p : top->findChildren<QProgressDialog*>()) p->cancel();
            });
            QVERIFY(
                !w.writeRunPdf(dir.filePath("cancelled.pdf"), tolvo::DocumentKind::MonthlySlip));
            QCOMPARE(dir.entryList(QDir::Files), before);

            // Straight to a printer (here one that prints to a file): every page.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath("printed.pdf"));
            QVERIFY(w.printRun(printer, tolvo::DocumentKind::AnnualStatement));
            info.start("pdfinfo", {dir.filePath("printed.pdf")});
            QVERIFY(info.waitForFinished());
            QVERIFY2(info.readAllStandardOutput().contains("Pages:           30\n"),
                     "one printed page per servant");
        }
        {
            // Where the window reads the user's rules: <config>/<application>/rules.json.
            const QString rulesPath = tolvo::ui::UserRulesPath();
            {
                const QString dir = QFileInfo(rulesPath).path();
                QDir().mkpath(dir);
                QFile rules(rulesPath);
                QVERIFY(rules.open(QIODevice::WriteOnly));
                rules.write(QByteArray::fromStdString(RaisedRules()));
            }
        }
        RegisterWindow w(path);
        w.refreshArrears();
        QTableWidget* t = w.arrearsTable();
        // One month and one total per servant.
        QCOMPARE(t->rowCount(), 60);
        std::string error;
        tolvo::RuleBook raised;
        QVERIFY(tolvo::LoadRules(RaisedRules(), "rules.json", raised, error));
        const tolvo::YearMonth jan{2026, 1};
        tolvo::Money office;
        for (int r = 0; r < 60; r += 2) {
            const QString name = t->item(r, 0)->text();
            const tolvo::office::Servant* s = nullptr;
            for (const auto& c : staff)
                if (QString::fromStdString(c.name) == name) s = &c;
            QVERIFY2(s, qPrintable(name));
            const int absence = s->id == staff.front().id ? 2 : 0;
            auto net = [&](const tolvo::RuleSet& rules) {
                tolvo::PayInputs in = s->in;
                in.absence = absence;
                in.markTyped = s->mark.has_value();
                in.higherPostPoints = 0;
                if (s->mark) in.mark = *s->mark;
                tolvo::TPayState st;
                [&] {
                    QCOMPARE(tolvo::ComputePay(in, st, rules).outcome, tolvo::RunOutcome::Computed);
                }();
                return tolvo::NetPayExact(st);
            };
            const tolvo::Money paid = net(*tolvo::BuiltinRuleBook().inForce(jan));
            const tolvo::Money owed = net(*raised.inForce(jan));
            QCOMPARE(t->item(r, 1)->text().remove(QChar(0x2066)).remove(QChar(0x2069)),
                     QStringLiteral("2026-01"));
            QCOMPARE(t->item(r, 2)->text().toStdString(), tolvo::office::AmountText(paid));
            QCOMPARE(t->item(r, 3)->text().toStdString(), tolvo::office::AmountText(owed));
            QCOMPARE(t->item(r, 4)->text().toStdString(), tolvo::office::AmountText(owed - paid));
            QVERIFY((owed - paid).raw() > 0);
            office = office + (owed - paid);
        }
        QVERIFY(w.arrearsTotal()->text().endsWith(
            QString::fromStdString(tolvo::office::AmountText(office))));

        // The arrears statements: a page per servant carrying their differences.
        const QString pdf = QDir(config_.path()).filePath("arrears.pdf");
        QVERIFY(w.writeArrearsPdf(pdf));
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished());
        const QStringList pages = QString::fromUtf8(text.readAllStandardOutput())
                                      .remove(QRegularExpression("[\\x{202a}-\\x{202e}]"))
                                      .split(QChar('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 30);
        for (int r = 0; r < 60; r += 2) {
            const QString& page = pages[r / 2];
            QVERIFY2(page.contains(t->item(r, 0)->text()), qPrintable(page));
            tolvo::Exact diff;
            QVERIFY(tolvo::ParseNumber(t->item(r, 4)->text().toStdString(), {}, diff));
            const QString grouped =
                QString::fromStdString(tolvo::FormatGroupedNumber(diff, {".", ","}));
            QVERIFY2(page.count(grouped) >= 2,
                     qPrintable(grouped + "\n" + page));  // line and total
        }
    }

    void refusedFileKeepsTheWindowClosed()
    {
        const QString path = QDir(config_.path()).filePath("notes.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a register\n");
        f.close();
        // The message box is answered by closing it as soon as it shows.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("QMessageBox")) w->close();
        });
        RegisterWindow w(path);
        QVERIFY(!w.isOpen());
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("not a register\n"));
    }

    // Versions no Tolvo wrote (which once ran stray bytes as SQL) and tables
    // that are not those of their version: refused, the file as it was.
    void damagedVersionKeepsTheWindowClosed()
    {
        for (const char* version : {"-16", "-1", "1"}) {
            const QString path =
                QDir(config_.path()).filePath(QStringLiteral("v%1.tolvo").arg(version));
            {
                std::string e;
                auto reg = tolvo::office::Register::Open(path.toStdString(), e);
                QVERIFY2(reg, e.c_str());
            }
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
            const std::string pragma = std::string("PRAGMA user_version = ") + version;
            QCOMPARE(sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
            QFile before(path);
            QVERIFY(before.open(QIODevice::ReadOnly));
            const QByteArray bytes = before.readAll();
            before.close();
            QTimer::singleShot(0, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->inherits("QMessageBox")) w->close();
            });
            RegisterWindow w(path);
            QVERIFY2(!w.isOpen(), version);
            QFile after(path);
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.readAll(), bytes);
        }
    }

private:
    QTemporaryDir config_;
};

QTEST_MAIN(RegisterWindowTest)
#include "tst_register_window.moc"
