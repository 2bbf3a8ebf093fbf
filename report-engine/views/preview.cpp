/*
 * Shows a prepared report page by page in a modal dialog, and prints, saves or reloads it.
 * PageView paints one page onto a grey desk at a zoom, keeping the rendered page as an image
 * unless that image would be too big. PreviewWindow owns a copy of the report, a toolbar whose
 * actions call its slots, and a scroll area holding the PageView. Each page or zoom change goes
 * through refresh(), which clamps the page index and hands the view a pointer into report_.pages,
 * so refresh() must run again whenever report_ is replaced. Saving and loading choose the prepared
 * format or PDF by the file's suffix.
 */
#include "preview.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "config_folder.h"
#include "dialog_page.h"
#include "file_dialog.h"
#include "prepared_io.h"
#include "render.h"
#include "report.h"
#include "safe_file.h"

namespace tolvo::report {

namespace {

// Added on every side of the paper in sizeHint and taken off twice from the viewport in zoomToFit,
// so both agree on the margin.
constexpr int kPad = 12;  // grey border around the paper, pixels
// setZoom clamps every zoom to this range, fitted zooms included.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;
// zoomIn multiplies by this and zoomOut divides by it. From 1.0, nine steps in reach about 7.45,
// and a tenth step (9.31) is clamped to 8.0. One step out from 8.0 gives 6.4.
constexpr double kZoomStep = 1.25;
const QColor kDesk(0x80, 0x80, 0x80);  // around the paper
// At four bytes a pixel, the cached image stays under 64 MiB. Above this count, paintEvent renders
// straight to the widget.
constexpr qint64 kMaxCachePixels = 16LL * 1024 * 1024;

// save() compares the filter the dialog returns with these strings to choose a suffix, so these
// same strings must be the ones offered to AskForFile.
const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");
const QString kPreparedFilter = QStringLiteral("تقرير معد (*.tpr)");
const QString kAnyFilter = QStringLiteral("الملفات كلها (*)");

// Left-to-right isolate: a pattern, a date or a file name reads as written
// inside right-to-left text.
QString Ltr(const QString& s) { return QChar(0x2066) + s + QChar(0x2069); }

}  // namespace

// paintEvent fills the whole widget with the desk colour first, so Qt need not clear the
// background.
PageView::PageView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// The scroll area does not resize its widget, so setPage resizes the view to its new size hint
// itself. The cache is dropped because it holds the old page or zoom. The page pointer is not
// owned by the view.
void PageView::setPage(const PreparedPage* page, double zoom)
{
    page_ = page;
    zoom_ = zoom;
    cache_ = QImage();
    resize(sizeHint());
    updateGeometry();
    update();
}

QSizeF PageView::paperPixels() const
{
    if (!page_) return {};
    // Millimetres become layout units through kUnitsPerMm, and units become pixels through the
    // zoom and the logical DPI over 96; at 96 DPI and zoom 1, one unit is one pixel. With no page
    // the size is empty, so sizeHint is just the padding, 24 by 24.
    const double s = zoom_ * logicalDpiX() / 96.0 * kUnitsPerMm;
    return QSizeF(page_->paperWidthMm * s, page_->paperHeightMm * s);
}

QSize PageView::sizeHint() const
{
    const QSizeF p = paperPixels();
    // int() drops the fraction, so the widget can be up to a pixel smaller than the paper it
    // paints.
    return QSize(int(p.width()) + 2 * kPad, int(p.height()) + 2 * kPad);
}

void PageView::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.fillRect(rect(), kDesk);
    if (!page_) return;
    const QSizeF paper = paperPixels();
    // The paper is centred across the widget but kept at least kPad from the left edge, and always
    // kPad from the top.
    const QPointF origin(std::max<double>(kPad, (width() - paper.width()) / 2), kPad);
    // Unlike paperPixels, this leaves out kUnitsPerMm: renderPage draws in units, and the painter
    // is scaled from units to pixels, starting at the printable corner reached by translating
    // through the margins.
    const double s = zoom_ * logicalDpiX() / 96.0;
    const QPointF printable(page_->marginLeftMm * kUnitsPerMm, page_->marginTopMm * kUnitsPerMm);
    // The dark rectangle offset by 3 pixels is the paper's shadow; the cached image or the white
    // fill is painted over it afterwards.
    p.fillRect(QRectF(origin + QPointF(3, 3), paper), QColor(0x50, 0x50, 0x50));

    const double dpr = devicePixelRatioF();
    // The cache is sized in device pixels so it stays sharp on high-DPI screens. Its device pixel
    // ratio, set below, makes drawImage place it at the paper's logical size.
    const QSize pixels(int(paper.width() * dpr), int(paper.height() * dpr));
    // The product is taken in 64 bits so that very large zooms cannot overflow int.
    if (qint64(pixels.width()) * pixels.height() > kMaxCachePixels) {
        // Large zooms draw the exposed part directly instead of keeping a huge image.
        cache_ = QImage();
        // Only the exposed rectangle is repainted, so scrolling at a large zoom does not draw the
        // whole page each time.
        p.setClipRect(e->rect());
        p.fillRect(QRectF(origin, paper), Qt::white);
        p.translate(origin);
        p.scale(s, s);
        p.translate(printable);
        renderPage(p, *page_);
        return;
    }
    // The image is rebuilt only when its pixel size differs, as after setPage cleared it or after
    // the device pixel ratio changed. Repaints for scrolling reuse it.
    if (cache_.size() != pixels) {
        cache_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        cache_.setDotsPerMeterX(3780);
        cache_.setDotsPerMeterY(3780);
        cache_.setDevicePixelRatio(dpr);
        cache_.fill(Qt::white);
        // Because of its device pixel ratio, a painter on the image works in logical pixels, so
        // the same scale as the window painter applies.
        QPainter ip(&cache_);
        ip.scale(s, s);
        ip.translate(printable);
        renderPage(ip, *page_);
    }
    p.drawImage(origin, cache_);
}

PreviewWindow::PreviewWindow(const PreparedReport& report, QWidget* parent)
    : QDialog(parent), report_(report)
{
    setObjectName(QStringLiteral("Preview"));
    setWindowTitle(report.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Creates a toolbar action with a standard icon, a shortcut when one is given, and its slot.
    // The action is returned so that refresh() can later change those it must.
    auto add = [&](const QString& text, QStyle::StandardPixmap icon, const QKeySequence& key,
                   void (PreviewWindow::*slot)()) {
        QAction* a = bar->addAction(style()->standardIcon(icon), text);
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* printAction = add(QStringLiteral("طباعة"), QStyle::SP_FileIcon, QKeySequence::Print,
                               &PreviewWindow::print);
    const QIcon printer = QIcon::fromTheme(QStringLiteral("document-print"));
    // The theme's printer icon replaces the standard one only where the theme has it.
    if (!printer.isNull()) printAction->setIcon(printer);
    add(QStringLiteral("حفظ"), QStyle::SP_DialogSaveButton, QKeySequence::Save,
        &PreviewWindow::save);
    add(QStringLiteral("فتح"), QStyle::SP_DialogOpenButton, QKeySequence::Open,
        &PreviewWindow::load);
    bar->addSeparator();
    add(QStringLiteral("تكبير"), QStyle::SP_ArrowUp, QKeySequence::ZoomIn, &PreviewWindow::zoomIn);
    add(QStringLiteral("تصغير"), QStyle::SP_ArrowDown, QKeySequence::ZoomOut,
        &PreviewWindow::zoomOut);
    add(QStringLiteral("ملء النافذة"), QStyle::SP_TitleBarMaxButton, QKeySequence(),
        &PreviewWindow::zoomToFit);
    // Shows the zoom in force; pressed, it goes back to 100%.
    zoomBox_ = add(QString(), QStyle::SP_TitleBarNormalButton, QKeySequence(Qt::CTRL | Qt::Key_0),
                   &PreviewWindow::zoomActualSize);
    // Its text is the zoom percentage, which refresh() writes. It starts empty because refresh()
    // runs at the end of the constructor.
    zoomBox_->setObjectName(QStringLiteral("ZoomBox"));
    zoomBox_->setToolTip(Ltr(QStringLiteral("100%")));
    bar->addSeparator();
    first_ = add(QStringLiteral("الأولى"), QStyle::SP_MediaSkipBackward,
                 QKeySequence(Qt::CTRL | Qt::Key_Home), &PreviewWindow::firstPage);
    previous_ = add(QStringLiteral("السابقة"), QStyle::SP_MediaSeekBackward,
                    QKeySequence(Qt::Key_PageUp), &PreviewWindow::previousPage);
    pageLabel_ = new QLabel(bar);
    pageLabel_->setMargin(6);
    bar->addWidget(pageLabel_);
    next_ = add(QStringLiteral("التالية"), QStyle::SP_MediaSeekForward,
                QKeySequence(Qt::Key_PageDown), &PreviewWindow::nextPage);
    last_ = add(QStringLiteral("الأخيرة"), QStyle::SP_MediaSkipForward,
                QKeySequence(Qt::CTRL | Qt::Key_End), &PreviewWindow::lastPage);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    QPalette grey = scroll_->palette();
    grey.setColor(QPalette::Dark, kDesk);
    scroll_->setPalette(grey);
    view_ = new PageView;
    scroll_->setWidget(view_);
    // With widgetResizable false, the view keeps its size hint. Paper larger than the viewport
    // gets scroll bars, and smaller paper sits centred by the alignment set above.
    scroll_->setWidgetResizable(false);
    // Ctrl with the wheel zooms, as in every viewer.
    scroll_->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(scroll_, 1);

    resize(900, 700);
    // Fills the page label, the zoom text and the button states, and gives the view its first
    // page.
    refresh();
}

void PreviewWindow::refresh()
{
    const int n = int(report_.pages.size());
    // With no pages the range collapses to 0: page_ is 0, the view gets null, the label is empty
    // and all four navigation actions are disabled. Out-of-range requests from goTo are clamped
    // here; for example, nextPage on the last of 3 pages asks for index 3 and stays at 2.
    page_ = std::clamp(page_, 0, std::max(0, n - 1));
    view_->setPage(n ? &report_.pages[page_] : nullptr, zoom_);
    pageLabel_->setText(n ? QStringLiteral("%1 / %2").arg(page_ + 1).arg(n) : QString());
    // qRound turns a zoom of 1.5625 into "156%".
    zoomBox_->setText(Ltr(QStringLiteral("%1%").arg(qRound(zoom_ * 100))));
    first_->setEnabled(page_ > 0);
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < n);
    last_->setEnabled(page_ + 1 < n);
}

void PreviewWindow::setZoom(double z, bool fit)
{
    // Any zoom set without fit turns fit mode off, so a later window resize keeps the chosen zoom.
    zoom_ = std::clamp(z, kMinZoom, kMaxZoom);
    fit_ = fit;
    refresh();
}

void PreviewWindow::goTo(int page)
{
    page_ = page;
    refresh();
    // Scrolls to the top after refresh() has resized the view for the new page.
    scroll_->verticalScrollBar()->setValue(0);
}

void PreviewWindow::zoomIn() { setZoom(zoom_ * kZoomStep); }
void PreviewWindow::zoomOut() { setZoom(zoom_ / kZoomStep); }
void PreviewWindow::zoomActualSize() { setZoom(1.0); }
void PreviewWindow::firstPage() { goTo(0); }
void PreviewWindow::previousPage() { goTo(page_ - 1); }
void PreviewWindow::nextPage() { goTo(page_ + 1); }
void PreviewWindow::lastPage() { goTo(int(report_.pages.size()) - 1); }

void PreviewWindow::zoomToFit()
{
    // With no pages there is nothing to measure, so fit mode is left as it was.
    if (report_.pages.isEmpty()) return;
    const PreparedPage& page = report_.pages[page_];
    // Pixels per millimetre at zoom 1; this is the conversion in paperPixels without the zoom.
    const double unit = logicalDpiX() / 96.0 * kUnitsPerMm;
    const QSize avail = scroll_->viewport()->size() - QSize(2 * kPad, 2 * kPad);
    // The smaller ratio makes the whole page fit. With a 900 by 700 viewport, avail is 876 by 676;
    // for paper of 800 by 1130 pixels at zoom 1, the ratios are about 1.10 and 0.60, so the zoom
    // is about 0.60. A viewport smaller than the padding gives a negative value, which setZoom
    // clamps to kMinZoom.
    const double z = std::min(avail.width() / (page.paperWidthMm * unit),
                              avail.height() / (page.paperHeightMm * unit));
    setZoom(z, true);
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers().testFlag(Qt::ControlModifier)) {
            // One step a notch; a fine wheel or a touchpad adds up to notches.
            constexpr int kNotch = 120;
            // angleDelta is 120 for a standard notch. The remainder carries over between events,
            // so four touchpad events of 30 make one step, and +60 followed by -60 makes none.
            wheelZoom_ += wheel->angleDelta().y();
            for (; wheelZoom_ >= kNotch; wheelZoom_ -= kNotch) zoomIn();
            for (; wheelZoom_ <= -kNotch; wheelZoom_ += kNotch) zoomOut();
            // Consuming the event keeps the scroll area from also scrolling.
            return true;
        }
    }
    // Wheel events without Ctrl reach the scroll area and scroll as usual.
    return QDialog::eventFilter(watched, event);
}

void PreviewWindow::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // In fit mode, every resize recomputes the zoom for the new viewport.
    if (fit_) zoomToFit();
}

void PreviewWindow::message(const QString& what, const QString& error)
{
    QMessageBox::warning(this, windowTitle(), what + QLatin1Char('\n') + error);
}

void PreviewWindow::print()
{
    // An empty report opens no print dialog.
    if (report_.pages.isEmpty()) return;
    QPrinter printer(QPrinter::HighResolution);  // the system's default printer
    printer.setDocName(proposedName());  // what a print queue shows
    // "Print to file" proposes the name the save dialog does; the printer chosen
    // stays the system's default.
    printer.setOutputFileName(QDir(StartFolder()).filePath(suggestedName()));
    printer.setOutputFormat(QPrinter::NativeFormat);
    QPrintDialog dialog(&printer, this);
    // The dialog's page range runs from 1 to the report's page count.
    dialog.setMinMax(1, int(report_.pages.size()));
    if (dialog.exec() != QDialog::Accepted) return;
    // The folder of the output file name left on the printer becomes the start folder of the next
    // file dialog.
    if (!printer.outputFileName().isEmpty()) RememberFolder(printer.outputFileName());
    QString error;
    // PrintReport fills error when it fails, and the warning shows it under its heading.
    if (!PrintReport(printer, report_, &error)) message(QStringLiteral("تعذّرت الطباعة."), error);
}

bool PreviewWindow::saveTo(const QString& path, QString* error)
{
    // Only the prepared suffix, compared ignoring case, writes the prepared format: "a.TPR" is
    // saved prepared, while any other name, such as "a.txt", gets a PDF.
    if (QFileInfo(path).suffix().compare(QLatin1String(kPreparedSuffix), Qt::CaseInsensitive) == 0)
        return SavePreparedReport(report_, path, error);
    return exportPdf(report_, path, error);
}

bool PreviewWindow::loadFrom(const QString& path, QString* error)
{
    PreparedReport loaded;
    // Reading into a local report is what leaves report_ untouched when the file cannot be loaded.
    if (!LoadPreparedReport(path, &loaded, error)) return false;
    report_ = std::move(loaded);
    page_ = 0;
    setWindowTitle(report_.title);
    // refresh() must follow the move, because the view still points into the replaced pages until
    // setPage gives it the new first page.
    refresh();
    return true;
}

QString PreviewWindow::proposedName() const
{
    // The document's title as its template composes it (for the pay documents:
    // the kind, the employee's name and the period); a report saved without
    // document information has only its title.
    const QStringList parts = report_.title.split(QLatin1String(" - "));
    QStringList words;
    for (QString part : std::as_const(parts)) {
        // Characters that file systems reject are removed from each part, runs of whitespace
        // become one space, and emptied parts are dropped. For example, "Slip - A/B  C - " gives
        // "Slip - AB C". An empty title gives an empty name, so suggestedName offers just ".pdf".
        part.remove(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|])")));
        part = part.simplified();
        if (!part.isEmpty()) words << part;
    }
    // Short enough for any file system's names (255 bytes), whatever the texts.
    constexpr int kNameCharacters = 80;
    QString name = words.join(QLatin1String(" - "));
    // The length is counted in UTF-16 units: 80 units encode to at most 240 UTF-8 bytes, or 244
    // with ".pdf". A high surrogate left at the cut is dropped so no half character remains, and
    // trimmed() removes a space left at the end.
    if (name.size() > kNameCharacters) {
        name.truncate(kNameCharacters);
        if (name.back().isHighSurrogate()) name.chop(1);
        name = name.trimmed();
    }
    return name;
}

QString PreviewWindow::suggestedName() const { return proposedName() + QLatin1String(".pdf"); }

void PreviewWindow::save()
{
    QString filter = kPdfFilter;
    QString path = AskForFile(this, QFileDialog::AcceptSave, QStringLiteral("حفظ"), suggestedName(),
                              {kPdfFilter, kPreparedFilter}, &filter);
    if (path.isEmpty()) return;
    // A name typed without a suffix takes the suffix of the chosen filter, so "report" under the
    // prepared filter becomes "report.tpr". A name that has any suffix is kept, and saveTo decides
    // the format by it.
    if (QFileInfo(path).suffix().isEmpty())
        path += filter == kPreparedFilter ? QLatin1String(".tpr") : QLatin1String(".pdf");
    QString error;
    if (!saveTo(path, &error)) message(QStringLiteral("تعذّر حفظ الملف."), error);
}

void PreviewWindow::load()
{
    const QString path = AskForFile(this, QFileDialog::AcceptOpen, QStringLiteral("فتح"), QString(),
                                    {kPreparedFilter, kAnyFilter}, nullptr);
    if (path.isEmpty()) return;
    QString error;
    if (!loadFrom(path, &error)) message(QStringLiteral("تعذّر فتح الملف."), error);
}

void RunPreview(const PreparedReport& report, QWidget* parent)
{
    PreviewWindow preview(report, parent);
    // Where no window manager maximises, the window still covers the screen.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        preview.setGeometry(screen->availableGeometry());
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    // exec() blocks until the preview is closed, and the report copy it holds goes away with it.
    preview.exec();
}

// Registers the dialog page and this preview together through SetDefaultReportWindows.
void InstallReportWindows() { SetDefaultReportWindows(RunDialogPage, RunPreview); }

}  // namespace tolvo::report
