// The PDF file as cairo writes it, and what cairo cannot write, given to it
// afterwards in one pass over cairo's file, object by object (only the places
// of its objects are held, whatever the pages): the packed pictures and the
// forms of outlines in place of their placeholder images (cairo cannot take
// ready-deflated data, nor a ready-made form), the document's language, the
// viewer preferences of a right-to-left document and one bookmark per page.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QIODevice;

namespace tolvo::report {

struct PdfPicture;

// The colour the canvas draws text for readers only in, each page's in a
// group of its own; finish() makes such a group's text invisible (render
// mode 3), as in a scanned page with its recognised text. As cairo writes it:
inline constexpr double kHiddenTextRgb[3] = {0.0625, 0.125, 0.1875};
inline constexpr char kHiddenTextColour[] = "0.0625 0.125 0.1875 rg";

// What the finished file carries beyond cairo's drawing.
struct PdfFinish {
    QString language;  // BCP 47; a right-to-left language sets /Direction /R2L
    bool displayTitle = false;  // viewers show the title, not the file name
    QStringList outline;  // one bookmark per page, in page order; empty for none
};

class PdfOutput {
public:
    // cairo's bytes go to `device`.
    explicit PdfOutput(QIODevice* device) : device_(device) {}

    bool write(const char* data, qint64 length);
    // The cause of the first write to the device that failed; empty for none.
    const QString& writeError() const { return writeError_; }
    // Image objects of `placeholder`'s size are to become `picture` (its
    // image, or its form with the objects it needs).
    void replaceImages(QSize placeholder, const PdfPicture* picture);
    // The size of the placeholder image that finish() replaces with one form
    // drawing `content` (operators in the page's points, as cairo draws them)
    // within `box`: the same content is the same form. The canvas draws the
    // placeholder over exactly `box`. An empty size once the file has
    // kMaxOutlineForms forms.
    QSize placeOutlines(const QByteArray& content, const QRect& box);
    static constexpr int kMaxOutlineForms = 64;

    // Reads the file cairo wrote (at `drawn`, closed) and writes it finished
    // to `out`; false with the cause in `error`.
    bool finish(const QString& drawn, const PdfFinish& finish, QIODevice* out,
                QString* error) const;

private:
    QIODevice* device_;
    QString writeError_;
    QHash<QSize, const PdfPicture*> placeholders_;  // by size
    struct OutlineForm {
        QByteArray content;
        QRect box;
    };
    QList<OutlineForm> outlineForms_;  // a placeholder's height less one is its place
    QHash<QByteArray, int> outlineFormOf_;  // by content
};

}  // namespace tolvo::report
