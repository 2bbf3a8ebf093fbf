#include "pdf_canvas.h"

#include "fonts.h"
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
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace tolvo::report {

namespace {

// Layouts are made for this resolution, as the Qt PDF writer made them, so
// lines break and texts shrink as they did in its files.
constexpr int kDpi = 1200;
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr QChar kTatweel(0x0640);
constexpr double kOutlineSteps = 8;  // of a unit, for outlines

cairo_status_t WriteOut(void* closure, const unsigned char* data, unsigned int length)
{
    return static_cast<PdfOutput*>(closure)->write(reinterpret_cast<const char*>(data), length)
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
}

// One glyph of the text layer: where it is drawn, in which font, and the
// letters it stands for.
struct TextGlyph {
    qsizetype run;
    cairo_glyph_t glyph;
    QByteArray utf8;
    bool advancing = true;  // false for a glyph laid over the next one
};

// A line as the PDF writes it: its glyphs with text, left to right, and the
// glyphs of each run drawn as outlines only.
struct VisualLine {
    std::vector<TextGlyph> glyphs;
    std::vector<std::vector<cairo_glyph_t>> outlines;  // by run
};

// Gives each glyph of a line the characters it was shaped from and writes
// the line as the readers people use all read it back (poppler, PDFium,
// MuPDF and pdf.js): every glyph of the line in one run, left to right
// whatever the direction, each glyph named by the base letters it draws, a
// glyph of several letters in a right-to-left run named in drawn order (a
// lam-alef ligature as alef then lam), so that a reader that reverses the
// right-to-left stretch reads them as typed. An alef the font lays over its
// lam without advance keeps its own glyph and letter, written just before
// the lam. Any other glyph without advance stacked on another (a hamza or a
// vowel mark the font adds) is drawn as an outline, its letter carried by
// the glyph it lies on. Space glyphs are returned named " ".
// What glyph runs draw, as a cache key: each run's font, direction, glyphs
// and their places.
void AppendRunsKey(QByteArray& key, const QList<QGlyphRun>& runs)
{
    auto add = [&](const auto& value) {
        key.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        key += '\0' + font.familyName().toUtf8() + '\0' + font.styleName().toUtf8() + '\0';
        add(font.pixelSize());
        add(font.weight());
        add(font.style());
        add(run.isRightToLeft());
        const QList<quint32> ids = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        add(ids.size());
        key.append(reinterpret_cast<const char*>(ids.constData()),
                   ids.size() * qsizetype(sizeof(quint32)));
        key.append(reinterpret_cast<const char*>(at.constData()),
                   at.size() * qsizetype(sizeof(QPointF)));
    }
}

VisualLine ClusterLine(const QTextLayout& layout, const QTextLine& line,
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
        const char16_t here = text.at(start + c).unicode();
        const bool alefOnLam =
            c > 0 && text.at(start + c - 1).unicode() == 0x0644 &&
            (here == 0x0627 || here == 0x0623 || here == 0x0625 || here == 0x0622);
        if (!advancing && c > 0 && !text.at(start + c).isSpace() && !alefOnLam) {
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

    VisualLine out;
    out.outlines.resize(runs.size());
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QList<quint32> ids = runs[r].glyphIndexes();
        const QList<QPointF> at = runs[r].positions();
        const QList<quint32> blank = runs[r].rawFont().glyphIndexesForString(QStringLiteral(" "));
        for (qsizetype k = 0; k < ids.size(); ++k) {
            const cairo_glyph_t glyph{ids[k], at[k].x(), at[k].y()};
            if (outline[r][k]) {
                out.outlines[r].push_back(glyph);
                continue;
            }
            QByteArray chars = texts[r][k].toUtf8();
            if (owner[r][k] < 0 && !blank.isEmpty() && ids[k] == blank.front()) chars = " ";
            out.glyphs.push_back({r, glyph, chars, bool(advances[r][k])});
        }
    }
    // Left to right; of two glyphs on one spot (an alef laid on its lam) the
    // one without advance first, so that the line reversed reads lam, alef.
    std::stable_sort(out.glyphs.begin(), out.glyphs.end(),
                     [](const TextGlyph& a, const TextGlyph& b) {
                         if (std::abs(a.glyph.x - b.glyph.x) > 1e-3) return a.glyph.x < b.glyph.x;
                         return !a.advancing && b.advancing;
                     });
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

// Stands in for a packed picture or a form of outlines: the file's update
// swaps its data for the picture's, or the whole object for a form. Opaque, so
// cairo writes no soft mask for it, and of a size of its own (kPlaceholderWidth
// wide, as high as the picture's place in the pack plus one; a form's as
// PdfOutput::placeOutlines gives it), which is how its image object is recognised.
constexpr int kPlaceholderWidth = 3;

QSize PlaceholderSize(int index) { return {kPlaceholderWidth, index + 1}; }

cairo_surface_t* PlaceholderSurface(QSize size)
{
    static SurfaceTable<QSize> placeholders;
    QMutexLocker lock(&placeholders.mutex);
    auto it = placeholders.surfaces.constFind(size);
    if (it != placeholders.surfaces.constEnd()) return cairo_surface_reference(*it);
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
    placeholders.surfaces.insert(size, s);
    return cairo_surface_reference(s);
}

// A coordinate of a path as cairo writes it: on its grid of 1/256 of a point
// (round half even, as cairo converts), then to three decimals without
// trailing zeros, so that a form draws what cairo would have drawn.
void AppendCoordinate(QByteArray& out, double v)
{
    const double fixed = std::nearbyint(v * 256);
    char text[32];
    int n = std::snprintf(text, sizeof text, "%.3f", fixed / 256);
    while (n > 0 && text[n - 1] == '0') --n;
    if (n > 0 && text[n - 1] == '.') --n;
    if (n == 2 && text[0] == '-' && text[1] == '0') {
        text[0] = '0';
        n = 1;
    }
    out.append(text, n);
}

}  // namespace

class PdfCanvas::Engine : public PathPaintEngine {
public:
    Engine(PdfCanvas* canvas, PdfOutput* out) : output_(out), device_(canvas)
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
        hidePictureWords(r, image.text(QLatin1String(kPictureWordsText)), sr);
        int index = -1;
        const PdfPicture* packed =
            sr == QRectF(image.rect())
                ? PackedPicture(image.text(QLatin1String(kPictureKeyText)), &index)
                : nullptr;
        if (packed && packed->width == image.width() && packed->height == image.height()) {
            const QSize size = PlaceholderSize(index);
            if (cairo_surface_t* placeholder = PlaceholderSurface(size)) {
                output_->replaceImages(size, packed);
                return paintSurface(placeholder, r, QRectF(0, 0, size.width(), size.height()));
            }
        }
        if (cairo_surface_t* picture = PictureSurface(image)) paintSurface(picture, r, sr);
    }

    bool drawPacked(const QRectF& r, const QString& key, QSize size, const QString& words)
    {
        int index = -1;
        const PdfPicture* packed = PackedPicture(key, &index);
        if (!packed || packed->width != size.width() || packed->height != size.height())
            return false;
        const QSize stand = PlaceholderSize(index);
        cairo_surface_t* placeholder = PlaceholderSurface(stand);
        if (!placeholder) return false;
        hidePictureWords(r, words, QRectF(QPointF(0, 0), size));
        output_->replaceImages(stand, packed);
        paintSurface(placeholder, r, QRectF(0, 0, stand.width(), stand.height()));
        return true;
    }

    void drawGlyphs(const QTextLayout& layout, QPointF origin)
    {
        const double stretch = layout.font().stretch() > 0 ? layout.font().stretch() / 100.0 : 1.0;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const QList<QGlyphRun> runs = line.glyphRuns();
            if (runs.isEmpty()) continue;
            // A word stretched with tatweels is drawn as it looks, and read
            // as it is spelt: its glyphs as outlines, its plain letters as
            // hidden text over them.
            const QString lineText = layout.text().mid(line.textStart(), line.textLength());
            const bool stretched = lineText.contains(kTatweel);
            static const VisualLine kOutlinesOnly;
            const VisualLine& visual =
                stretched ? kOutlinesOnly : clusterLine(layout, line, runs, lineText);
            std::vector<QRawFont> fonts;
            std::vector<bool> embedded;
            for (const QGlyphRun& run : runs) {
                fonts.push_back(run.rawFont());
                embedded.push_back(!stretched && PdfFontFace(run.rawFont()) != nullptr);
            }
            startOp();
            cairo_translate(cr_, origin.x(), origin.y());
            SetColor(cr_, pen_.color());
            QPainterPath outlines;
            outlines.setFillRule(Qt::WindingFill);
            const QTransform narrow = QTransform::fromScale(stretch, 1);
            for (qsizetype r = 0; r < runs.size() && !stretched; ++r) {
                auto add = [&](quint32 glyph, QPointF at) {
                    outlines.addPath(narrow.map(fonts[r].pathForGlyph(glyph)).translated(at));
                };
                if (embedded[r]) {
                    for (const cairo_glyph_t& g : visual.outlines[r])
                        add(quint32(g.index), {g.x, g.y});
                } else {
                    // Without a file to embed, the outlines still draw the page.
                    const QList<quint32> ids = runs[r].glyphIndexes();
                    const QList<QPointF> at = runs[r].positions();
                    for (qsizetype k = 0; k < ids.size(); ++k) add(ids[k], at[k]);
                }
            }
            if (stretched) {
                paintOutlines(runs, stretch, pen_.color());
            } else if (!outlines.isEmpty()) {
                AddPath(cr_, outlines);
                cairo_fill(cr_);
            }
            std::vector<TextGlyph> shown;
            for (const TextGlyph& g : visual.glyphs)
                if (embedded[std::size_t(g.run)]) shown.push_back(g);
            showText(fonts, shown, stretch);
            finishOp();
            if (stretched) hidePlainSpelling(layout, line, lineText, origin);
        }
    }

    // ClusterLine's reading of a line, kept for the run: a batch draws the
    // same captions and often the same figures on every page. The same text
    // shaped into the same glyphs at the same places reads the same.
    const VisualLine& clusterLine(const QTextLayout& layout, const QTextLine& line,
                                  const QList<QGlyphRun>& runs, const QString& lineText)
    {
        QByteArray key(reinterpret_cast<const char*>(lineText.constData()),
                       lineText.size() * qsizetype(sizeof(QChar)));
        AppendRunsKey(key, runs);
        auto known = visualLines_.find(key);
        if (known != visualLines_.end()) return known->second;
        if (visualLines_.size() > 1024) visualLines_.clear();  // bounded: a run's texts vary
        return visualLines_.emplace(key, ClusterLine(layout, line, runs)).first->second;
    }

    // Draws the glyphs of `runs` in `colour` as outlines, which no reader
    // takes for text (MuPDF reads glyphs even in a pattern). The same outlines
    // at the same place (a heading on every page of a batch) are one form of
    // the file, drawn through a placeholder image that the file's finish
    // replaces: cairo's own forms were snapshots that Debian's cairo never
    // frees.
    void paintOutlines(const QList<QGlyphRun>& runs, double stretch, const QColor& colour)
    {
        cairo_save(cr_);
        cairo_scale(cr_, 1.0 / kOutlineSteps, 1.0 / kOutlineSteps);
        const QByteArray key = outlinesKey(runs, stretch, colour);
        auto known = outlineForms_.find(key);
        if (known == outlineForms_.end()) {
            const Placed placed =
                colour.alpha() == 255 ? placeOutlines(outlinesOf(runs, stretch), colour) : Placed{};
            // Bounded: a file rarely has more than a few such headings.
            if (outlineForms_.size() > 256) outlineForms_.clear();
            known = outlineForms_.emplace(key, placed).first;
        }
        const Placed& placed = known->second;
        cairo_surface_t* placeholder =
            placed.size.isEmpty() ? nullptr : PlaceholderSurface(placed.size);
        if (placeholder) {
            const QRect& box = placed.box;
            cairo_identity_matrix(cr_);
            cairo_translate(cr_, box.x(), box.y());
            cairo_scale(cr_, double(box.width()) / placed.size.width(),
                        double(box.height()) / placed.size.height());
            cairo_set_source_surface(cr_, placeholder, 0, 0);
            cairo_paint(cr_);
            cairo_surface_destroy(placeholder);
        } else {
            SetColor(cr_, colour);
            AddPath(cr_, outlinesOf(runs, stretch));
            cairo_fill(cr_);
        }
        cairo_restore(cr_);
    }

    // The glyphs of `runs` in eighths of a unit, whole: shorter numbers, the
    // same marks.
    static QPainterPath outlinesOf(const QList<QGlyphRun>& runs, double stretch)
    {
        QPainterPath outlines;
        outlines.setFillRule(Qt::WindingFill);
        const QTransform scale = QTransform::fromScale(stretch * kOutlineSteps, kOutlineSteps);
        for (const QGlyphRun& run : runs) {
            const QList<quint32> ids = run.glyphIndexes();
            const QList<QPointF> at = run.positions();
            for (qsizetype k = 0; k < ids.size() && k < at.size(); ++k)
                outlines.addPath(scale.map(run.rawFont().pathForGlyph(ids[k]))
                                     .translated(at[k] * kOutlineSteps));
        }
        for (int e = 0; e < outlines.elementCount(); ++e) {
            const QPainterPath::Element& el = outlines.elementAt(e);
            outlines.setElementPositionAt(e, std::round(el.x), std::round(el.y));
        }
        return outlines;
    }

    // What the outlines of `runs` draw, and where on the page: their fonts,
    // glyphs and places, the colour and the current transformation.
    QByteArray outlinesKey(const QList<QGlyphRun>& runs, double stretch, const QColor& colour)
    {
        QByteArray key;
        auto add = [&](const auto& value) {
            key.append(reinterpret_cast<const char*>(&value), sizeof value);
        };
        cairo_matrix_t m;
        cairo_get_matrix(cr_, &m);
        add(m);
        add(stretch);
        add(colour.rgba64());
        AppendRunsKey(key, runs);
        return key;
    }

    // A form of the file drawing `outlines` (in the current user space) in
    // `colour`, with the page's own coordinates as cairo writes them; an
    // empty size when the file takes no more forms.
    struct Placed {
        QSize size;  // of the form's placeholder
        QRect box;  // covered, in the page's points, as cairo's drawing space is
    };
    Placed placeOutlines(const QPainterPath& outlines, const QColor& colour)
    {
        QByteArray ops = QByteArray::number(colour.redF()) + ' ' +
                         QByteArray::number(colour.greenF()) + ' ' +
                         QByteArray::number(colour.blueF()) + " rg\n";
        ops.reserve(outlines.elementCount() * 16);
        double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
        auto point = [&](const QPainterPath::Element& e) {
            double x = e.x, y = e.y;
            cairo_user_to_device(cr_, &x, &y);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            AppendCoordinate(ops, x);
            ops += ' ';
            AppendCoordinate(ops, y);
            ops += ' ';
        };
        for (int i = 0; i < outlines.elementCount(); ++i) {
            const QPainterPath::Element& e = outlines.elementAt(i);
            switch (e.type) {
            case QPainterPath::MoveToElement:
                point(e);
                ops += "m\n";
                break;
            case QPainterPath::LineToElement:
                point(e);
                ops += "l\n";
                break;
            case QPainterPath::CurveToElement:
                point(e);
                point(outlines.elementAt(i + 1));
                point(outlines.elementAt(i + 2));
                ops += "c\n";
                i += 2;
                break;
            case QPainterPath::CurveToDataElement:
                break;
            }
        }
        if (left > right) return {};
        ops += outlines.fillRule() == Qt::WindingFill ? "f\n" : "f*\n";
        const QRect box(QPoint(int(std::floor(left)) - 1, int(std::floor(top)) - 1),
                        QPoint(int(std::ceil(right)), int(std::ceil(bottom))));
        return {output_->placeOutlines(ops, box), box};
    }

    // The words a picture shows (kPictureWordsText), over their places.
    void hidePictureWords(const QRectF& r, const QString& words, const QRectF& sr)
    {
        if (words.isEmpty()) return;
        const double sx = r.width() / sr.width(), sy = r.height() / sr.height();
        for (const QString& entry : words.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList part = entry.split(u' ');
            if (part.size() < 5) continue;
            double box[4];
            bool ok = true;
            for (int k = 0; k < 4 && ok; ++k) box[k] = part[k].toDouble(&ok);
            if (!ok) continue;
            const QRectF place(r.left() + (box[0] - sr.left()) * sx,
                               r.top() + (box[1] - sr.top()) * sy, box[2] * sx, box[3] * sy);
            hideWords(part.mid(4).join(u' '), place);
        }
    }

    // Text for readers only, over a picture that shows it: `text` on one line
    // filling `box` (painter units), in the documents' Arabic font.
    void hideWords(const QString& text, const QRectF& box)
    {
        if (text.isEmpty() || box.isEmpty()) return;
        static const QFont font = [] {
            QFont f = DocumentFont(QStringLiteral("Arial"), true, false);
            f.setPixelSize(100);
            return f;
        }();
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        const Shaped& line = shape(text, font, option);
        if (line.height <= 0 || line.rect.width() <= 0) return;
        QTransform place = transform_;
        place.translate(box.left(), box.top());
        place.scale(box.width() / line.rect.width(), box.height() / line.height);
        place.translate(-line.rect.left(), 0);
        hide(line, place);
    }

    void newPage(QSizeF mm)
    {
        flushHidden();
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
        flushHidden();
        if (drawn_) cairo_show_page(cr_);
        cairo_surface_finish(surface_);
        return cairo_status(cr_) == CAIRO_STATUS_SUCCESS &&
               cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
    }

private:
    // Text for readers only: glyphs of a line placed by `matrix` (from the
    // layout's units to the page's points), kept until the page is done.
    struct Hidden {
        cairo_matrix_t matrix;
        std::vector<QRawFont> fonts;  // by run
        std::vector<TextGlyph> glyphs;
        double stretch = 1;
    };

    // Writes `glyphs` in their order in the current colour, all those of one
    // font from one font copy where their names allow: pdf.js starts a new
    // item, read on its own, at every change of font. Spaces are left as the
    // gaps they are (readers see the gap): cairo writes a glyph named by one
    // Latin letter, the space too, in a font of its own.
    void showText(const std::vector<QRawFont>& fonts, const std::vector<TextGlyph>& drawn,
                  double stretch)
    {
        // One call for the line where it can be: a word drawn apart may be
        // given a clip of its own, which also starts a new item in pdf.js.
        std::vector<TextGlyph> glyphs;
        for (const TextGlyph& g : drawn)
            if (g.utf8 != " ") glyphs.push_back(g);
        std::map<qsizetype, int> copies;  // by run
        for (const TextGlyph& g : glyphs)
            if (!copies.count(g.run)) copies[g.run] = lineCopy(fonts, glyphs, g.run);
        for (size_t g = 0; g < glyphs.size();) {
            const QRawFont& font = fonts[std::size_t(glyphs[g].run)];
            cairo_font_face_t* face = PdfFontFace(font);
            if (!face) {
                ++g;
                continue;
            }
            auto copyOf = [&](const TextGlyph& t) {
                const int line = copies[t.run];
                return line >= 0 ? line : copyFor(face, t.glyph.index, t.utf8);
            };
            const int copy = copyOf(glyphs[g]);
            std::vector<cairo_glyph_t> ids;
            std::vector<cairo_text_cluster_t> clusters;
            QByteArray utf8;
            size_t end = g;
            for (; end < glyphs.size(); ++end) {
                const TextGlyph& next = glyphs[end];
                if (next.run != glyphs[g].run || (end > g && copyOf(next) != copy)) break;
                ids.push_back(next.glyph);
                clusters.push_back({int(next.utf8.size()), 1});
                utf8 += next.utf8;
            }
            cairo_font_face_t* f = copy == 0 ? face : PdfFontFace(font, QString::number(copy));
            if (f) {
                cairo_matrix_t m;
                cairo_matrix_init(&m, font.pixelSize() * stretch, 0, 0, font.pixelSize(), 0, 0);
                cairo_set_font_face(cr_, f);
                cairo_set_font_matrix(cr_, &m);
                cairo_show_text_glyphs(cr_, utf8.constData(), int(utf8.size()), ids.data(),
                                       int(ids.size()), clusters.data(), int(clusters.size()),
                                       cairo_text_cluster_flags_t(0));
            }
            g = end;
        }
    }

    // The one font copy that names every glyph of `run` among `glyphs` by its
    // text, naming them there; -1 when the run draws one glyph for two texts.
    int lineCopy(const std::vector<QRawFont>& fonts, const std::vector<TextGlyph>& glyphs,
                 qsizetype run)
    {
        cairo_font_face_t* face = PdfFontFace(fonts[std::size_t(run)]);
        if (!face) return 0;
        std::map<unsigned long, QByteArray> wanted;
        for (const TextGlyph& g : glyphs) {
            if (g.run != run || g.utf8.isEmpty() || g.utf8 == " ") continue;
            const auto [at, added] = wanted.emplace(g.glyph.index, g.utf8);
            if (!added && at->second != g.utf8) return -1;
        }
        for (int copy = 0;; ++copy) {
            const bool fits = std::all_of(wanted.begin(), wanted.end(), [&](const auto& w) {
                const auto names = names_.find({face, w.first});
                if (names == names_.end()) return true;
                const auto name = names->second.find(copy);
                return name == names->second.end() || name->second == w.second;
            });
            if (!fits) continue;
            for (const auto& [glyph, text] : wanted) names_[{face, glyph}][copy] = text;
            return copy;
        }
    }

    // A line of text as the text layer writes it, laid out once for the run.
    struct Shaped {
        std::vector<QRawFont> fonts;  // by run
        std::vector<TextGlyph> glyphs;
        double stretch = 1;
        QRectF rect;  // the line's natural rectangle, its top at 0
        double height = 0;  // ascent and descent
    };

    // `text` on one line in `font`, as `option` lays it out.
    const Shaped& shape(const QString& text, const QFont& font, const QTextOption& option)
    {
        const QString key = font.toString() + u'\n' + QString::number(int(option.alignment())) +
                            u'\n' + QString::number(int(option.textDirection())) + u'\n' + text;
        auto found = shaped_.find(key);
        if (found != shaped_.end()) return found->second;
        if (shaped_.size() > 512) shaped_.clear();  // bounded: words of pictures and headings
        Shaped& out = shaped_[key];
        QTextLayout layout(text, font, device_);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(1e6);
            line.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        if (!line.isValid()) return out;
        const QList<QGlyphRun> runs = line.glyphRuns();
        const VisualLine visual = ClusterLine(layout, line, runs);
        for (const QGlyphRun& run : runs) out.fonts.push_back(run.rawFont());
        for (const TextGlyph& g : visual.glyphs)
            if (PdfFontFace(out.fonts[std::size_t(g.run)])) out.glyphs.push_back(g);
        out.stretch = font.stretch() > 0 ? font.stretch() / 100.0 : 1.0;
        out.rect = line.naturalTextRect();
        out.height = line.ascent() + line.descent();
        return out;
    }

    // Keeps `line`, placed on the painter's device by `place`, as hidden
    // text of the page.
    void hide(const Shaped& line, const QTransform& place)
    {
        if (line.glyphs.empty()) return;
        hidden_.push_back({CairoMatrix(place * QTransform::fromScale(72.0 / kDpi, 72.0 / kDpi)),
                           line.fonts, line.glyphs, line.stretch});
    }

    // The stretched `lineText` of `line` without its tatweels, laid over the
    // line from its first letter to its last.
    void hidePlainSpelling(const QTextLayout& layout, const QTextLine& line,
                           const QString& lineText, QPointF origin)
    {
        QString plain = lineText;
        plain.remove(kTatweel);
        const Shaped& spelt = shape(plain, layout.font(), layout.textOption());
        const QRectF shown = line.naturalTextRect();
        if (spelt.rect.width() <= 0) return;
        QTransform place = transform_;
        place.translate(origin.x() + shown.left(), origin.y() + line.y());
        place.scale(shown.width() / spelt.rect.width(), 1);
        place.translate(-spelt.rect.left(), 0);
        hide(spelt, place);
    }

    // The page's hidden text, in one group of its own drawn in kHiddenTextRgb,
    // which the file's finish makes a form of invisible text.
    void flushHidden()
    {
        if (hidden_.empty()) return;
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_push_group(cr_);
        cairo_set_source_rgb(cr_, kHiddenTextRgb[0], kHiddenTextRgb[1], kHiddenTextRgb[2]);
        for (const Hidden& h : hidden_) {
            cairo_set_matrix(cr_, &h.matrix);
            showText(h.fonts, h.glyphs, h.stretch);
        }
        cairo_identity_matrix(cr_);
        cairo_pop_group_to_source(cr_);
        cairo_paint(cr_);
        cairo_restore(cr_);
        hidden_.clear();
    }

    // The font copy that names `glyph` by `text` in this file: cairo names
    // a glyph once, by the text it is first drawn with, and writes any other
    // text as an /ActualText span that only poppler reads. A glyph drawn for
    // other letters (one shape for two letters) is drawn from a copy of the
    // font, 1 for its second name and so on; 0 is the font itself.
    int copyFor(cairo_font_face_t* face, unsigned long glyph, const QByteArray& text)
    {
        std::map<int, QByteArray>& names = names_[{face, glyph}];
        for (int copy = 0;; ++copy) {
            const auto name = names.find(copy);
            if (name == names.end()) {
                names[copy] = text;
                return copy;
            }
            if (name->second == text) return copy;
        }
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
    std::map<std::pair<cairo_font_face_t*, unsigned long>, std::map<int, QByteArray>> names_;
    std::vector<Hidden> hidden_;
    std::map<QString, Shaped> shaped_;
    std::map<QByteArray, Placed> outlineForms_;  // by outlinesKey
    std::map<QByteArray, VisualLine> visualLines_;  // by clusterLine's key
    QPaintDevice* device_;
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

bool PdfCanvas::drawPackedPicture(QPainter& painter, const QRectF& rect, const QString& key,
                                  QSize size, const QString& words)
{
    auto* canvas = dynamic_cast<PdfCanvas*>(painter.device());
    if (!canvas || rect.isEmpty()) return false;
    canvas->engine_->syncState();
    return canvas->engine_->drawPacked(rect, key, size, words);
}

QPaintEngine* PdfCanvas::paintEngine() const { return engine_.get(); }

int PdfCanvas::metric(PaintDeviceMetric metric) const
{
    return PathDeviceMetric(metric, pageMm_, kDpi);
}

}  // namespace tolvo::report
