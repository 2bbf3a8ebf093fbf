// The print preview of a slip made through the main window and its dialog: the
// zoom box, the file dialogs' folders and texts, print-to-file's proposed name.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>

#include "controls/controls.h"
#include "conversion.h"
#include "main_window.h"
#include "pay_slip_dialog.h"
#include "preview.h"
#include "report.h"
#include "rules_in_force.h"
#include "startup.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
QString Ltr(const QString& s) { return QChar(0x2066) + s + QChar(0x2069); }

// Runs `look` on the first modal dialog of type D once it is up, then sends it away.
template <class D>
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

}  // namespace

class TestPreview : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    tolvo::app::Windows w;
    tolvo::report::PreparedReport slip;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
        QVERIFY(QDir(home.path()).mkpath("Documents"));
        QCoreApplication::setApplicationName(QStringLiteral("Tolvo"));
        tolvo::ui::SetErrorSink([](QWidget*, const QString& m) { QFAIL(qPrintable(m)); });
        // A teacher's monthly slip, made through the window and its dialog.
        w = tolvo::app::CreateWindows(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        w.mainWindow->Terminate = [] {};
        MainWindow& f = *w.mainWindow;
        w.paySlipDialog->monthlySlip->setDialogPageHandler([](const auto&, QWidget*) {
            return std::optional<tolvo::report::DialogAnswers>(
                tolvo::report::DialogAnswers{U("مارس"), "2026"});
        });
        w.paySlipDialog->monthlySlip->setPreviewHandler(
            [this](const tolvo::report::PreparedReport& r, QWidget*) { slip = r; });
        emit f.corpsMenu(tolvo::CorpsMenu::Special)->aboutToShow();
        f.corpsEntry(1)->trigger();
        f.jobList(1)->setItemIndex(0);
        w.paySlipDialog->nameBox->setText(U("علي بن أحمد"));
        w.paySlipDialog->documentList->setCurrentText(U("شهري"));
        w.paySlipDialog->show();
        w.paySlipDialog->confirmButton->click();
        QCOMPARE(slip.pages.size(), 1);
    }

    void cleanupTestCase()
    {
        tolvo::app::DestroyWindows(w);
        tolvo::ui::SetErrorSink({});
    }

    // The zoom box shows the zoom in force after every change.
    void zoomBoxFollowsTheZoom()
    {
        tolvo::report::PreviewWindow preview(slip);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        auto* box = preview.findChild<QAction*>(QStringLiteral("ZoomBox"));
        QVERIFY(box);
        auto shown = [&] { return Ltr(QString::number(qRound(preview.zoom() * 100)) + "%"); };
        QCOMPARE(box->text(), Ltr("100%"));
        for (void (tolvo::report::PreviewWindow::*zoom)() :
             {&tolvo::report::PreviewWindow::zoomIn, &tolvo::report::PreviewWindow::zoomIn,
              &tolvo::report::PreviewWindow::zoomOut, &tolvo::report::PreviewWindow::zoomToFit,
              &tolvo::report::PreviewWindow::zoomActualSize}) {
            (preview.*zoom)();
            QCOMPARE(box->text(), shown());
        }
        preview.zoomIn();
        QCOMPARE(box->text(), Ltr("125%"));
        // Pressed, it goes back to 100%.
        box->trigger();
        QCOMPARE(box->text(), Ltr("100%"));
    }

    // Ctrl with the wheel zooms a step a notch (halves add up); the wheel alone does not zoom.
    void ctrlWheelZooms()
    {
        tolvo::report::PreviewWindow preview(slip);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.zoomIn();
        preview.zoomIn();
        auto* scroll = preview.findChild<QScrollArea*>();
        QVERIFY(scroll);
        // Where the wheel over the page arrives once the page lets it go.
        QWidget* viewport = scroll->viewport();
        auto turn = [&](int delta, Qt::KeyboardModifiers mods) {
            const QPointF at = viewport->rect().center();
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta),
                              Qt::NoButton, mods, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        };
        const double before = preview.zoom();
        turn(-120, Qt::NoModifier);
        QCOMPARE(preview.zoom(), before);
        const struct {
            int delta;
            double factor;
        } turns[] = {{120, 1.25}, {-120, 1.0}, {-120, 0.8}, {60, 0.8}, {60, 1.0}};
        for (const auto& t : turns) {
            turn(t.delta, Qt::ControlModifier);
            QCOMPARE(preview.zoom(), before * t.factor);
        }
    }

    // Save and open start in the documents folder, then where a file was last
    // saved or opened (remembered beside the rules); the patterns of the filters
    // read as written.
    void fileDialogsRememberTheLastFolder()
    {
        const QString documents = home.filePath("Documents");
        const QString elsewhere = home.filePath("elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        tolvo::report::PreviewWindow preview(slip);
        QString started, proposed;
        QStringList filters;
        WhenUp<QFileDialog>([&](QFileDialog* d) {
            started = d->directory().absolutePath();
            proposed = QFileInfo(d->selectedFiles().value(0)).fileName();
            if (auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < types->count(); ++i) filters << types->itemText(i);
            d->selectFile(QDir(elsewhere).filePath("slip.pdf"));
            static_cast<QDialog*>(d)->accept();
        });
        preview.save();
        QCOMPARE(started, QDir(documents).absolutePath());
        QCOMPARE(proposed, U("كشف الأجر الشهري - علي بن أحمد - مارس 2026.pdf"));
        QVERIFY2(filters.contains(U("تقرير معد ") + Ltr("(*.tpr)")), qPrintable(filters.join('|')));
        QVERIFY(QFileInfo::exists(QDir(elsewhere).filePath("slip.pdf")));
        // Kept in the configuration folder, beside the rules.
        QVERIFY(QFileInfo::exists(
            QFileInfo(tolvo::ui::UserRulesPath()).dir().filePath(QStringLiteral("last-folder"))));

        // The folder's sizes and dates read left to right inside the Arabic dialog.
        started.clear();
        QStringList cells;
        WhenUp<QFileDialog>([&](QFileDialog* d) {
            started = d->directory().absolutePath();
            if (auto* view = d->findChild<QTreeView*>(QStringLiteral("treeView")))
                for (int column : {1, 3})
                    if (auto* cell =
                            qobject_cast<QStyledItemDelegate*>(view->itemDelegateForColumn(column)))
                        cells << cell->displayText(QStringLiteral("13/12/2026 12:22"), QLocale());
        });
        preview.load();
        QCOMPARE(started, QDir(elsewhere).absolutePath());
        QCOMPARE(cells, QStringList(2, Ltr("13/12/2026 12:22")));
        // A new preview (another document) too.
        tolvo::report::PreviewWindow again(slip);
        started.clear();
        WhenUp<QFileDialog>([&](QFileDialog* d) { started = d->directory().absolutePath(); });
        again.save();
        QCOMPARE(started, QDir(elsewhere).absolutePath());
    }

    // Print to file proposes the save dialog's name, in the folder the dialogs start in.
    void printToFileProposesTheSavedName()
    {
        tolvo::report::PreviewWindow preview(slip);
        QString proposed;
        WhenUp<QPrintDialog>([&](QPrintDialog* d) {
            if (auto* file = d->findChild<QLineEdit*>(QStringLiteral("filename")))
                proposed = file->text();
        });
        preview.print();
        QCOMPARE(QFileInfo(proposed).fileName(), preview.suggestedName());
        QCOMPARE(preview.suggestedName(), U("كشف الأجر الشهري - علي بن أحمد - مارس 2026.pdf"));
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
