#include "render.h"

#include <algorithm>

#include "atomic_file.h"
#include "document_picture.h"
#include "fonts.h"
#include "pdf_canvas.h"
#include "pdf_output.h"
#include "pdf_pictures.h"

#include <QFile>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>
#include <QTextLayout>

#include <optional>
#include <vector>

namespace tolvo::report {

namespace {

constexpr double kFrameWidth = 1.0;
constexpr double kInsetX = 2.0;
constexpr double kInsetY = 1.0;
constexpr double kLineGap = 2.0;
constexpr double kMinPointSize = 6.0;  // the smallest a crowded cell is drawn

struct LineMetrics {
    double ascent;  // of the em
    double descent;
};

// Line metrics of the fonts the templates were designed with.
std::optional<LineMetrics> DesignedMetrics(const QString& family)
{
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return LineMetrics{1854.0 / 2048, 434.0 / 2048};
    if (family.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0)
        return LineMetrics{2049.0 / 2048, 423.0 / 2048};
    return std::nullopt;
}

QFont MakeFont(const QString& family, double pointSize, bool bold, bool italic,
               const QPaintDevice* device)
{
    QFont f = DocumentFont(family, bold, italic);
    // Sizes are in points of the page; the painter's units are 1/96 inch,
    // so the size is given relative to the device the layout is made for.
    const int dpi = device ? device->logicalDpiY() : 96;
    f.setPointSizeF(pointSize * 96.0 / (dpi > 0 ? dpi : 96));
    return f;
}

QTextOption TextOption(HAlign h, bool rtl, bool wrap)
{
    Qt::Alignment a = Qt::AlignAbsolute;
    switch (h) {
    case HAlign::Left:
        a |= Qt::AlignLeft;
        break;
    case HAlign::Right:
        a |= Qt::AlignRight;
        break;
    case HAlign::Center:
        a |= Qt::AlignHCenter;
        break;
    }
    QTextOption opt(a);
    opt.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // Blanks at the end of a cell's text are part of its layout ("[iq]  ").
    opt.setFlags(QTextOption::IncludeTrailingSpaces);
    return opt;
}

void DrawText(QPainter& p, const PreparedItem& it)
{
    if (it.hasFill) p.fillRect(it.rect, QColor::fromRgba(it.fillColor));
    if (it.frame) {
        QPen pen(Qt::black, kFrameWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(it.rect);
    }
    if (it.text.isEmpty()) return;
    const QRectF inner = it.rect.adjusted(kInsetX, kInsetY, -kInsetX, -kInsetY);
    if (inner.width() <= 0 || inner.height() <= 0) return;

    const QTextOption opt = TextOption(it.halign, it.rtl, it.wordWrap);
    QString text = it.text;
    text.remove(u'\r');
    const QStringList paragraphs = text.split(u'\n');

    // Lines are as high as in the designed font, so a fallback font with
    // taller line metrics lays out like the template's font.
    const std::optional<LineMetrics> designed = DesignedMetrics(it.fontFamily);

    std::vector<std::unique_ptr<QTextLayout>> layouts;
    double y = 0;  // height of the laid-out text
    bool tooWide = false;  // a line was broken, or stands out of the cell
    auto layOut = [&](double pointSize) {
        const QFont font = MakeFont(it.fontFamily, pointSize, it.bold, it.italic, p.device());
        const double px = pointSize * 96.0 / 72.0;
        layouts.clear();
        layouts.reserve(paragraphs.size());
        y = 0;
        tooWide = false;
        bool first = true;
        for (const QString& para : paragraphs) {
            const bool arabic = std::any_of(para.begin(), para.end(), [](QChar c) {
                const char16_t u = c.unicode();
                return (u >= 0x0600 && u <= 0x08FF) || (u >= 0xFB50 && u <= 0xFDFF) ||
                       (u >= 0xFE70 && u <= 0xFEFF);
            });
            auto layout = std::make_unique<QTextLayout>(para, font, p.device());
            layout->setTextOption(opt);
            layout->beginLayout();
            for (QTextLine line = layout->createLine(); line.isValid();
                 line = layout->createLine()) {
                line.setLineWidth(inner.width());
                tooWide |= line.textStart() > 0 ||
                           (!it.wordWrap && line.naturalTextWidth() > inner.width() + 0.01);
                if (!first) y += kLineGap;
                first = false;
                const double natural = line.ascent() + line.descent();
                const double height =
                    designed ? (designed->ascent + designed->descent) * px : natural;
                if (designed && !arabic) {
                    // Figures and Latin text stand on the designed font's baseline:
                    // the Arabic fallback's deep descent would lift them in the box.
                    line.setPosition(QPointF(0, y + designed->ascent * px - line.ascent()));
                } else {
                    // The drawn font's own line box sits centred in the designed one.
                    line.setPosition(QPointF(0, y + (height - natural) / 2));
                }
                y += height;
            }
            layout->endLayout();
            layouts.push_back(std::move(layout));
        }
    };
    // A text too wide for its cell (an experience line with its sum on a narrow
    // yearly cell) is drawn smaller rather than wrapped into the cell's clip.
    // Only the width counts: a line that fits keeps its size even where the
    // font's line height is a little taller than the cell.
    auto crowded = [&] { return tooWide && (!it.wordWrap || y > inner.height() + 0.01); };
    double pointSize = it.fontSize;
    layOut(pointSize);
    for (int step = 0; crowded() && step < 12 && pointSize > kMinPointSize; ++step) {
        pointSize = std::max(kMinPointSize, pointSize * 0.92);
        layOut(pointSize);
    }
    double dy = 0;
    if (it.valign == VAlign::Center)
        dy = (inner.height() - y) / 2;
    else if (it.valign == VAlign::Bottom)
        dy = inner.height() - y;
    if (y > inner.height()) {
        // Lines a little taller than the cell keep their size: move the
        // letters inside the cell as far as its room allows, so that a deep
        // descent or a tall letter is neither cut nor poking out.
        QRectF ink;
        for (const auto& layout : layouts)
            for (const QGlyphRun& run : layout->glyphRuns()) {
                const QRawFont font = run.rawFont();
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> at = run.positions();
                for (qsizetype g = 0; g < glyphs.size() && g < at.size(); ++g)
                    ink |= font.boundingRect(glyphs[g]).translated(at[g]);
            }
        ink.translate(inner.left(), inner.top() + dy);
        const double below = ink.bottom() - it.rect.bottom(), above = it.rect.top() - ink.top();
        if (below > 0)
            dy -= std::min(below, std::max(0.0, -above));
        else if (above > 0)
            dy += std::min(above, std::max(0.0, -below));
    }

    p.save();
    p.setClipRect(it.rect, Qt::IntersectClip);
    p.setPen(QColor::fromRgba(it.textColor));
    for (const auto& layout : layouts)
        PdfCanvas::drawLayout(p, *layout, QPointF(inner.left(), inner.top() + dy));
    p.restore();
}

// What a picture's file says without its pixels being decoded: its size and
// the words it shows; an empty size when it cannot be read.
struct PictureHeader {
    QSize size;
    QString words;
};

quint32 BigEndian32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | u[3];
}

// The PNG file's size and its uncompressed text under `key` (tEXt or iTXt,
// which Qt writes after the pixels); an empty size for anything else.
PictureHeader ReadPngHeader(const QByteArray& png, const QByteArray& key)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(signature)) return {};
    PictureHeader header;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const quint32 length = BigEndian32(png.constData() + at);
        if (length > quint32(png.size() - at - 12)) return {};
        const QByteArray type = png.mid(at + 4, 4);
        const QByteArray data = png.mid(at + 8, length);
        at += 12 + qsizetype(length);
        if (type == "IHDR" && data.size() >= 8)
            header.size = QSize(int(BigEndian32(data.constData()) & 0x7fffffff),
                                int(BigEndian32(data.constData() + 4) & 0x7fffffff));
        else if ((type == "tEXt" || type == "iTXt") && data.startsWith(key + '\0')) {
            QByteArray text = data.mid(key.size() + 1);
            if (type == "tEXt") {
                header.words = QString::fromLatin1(text);
                continue;
            }
            // Compression flag and method, then a language and a translated keyword.
            if (text.size() < 2 || text[0] != 0) return {};  // compressed: not read here
            text = text.mid(2);
            for (int skip = 0; skip < 2; ++skip) {
                const qsizetype end = text.indexOf('\0');
                if (end < 0) return {};
                text = text.mid(end + 1);
            }
            header.words = QString::fromUtf8(text);
        } else if (type == "IEND") {
            break;
        }
    }
    return header;
}

PictureHeader HeaderOf(const QString& ref)
{
    static QMutex mutex;
    static QHash<QString, PictureHeader> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(ref);
    if (it == cache.constEnd()) {
        // Bounded: the references come from our templates or are refused unless ":/".
        if (cache.size() > 256) cache.clear();
        PictureHeader header;
        QFile file(ref);
        if (ref.startsWith(QLatin1String(":/")) && file.open(QIODevice::ReadOnly))
            header = ReadPngHeader(file.readAll(), QByteArray(kPictureWordsText));
        it = cache.insert(ref, header);
    }
    return *it;
}

void DrawPicture(QPainter& p, const PreparedItem& it)
{
    if (it.mode == PictureMode::Stretch) {
        // A PDF draws a packed picture from its packed data: the pixels of a
        // page-sized background (33 MB) are never decoded for it.
        const PictureHeader header = HeaderOf(it.image);
        if (!header.size.isEmpty() &&
            PdfCanvas::drawPackedPicture(p, it.rect, PictureKey(it.image, it.transparent),
                                         header.size, header.words))
            return;
    }
    const QImage img = CachedPicture(it.image, it.transparent);
    if (img.isNull()) return;
    p.save();
    // The pictures are line art and lettering: kept lossless (a PDF would
    // otherwise store them as JPEG, larger and blurred round the letters).
    p.setRenderHint(QPainter::LosslessImageRendering);
    if (it.mode == PictureMode::Stretch) {
        p.drawImage(it.rect, img);
        p.restore();
        return;
    }
    // At its printed size: a picture drawn at 300 dpi takes fewer units than pixels.
    const double unitsPerPixelX = img.dotsPerMeterX() > 0 ? 96 / 0.0254 / img.dotsPerMeterX() : 1.0;
    const double unitsPerPixelY = img.dotsPerMeterY() > 0 ? 96 / 0.0254 / img.dotsPerMeterY() : 1.0;
    p.setClipRect(it.rect, Qt::IntersectClip);
    p.drawImage(QRectF(it.rect.topLeft(),
                       QSizeF(img.width() * unitsPerPixelX, img.height() * unitsPerPixelY)),
                img);
    p.restore();
}

QImage Decode(const QString& ref, bool transparent)
{
    // Only the program's own resources: a saved report cannot point at files.
    if (!ref.startsWith(QLatin1String(":/"))) return {};
    const QImage source(ref);
    QImage img = DocumentPicture(source, transparent);
    if (img.isNull()) return {};
    if (transparent) img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The words it shows, for the text layer of a PDF.
    img.setText(QLatin1String(kPictureWordsText), source.text(QLatin1String(kPictureWordsText)));
    // Names the packed PDF image data made from the same pixels.
    img.setText(QLatin1String(kPictureKeyText), PictureKey(ref, transparent));
    return img;
}

// The sheet without margins: the page's own margins are drawn by renderPage.
QPageLayout PageLayoutOf(const PreparedPage& page)
{
    const bool landscape = page.paperWidthMm > page.paperHeightMm;
    const QSizeF portrait = landscape ? QSizeF(page.paperHeightMm, page.paperWidthMm)
                                      : QSizeF(page.paperWidthMm, page.paperHeightMm);
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter, QMarginsF());
}

}  // namespace

void renderPage(QPainter& painter, const PreparedPage& page)
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    for (const PreparedItem& it : page.items) {
        if (!it.visible) continue;
        if (it.kind == PreparedItem::Kind::Picture)
            DrawPicture(painter, it);
        else
            DrawText(painter, it);
    }
    painter.restore();
}

void ScaleToUnits(QPainter& painter)
{
    const QPaintDevice* dev = painter.device();
    painter.scale(dev->logicalDpiX() / 96.0, dev->logicalDpiY() / 96.0);
}

QImage CachedPicture(const QString& ref, bool transparent)
{
    static QMutex mutex;
    static QHash<QString, QImage> cache;
    const QString key = PictureKey(ref, transparent);
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        // Bounded: the references come from our templates or are refused unless ":/".
        if (cache.size() > 256) cache.clear();
        it = cache.insert(key, Decode(ref, transparent));
    }
    return *it;
}

double TextWidthUnits(const QString& text, const QString& family, double pointSize, bool bold,
                      bool italic, bool rtl)
{
    // A 96-dpi device: one device pixel is one unit.
    static const QImage reference = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    }();
    QTextLayout layout(text, MakeFont(family, pointSize, bold, italic, &reference),
                       const_cast<QImage*>(&reference));
    layout.setTextOption(TextOption(HAlign::Left, rtl, false));
    layout.beginLayout();
    double width = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1e6);
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    return width;
}

struct PdfBatchWriter::Impl {
    QString path;
    PdfProperties properties;
    AtomicFile drawn;  // cairo's file, finished into the target's
    std::unique_ptr<PdfOutput> output;
    std::unique_ptr<PdfCanvas> writer;
    QPainter painter;
    QStringList outline;
    int pages = 0;
    bool open = false;

    void close()
    {
        if (painter.isActive()) painter.end();
        writer.reset();
        output.reset();
    }
    QString cause() const
    {
        if (output && !output->writeError().isEmpty()) return output->writeError();
        return QStringLiteral("the PDF could not be drawn");
    }
};

PdfBatchWriter::PdfBatchWriter() : d(std::make_unique<Impl>()) {}

PdfBatchWriter::~PdfBatchWriter() { abort(); }

bool PdfBatchWriter::open(const QString& path, QString* error)
{
    if (d->open) {
        if (error) *error = QStringLiteral("A PDF file is already open.");
        return false;
    }
    d->path = path;
    d->pages = 0;
    d->outline.clear();
    if (!d->drawn.open(path, error)) return false;
    d->output = std::make_unique<PdfOutput>(&d->drawn.device());
    d->writer = std::make_unique<PdfCanvas>(d->output.get());
    d->writer->setProperties(d->properties);
    d->open = true;
    return true;
}

void PdfBatchWriter::setProperties(const PdfProperties& properties)
{
    d->properties = properties;
    // The file's properties are written when it is finished: a batch may name
    // what its pages turned out to hold (their sets of rules) at the end.
    if (d->writer) d->writer->setProperties(properties);
}

bool PdfBatchWriter::addPage(const PreparedPage& page, QString* error)
{
    return addPage(page, QString(), error);
}

bool PdfBatchWriter::addPage(const PreparedPage& page, const QString& bookmark, QString* error)
{
    if (!d->open) {
        if (error) *error = QStringLiteral("No PDF file is open.");
        return false;
    }
    d->writer->newPage(QSizeF(page.paperWidthMm, page.paperHeightMm));
    if (d->pages == 0 && !d->painter.begin(d->writer.get())) {
        if (error) *error = QStringLiteral("Cannot start the PDF file %1.").arg(d->path);
        return false;
    }
    d->painter.save();
    ScaleToUnits(d->painter);
    d->painter.translate(page.marginLeftMm * kUnitsPerMm, page.marginTopMm * kUnitsPerMm);
    renderPage(d->painter, page);
    d->painter.restore();
    ++d->pages;
    d->outline.push_back(bookmark);
    if (!d->output->writeError().isEmpty()) {
        if (error) *error = WriteError(d->path, d->cause());
        return false;
    }
    return true;
}

bool PdfBatchWriter::finish(QString* error)
{
    if (!d->open) {
        if (error) *error = QStringLiteral("No PDF file is open.");
        return false;
    }
    if (d->pages == 0) {
        abort();
        if (error) *error = QStringLiteral("The document has no pages.");
        return false;
    }
    d->painter.end();
    const bool drawn = d->writer->finish();
    d->writer.reset();
    if (!drawn) {
        if (error) *error = WriteError(d->path, d->cause());
        abort();
        return false;
    }
    const bool anyBookmark = std::any_of(d->outline.cbegin(), d->outline.cend(),
                                         [](const QString& t) { return !t.isEmpty(); });
    PdfFinish finish;
    finish.language = d->properties.language;
    finish.displayTitle = !d->properties.title.isEmpty();
    if (anyBookmark) finish.outline = d->outline;
    QString cause;
    AtomicFile target;
    if (!d->drawn.flush(error) || !target.open(d->path, error)) {
        abort();
        return false;
    }
    if (!d->output->finish(d->drawn.temporaryPath(), finish, &target.device(), &cause)) {
        if (error) *error = WriteError(d->path, cause);
        target.abort();
        abort();
        return false;
    }
    if (!target.commit(error)) {
        abort();
        return false;
    }
    abort();  // cairo's file
    return true;
}

void PdfBatchWriter::abort()
{
    if (!d->open) return;
    d->close();
    d->drawn.abort();
    d->open = false;
}

bool PdfBatchWriter::isOpen() const { return d->open; }

int PdfBatchWriter::pageCount() const { return d->pages; }

bool exportPdf(const PreparedReport& report, const QString& path, QString* error)
{
    if (report.pages.isEmpty()) {
        if (error) *error = QStringLiteral("The document has no pages.");
        return false;
    }
    PdfBatchWriter writer;
    PdfProperties properties;
    properties.title = report.title;
    properties.author = report.author;
    properties.subject = report.subject;
    properties.keywords = report.keywords;
    properties.language = report.language;
    writer.setProperties(properties);
    if (!writer.open(path, error)) return false;
    for (const PreparedPage& page : report.pages)
        if (!writer.addPage(page, error)) return false;
    return writer.finish(error);
}

bool PrintReport(QPrinter& printer, const PreparedReport& report, QString* error)
{
    if (report.pages.isEmpty()) {
        if (error) *error = QStringLiteral("The document has no pages.");
        return false;
    }
    int from = 1, to = int(report.pages.size());
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(from, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    if (from > to) {
        if (error) *error = QStringLiteral("No page in the chosen range.");
        return false;
    }
    printer.setDocName(report.title);
    // Full-page mode: the margins are the document's, not the printer's.
    printer.setFullPage(true);
    QPainter p;
    for (int i = from; i <= to; ++i) {
        const PreparedPage& page = report.pages[i - 1];
        printer.setPageLayout(PageLayoutOf(page));
        if (i == from) {
            if (!p.begin(&printer)) {
                if (error) *error = QStringLiteral("Cannot start printing.");
                return false;
            }
        } else if (!printer.newPage()) {
            if (error) *error = QStringLiteral("The printer refused a new page.");
            return false;
        }
        p.save();
        ScaleToUnits(p);
        p.translate(page.marginLeftMm * kUnitsPerMm, page.marginTopMm * kUnitsPerMm);
        renderPage(p, page);
        p.restore();
    }
    return p.end();
}

}  // namespace tolvo::report
