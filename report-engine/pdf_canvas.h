// A paint device that writes PDF pages through cairo, with a text layer that
// extracts as the logical text in every common reader: every glyph is written
// with the characters it was shaped from (ligatures to several letters,
// contextual forms to the base letter), each line left to right, so copy,
// search and text extraction see what was typed. Words that only pictures
// show, and words stretched with tatweels, are carried as invisible text.
#pragma once

#include <QPaintDevice>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;
class QTextLayout;

namespace tolvo::report {

class PdfOutput;

// The text key of a QImage naming the words the picture shows, which a PDF
// carries as hidden text over them, so that readers find what the art says:
// one line for each, "left top width height words", in the picture's pixels.
inline constexpr char kPictureWordsText[] = "tolvo-words";

// The document information written into the file.
struct PdfProperties {
    QString title;
    QString author;
    QString subject;
    QString keywords;
    QString creator = QStringLiteral("Tolvo");
    QString language;  // BCP 47, "ar"
};

class PdfCanvas : public QPaintDevice {
public:
    // Pages are written to `out` as they are finished; `out` must stay open
    // until finish() or destruction (which closes the file as it stands).
    // What cairo cannot write is noted in `out` for its finish().
    explicit PdfCanvas(PdfOutput* out);
    ~PdfCanvas() override;
    PdfCanvas(const PdfCanvas&) = delete;
    PdfCanvas& operator=(const PdfCanvas&) = delete;

    // Before the first page.
    void setProperties(const PdfProperties& properties);
    // Starts a page of `sizeMm` (the previous one is closed); the painter's
    // origin is the paper's top-left corner.
    void newPage(QSizeF sizeMm);
    // Writes the last page and cairo's trailer; false when cairo or the
    // output failed at any point.
    bool finish();

    // Draws the laid-out text on the painter's device: on a canvas as glyphs
    // with their text, on any other device as QTextLayout::draw does.
    static void drawLayout(QPainter& painter, const QTextLayout& layout, QPointF origin);

    // Draws the picture packed for `key` (pdf_pictures.h), of `size` pixels
    // and showing `words` (kPictureWordsText), stretched over `rect` on a
    // canvas, without its pixels; false when the painter's device is not a
    // canvas or the pack has no such picture.
    static bool drawPackedPicture(QPainter& painter, const QRectF& rect, const QString& key,
                                  QSize size, const QString& words);

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
    QSizeF pageMm_{210, 297};
};

}  // namespace tolvo::report
