// Pictures of the main window in a few situations, offscreen, for comparing the
// window's look before and after a change by hand (not a test: fonts differ by machine).
//   ui_snapshots OUTDIR
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "controls/controls.h"
#include "main_window.h"
#include "office/register_window.h"
#include "startup.h"

namespace {

// Decodes a UTF-8 literal into a QString, so the Arabic texts in this file reach the widgets as
// written whatever the local 8-bit encoding.
QString U(const char* s) { return QString::fromUtf8(s); }

// Chooses an entry of the Special menu as a click would: aboutToShow is emitted, then the action
// triggered, then aboutToHide, so any handler connected to those signals runs in the same order as
// with the real menu.
void Special(MainWindow& f, QAction* item)
{
    emit f.corpsMenu(tolvo::CorpsMenu::Special)->aboutToShow();
    item->trigger();
    emit f.corpsMenu(tolvo::CorpsMenu::Special)->aboutToHide();
}

// The same for the Common menu; when a submenu is given its aboutToShow is emitted too before the
// trigger, and a null submenu skips it.
void Common(MainWindow& f, QMenu* submenu, QAction* item)
{
    emit f.corpsMenu(tolvo::CorpsMenu::Common)->aboutToShow();
    if (submenu) emit submenu->aboutToShow();
    item->trigger();
    emit f.corpsMenu(tolvo::CorpsMenu::Common)->aboutToHide();
}

}  // namespace

int main(int argc, char** argv)
{
    // Offscreen by default so the pictures can be taken without a display; a platform chosen by
    // the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Pictures go to the first argument's folder, or the current one; each name is fixed, so a
    // rerun overwrites the previous pictures.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    tolvo::app::Windows w = tolvo::app::CreateWindows(app);
    MainWindow& f = *w.mainWindow;
    // The tickers move with the clock: left out, so that two runs give the same pixels.
    for (QWidget* ticker :
         {static_cast<QWidget*>(f.creditsTicker), static_cast<QWidget*>(f.rightBanner),
          static_cast<QWidget*>(f.leftBanner)})
        ticker->hide();
    f.show();
    (void)QTest::qWaitForWindowExposed(&f);
    // Pending events are processed first so the latest changes are laid out and painted before the
    // window is grabbed into NAME.png.
    auto shot = [&](const char* name) {
        QCoreApplication::processEvents();
        f.grab().toImage().save(out.filePath(QString::fromLatin1(name) + ".png"));
    };
    shot("start");

    // The teacher pictures build on each other: each shot shows the state left by every step above
    // it, so their order matters.
    Special(f, f.corpsEntry(1));
    f.jobList(1)->setItemIndex(1);
    shot("teacher-single");
    f.familyStatusList->setText(U("(متزوج(ة"));
    f.childrenBox->setValue(3);
    f.olderChildrenBox->setValue(1);
    f.higherPostBox->setText(QStringLiteral("100"));
    f.markBox->setText(QStringLiteral("35"));
    shot("teacher-married");
    f.familyStatusList->setText(U("(أرمل(ة"));
    shot("teacher-widowed");
    f.childrenBox->setValue(0);
    shot("teacher-widowed-no-children");
    f.familyStatusList->setText(U("(عازب (ة"));
    shot("teacher-single-again");

    // The contract corps entry sits in a submenu of the Common menu, so that submenu's aboutToShow
    // is emitted too.
    Common(f, f.corpsMenu(tolvo::CorpsMenu::Contract), f.corpsEntry(11));
    f.jobList(0)->setItemIndex(2);
    f.echelonBox->setValue(30);
    f.familyStatusList->setText(U("(متزوج(ة"));
    f.markBox->setText(QStringLiteral("45"));
    shot("contract-married-over-ceiling");

    // The register window's four pages, over a register in a scratch folder.
    QTemporaryDir scratch;
    {
        // A small register in CSV with a header and three staff rows, one of them with an empty
        // mark field.
        QFile csv(scratch.filePath("staff.csv"));
        csv.open(QIODevice::WriteOnly);
        csv.write(U("name,employer,corps,job,echelon,status,children,older,mark\n"
                    "علي بن أحمد,مركز التكوين المهني,1,0,3,married,2,1,35\n"
                    "سامية بوزيد,مركز التكوين المهني,4,1,7,single,0,0,\n"
                    "كريم,معهد التكوين,10,0,25,married,4,2,38.5\n")
                      .toUtf8());
    }
    // The register file lives in the scratch folder, which QTemporaryDir removes when main
    // returns.
    tolvo::ui::RegisterWindow reg(scratch.filePath("office.tolvo"));
    reg.importCsv(scratch.filePath("staff.csv"));
    reg.show();
    (void)QTest::qWaitForWindowExposed(&reg);
    // Expects one tab widget whose first four pages line up with pages[].
    auto* tabs = reg.findChild<QTabWidget*>();
    const char* pages[] = {"register-staff", "register-run", "register-arrears", "register-year"};
    for (int k = 0; k < 4; ++k) {
        tabs->setCurrentIndex(k);
        // The month is closed on the run page, before its picture, so that page and the arrears
        // and year pages after it show the register with a closed month.
        if (k == 1) reg.closeMonth();
        QCoreApplication::processEvents();
        reg.grab().toImage().save(out.filePath(QString::fromLatin1(pages[k]) + ".png"));
    }

    tolvo::app::DestroyWindows(w);
    return 0;
}
