#include "startup.h"

#include "font_warmup.h"
#include "picture_preload.h"

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QStringList>

#include "main_window.h"
#include "pay_slip_dialog.h"
#include "rules_in_force.h"
#include "splash_frame.h"

#include "document_templates.h"
#include "preview.h"
#include "report.h"

#ifdef TOLVO_HAVE_REPORT_FONTS
#include "fonts.h"
#endif

namespace tolvo::app {

namespace {

void InstallFontFallbacks()
{
#ifdef TOLVO_HAVE_REPORT_FONTS
    // One mapping for the windows and the documents.
    tolvo::report::InstallFontFallbacks();
#else
    // The design names Arial and Tahoma; where they are missing the Arabic
    // letters come from Noto Sans Arabic.
    const QStringList fallbacks{QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Sans"),
                                QStringLiteral("DejaVu Sans")};
    for (const char* family : {"Arial", "Tahoma", "MS Sans Serif"})
        QFont::insertSubstitutions(QString::fromLatin1(family), fallbacks);
#endif
}

}  // namespace

Windows CreateWindows(QApplication& app)
{
    PreloadPictures(
        {QStringLiteral(":/assets/main_background.png"), QStringLiteral(":/assets/splash.png"),
         QStringLiteral(":/assets/cover_panel.png"), QStringLiteral(":/assets/cover_family.png"),
         QStringLiteral(":/assets/cover_single.png"),
         QStringLiteral(":/assets/cover_higherpost.png"),
         QStringLiteral(":/assets/cover_details.png"), QStringLiteral(":/assets/caption_years.png"),
         QStringLiteral(":/assets/dialog_face.png")});
    QApplication::setApplicationName(QStringLiteral("Tolvo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tolvo"));
    InstallFontFallbacks();
    report::InstallReportWindows();
    Q_UNUSED(app);
    // Qt's font list is built on a second thread while this one builds the
    // first widgets.
    ContinueFontWarmUp();

    Windows w;
    // The rules in force, read once here; the register window reads them through the main window.
    w.mainWindow = new MainWindow(std::make_shared<ui::RulesSource>());
    PaySlipDialog::Reports reports{
        std::make_unique<report::Report>(report::TemplatePath(DocumentKind::MonthlySlip)),
        std::make_unique<report::Report>(report::TemplatePath(DocumentKind::AnnualStatement))};
    w.paySlipDialog = new PaySlipDialog(
        [mainWindow = w.mainWindow] { return mainWindow->DocumentRequest(); }, std::move(reports));
    w.mainWindow->paySlipDialog = w.paySlipDialog;
    w.splashFrame = new SplashFrame(w.mainWindow);
    w.mainWindow->splashFrame = w.splashFrame;
    return w;
}

void DestroyWindows(Windows& windows)
{
    delete windows.splashFrame;
    delete windows.paySlipDialog;
    delete windows.mainWindow;
    windows = {};
    EndFontWarmUp();
}

void ShowMainWindow(const Windows& windows)
{
    MainWindow* form = windows.mainWindow;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        form->move(avail.center() - QPoint(form->width() / 2, form->height() / 2));
    }
    form->show();
    form->raise();
    form->activateWindow();
}

}  // namespace tolvo::app
