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
#include <QTransform>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <map>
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
// in the form cairo takes: clusters in glyph order; and the glyphs drawn as
// outlines, without text.
struct ClusteredRun {
    std::vector<cairo_glyph_t> glyphs;
    QByteArray utf8;
    std::vector<cairo_text_cluster_t> clusters;
    std::vector<cairo_glyph_t> outlines;
    std::vector<cairo_glyph_t> all;  // every glyph, for a font without a file
};

// Gives each glyph of a line the characters it was shaped from, so that the
// font's Unicode map alone reads as the typed text: glyphs are written in
// Qt's order, the reading order, one letter to a glyph, and the space glyph
// drawn for a space reads as a space. Several letters on one glyph (a
// ligature, or a letter whose glyph has a glyph without advance stacked on
// it: the alef laid over its lam) are written in the order they are drawn,
// as poppler and pdf.js split a glyph's text over its width; the stacked
// glyph is drawn as an outline, for a glyph on the same spot as another
// breaks the word in poppler and has no letter left to carry. (The lam under
// each kind of alef is then one glyph with several names: see copyFor.)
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
        owner[r].assign(runs[r].glyphIndexes().size(), -1);
        for (const QPointF& a : runs[r].rawFont().advancesForGlyphIndexes(runs[r].glyphIndexes()))
            advances[r].push_back(std::abs(a.x()) > 1e-6);
    }
    // Marks the glyphs of `part` as character c's, joining c to any other
    // character that shares one of them; tells whether one has an advance.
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
    std::vector<bool> stacked(length, false);  // drawn only by glyphs without advance
    for (int c = 0; c < length; ++c) {
        bool advancing = false;
        for (const QGlyphRun& part : line.glyphRuns(start + c, 1)) locate(part, c, &advancing);
        if (!advancing && c > 0 && !text.at(start + c).isSpace()) {
            stacked[c] = true;
            unite(c, c - 1);
        }
    }

    // Each group's glyphs in reading order, as Qt stores a run's glyphs.
    std::vector<std::vector<std::pair<qsizetype, qsizetype>>> glyphsOf(length);
    for (qsizetype r = 0; r < runs.size(); ++r)
        for (qsizetype k = 0; k < qsizetype(owner[r].size()); ++k)
            if (owner[r][k] >= 0) glyphsOf[find(owner[r][k])].push_back({r, k});
    std::vector<std::vector<QString>> texts(runs.size());
    std::vector<std::vector<bool>> outline(runs.size());
    for (qsizetype r = 0; r < runs.size(); ++r) {
        texts[r].resize(owner[r].size());
        outline[r].assign(owner[r].size(), false);
    }
    for (int g = 0; g < length; ++g) {
        if (find(g) != g || glyphsOf[g].empty()) continue;
        QString chars;
        bool hasStacked = false;
        for (int c = g; c < length; ++c)
            if (find(c) == g) {
                chars += text.at(start + c).isSpace() ? QChar(u' ') : text.at(start + c);
                hasStacked = hasStacked || stacked[c];
            }
        const auto& glyphs = glyphsOf[g];
        if (!hasStacked && qsizetype(glyphs.size()) >= chars.size()) {
            for (qsizetype i = 0; i < chars.size(); ++i)
                texts[glyphs[i].first][glyphs[i].second] = chars.at(i);
            continue;
        }
        auto carrier = glyphs.front();
        for (const auto& [r, k] : glyphs)
            if (advances[r][k]) {
                carrier = {r, k};
                break;
            }
        if (runs[carrier.first].isRightToLeft()) std::reverse(chars.begin(), chars.end());
        texts[carrier.first][carrier.second] = chars;
        if (hasStacked)
            for (const auto& [r, k] : glyphs) outline[r][k] = !advances[r][k];
    }

    std::vector<ClusteredRun> out;
    out.reserve(runs.size());
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QList<quint32> ids = runs[r].glyphIndexes();
        const QList<QPointF> at = runs[r].positions();
        const QList<quint32> blank = runs[r].rawFont().glyphIndexesForString(QStringLiteral(" "));
        ClusteredRun run;
        run.glyphs.reserve(ids.size());
        run.clusters.reserve(ids.size());
        for (qsizetype k = 0; k < ids.size(); ++k) {
            const cairo_glyph_t glyph{ids[k], at[k].x(), at[k].y()};
            run.all.push_back(glyph);
            if (outline[r][k]) {
                run.outlines.push_back(glyph);
                continue;
            }
            QByteArray chars = texts[r][k].toUtf8();
            if (owner[r][k] < 0 && !blank.isEmpty() && ids[k] == blank.front()) chars = " ";
            run.glyphs.push_back(glyph);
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
    Engine(PdfCanvas* canvas, PdfOutput* out) : output_(out)
    {
        const QSizeF pt = canvas->pageMm_ * kPointsPerMm;
        surface_ = cairo_pdf_surface_create_for_stream(WriteOut, output_, pt.width(), pt.height());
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
                output_->replaceImages(size, packed);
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
                if (run.all.empty()) continue;
                const QRawFont font = runs[r].rawFont();
                cairo_font_face_t* face = PdfFontFace(font);
                startOp();
                cairo_translate(cr_, origin.x(), origin.y());
                SetColor(cr_, pen_.color());
                // Without a file to embed, the outlines still draw the page.
                const std::vector<cairo_glyph_t>& outlined = face ? run.outlines : run.all;
                if (!outlined.empty()) {
                    QPainterPath outlines;
                    outlines.setFillRule(Qt::WindingFill);
                    const QTransform narrow = QTransform::fromScale(stretch, 1);
                    for (const cairo_glyph_t& g : outlined)
                        outlines.addPath(
                            narrow.map(font.pathForGlyph(quint32(g.index))).translated(g.x, g.y));
                    AddPath(cr_, outlines);
                    cairo_fill(cr_);
                }
                if (!face || run.glyphs.empty()) {
                    finishOp();
                    continue;
                }
                cairo_matrix_t m;
                cairo_matrix_init(&m, font.pixelSize() * stretch, 0, 0, font.pixelSize(), 0, 0);
                // In their order, each stretch of glyphs in its font copy.
                std::vector<int> copy(run.glyphs.size());
                const char* text = run.utf8.constData();
                for (size_t g = 0; g < run.glyphs.size(); ++g) {
                    const int bytes = run.clusters[g].num_bytes;
                    copy[g] = copyFor(face, run.glyphs[g].index, QByteArray(text, bytes));
                    text += bytes;
                }
                text = run.utf8.constData();
                for (size_t g = 0; g < run.glyphs.size();) {
                    size_t end = g;
                    int bytes = 0;
                    while (end < run.glyphs.size() && copy[end] == copy[g])
                        bytes += run.clusters[end++].num_bytes;
                    cairo_font_face_t* f =
                        copy[g] == 0 ? face : PdfFontFace(font, QString::number(copy[g]));
                    if (f) {
                        cairo_set_font_face(cr_, f);
                        cairo_set_font_matrix(cr_, &m);
                        cairo_show_text_glyphs(cr_, text, bytes, run.glyphs.data() + g,
                                               int(end - g), run.clusters.data() + g, int(end - g),
                                               cairo_text_cluster_flags_t(0));
                    }
                    text += bytes;
                    g = end;
                }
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
    }

    bool finish()
    {
        if (drawn_) cairo_show_page(cr_);
        cairo_surface_finish(surface_);
        return cairo_status(cr_) == CAIRO_STATUS_SUCCESS &&
               cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
    }

private:
    // The font copy that names `glyph` by `text` in this file: cairo names
    // a glyph once, by the text it is first drawn with, and writes any other
    // text as an /ActualText span that only poppler reads. A glyph drawn for
    // other letters (the lam under each kind of alef) is drawn from a copy
    // of the font, 1 for its second name and so on; 0 is the font itself.
    int copyFor(cairo_font_face_t* face, unsigned long glyph, const QByteArray& text)
    {
        if (text.isEmpty()) return 0;
        QList<QByteArray>& names = names_[{face, glyph}];
        qsizetype n = names.indexOf(text);
        if (n < 0) {
            names << text;
            n = names.size() - 1;
        }
        return int(n);
    }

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

    PdfOutput* output_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    bool drawn_ = false;
    std::map<std::pair<cairo_font_face_t*, unsigned long>, QList<QByteArray>> names_;
};

PdfCanvas::PdfCanvas(PdfOutput* out) : engine_(std::make_unique<Engine>(this, out)) {}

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
