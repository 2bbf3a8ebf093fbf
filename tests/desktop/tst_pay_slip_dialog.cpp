// The pay-slip dialog over a real main window: focus moves, confirmation,
// which document is filled and shown, the documents that are refused, and the
// rules of the document's month.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <map>

#include "controls/controls.h"
#include "conversion.h"
#include "format.h"
#include "main_window.h"
#include "pay_slip_dialog.h"
#include "preview.h"
#include "report.h"
#include "rules_in_force.h"
#include "startup.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

std::string Text(const tolvo::report::Report& r, const char* name)
{
    const auto v = r.value(name);
    if (!v) return "<unset>";
    if (const auto* s = std::get_if<std::string>(&*v)) return *s;
    return "<int " + std::to_string(std::get<long long>(*v)) + ">";
}

// A document amount written with the user's decimal separator.
std::string Decimals(std::string amount)
{
    const std::string sep = tolvo::ui::UserNumberSettings().decimalSeparator;
    return amount.replace(amount.find('.'), 1, sep);
}

struct Session {
    tolvo::app::Windows w;
    QStringList errors;
    int dialogPages = 0;
    int monthlyShown = 0, annualShown = 0;
    bool cancelPage = false;
    tolvo::report::DialogAnswers answers{U("جانفي"), "2026"};  // the month page's

    Session()
    {
        w = tolvo::app::CreateWindows(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        w.mainWindow->Terminate = [] {};
        tolvo::ui::SetErrorSink([this](QWidget*, const QString& m) { errors << m; });
        auto page = [this](const auto&, QWidget*) -> std::optional<tolvo::report::DialogAnswers> {
            ++dialogPages;
            if (cancelPage) return std::nullopt;
            return answers;
        };
        w.paySlipDialog->monthlySlip->setDialogPageHandler(page);
        w.paySlipDialog->annualStatement->setDialogPageHandler(page);
        w.paySlipDialog->monthlySlip->setPreviewHandler(
            [this](const auto&, QWidget*) { ++monthlyShown; });
        w.paySlipDialog->annualStatement->setPreviewHandler(
            [this](const auto&, QWidget*) { ++annualShown; });
    }
    ~Session()
    {
        tolvo::ui::SetErrorSink({});
        tolvo::app::DestroyWindows(w);
    }
    MainWindow& f() { return *w.mainWindow; }
    PaySlipDialog& d() { return *w.paySlipDialog; }

    // A teacher's pay computed through the menus and the job list.
    void ComputeTeacher()
    {
        emit f().corpsMenu(tolvo::CorpsMenu::Special)->aboutToShow();
        f().corpsEntry(1)->trigger();
        f().jobList(1)->setItemIndex(0);
    }

    // Confirms the dialog as the user does, from the main window's button.
    void Confirm()
    {
        QTimer::singleShot(0, &d(), [this] { d().confirmButton->click(); });
        QTimer::singleShot(1000, &d(), [this] { d().reject(); });
        f().onDetailsClicked();
    }
};

// The built-in rules and a later set from January 2027 with a point value of 50.
void WriteRulesWithASetFrom2027()
{
    tolvo::RuleBook book = tolvo::BuiltinRuleBook();
    tolvo::RuleSet later = book.sets.back();
    later.from = {2027, 1};
    later.pointValue = 50;
    later.deriveGrid();
    book.sets.push_back(later);
    const std::string text = tolvo::PrintRules(book);
    const QString path = tolvo::ui::UserRulesPath();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

}  // namespace

class TestPaySlipDialog : public QObject {
    Q_OBJECT
    QTemporaryDir config;  // the user's configuration folder of every session here

private slots:
    void initTestCase()
    {
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        QCoreApplication::setApplicationName(QStringLiteral("Tolvo"));
    }
    void cleanup() { QFile::remove(tolvo::ui::UserRulesPath()); }

    void enterMovesToTheNextControlPastTheDisabledJob()
    {
        Session s;
        s.ComputeTeacher();
        s.d().show();
        QCOMPARE(s.d().jobTitleBox->text(), U("أستاذ التكوين المهني"));
        QVERIFY(!s.d().jobTitleBox->isEnabled());
        QVERIFY(QTest::qWaitForWindowExposed(&s.d()));
        s.d().activateWindow();
        s.d().employerBox->setFocus();
        QTest::keyClick(s.d().employerBox, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), s.d().nameBox);
        QTest::keyClick(s.d().nameBox, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s.d().bonusBox));
        QCOMPARE(s.monthlyShown + s.annualShown, 0);  // Enter never confirms
        s.d().hide();
    }

    void escapeConfirmsTheMonthlySlip()
    {
        Session s;
        s.ComputeTeacher();
        s.d().show();
        s.d().employerBox->setText(U("معهد"));
        s.d().nameBox->setText(U("علي"));
        QTest::keyClick(&s.d(), Qt::Key_Escape);
        QCOMPARE(s.monthlyShown, 1);
        QCOMPARE(s.annualShown, 0);
        QVERIFY(!s.d().isVisible());
        const auto& r = *s.w.paySlipDialog->monthlySlip;
        QCOMPARE(Text(r, "np"), std::string("علي"));
        QCOMPARE(Text(r, "ent"), std::string("معهد"));
        QCOMPARE(Text(r, "sb"), Decimals("20385.00"));
        QCOMPARE(Text(r, "rr"), std::string("<int 1>"));
        // The laid-out page holds the month of the dialog page.
        const auto& pages = r.preparedReport().pages;
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].find("Memo50"));
    }

    void anyOtherDocumentTextGivesTheAnnualStatement()
    {
        for (const char* text : {"سنوي", "something", ""}) {
            Session s;
            s.ComputeTeacher();
            s.f().markBox->setText("20");
            s.d().bonusBox->setChecked(true);
            s.d().documentList->setCurrentText(U(text));
            s.d().show();
            s.d().confirmButton->click();
            QCOMPARE(s.annualShown, 1);
            QCOMPARE(s.monthlyShown, 0);
            QCOMPARE(Text(*s.w.paySlipDialog->monthlySlip, "rr"), std::string("<unset>"));
            QCOMPARE(Text(*s.w.paySlipDialog->annualStatement, "rr"), std::string("<int 0>"));
            QCOMPARE(Text(*s.w.paySlipDialog->annualStatement, "R"), Decimals("40.00"));
            QVERIFY(Text(*s.w.paySlipDialog->annualStatement, "netA") != "<unset>");
        }
    }

    // The dialog reads the mark the window shows: a keyboard's comma is the
    // separator, and a text the window refuses leaves the box's last mark, so
    // that the document is made with the mark on screen.
    void theDocumentTakesTheMarkTheBoxShows_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("document");
        QTest::addColumn<double>("rate");
        QTest::newRow("trailing comma, monthly") << "35," << U("شهري") << 35.0;
        QTest::newRow("lone comma, annual") << "," << U("سنوي") << 30.0;
    }

    void theDocumentTakesTheMarkTheBoxShows()
    {
        QFETCH(QString, typed);
        QFETCH(QString, document);
        QFETCH(double, rate);
        Session s;
        s.f().show();
        QVERIFY(QTest::qWaitForWindowActive(&s.f()));
        s.ComputeTeacher();
        s.f().markBox->setText("30");
        s.f().markBox->setText(typed);
        QCOMPARE(s.f().Screen().record().PerformanceRate.toDouble(), rate);
        QCOMPARE(s.f().Screen().situation().mark()->toDouble(), rate);
        s.errors.clear();
        s.d().documentList->setCurrentText(document);
        QTimer::singleShot(0, &s.d(), [&] { s.d().confirmButton->click(); });
        QTimer::singleShot(1000, &s.d(), [&] { s.d().reject(); });
        s.f().onDetailsClicked();
        QVERIFY(s.errors.isEmpty());
        QCOMPARE(s.monthlyShown + s.annualShown, 1);
    }

    // The bonus ticked with no mark, or with one above the ceiling: one message,
    // no month page and no document, the way back to the mark box; the dialog
    // then issues the document once the mark is mended or the bonus unticked.
    void theBonusWithoutAPrintableMarkIssuesNoDocument_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("said");
        QTest::newRow("no mark, monthly")
            << "" << U("شهري") << "The performance bonus needs a mark";
        QTest::newRow("above, monthly")
            << "45" << U("شهري") << "'45' is above the performance ceiling of 40";
        QTest::newRow("above, annual")
            << "40" + tolvo::ui::DecimalSeparator() + "5" << U("سنوي")
            << "'40" + tolvo::ui::DecimalSeparator() + "5' is above the performance ceiling of 40";
    }

    void theBonusWithoutAPrintableMarkIssuesNoDocument()
    {
        QFETCH(QString, mark);
        QFETCH(QString, document);
        QFETCH(QString, said);
        Session s;
        s.f().show();
        QVERIFY(QTest::qWaitForWindowActive(&s.f()));
        s.ComputeTeacher();
        s.f().markBox->setText(mark);
        s.errors.clear();
        s.d().nameBox->setText(U("علي"));
        s.d().bonusBox->setChecked(true);
        s.d().documentList->setCurrentText(document);
        s.Confirm();
        QCOMPARE(s.errors, QStringList{said});
        QCOMPARE(s.monthlyShown + s.annualShown + s.dialogPages, 0);
        QVERIFY(s.w.paySlipDialog->monthlySlip->preparedReport().pages.isEmpty());
        QVERIFY(!s.d().isVisible());
        QLineEdit* markBox = s.f().markBox->findChild<QLineEdit*>();
        QTRY_COMPARE(QApplication::focusWidget(), markBox);

        // Unticked, the same dialog issues the document without a bonus.
        s.d().bonusBox->setChecked(false);
        s.Confirm();
        QCOMPARE(s.monthlyShown + s.annualShown, 1);
        tolvo::report::Report& r = document == U("شهري") ? *s.w.paySlipDialog->monthlySlip
                                                         : *s.w.paySlipDialog->annualStatement;
        QCOMPARE(Text(r, "rr"), std::string("<int 1>"));
        QCOMPARE(Text(r, "np"), std::string("علي"));
        // A mark within the ceiling: with the bonus again.
        s.f().markBox->setText("40");
        s.d().bonusBox->setChecked(true);
        s.Confirm();
        QCOMPARE(s.monthlyShown + s.annualShown, 2);
        QCOMPARE(Text(r, "rr"), std::string("<int 0>"));
        QCOMPARE(s.errors.size(), 1);
    }

    // Absence is an event of one month: the annual statement leaves it out, the
    // monthly slip takes it off.
    void theStatementLeavesOutTheMonthsAbsence()
    {
        std::map<int, std::string> slipNet, statementNet, yearNet;
        for (int absence : {0, 2}) {
            Session s;
            s.ComputeTeacher();
            s.f().absenceBox->setValue(absence);
            for (const char* document : {"شهري", "سنوي"}) {
                s.d().documentList->setCurrentText(U(document));
                s.d().show();
                s.d().confirmButton->click();
            }
            QCOMPARE(s.monthlyShown + s.annualShown, 2);
            slipNet[absence] = Text(*s.w.paySlipDialog->monthlySlip, "net");
            statementNet[absence] = Text(*s.w.paySlipDialog->annualStatement, "net");
            yearNet[absence] = Text(*s.w.paySlipDialog->annualStatement, "netA");
        }
        QVERIFY(slipNet[2] != slipNet[0]);
        QCOMPARE(statementNet[2], statementNet[0]);
        QCOMPARE(yearNet[2], yearNet[0]);
        QCOMPARE(statementNet[0], slipNet[0]);
    }

    // The month page's month and year choose the set of rules from the user's
    // rules file, and the file names it in its keywords.
    void theDocumentsMonthPicksItsRules()
    {
        WriteRulesWithASetFrom2027();
        Session s;
        QVERIFY(s.errors.isEmpty());
        s.ComputeTeacher();
        const std::string windowSet = s.f().Screen().situation().rules().from.text();
        const std::string december2026 =
            "rules from " + tolvo::BuiltinRuleBook().inForce({2026, 12})->from.text();
        tolvo::report::PreparedReport shown;
        s.w.paySlipDialog->monthlySlip->setPreviewHandler(
            [&](const tolvo::report::PreparedReport& r, QWidget*) { shown = r; });
        s.w.paySlipDialog->annualStatement->setPreviewHandler(
            [&](const tolvo::report::PreparedReport& r, QWidget*) { shown = r; });
        struct Case {
            const char* document;
            const char* month;
            const char* year;
            const char* value;
            std::string amount;
            std::string keywords;
        };
        const Case cases[] = {
            {"شهري", "جانفي", "2027", "sb", Decimals("22650.00"),
             "rules from 2027-01"},  // 453 x 50
            {"شهري", "ديسمبر", "2026", "sb", Decimals("20385.00"), december2026},
            {"سنوي", "", "2027", "sbA", Decimals("271800.00"), "rules from 2027-01"},
        };
        for (const Case& c : cases) {
            s.answers = {U(c.month), U(c.year)};
            s.d().documentList->setCurrentText(U(c.document));
            s.d().show();
            s.d().confirmButton->click();
            tolvo::report::Report& r = U(c.document) == U("شهري")
                                           ? *s.w.paySlipDialog->monthlySlip
                                           : *s.w.paySlipDialog->annualStatement;
            QCOMPARE(Text(r, c.value), c.amount);
            QCOMPARE(shown.keywords, QString::fromStdString(c.keywords));
            QCOMPARE(shown.pages.size(), 1);
        }
        // The window itself stays on this month's set.
        QCOMPARE(s.f().Screen().situation().rules().from.text(), windowSet);
        QVERIFY(s.errors.isEmpty());
    }

    // The dialog reads the mark as the main window does, with the user's separator.
    void aDecimalMarkReachesTheDocuments()
    {
        Session s;
        s.ComputeTeacher();
        s.f().markBox->setText("12" + tolvo::ui::DecimalSeparator() + "5");
        QCOMPARE(s.f().Screen().record().PerformanceRate.toDouble(), 12.5);
        s.d().bonusBox->setChecked(true);
        s.d().documentList->setCurrentText(U("شهري"));
        s.d().show();
        s.d().confirmButton->click();
        QVERIFY(s.errors.isEmpty());
        QCOMPARE(s.monthlyShown, 1);
        // Within the ceiling: the performance line holds the month's bonus.
        const auto& r = *s.w.paySlipDialog->monthlySlip;
        QCOMPARE(Text(r, "pr"), tolvo::FormatAmountText(
                                    tolvo::PerformanceMonthExact(s.f().Screen().record(), false),
                                    r.numberSettings()));
    }

    // Saving from the preview suggests the document, the name and the period, in the
    // user's documents folder.
    void saveSuggestsANameInTheDocumentsFolder()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        QVERIFY(QDir(home.path()).mkpath("Documents"));
        Session s;
        tolvo::report::PreparedReport shown;
        s.w.paySlipDialog->monthlySlip->setPreviewHandler(
            [&](const tolvo::report::PreparedReport& r, QWidget*) { shown = r; });
        s.ComputeTeacher();
        s.d().nameBox->setText(U("علي بن أحمد"));
        s.d().documentList->setCurrentText(U("شهري"));
        s.d().show();
        s.d().confirmButton->click();
        QCOMPARE(shown.pages.size(), 1);

        tolvo::report::PreviewWindow preview(shown);
        auto suggested = [&preview] {
            QString file;
            QTimer::singleShot(0, &preview, [&] {
                if (auto* dialog = preview.findChild<QFileDialog*>()) {
                    file = dialog->selectedFiles().value(0);
                    dialog->reject();
                }
            });
            preview.save();
            return QFileInfo(file);
        };
        const QFileInfo inDocuments = suggested();
        QVERIFY(QDir(home.path()).rmdir("Documents"));
        const QFileInfo inHome = suggested();
        qputenv("HOME", oldHome);
        QCOMPARE(inDocuments.absolutePath(), QDir(home.path()).filePath("Documents"));
        QCOMPARE(inDocuments.fileName(), U("كشف الأجر الشهري - علي بن أحمد - جانفي 2026.pdf"));
        // Without a documents folder, the home folder.
        QCOMPARE(inHome.absolutePath(), QDir(home.path()).absolutePath());
        QCOMPARE(inHome.fileName(), inDocuments.fileName());
    }

    // The name and the employer take what a document takes; the file name the
    // preview proposes stays short whatever they hold.
    void longTextsAreBounded()
    {
        Session s;
        tolvo::report::PreparedReport shown;
        s.w.paySlipDialog->monthlySlip->setPreviewHandler(
            [&](const tolvo::report::PreparedReport& r, QWidget*) { shown = r; });
        s.ComputeTeacher();
        const int most = int(tolvo::report::kFieldCharacters);
        for (QLineEdit* e : {s.d().nameBox, s.d().employerBox}) {
            e->setText(QString(19000, QChar(0x639)));
            QCOMPARE(e->text().size(), most);
        }
        s.d().documentList->setCurrentText(U("شهري"));
        s.d().show();
        s.d().confirmButton->click();
        QCOMPARE(shown.pages.size(), 1);
        tolvo::report::PreviewWindow preview(shown);
        QString file;
        QTimer::singleShot(0, &preview, [&] {
            if (auto* dialog = preview.findChild<QFileDialog*>()) {
                file = dialog->selectedFiles().value(0);
                dialog->reject();
            }
        });
        preview.save();
        const QString name = QFileInfo(file).fileName();
        QVERIFY2(name.startsWith(U("كشف الأجر الشهري - ععع")), qPrintable(name));
        QVERIFY2(name.size() <= 84 && name.endsWith(QStringLiteral(".pdf")), qPrintable(name));
    }

    // A name or employer with a control or direction character (pasted from
    // elsewhere) is refused with the character named, the dialog left open on
    // that box; printable Arabic, Latin and a character beyond the BMP pass.
    void namesTakePrintableTextOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("employer");
        QTest::addColumn<QString>("refused");  // the code named, "" when issued
        QTest::newRow("tab in the name") << U("علي\tبن") << U("معهد") << "U+0009";
        QTest::newRow("override in the employer") << U("علي") << U("\u202Eمعهد") << "U+202E";
        QTest::newRow("isolate in the name") << U("\u2066علي") << U("معهد") << "U+2066";
        QTest::newRow("printable") << U("Karim Benali 𝐀") << U("معهد لأ") << "";
    }
    void namesTakePrintableTextOnly()
    {
        QFETCH(QString, name);
        QFETCH(QString, employer);
        QFETCH(QString, refused);
        Session s;
        s.ComputeTeacher();
        s.d().nameBox->setText(name);
        s.d().employerBox->setText(employer);
        s.d().documentList->setCurrentText(U("شهري"));
        s.d().show();
        s.errors.clear();
        s.d().confirmButton->click();
        if (refused.isEmpty()) {
            QVERIFY2(s.errors.isEmpty(), qPrintable(s.errors.join('\n')));
            QCOMPARE(s.monthlyShown, 1);
            return;
        }
        QCOMPARE(s.errors.size(), 1);
        QVERIFY2(s.errors[0].contains(refused), qPrintable(s.errors[0]));
        QCOMPARE(s.monthlyShown + s.dialogPages, 0);
        QVERIFY(s.d().isVisible());
    }

    void cancellingTheMonthPageShowsNothingAndCloses()
    {
        Session s;
        s.ComputeTeacher();
        s.cancelPage = true;
        s.d().show();
        s.d().confirmButton->click();
        QCOMPARE(s.dialogPages, 1);
        QCOMPARE(s.monthlyShown, 0);
        QVERIFY(s.w.paySlipDialog->monthlySlip->preparedReport().pages.isEmpty());
        QVERIFY(!s.d().isVisible());
    }

    void nameIsClearedByANewJobButTheEmployerStays()
    {
        Session s;
        s.ComputeTeacher();
        s.d().employerBox->setText("E");
        s.d().nameBox->setText("N");
        s.f().jobList(1)->setItemIndex(1);
        QCOMPARE(s.d().nameBox->text(), QString());
        QCOMPARE(s.d().employerBox->text(), QString("E"));
    }
};

QTEST_MAIN(TestPaySlipDialog)
#include "tst_pay_slip_dialog.moc"
