#include "pdf_canvas.h"

#include "path_paint_engine.h"
#include "pdf_cairo.h"
#include "pdf_fonts.h"
#include "pdf_output.h"
#include "pdf_pictures.h"

#include <QGlyphRun>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QMutex>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <vector>

namespace tolvo::report {

namespace {

// Layouts are made for this resolution, as the Qt PDF writer made them, so
// lines break and texts shrink as they did in its files.
constexpr int kDpi = 1200;
constexpr double kPointsPerMm = 72.0 / 25.4;

cairo_status_t WriteOut(void* closure, const unsigned char* data, unsigned int length)
{
    return static_cast<PdfOutput*>(closure)->write(reinterpret_cast<const char*>(data), length)
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
}

// The glyphs of one run with the text each group of them was shaped from,
// in the form cairo takes: clusters in glyph order.
struct ClusteredRun {
    std::vector<cairo_glyph_t> glyphs;
    QByteArray utf8;
    std::vector<cairo_text_cluster_t> clusters;
};

// Gives each glyph of a line the characters it was shaped from, in the form
// cairo takes. Characters sharing a glyph (a ligature) and a character drawn
// only by glyphs without advance (a mark, the alef laid over its lam) join
// the character before them; the whole group's text goes to its first glyph
// with an advance, so extraction never sees glyphs stacked on one spot.
std::vector<ClusteredRun> ClusterLine(const QTextLayout& layout, const QTextLine& line,
                                      const QList<QGlyphRun>& runs)
{
    const QString text = layout.text();
    const int start = line.textStart();
    const int length = line.textLength();
    std::vector<int> root(length);
    for (int c = 0; c < length; ++c) root[c] = c;
    auto find = [&](int c) {
        while (root[c] != c) c = root[c] = root[root[c]];
        return c;
    };
    auto unite = [&](int a, int b) {
        a = find(a);
        b = find(b);
        if (a != b) root[std::max(a, b)] = std::min(a, b);
    };
    std::vector<std::vector<int>> owner(runs.size());  // a character of each glyph
    std::vector<std::vector<bool>> advances(runs.size());
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QList<QPointF> adv =
            runs[r].rawFont().advancesForGlyphIndexes(runs[r].glyphIndexes());
        owner[r].assign(adv.size(), -1);
        for (const QPointF& a : adv) advances[r].push_back(std::abs(a.x()) > 1e-6);
    }
    // Marks whose glyphs are the character's and tells whether one has an advance.
    auto locate = [&](const QGlyphRun& part, int c, bool* advancing) {
        const QList<quint32> ids = part.glyphIndexes();
        const QList<QPointF> at = part.positions();
        for (qsizetype r = 0; r < runs.size(); ++r) {
            if (runs[r].rawFont() != part.rawFont()) continue;
            const QList<quint32> rids = runs[r].glyphIndexes();
            const QList<QPointF> rat = runs[r].positions();
            for (qsizetype g = 0; g < ids.size(); ++g)
                for (qsizetype k = 0; k < rids.size(); ++k) {
                    if (rids[k] != ids[g] || std::abs(rat[k].x() - at[g].x()) > 1e-3 ||
                        std::abs(rat[k].y() - at[g].y()) > 1e-3)
                        continue;
                    if (owner[r][k] < 0)
                        owner[r][k] = c;
                    else
                        unite(owner[r][k], c);
                    *advancing = *advancing || advances[r][k];
                }
        }
    };
    for (int c = 0; c < length; ++c) {
        bool advancing = false;
        for (const QGlyphRun& part : line.glyphRuns(start + c, 1)) locate(part, c, &advancing);
        if (!advancing && c > 0) unite(c, c - 1);
    }

    // The glyph that carries each group's text: its first one with an advance.
    std::vector<std::pair<qsizetype, qsizetype>> carrier(length, {-1, -1});
    for (qsizetype r = 0; r < runs.size(); ++r)
        for (qsizetype k = 0; k < qsizetype(owner[r].size()); ++k) {
            if (owner[r][k] < 0) continue;
            auto& best = carrier[find(owner[r][k])];
            if (best.first < 0 || (advances[r][k] && !advances[best.first][best.second]))
                best = {r, k};
        }

    std::vector<ClusteredRun> out;
    out.reserve(runs.size());
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QList<quint32> ids = runs[r].glyphIndexes();
        const QList<QPointF> at = runs[r].positions();
        ClusteredRun run;
        run.glyphs.reserve(ids.size());
        run.clusters.reserve(ids.size());
        for (qsizetype k = 0; k < ids.size(); ++k) {
            run.glyphs.push_back({ids[k], at[k].x(), at[k].y()});
            QByteArray chars;
            const int group = owner[r][k] < 0 ? -1 : find(owner[r][k]);
            if (group >= 0 && carrier[group] == std::pair(r, k)) {
                QString s;
                for (int c = group; c < length; ++c)
                    if (find(c) == group)
                        s += text.at(start + c).isSpace() ? QChar(u' ') : text.at(start + c);
                // Several letters on one right-to-left glyph are written in
                // visual order: poppler (pdftotext, the viewers built on it)
                // reads them so and gives the lam-alef back as typed.
                if (runs[r].isRightToLeft()) std::reverse(s.begin(), s.end());
                chars = s.toUtf8();
            }
            run.utf8 += chars;
            run.clusters.push_back({int(chars.size()), 1});
        }
        out.push_back(std::move(run));
    }
    return out;
}

// Surfaces kept for the whole run, released at exit so that nothing they hold
// looks lost to a leak checker once the table itself is gone.
template <typename Key>
struct SurfaceTable {
    QMutex mutex;
    QHash<Key, cairo_surface_t*> surfaces;
    void clear()
    {
        for (cairo_surface_t* s : std::as_const(surfaces)) cairo_surface_destroy(s);
        surfaces.clear();
    }
    ~SurfaceTable() { clear(); }
};

// One cairo surface per picture for the whole run: a background drawn on
// every page is converted once and stored once in each file, losslessly
// (no JPEG data attached: the art is lettering and lines). The caller owns
// the returned reference.
cairo_surface_t* PictureSurface(const QImage& image)
{
    static SurfaceTable<qint64> pictures;
    QMutexLocker lock(&pictures.mutex);
    auto it = pictures.surfaces.constFind(image.cacheKey());
    if (it != pictures.surfaces.constEnd()) return cairo_surface_reference(*it);
    cairo_surface_t* s = ImageSurface(image);
    if (!s) return nullptr;
    // Bounded like the decoded pictures; a file holds its own references.
    if (pictures.surfaces.size() > 256) pictures.clear();
    pictures.surfaces.insert(image.cacheKey(), s);
    return cairo_surface_reference(s);
}

// Stands in for a packed picture: the file's update swaps its data for the
// picture's, or the whole object for the picture's vector form. Opaque, so
// cairo writes no soft mask for it, and of a size of its own (kPlaceholderWidth
// wide, as high as the picture's place in the pack plus one), which is how its
// image object is recognised.
constexpr int kPlaceholderWidth = 3;

QSize PlaceholderSize(int index) { return {kPlaceholderWidth, index + 1}; }

cairo_surface_t* PlaceholderSurface(int index)
{
    static SurfaceTable<int> placeholders;
    QMutexLocker lock(&placeholders.mutex);
    auto it = placeholders.surfaces.constFind(index);
    if (it != placeholders.surfaces.constEnd()) return cairo_surface_reference(*it);
    const QSize size = PlaceholderSize(index);
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width(), size.height());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    placeholders.surfaces.insert(index, s);
    return cairo_surface_reference(s);
}

}  // namespace

class PdfCanvas::Engine : public PathPaintEngine {
public:
    Engine(PdfCanvas* canvas, QIODevice* out) : output_(out)
    {
        const QSizeF pt = canvas->pageMm_ * kPointsPerMm;
        surface_ = cairo_pdf_surface_create_for_stream(WriteOut, &output_, pt.width(), pt.height());
        cr_ = cairo_create(surface_);
    }
    ~Engine() override
    {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }

    bool begin(QPaintDevice*) override { return cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void drawPath(const QPainterPath& path) override
    {
        if (brush_.style() == Qt::NoBrush && pen_.style() == Qt::NoPen) return;
        startOp();
        AddPath(cr_, path);
        if (brush_.style() != Qt::NoBrush) {
            SetColor(cr_, brush_.color());
            cairo_fill_preserve(cr_);
        }
        if (pen_.style() != Qt::NoPen) {
            SetColor(cr_, pen_.color());
            StrokeWithPen(cr_, pen_);
        }
        finishOp();
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags) override
    {
        if (sr.isEmpty()) return;
        int index = -1;
        const PdfPicture* packed =
            sr == QRectF(image.rect())
                ? PackedPicture(image.text(QLatin1String(kPictureKeyText)), &index)
                : nullptr;
        if (packed && packed->width == image.width() && packed->height == image.height()) {
            if (cairo_surface_t* placeholder = PlaceholderSurface(index)) {
                const QSize size = PlaceholderSize(index);
                output_.replaceImages(size, packed);
                return paintSurface(placeholder, r, QRectF(0, 0, size.width(), size.height()));
            }
        }
        if (cairo_surface_t* picture = PictureSurface(image)) paintSurface(picture, r, sr);
    }

    void drawGlyphs(const QTextLayout& layout, QPointF origin)
    {
        const double stretch = layout.font().stretch() > 0 ? layout.font().stretch() / 100.0 : 1.0;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const QList<QGlyphRun> runs = line.glyphRuns();
            if (runs.isEmpty()) continue;
            const std::vector<ClusteredRun> clustered = ClusterLine(layout, line, runs);
            for (qsizetype r = 0; r < runs.size(); ++r) {
                const ClusteredRun& run = clustered[r];
                if (run.glyphs.empty()) continue;
                const QRawFont font = runs[r].rawFont();
                cairo_font_face_t* face = PdfFontFace(font);
                startOp();
                cairo_translate(cr_, origin.x(), origin.y());
                SetColor(cr_, pen_.color());
                if (!face) {
                    // No file to embed: the outlines still draw the page.
                    QPainterPath outlines;
                    outlines.setFillRule(Qt::WindingFill);
                    for (const cairo_glyph_t& g : run.glyphs)
                        outlines.addPath(font.pathForGlyph(quint32(g.index)).translated(g.x, g.y));
                    AddPath(cr_, outlines);
                    cairo_fill(cr_);
                    finishOp();
                    continue;
                }
                cairo_set_font_face(cr_, face);
                cairo_matrix_t m;
                cairo_matrix_init(&m, font.pixelSize() * stretch, 0, 0, font.pixelSize(), 0, 0);
                cairo_set_font_matrix(cr_, &m);
                cairo_show_text_glyphs(cr_, run.utf8.constData(), int(run.utf8.size()),
                                       run.glyphs.data(), int(run.glyphs.size()),
                                       run.clusters.data(), int(run.clusters.size()),
                                       cairo_text_cluster_flags_t(0));
                finishOp();
            }
        }
    }

    void newPage(QSizeF mm)
    {
        if (drawn_) cairo_show_page(cr_);
        const QSizeF pt = mm * kPointsPerMm;
        cairo_pdf_surface_set_size(surface_, pt.width(), pt.height());
        drawn_ = true;
    }

    void setProperties(const PdfProperties& p)
    {
        const std::pair<cairo_pdf_metadata_t, QString> fields[] = {
            {CAIRO_PDF_METADATA_TITLE, p.title},
            {CAIRO_PDF_METADATA_AUTHOR, p.author},
            {CAIRO_PDF_METADATA_SUBJECT, p.subject},
            {CAIRO_PDF_METADATA_CREATOR, p.creator},
        };
        for (const auto& [key, value] : fields)
            if (!value.isEmpty())
                cairo_pdf_surface_set_metadata(surface_, key, value.toUtf8().constData());
        if (!p.keywords.isEmpty())
            cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_KEYWORDS,
                                           p.keywords.toUtf8().constData());
        language_ = p.language;
    }

    bool finish()
    {
        if (drawn_) cairo_show_page(cr_);
        cairo_surface_finish(surface_);
        return cairo_status(cr_) == CAIRO_STATUS_SUCCESS &&
               cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS &&
               output_.appendUpdate(language_);
    }

private:
    // Every drawing operation starts from the page, in the painter's
    // coordinates and clip.
    void startOp()
    {
        cairo_save(cr_);
        cairo_scale(cr_, 72.0 / kDpi, 72.0 / kDpi);
        if (clipOn_) {
            AddPath(cr_, clip_);
            cairo_clip(cr_);
        }
        const cairo_matrix_t m = CairoMatrix(transform_);
        cairo_transform(cr_, &m);
    }
    void finishOp() { cairo_restore(cr_); }

    // Paints the `sr` part of `picture` over `r`; takes the reference.
    void paintSurface(cairo_surface_t* picture, const QRectF& r, const QRectF& sr)
    {
        startOp();
        cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height());
        cairo_clip(cr_);
        cairo_translate(cr_, r.x(), r.y());
        cairo_scale(cr_, r.width() / sr.width(), r.height() / sr.height());
        cairo_set_source_surface(cr_, picture, -sr.x(), -sr.y());
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
        cairo_paint(cr_);
        cairo_surface_destroy(picture);
        finishOp();
    }

    PdfOutput output_;
    QString language_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    bool drawn_ = false;
};

PdfCanvas::PdfCanvas(QIODevice* out) : engine_(std::make_unique<Engine>(this, out)) {}

PdfCanvas::~PdfCanvas() = default;

void PdfCanvas::setProperties(const PdfProperties& properties)
{
    engine_->setProperties(properties);
}

void PdfCanvas::newPage(QSizeF sizeMm)
{
    pageMm_ = sizeMm;
    engine_->newPage(sizeMm);
}

bool PdfCanvas::finish() { return engine_->finish(); }

void PdfCanvas::drawLayout(QPainter& painter, const QTextLayout& layout, QPointF origin)
{
    auto* canvas = dynamic_cast<PdfCanvas*>(painter.device());
    if (!canvas) {
        layout.draw(&painter, origin);
        return;
    }
    canvas->engine_->syncState();
    canvas->engine_->drawGlyphs(layout, origin);
}

QPaintEngine* PdfCanvas::paintEngine() const { return engine_.get(); }

int PdfCanvas::metric(PaintDeviceMetric metric) const
{
    return PathDeviceMetric(metric, pageMm_, kDpi);
}

}  // namespace tolvo::report
