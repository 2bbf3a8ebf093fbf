// ShowReport with the real dialog page and preview, driven from timers as a
// user would: OK lays out and previews, cancel shows nothing.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "dialog_page.h"
#include "fixture.h"
#include "prepared_io.h"
#include "preview.h"

namespace tolvo::report {
namespace {

using test::FillMonth;
using test::Item;
using test::PointSettings;

// Runs `act` on the first modal window of type T that shows up; gives up
// (closing every modal window) after a few seconds so a fault cannot hang.
template <class T>
void WhenModal(std::function<void(T*)> act)
{
    // The timer has no parent and deletes itself through deleteLater once it acts or gives up; it
    // fires inside the modal event loop that the caller's ShowReport call runs afterwards.
    auto* timer = new QTimer;
    // The start time is shared so every copy of the lambda reads the same clock.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    // qobject_cast gives null while no modal window, or one of another type, is active, so the
    // timer keeps polling through those.
    QObject::connect(timer, &QTimer::timeout, [timer, act, started] {
        if (T* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            // Stopping before act keeps a later tick from running act a second time while act, or
            // the windows it leads to, are still open.
            timer->stop();
            timer->deleteLater();
            act(w);
        } else if (started->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            // A failure is recorded instead of aborting, so the windows below can still be closed
            // and the test ends.
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className();
            while (QWidget* m = QApplication::activeModalWidget()) m->close();
        }
    });
    timer->start(10);
}

TEST(ShowReport, OkLaysOutTheAnswersAndShowsTheMaximisedPreview)
{
    Report slip(TemplatePath(DocumentKind::MonthlySlip));
    slip.setNumberSettings(PointSettings());
    FillMonth(slip);

    bool sawDialog = false, sawPreview = false;
    // Armed before ShowReport, which blocks in the dialog page's modal loop; the timer fires
    // inside that loop.
    WhenModal<DialogPageWindow>([&](DialogPageWindow* d) {
        sawDialog = true;
        EXPECT_EQ(d->objectName(), QStringLiteral("DialogPage1"));
        // Size and geometries are compared as exact pixels, so any change to how the dialog page
        // is laid out fails here.
        EXPECT_EQ(d->size(), QSize(292, 103));
        auto* label = d->findChild<QLabel*>(QStringLiteral("Label1"));
        auto* month = d->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        auto* year = d->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        auto* ok = d->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
        ASSERT_TRUE(label && month && year && ok);
        EXPECT_EQ(label->text(), QStringLiteral(":شهر "));
        EXPECT_EQ(label->geometry(), QRect(236, 12, 50, 23));
        EXPECT_EQ(month->geometry(), QRect(116, 16, 113, 21));
        EXPECT_EQ(year->geometry(), QRect(16, 16, 93, 21));
        EXPECT_EQ(ok->geometry(), QRect(12, 56, 263, 41));
        EXPECT_TRUE(month->isEditable());
        EXPECT_EQ(month->count(), 12);
        EXPECT_EQ(month->itemText(0), QStringLiteral("جانفي"));
        EXPECT_EQ(month->itemText(11), QStringLiteral("ديسمبر"));
        // The month starts with no selection and empty text, so an untouched page sends no month.
        EXPECT_EQ(month->currentIndex(), -1);
        EXPECT_TRUE(month->currentText().isEmpty());
        // Index 1 is the second of the twelve items; the Memo50 text checked below shows it
        // together with the year typed here.
        month->setCurrentIndex(1);
        year->setText(QStringLiteral("2025"));
        // The preview watcher is armed before the click, because clicking OK makes ShowReport lay
        // out the page and open the preview modally.
        WhenModal<PreviewWindow>([&](PreviewWindow* p) {
            sawPreview = true;
            EXPECT_TRUE(p->windowState() & Qt::WindowMaximized);
            EXPECT_EQ(p->report().pages.size(), 1);
            EXPECT_EQ(Item(p->report(), "Memo50").text, QStringLiteral(" شهر : فيفري 2025"));
            // Closing the preview lets ShowReport return.
            p->close();
        });
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_TRUE(slip.ShowReport(true));
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(sawPreview);
    // The slip keeps the prepared report after ShowReport, with the same text the preview showed.
    EXPECT_EQ(Item(slip.preparedReport(), "Memo50").text, QStringLiteral(" شهر : فيفري 2025"));
}

TEST(ShowReport, CancelShowsNoPageAndDiscardsTheEarlierOnes)
{
    Report slip(TemplatePath(DocumentKind::MonthlySlip));
    FillMonth(slip);
    int previews = 0;
    // Both handlers replace the real windows: previews are only counted, and the page answers a
    // month with an empty second answer.
    slip.setPreviewHandler([&](const PreparedReport&, QWidget*) { ++previews; });
    slip.setDialogPageHandler([](const DialogPageLayout&, QWidget*) {
        return DialogAnswers{QStringLiteral("ماي"), {}};
    });
    ASSERT_TRUE(slip.ShowReport(true));
    ASSERT_EQ(slip.preparedReport().pages.size(), 1);
    // Without clearing, a second showing adds its pages to the earlier ones.
    ASSERT_TRUE(slip.ShowReport(false));
    // Two pages: ShowReport(false) appended its layout to the page of the first showing.
    EXPECT_EQ(slip.preparedReport().pages.size(), 2);

    // An empty handler brings back the real dialog page.
    slip.setDialogPageHandler({});  // the real dialog page again
    // how 0 presses Escape and how 1 closes the window; both cancel, even with a year typed in.
    for (int how = 0; how < 2; ++how) {
        WhenModal<DialogPageWindow>([how](DialogPageWindow* d) {
            d->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("2024"));
            if (how == 0)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
        });
        // A cancelled page makes ShowReport false and leaves no pages, including the two from the
        // earlier showings.
        EXPECT_FALSE(slip.ShowReport(true));
        EXPECT_TRUE(slip.preparedReport().pages.isEmpty());
    }
    // Only the two showings answered by the handler reached a preview; cancelled showings add
    // none.
    EXPECT_EQ(previews, 2);
}

TEST(ShowReport, StatementAsksForTheYearAlone)
{
    Report statement(TemplatePath(DocumentKind::AnnualStatement));
    FillMonth(statement);
    // An empty preview handler keeps a preview window from blocking after the page is answered.
    statement.setPreviewHandler([](const PreparedReport&, QWidget*) {});
    WhenModal<DialogPageWindow>([](DialogPageWindow* d) {
        EXPECT_EQ(d->size(), QSize(189, 103));
        EXPECT_FALSE(d->findChild<QComboBox*>());
        auto* label = d->findChild<QLabel*>(QStringLiteral("frxLabelControl1"));
        auto* ok = d->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
        ASSERT_TRUE(label && ok);
        EXPECT_EQ(label->text(), QStringLiteral(":سنـة "));
        EXPECT_EQ(label->geometry(), QRect(128, 12, 55, 23));
        EXPECT_EQ(ok->geometry(), QRect(12, 56, 167, 41));
        d->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("2023"));
        // Return in the year field confirms the page as OK does.
        QTest::keyClick(d->findChild<QLineEdit*>(QStringLiteral("Edit1")), Qt::Key_Return);
    });
    ASSERT_TRUE(statement.ShowReport(true));
    EXPECT_EQ(Item(statement.preparedReport(), "Memo50").text, QStringLiteral("  سنـة :  2023"));
}

TEST(Preview, AFileThatCannotBeLoadedKeepsTheShownReport)
{
    Report slip(TemplatePath(DocumentKind::MonthlySlip));
    FillMonth(slip);
    // prepare takes the answers directly, so no dialog page is shown.
    const PreparedReport shown = slip.prepare({QStringLiteral("ماي"), QStringLiteral("2024")});
    PreviewWindow preview(shown);
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.tpr"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The content begins like a PDF but is nothing this preview can load.
    f.write("%PDF-1.4 not ours");
    f.close();
    QString error;
    EXPECT_FALSE(preview.loadFrom(bad, &error));
    EXPECT_FALSE(error.isEmpty());
    // A failed load reports an error and leaves the shown report equal to what it was.
    EXPECT_EQ(preview.report(), shown);

    // What it saves, it loads back the same.
    const QString saved = dir.filePath(QStringLiteral("slip.tpr"));
    ASSERT_TRUE(preview.saveTo(saved, &error)) << error.toStdString();
    slip.setValue("net", std::string("1.00"));
    // A different value gives this second preview a different report, so equality after loading
    // proves the contents came from the file.
    PreviewWindow other(slip.prepare({}));
    ASSERT_TRUE(other.loadFrom(saved, &error)) << error.toStdString();
    EXPECT_EQ(other.report(), shown);
    // The same saveTo with a .pdf name writes a PDF file; only its existence is checked here.
    ASSERT_TRUE(preview.saveTo(dir.filePath(QStringLiteral("slip.pdf")), &error))
        << error.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("slip.pdf"))));
}

}  // namespace
}  // namespace tolvo::report
