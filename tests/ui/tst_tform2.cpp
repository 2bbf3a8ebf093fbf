// The pay-slip dialog over a real main window: focus moves, confirmation,
// which document is filled and shown, and a mark that does not convert.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "controls/controls.h"
#include "conversion.h"
#include "report.h"
#include "startup.h"
#include "tform1.h"
#include "tform2.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Renders a value for comparing: "<unset>" when missing, the string as is, or "<int N>", so a
// string and an integer with the same digits never compare equal.
std::string Text(const tolvo::report::Report& r, const char* name)
{
    const auto v = r.value(name);
    if (!v) return "<unset>";
    if (const auto* s = std::get_if<std::string>(&*v)) return *s;
    return "<int " + std::to_string(std::get<long long>(*v)) + ">";
}

// Builds the real windows for one test and replaces their outputs: error messages are collected,
// dialog pages and previews of each report counted; the destructor tears both down.
struct Session {
    tolvo::app::Windows w;
    QStringList errors;
    int dialogPages = 0;
    int monthlyShown = 0, annualShown = 0;
    bool cancelPage = false;

    Session()
    {
        w = tolvo::app::CreateWindows(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        w.Form1->Terminate = [] {};
        // The sink captures this, so it is cleared in the destructor before the windows go.
        tolvo::ui::SetErrorSink([this](QWidget*, const QString& m) { errors << m; });
        // One page handler for both reports: it counts each call, cancels when cancelPage is set,
        // and otherwise answers a fixed month and year.
        auto page = [this](const auto&, QWidget*)
            -> std::optional<tolvo::report::DialogAnswers> {
            ++dialogPages;
            if (cancelPage) return std::nullopt;
            return tolvo::report::DialogAnswers{U("جانفي"), "2026"};
        };
        f().frxReport1->setDialogPageHandler(page);
        f().frxReport2->setDialogPageHandler(page);
        f().frxReport1->setPreviewHandler([this](const auto&, QWidget*) { ++monthlyShown; });
        f().frxReport2->setPreviewHandler([this](const auto&, QWidget*) { ++annualShown; });
    }
    ~Session()
    {
        tolvo::ui::SetErrorSink({});
        tolvo::app::DestroyWindows(w);
    }
    TForm1& f() { return *w.Form1; }
    TForm2& d() { return *w.Form2; }

    // A teacher's pay computed through the menus and the job list.
    void ComputeTeacher()
    {
        // Emitting aboutToShow runs what the menu does before it opens, without opening it; then
        // the item is triggered and the first job chosen.
        emit f().N1->aboutToShow();
        f().N2->trigger();
        f().ElComboBox6->setItemIndex(0);
    }
};

}  // namespace

class TestTForm2 : public QObject {
    Q_OBJECT
private slots:
    void enterMovesToTheNextControlPastTheDisabledJob()
    {
        Session s;
        s.ComputeTeacher();
        s.d().show();
        QCOMPARE(s.d().Edit2->text(), U("أستاذ التكوين المهني"));
        // The job field is filled but disabled, which the Enter moves below must skip.
        QVERIFY(!s.d().Edit2->isEnabled());
        QVERIFY(QTest::qWaitForWindowExposed(&s.d()));
        s.d().activateWindow();
        s.d().Edit3->setFocus();
        QTest::keyClick(s.d().Edit3, Qt::Key_Return);
        // QTRY_COMPARE waits for the focus change, which may come through the event loop; Return
        // in Edit3 skips Edit2 and lands on Edit1.
        QTRY_COMPARE(QApplication::focusWidget(), s.d().Edit1);
        QTest::keyClick(s.d().Edit1, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s.d().ElCheckBox1));
        QCOMPARE(s.monthlyShown + s.annualShown, 0);  // Enter never confirms
        s.d().hide();
    }

    void escapeConfirmsTheMonthlySlip()
    {
        Session s;
        s.ComputeTeacher();
        s.d().show();
        s.d().Edit3->setText(U("معهد"));
        s.d().Edit1->setText(U("علي"));
        QTest::keyClick(&s.d(), Qt::Key_Escape);
        QCOMPARE(s.monthlyShown, 1);
        QCOMPARE(s.annualShown, 0);
        // Confirming also hides the dialog.
        QVERIFY(!s.d().isVisible());
        const auto& r = *s.f().frxReport1;
        QCOMPARE(Text(r, "np"), std::string("علي"));
        QCOMPARE(Text(r, "ent"), std::string("معهد"));
        QCOMPARE(Text(r, "sb"), std::string("20385.00"));
        QCOMPARE(Text(r, "rr"), std::string("<int 1>"));
        // The laid-out page holds the month of the dialog page.
        const auto& pages = r.preparedReport().pages;
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].find("Memo50"));
    }

    void anyOtherDocumentTextGivesTheAnnualStatement()
    {
        // Includes the empty text: any text, not only one word, gives the annual statement.
        for (const char* text : {"سنوي", "something", ""}) {
            Session s;
            s.ComputeTeacher();
            s.d().ElCheckBox1->setChecked(true);
            s.d().ComboBox1->setCurrentText(U(text));
            s.d().show();
            s.d().CnButton1->click();
            QCOMPARE(s.annualShown, 1);
            QCOMPARE(s.monthlyShown, 0);
            // The monthly report still receives its whole list first.
            QCOMPARE(Text(*s.f().frxReport1, "rr"), std::string("<int 0>"));
            // The annual report receives its own values as well.
            QCOMPARE(Text(*s.f().frxReport2, "R"), std::string("40.00"));
            QVERIFY(Text(*s.f().frxReport2, "netA") != "<unset>");
        }
    }

    void aMarkThatDoesNotConvertKeepsTheDialogOpen()
    {
        Session s;
        s.ComputeTeacher();
        // A lone separator passes the key filter but is no number.
        s.f().ElEdit1->setText(",");
        s.errors.clear();
        s.d().show();
        s.d().CnButton1->click();
        // The failed conversion is reported once, before any dialog page or preview, and the
        // dialog stays open.
        QCOMPARE(s.errors.size(), 1);
        QVERIFY(s.errors[0].contains("is not a valid floating point value"));
        QCOMPARE(s.monthlyShown + s.annualShown + s.dialogPages, 0);
        QVERIFY(s.d().isVisible());
        s.d().hide();
    }

    void cancellingTheMonthPageShowsNothingAndCloses()
    {
        Session s;
        s.ComputeTeacher();
        s.cancelPage = true;
        s.d().show();
        s.d().CnButton1->click();
        // The page was asked for once; cancelling it shows no preview, keeps no pages and still
        // closes the dialog.
        QCOMPARE(s.dialogPages, 1);
        QCOMPARE(s.monthlyShown, 0);
        QVERIFY(s.f().frxReport1->preparedReport().pages.isEmpty());
        QVERIFY(!s.d().isVisible());
    }

    void nameIsClearedByANewJobButTheEmployerStays()
    {
        Session s;
        s.ComputeTeacher();
        s.d().Edit3->setText("E");
        s.d().Edit1->setText("N");
        s.f().ElComboBox6->setItemIndex(1);
        // Choosing another job clears the name but keeps the employer typed before.
        QCOMPARE(s.d().Edit1->text(), QString());
        QCOMPARE(s.d().Edit3->text(), QString("E"));
    }
};

// QTEST_MAIN creates a QApplication, which Session needs because it casts the application instance
// to QApplication.
QTEST_MAIN(TestTForm2)
#include "tst_tform2.moc"
