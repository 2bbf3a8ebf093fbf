// The office's month through the register window: import 30 servants from a
// spreadsheet's CSV, enter an absence in the month's table, close January,
// then with a set of rules from January at a point value of 50 the arrears
// page shows, for each servant, the net with 50 less the net with 45.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>

#include "arrears.h"
#include "file_dialog.h"
#include "format.h"
#include "month.h"
#include "office/arabic_causes.h"
#include "office/register_models.h"
#include "office/register_window.h"
#include "pay.h"
#include "register.h"
#include "rules_in_force.h"
#include "staff_csv.h"
#include "translations.h"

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

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs `look` on the modal dialog of type D once it shows, then closes it.
template <typename D>
void WhenUp(std::function<void(D*)> look)
{
    QTimer::singleShot(0, [look] {
        for (int i = 0; i < 100; ++i) {
            if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
                look(d);
                if (d->isVisible()) d->reject();
                return;
            }
            QTest::qWait(20);
        }
    });
}

QPushButton* Button(QWidget& w, const QString& caption)
{
    for (auto* b : w.findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

QString Text(const QAbstractItemModel* m, int row, int column)
{
    return m->data(m->index(row, column)).toString();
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
        // The program's messages in Arabic, as start-up installs them.
        QVERIFY(tolvo::app::InstallTranslators(*QCoreApplication::instance()) >= 1);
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
            QAbstractItemModel* people = w.staffTable()->model();
            QCOMPARE(people->rowCount(), 30);
            // Sorted by name.
            QVERIFY(Text(people, 0, 0) <= Text(people, 1, 0));

            w.monthBox()->setValue(1);
            w.yearBox()->setValue(2026);
            w.refreshRun();
            QAbstractItemModel* run = w.runTable()->model();
            QCOMPARE(run->rowCount(), 30);
            // Two days of absence for the first servant, typed into the table.
            QVERIFY(run->setData(run->index(0, 4), QStringLiteral("2")));
            QTest::qWait(0);
            QCOMPARE(Text(run, 0, 4), QStringLiteral("2"));
            QVERIFY(Text(run, 0, 5) != QStringLiteral("0.00"));
            std::string e;
            // The totals, summed a slice at a time, are the register's own.
            QVERIFY(QTest::qWaitFor([&] { return w.totalsReady(); }));
            tolvo::office::MonthRun whole;
            QVERIFY(tolvo::office::RunMonth(*w.registerFile(), {2026, 1}, whole, e));
            QVERIFY2(w.runTotals()->text().endsWith(tolvo::ui::SlipAmount(whole.totals.net)),
                     qPrintable(w.runTotals()->text()));
            QCOMPARE(Text(run, 0, 6), tolvo::ui::SlipAmount(whole.lines[0].amounts.net));
            QVERIFY(w.closeMonth());
            QVERIFY(!(run->flags(run->index(0, 4)) & Qt::ItemIsEditable));
            QVERIFY(QTest::qWaitFor([&] { return w.totalsReady(); }));
            QVERIFY(w.runTotals()->text().endsWith(tolvo::ui::SlipAmount(whole.totals.net)));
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
        QAbstractItemModel* t = w.arrearsTable()->model();
        // One month and one total per servant.
        QCOMPARE(t->rowCount(), 60);
        std::string error;
        tolvo::RuleBook raised;
        QVERIFY(tolvo::LoadRules(RaisedRules(), "rules.json", raised, error));
        const tolvo::YearMonth jan{2026, 1};
        tolvo::Money office;
        for (int r = 0; r < 60; r += 2) {
            const QString name = Text(t, r, 0);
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
                tolvo::PayRecord st;
                [&] {
                    QCOMPARE(tolvo::ComputePay(in, st, rules).outcome, tolvo::RunOutcome::Computed);
                }();
                return tolvo::NetPayExact(st);
            };
            const tolvo::Money paid = net(*tolvo::BuiltinRuleBook().inForce(jan));
            const tolvo::Money owed = net(*raised.inForce(jan));
            QCOMPARE(Text(t, r, 1).remove(QChar(0x2066)).remove(QChar(0x2069)),
                     QStringLiteral("2026-01"));
            // Amounts as the slip writes them: "26,010.00".
            QCOMPARE(Text(t, r, 2), tolvo::ui::SlipAmount(paid));
            QCOMPARE(Text(t, r, 3), tolvo::ui::SlipAmount(owed));
            QCOMPARE(Text(t, r, 4), tolvo::ui::SlipAmount(owed - paid));
            QVERIFY((owed - paid).raw() > 0);
            office = office + (owed - paid);
        }
        QVERIFY(w.arrearsTotal()->text().endsWith(tolvo::ui::SlipAmount(office)));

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
            QVERIFY2(page.contains(Text(t, r, 0)), qPrintable(page));
            const QString grouped = Text(t, r, 4);
            QVERIFY2(page.count(grouped) >= 2,
                     qPrintable(grouped + "\n" + page));  // line and total
        }
    }

    // A set of rules added to the rules file while the window is open: the
    // arrears are computed with the file as it is when asked, and the window
    // names the set it uses; a file it refuses is said, with its cause in Arabic.
    void rulesReadAgainWhenAsked()
    {
        const QString rulesPath = tolvo::ui::UserRulesPath();
        QFile::remove(rulesPath);
        const QString path = QDir(config_.path()).filePath("law.tolvo");
        RegisterWindow w(path);
        QVERIFY(w.isOpen());
        std::string e;
        for (int k = 0; k < 3; ++k) {
            tolvo::office::Servant s;
            s.name = "servant " + std::to_string(k);
            s.in.corps = 1 + k;
            s.in.job = 0;
            s.in.echelon = k;
            QVERIFY2(w.registerFile()->add(s, e), e.c_str());
        }
        w.monthBox()->setValue(1);
        w.yearBox()->setValue(2026);
        QVERIFY(w.closeMonth());
        w.refreshArrears();
        QVERIFY(w.arrearsTotal()->text().endsWith(QStringLiteral("0.00")));
        QVERIFY2(w.rulesNote()->text().contains(QStringLiteral("المدمجة")),
                 qPrintable(w.rulesNote()->text()));
        // February, open, shown under the built-in rules.
        w.monthBox()->setValue(2);
        w.refreshRun();
        const QString before = Text(w.runTable()->model(), 0, 6);

        WriteFile(rulesPath, QByteArray::fromStdString(RaisedRules()));
        QPushButton* again = Button(w, QStringLiteral("إعادة الحساب"));
        QVERIFY(again);
        again->click();
        // What the calculator finds with the same file.
        tolvo::RuleBook raised;
        QVERIFY(tolvo::LoadRules(RaisedRules(), "rules.json", raised, e));
        auto other = tolvo::office::Register::Open(path.toStdString(), e);
        QVERIFY2(other, e.c_str());
        other->setRules(raised);
        std::vector<tolvo::office::ArrearsLine> owed;
        QVERIFY(tolvo::office::Arrears(*other, owed, e));
        tolvo::Money total;
        for (const auto& a : owed) total = total + a.difference();
        QVERIFY(total.raw() > 0);
        QVERIFY2(w.arrearsTotal()->text().endsWith(tolvo::ui::SlipAmount(total)),
                 qPrintable(w.arrearsTotal()->text()));
        // The month's page follows the new set too, and its totals.
        QVERIFY(QTest::qWaitFor([&] {
            return w.runTable()->model()->rowCount() == 3 && w.totalsReady() &&
                   !w.runTotals()->text().isEmpty();
        }));
        tolvo::office::MonthRun february;
        QVERIFY(tolvo::office::RunMonth(*other, {2026, 2}, february, e));
        QCOMPARE(Text(w.runTable()->model(), 0, 6),
                 tolvo::ui::SlipAmount(february.lines[0].amounts.net));
        QVERIFY(Text(w.runTable()->model(), 0, 6) != before);
        QVERIFY(w.runTotals()->text().endsWith(tolvo::ui::SlipAmount(february.totals.net)));
        QVERIFY2(w.rulesNote()->text().contains(QStringLiteral("rules.json")) &&
                     w.rulesNote()->text().contains(QStringLiteral("2026-01")),
                 qPrintable(w.rulesNote()->text()));

        // A file the loader refuses: the built-in rules, said plainly with the cause.
        std::string bad = RaisedRules();
        const std::size_t pv = bad.rfind("\"point_value\": 50");
        QVERIFY(pv != std::string::npos);
        bad.replace(pv, std::strlen("\"point_value\": 50"), "\"point_value\": -5");
        WriteFile(rulesPath, QByteArray::fromStdString(bad));
        w.refreshArrears();
        const QString note = w.rulesNote()->text();
        QVERIFY2(note.contains(QStringLiteral("القواعد المدمجة")) &&
                     note.contains(QStringLiteral("القيم السالبة غير مقبولة")) &&
                     note.contains(QStringLiteral("point_value: value -5")) &&
                     note.contains(QStringLiteral("line ")),
                 qPrintable(note));
        QVERIFY(w.arrearsTotal()->text().endsWith(QStringLiteral("0.00")));

        // A device in the file's place is refused, not read without end.
        QFile::remove(rulesPath);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), rulesPath));
        w.refreshArrears();
        QVERIFY2(w.rulesNote()->text().contains(QStringLiteral("القواعد المدمجة")) &&
                     w.rulesNote()->text().contains(QStringLiteral("not a regular file")),
                 qPrintable(w.rulesNote()->text()));
        QFile::remove(rulesPath);
    }

    // A reader's cause in Arabic; the place it names kept as written.
    void causesInArabic_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("arabic");
        QTest::newRow("rules file") << "rules.json: line 35, column 22: sets[1].point_value: value "
                                       "-5: negative values are not allowed"
                                    << "القيم السالبة غير مقبولة";
        QTest::newRow("bounds") << "line 2: column corps: value '13': out of range (1 to 12)"
                                << "خارج المجال (من \u20661\u2069 إلى \u206612\u2069)";
        QTest::newRow("key") << "rules.json: line 1, column 1: (top): value an object: missing "
                                "key \"sets\""
                             << "المفتاح \u2066\"sets\"\u2069 ناقص";
        QTest::newRow("fields") << "line 4: column -: value '-': wrong number of fields (3, "
                                   "expected 11)"
                                << "عدد الحقول خاطئ (\u20663\u2069، والمطلوب \u206611\u2069)";
        QTest::newRow("no Arabic yet") << "line 4: column x: value 'y': something new" << QString();
    }
    void causesInArabic()
    {
        QFETCH(QString, message);
        QFETCH(QString, arabic);
        const QString told = tolvo::ui::ArabicRefusal(message);
        const QString kept = QChar(0x2066) + message + QChar(0x2069);
        QCOMPARE(told, arabic.isEmpty() ? kept : arabic + u'\n' + kept);
    }

    // Through the window: a refused CSV line is told in Arabic with its line,
    // column and value as written.
    void refusedLineInArabic()
    {
        RegisterWindow w(QDir(config_.path()).filePath("refused.tolvo"));
        const QString csv = QDir(config_.path()).filePath("bad.csv");
        WriteFile(csv, "name,corps,job\nA,1,0\nB,13,0\n");
        QString shown;
        WhenUp<QMessageBox>([&](QMessageBox* box) { shown = box->text(); });
        QVERIFY(!w.importCsv(csv));
        QVERIFY2(shown.startsWith(QStringLiteral("لم يستورد أي موظف، الأسطر المرفوضة:\n")) &&
                     shown.contains(QStringLiteral("خارج المجال")) &&
                     shown.contains(QStringLiteral("line 3: column corps: value '13'")),
                 qPrintable(shown));
        QCOMPARE(w.staffTable()->model()->rowCount(), 0);
    }

    // The register's file dialogs are the program's: they start in the folder
    // used last, and keep the dates left to right.
    void fileDialogsRememberTheFolder()
    {
        RegisterWindow w(QDir(config_.path()).filePath("dialogs.tolvo"));
        QTemporaryDir last;
        tolvo::report::RememberFolder(QDir(last.path()).filePath("slips.pdf"));
        const char* const captions[] = {"استيراد CSV",   "تصدير CSV",         "فتح سجل آخر",
                                        "كل الكشوف PDF", "كشوف المخلفات PDF", "كشف الرواتب",
                                        "الاقتطاعات",    "الكشف السنوي"};
        for (const char* caption : captions) {
            QPushButton* b = Button(w, QString::fromUtf8(caption));
            QVERIFY2(b, caption);
            QString folder;
            bool datesIsolated = false;
            WhenUp<QFileDialog>([&](QFileDialog* d) {
                folder = d->directory().absolutePath();
                auto* view = d->findChild<QTreeView*>(QStringLiteral("treeView"));
                datesIsolated = view && view->itemDelegateForColumn(3) != view->itemDelegate();
            });
            b->click();
            QCOMPARE(folder, QDir(last.path()).absolutePath());
            QVERIFY2(datesIsolated, caption);
        }
    }

    // The month's journal, its withholdings and the year's statements: the
    // window writes the files tolvo-calc writes (the PDFs' text, page by page,
    // and the CSVs' bytes), the save dialog's type choosing which; an open
    // month is refused, in Arabic.
    void ledgerFilesAreTheCalculators()
    {
        const QString path = QDir(config_.path()).filePath("ledger.tolvo");
        RegisterWindow w(path);
        QVERIFY(w.isOpen());
        std::string e;
        for (int k = 0; k < 40; ++k) {
            tolvo::office::Servant s;
            s.name = "موظف " + std::to_string(k);
            s.employer = "مركز التكوين المهني";
            s.in.corps = 1 + k % 12;
            s.in.job = 0;
            s.in.echelon = k % 10;
            s.in.children = k % 4;
            s.in.status = k % 4 ? tolvo::MaritalStatus::Married : tolvo::MaritalStatus::Single;
            QVERIFY2(w.registerFile()->add(s, e), e.c_str());
        }
        for (int m : {1, 2})
            QVERIFY2(tolvo::office::CloseMonth(*w.registerFile(), {2026, m}, e), e.c_str());
        w.yearBox()->setValue(2026);
        w.monthBox()->setValue(2);
        // The text each reader of a page finds, the date of writing aside.
        auto text = [](const QString& pdf) {
            QProcess p;
            p.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
            return p.waitForFinished() && p.exitCode() == 0 ? p.readAllStandardOutput()
                                                            : QByteArray();
        };
        auto bytes = [](const QString& file) {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // What tolvo-calc prints without --pdf.
        auto calcCsv = [&](const QStringList& flags) {
            QProcess run;
            run.start(TOLVO_CALC, QStringList{"--register", path} + flags);
            return run.waitForFinished(60000) && run.exitCode() == 0 ? run.readAllStandardOutput()
                                                                     : QByteArray();
        };
        const struct {
            const char* file;
            bool (RegisterWindow::*write)(const QString&);
            bool (RegisterWindow::*writeCsv)(const QString&);
            QStringList flags;
        } documents[] = {
            {"journal",
             &RegisterWindow::writeJournalPdf,
             &RegisterWindow::writeJournalCsv,
             {"--journal", "2026-02"}},
            {"withholdings",
             &RegisterWindow::writeWithholdingsPdf,
             &RegisterWindow::writeWithholdingsCsv,
             {"--withholdings", "2026-02"}},
            {"year",
             &RegisterWindow::writeYearPdf,
             &RegisterWindow::writeYearCsv,
             {"--year-totals", "2026"}},
        };
        for (const auto& d : documents) {
            const QString windowCsv =
                QDir(config_.path()).filePath(QString(d.file) + "-window.csv");
            QVERIFY2((w.*d.writeCsv)(windowCsv), d.file);
            const QByteArray calcBytes = calcCsv(d.flags);
            QVERIFY2(calcBytes.count('\n') >= 2, d.file);  // a header and a line at least
            QCOMPARE(bytes(windowCsv), calcBytes);

            const QString window = QDir(config_.path()).filePath(QString(d.file) + "-window.pdf");
            const QString calc = QDir(config_.path()).filePath(QString(d.file) + "-calc.pdf");
            QVERIFY2((w.*d.write)(window), d.file);
            QProcess run;
            run.start(TOLVO_CALC,
                      QStringList{"--register", path} + d.flags + QStringList{"--pdf", calc});
            QVERIFY(run.waitForFinished(60000));
            QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
            const QByteArray made = text(window);
            QVERIFY2(made.contains("2026"), d.file);
            QCOMPARE(made, text(calc));
        }
        QVERIFY(text(QDir(config_.path()).filePath("journal-window.pdf")).count('\f') == 3);

        // Through the button: the name proposed is a PDF's; picking the CSV type
        // in the dialog saves the CSV, under the name with its type's extension.
        const QString picked = QDir(config_.path()).filePath("picked.pdf");
        WhenUp<QFileDialog>([&](QFileDialog* d) {
            d->selectFile(picked);
            // The type picked as a clerk picks it: the list's second entry.
            auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types && types->count() == 2 && types->itemText(1).startsWith("CSV"));
            types->setCurrentIndex(1);
            emit types->activated(1);
            static_cast<QDialog*>(d)->accept();  // the dialog's own accept, as its button
        });
        Button(w, QStringLiteral("كشف الرواتب"))->click();
        QVERIFY(!QFile::exists(picked));
        QCOMPARE(bytes(QDir(config_.path()).filePath("picked.csv")),
                 calcCsv({"--journal", "2026-02"}));

        w.monthBox()->setValue(3);
        for (auto write : {&RegisterWindow::writeJournalPdf, &RegisterWindow::writeJournalCsv}) {
            QString shown;
            WhenUp<QMessageBox>([&](QMessageBox* box) { shown = box->text(); });
            const QString refused = QDir(config_.path()).filePath("open");
            QVERIFY(!(w.*write)(refused));
            QVERIFY2(shown.startsWith(QStringLiteral("لم يكتب كشف الرواتب:")) &&
                         shown.contains(QStringLiteral("الشهر غير مغلق")),
                     qPrintable(shown));
            QVERIFY(!QFile::exists(refused));
        }
    }

    // The year page: each servant's closed months and the year's total, as
    // tolvo-calc's year CSV has them (those since removed last), the total the
    // sum of the months shown; a closed month a servant was not paid says so,
    // and the months not closed are named.
    void yearPageShowsEachServantsYear()
    {
        const QString path = QDir(config_.path()).filePath("year.tolvo");
        RegisterWindow w(path);
        QVERIFY(w.isOpen());
        std::string e;
        std::vector<std::int64_t> ids;
        auto add = [&](const char* name, int corps, int echelon) {
            tolvo::office::Servant s;
            s.name = name;
            s.employer = "مركز التكوين المهني";
            s.in.corps = corps;
            s.in.job = 0;
            s.in.echelon = echelon;
            s.in.children = 2;
            s.in.status = tolvo::MaritalStatus::Married;
            s.in.mutual = true;
            QVERIFY2(w.registerFile()->add(s, e), e.c_str());
            ids.push_back(s.id);
        };
        add("أمينة", 1, 3);
        add("بشير", 2, 5);
        add("جميلة", 3, 7);
        QVERIFY2(tolvo::office::CloseMonth(*w.registerFile(), {2026, 1}, e), e.c_str());
        add("دليلة", 4, 2);  // hired after January
        // February differs from January: three days away.
        QVERIFY2(tolvo::office::SetAbsence(*w.registerFile(), {2026, 2}, ids[0], 3, e), e.c_str());
        QVERIFY2(tolvo::office::CloseMonth(*w.registerFile(), {2026, 2}, e), e.c_str());
        QVERIFY2(w.registerFile()->remove(ids[1], e), e.c_str());  // paid, then removed

        w.show();
        w.yearBox()->setValue(2026);  // the year page follows the month page's year
        QCOMPARE(w.yearViewBox()->value(), 2026);
        w.findChild<QTabWidget*>()->setCurrentIndex(3);
        const QAbstractItemModel* m = w.yearTable()->model();
        QCOMPARE(m->rowCount(), 4 * 3);  // four servants: January, February, the total
        QVERIFY2(w.yearState()->text().startsWith(
                     QStringLiteral("الأشهر غير المغلقة من سنة 2026: مارس، أفريل، ماي")),
                 qPrintable(w.yearState()->text()));
        QVERIFY(!w.yearState()->text().contains(QStringLiteral("فيفري")));

        // The page read back as the calculator's CSV, each total checked against its months.
        auto cents = [](QString shown) {
            shown.remove(u',');
            const QStringList parts = shown.split(u'.');
            return parts.size() == 2 ? parts[0].toLongLong() * 100 + parts[1].toLongLong() : -1;
        };
        const QString unpaid = QStringLiteral("غير مدفوع");
        QStringList notPaid;
        QByteArray page = "name,month,gross,social_security,income_tax,mutual,net\n";
        for (int servant = 0; servant < 4; ++servant) {
            qint64 sum[5] = {};
            for (int part = 0; part < 3; ++part) {
                const int row = servant * 3 + part;
                const bool total = part == 2;
                QString name = Text(m, row, 0);
                if (Text(m, row, 2) == unpaid) {
                    notPaid << name + u' ' + Text(m, row, 1);
                    continue;
                }
                QCOMPARE(Text(m, row, 1),
                         (total ? QString() : QStringList{"جانفي", "فيفري"}[part]));
                if (total) {
                    QVERIFY2(name.startsWith(QStringLiteral("مجموع ")), qPrintable(name));
                    name.remove(0, 6);
                }
                QStringList cells{name, total ? "2026" : QStringList{"2026-01", "2026-02"}[part]};
                for (int c = 2; c < 7; ++c) {
                    const QString shown = Text(m, row, c);
                    QVERIFY2(cents(shown) >= 0, qPrintable(shown));
                    if (total)
                        QCOMPARE(cents(shown), sum[c - 2]);
                    else
                        sum[c - 2] += cents(shown);
                    cells << QString(shown).remove(u',');
                }
                page += cells.join(u',').toUtf8() + '\n';
            }
        }
        QCOMPARE(notPaid, QStringList{QStringLiteral("دليلة جانفي")});
        QProcess run;
        run.start(TOLVO_CALC, {"--register", path, "--year-totals", "2026"});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(page, run.readAllStandardOutput());
        QCOMPARE(Text(m, 9, 0), QStringLiteral("بشير"));  // removed: after those still here

        // A year with no month closed says so, and shows no servant.
        w.yearViewBox()->setValue(2025);
        QCOMPARE(m->rowCount(), 0);
        QVERIFY2(w.yearState()->text().startsWith(QStringLiteral("لا يوجد شهر مغلق في سنة")),
                 qPrintable(w.yearState()->text()));
    }

    // The staff of a large office at the window's default size: every column
    // as wide as its header and its texts, all within the window; the name
    // filter and the sort read through the register.
    void staffColumnsWholeAndFiltered()
    {
        RegisterWindow w(QDir(config_.path()).filePath("columns.tolvo"));
        std::string e;
        for (int k = 0; k < 300; ++k) {
            tolvo::office::Servant s;
            s.name = (k % 2 ? "عبد الرحمن بن محمد الأمين " : "سعاد ") + std::to_string(k);
            s.employer = "المعهد الوطني المتخصص في التكوين المهني";
            s.in.corps = 1 + k % 12;
            s.in.job = 0;
            s.in.echelon = k % 10;
            s.in.children = k % 5;
            s.mark = tolvo::Decimal{35, 0};
            QVERIFY2(w.registerFile()->add(s, e), e.c_str());
        }
        w.refreshStaff();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The offscreen screen is 800 wide: the size the window takes on an office's 1280.
        if (w.width() < 1200) w.resize(1200, w.height());
        QTableView* t = w.staffTable();
        QCOMPARE(t->model()->rowCount(), 300);
        // Every text within its cell, on the row's lines where it wraps.
        const QFontMetrics metrics = t->fontMetrics();
        for (int c = 0; c < t->model()->columnCount(); ++c) {
            QVERIFY2(t->columnWidth(c) >= t->horizontalHeader()->sectionSizeHint(c),
                     qPrintable(QString::number(c)));
            for (int r = 0; r < 50; ++r) {
                const QString text = Text(t->model(), r, c);
                const QRect cell(0, 0, t->columnWidth(c) - 8, t->rowHeight(r));
                const QRect needed = metrics.boundingRect(cell, Qt::TextWordWrap, text);
                QVERIFY2(
                    needed.width() <= cell.width() && needed.height() <= cell.height(),
                    qPrintable(QStringLiteral("column %1 row %2: %3").arg(c).arg(r).arg(text)));
            }
        }
        QVERIFY2(t->horizontalHeader()->length() <= t->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2")
                                .arg(t->horizontalHeader()->length())
                                .arg(t->viewport()->width())));

        QLineEdit* search = nullptr;
        for (auto* e : w.findChildren<QLineEdit*>())
            if (e->accessibleName() == QStringLiteral("بحث بالاسم")) search = e;
        QVERIFY(search);
        search->setText(QStringLiteral("سعاد 1"));
        // سعاد 10, 12, ... 18, 100, 102, ... 198: the even numbers from 1.
        int expected = 0;
        for (int k = 0; k < 300; k += 2)
            if (std::to_string(k).rfind("1", 0) == 0) ++expected;
        QCOMPARE(t->model()->rowCount(), expected);
        search->clear();
        t->sortByColumn(0, Qt::DescendingOrder);
        QVERIFY(Text(t->model(), 0, 0) >= Text(t->model(), 1, 0));
        QVERIFY(Text(t->model(), 0, 0).startsWith(QStringLiteral("عبد الرحمن")));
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

    // A closed month whose stored rows were changed or cut short: the window
    // names the damage and never shows the figures or totals of what is left.
    void damagedClosedMonthIsRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("a net raised") << "UPDATE payments SET net = net + 1 WHERE seq = 1";
        QTest::newRow("a row gone") << "DELETE FROM payments WHERE seq = 2";
    }
    void damagedClosedMonthIsRefused()
    {
        QFETCH(QString, damage);
        const QDir dir(config_.path());
        const QString path =
            dir.filePath(QStringLiteral("damaged %1.tolvo").arg(QTest::currentDataTag()));
        const QString csv = dir.filePath("four.csv");
        WriteFile(csv, "name,corps,job,echelon\nA,1,0,1\nB,2,0,3\nC,3,0,5\nD,4,0,7\n");
        const tolvo::YearMonth jan{2026, 1};
        {
            std::string e;
            auto reg = tolvo::office::Register::Open(path.toStdString(), e);
            QVERIFY2(reg, e.c_str());
            std::FILE* in = std::fopen(csv.toUtf8().constData(), "rb");
            QVERIFY(in);
            std::vector<tolvo::office::RefusedLine> refused;
            const bool imported = tolvo::office::ImportStaffCsv(*reg, in, refused, e);
            std::fclose(in);
            QVERIFY2(imported && refused.empty(), e.c_str());
            QVERIFY2(tolvo::office::CloseMonth(*reg, jan, e), e.c_str());
        }
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, damage.toUtf8().constData(), nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);

        RegisterWindow w(path);
        QVERIFY(w.isOpen());
        w.monthBox()->setValue(1);
        w.yearBox()->setValue(2026);
        w.refreshRun();
        QVERIFY(QTest::qWaitFor([&] { return w.totalsReady(); }));
        const QString shown = w.runState()->text() + u'\n' + w.runTotals()->text();
        QVERIFY2(shown.contains(QStringLiteral("the register file is damaged")), qPrintable(shown));
        QVERIFY2(!w.runTotals()->text().startsWith(QStringLiteral("المجموع")), qPrintable(shown));

        // The year page: the damage named, no figure shown.
        w.refreshYear();
        const QAbstractItemModel* year = w.yearTable()->model();
        const QString told = w.yearState()->text() + u'\n' + Text(year, 0, 1);
        QVERIFY2(told.contains(QStringLiteral("the register file is damaged")), qPrintable(told));
        for (int row = 0; row < year->rowCount(); ++row)
            QVERIFY2(Text(year, row, 2).isEmpty(), qPrintable(Text(year, row, 2)));
    }

private:
    QTemporaryDir config_;
};

QTEST_MAIN(RegisterWindowTest)
#include "tst_register_window.moc"
