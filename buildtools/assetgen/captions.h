// Painted captions: right-to-left Arabic lines placed beside the controls of
// a window, sized to the room they have and checked against what lies near.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QPainter;

namespace assetgen {

struct CaptionStyle {
    QString family;
    bool bold = true;
    QColor top;  // the letters shade from `top` to `bottom`
    QColor bottom;
    QColor shadow;  // one pixel down and right
    int halo = 0;  // blur radius of a dark glow that lifts the letters off the grain
    int haloAlpha = 0;
};

struct Caption {
    QString name;  // what the caption belongs to, for messages
    QString text;
    qreal anchorX = 0;  // right end, left end or centre, by `align`
    Qt::Alignment align = Qt::AlignRight;
    qreal rowCentre = 0;  // the alef's body is centred on this line
    qreal minX = 0, maxX = 0;  // room for the letters
    qreal maxPx = 13;
    QRect within;  // when set, everything drawn for the caption stays inside it
    // Chosen by CaptionPainter::Place.
    qreal px = 0;
    qreal baseline = 0;
    QRect ink;  // the letters
    QRect mark;  // the letters with shadow and glow
};

using NamedRect = std::pair<QString, QRect>;

class CaptionPainter {
public:
    CaptionPainter(QSize canvas, CaptionStyle style) : canvas_(canvas), style_(std::move(style)) {}

    // The largest size not above c.maxPx at which the caption fits its room.
    qreal FittedPx(const Caption& c) const;
    // Chooses the size and the baseline and measures the result.
    void Place(Caption& c) const;
    // Places a group at one size, the largest (up to maxPx) at which all fit.
    void PlaceAtOneSize(std::vector<Caption>& group, qreal maxPx) const;
    void Draw(QPainter& p, const Caption& c) const;
    // Letters that touch a control, another caption or leave their room.
    QStringList Check(const std::vector<Caption>& captions,
                      const std::vector<NamedRect>& keepClear) const;

private:
    QImage Render(const Caption& c, bool lettersOnly) const;
    QSize canvas_;
    CaptionStyle style_;
};

}  // namespace assetgen
