/*
 * Paints the 726 x 537 splash picture in layers on a black panel: a grey sweep over the top right
 * corner, a burst of white light, then a map of Algeria in flag colours with a white halo, the
 * name "Tolvo" in gold, and last the gold frame and a thin inner line. Each layer covers what came
 * before it, so the order of calls in PaintSplash sets what shows. AlgeriaOutline builds the map's
 * path once, and both the halo and DrawMap use it.
 */
#include "splash_art.h"

#include "paint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <cmath>

namespace assetgen {

namespace {

constexpr QSize kSplash(726, 537);

// The border of Algeria, simplified, in degrees of longitude and latitude.
constexpr double kAlgeria[][2] = {
    {11.999, 23.472}, {8.573, 21.566},  {5.678, 19.601},  {4.267, 19.155},  {3.158, 19.057},
    {3.147, 19.694},  {2.684, 19.856},  {2.061, 20.142},  {1.823, 20.611},  {-1.550, 22.793},
    {-4.923, 24.975}, {-8.684, 27.396}, {-8.665, 27.589}, {-8.666, 27.656}, {-8.674, 28.841},
    {-7.059, 29.579}, {-6.061, 29.732}, {-5.242, 30.000}, {-4.860, 30.501}, {-3.690, 30.897},
    {-3.647, 31.637}, {-3.069, 31.724}, {-2.617, 32.094}, {-1.308, 32.263}, {-1.125, 32.652},
    {-1.388, 32.864}, {-1.733, 33.920}, {-1.793, 34.528}, {-2.170, 35.168}, {-1.209, 35.715},
    {-0.127, 35.889}, {0.504, 36.301},  {1.467, 36.606},  {3.162, 36.784},  {4.816, 36.865},
    {5.320, 36.717},  {6.262, 37.111},  {7.330, 37.118},  {7.737, 36.886},  {8.421, 36.946},
    {8.218, 36.433},  {8.376, 35.480},  {8.141, 34.655},  {7.524, 34.097},  {7.613, 33.344},
    {8.430, 32.748},  {9.056, 32.103},  {9.482, 30.308},  {9.806, 29.425},  {9.860, 28.960},
    {9.684, 28.144},  {9.756, 27.688},  {9.629, 27.141},  {9.716, 26.512},  {9.319, 26.094},
    {9.911, 25.365},  {9.948, 24.937},  {10.304, 24.379}, {10.771, 24.563}, {11.561, 24.098},
};

// The country's outline fitted into `box`, keeping its proportions (plate
// carrée with the parallels shortened as at 28 degrees north).
QPainterPath AlgeriaOutline(const QRectF& box)
{
    // About 0.883: degrees of longitude are shortened relative to latitude so the shape is not
    // stretched sideways.
    const double shrink = std::cos(28.0 * M_PI / 180.0);
    QPolygonF poly;
    // Latitude is negated because screen y grows downwards, which keeps north at the top.
    for (const auto& pt : kAlgeria) poly << QPointF(pt[0] * shrink, -pt[1]);
    const QRectF b = poly.boundingRect();
    // The smaller of the two ratios, so the whole outline fits inside box on both axes.
    const double scale = std::min(box.width() / b.width(), box.height() / b.height());
    // Moves the scaled outline's centre onto the box's centre.
    const QPointF offset = box.center() - b.center() * scale;
    QPolygonF fitted;
    for (const QPointF& pt : poly) fitted << pt * scale + offset;
    QPainterPath path;
    path.addPolygon(fitted);
    path.closeSubpath();
    return path;
}

QPainterPath Star(QPointF c, qreal outer, qreal inner, qreal rotation)
{
    QPainterPath path;
    // Ten corners, alternating outer and inner radius 36 degrees apart, make five points; with
    // rotation π the first point faces left.
    for (int i = 0; i < 10; ++i) {
        const qreal r = (i % 2 == 0) ? outer : inner;
        const qreal a = rotation + M_PI * i / 5;
        const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * r;
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// Rays and a glow of white light round `c`.
void DrawBurst(QPainter& p, QPointF c, qreal radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(c, radius);
    glow.setColorAt(0, QColor(255, 255, 255, 255));
    glow.setColorAt(0.35, QColor(255, 255, 250, 210));
    glow.setColorAt(0.6, QColor(255, 250, 235, 80));
    glow.setColorAt(1, QColor(255, 250, 235, 0));
    const int rays = 36;
    for (int i = 0; i < rays; ++i) {
        // 36 rays, 10 degrees apart, turned by a small fixed offset.
        const qreal a = 2 * M_PI * i / rays + 0.05;
        // Each length is fixed by a hash of the ray's index, between 0.75 and 1.2 times radius, so
        // runs give the same burst.
        const qreal len = radius * (0.75 + 0.45 * Hash01(i, 3, 99));
        // Even rays are wider than odd ones: half-angles of 0.055 and 0.03 radians.
        const qreal half = (i % 2 == 0 ? 0.055 : 0.03);
        QPainterPath ray;
        ray.moveTo(c);
        ray.lineTo(c + QPointF(std::cos(a - half), std::sin(a - half)) * len);
        ray.lineTo(c + QPointF(std::cos(a + half), std::sin(a + half)) * len);
        ray.closeSubpath();
        // Each ray fades to transparent at its own length.
        QRadialGradient fade(c, len);
        fade.setColorAt(0, QColor(255, 255, 255, 220));
        fade.setColorAt(0.5, QColor(255, 255, 245, 90));
        fade.setColorAt(1, QColor(255, 255, 245, 0));
        p.fillPath(ray, fade);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    // The glow is painted after the rays so it covers their roots at the centre.
    p.drawEllipse(c, radius, radius);
    p.restore();
}

// The map in the flag's colours: green and white halves, red crescent and star.
void DrawMap(QPainter& p, const QPainterPath& outline)
{
    const QColor green(0, 98, 51), white(255, 255, 255), red(210, 16, 52);
    const QRectF b = outline.boundingRect();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The shadow is drawn before clipping so it can fall outside the outline.
    DrawDropShadow(p, outline, 5, QColor(0, 0, 0, 150), {4, 6});
    p.setClipPath(outline);
    p.fillRect(QRectF(b.left(), b.top(), b.width() / 2, b.height()), green);
    // One pixel wider than half, so no seam shows between the halves where the centre falls
    // between pixels.
    p.fillRect(QRectF(b.center().x(), b.top(), b.width() / 2 + 1, b.height()), white);
    // Crescent opening towards the fly with the star in its mouth, as on the
    // flag, scaled to the map.
    const QPointF c = b.center() + QPointF(0, b.height() * 0.04);
    const qreal r = b.height() * 0.2;
    QPainterPath moon;
    moon.addEllipse(c, r, r);
    QPainterPath bite;
    bite.addEllipse(c + QPointF(r * 0.25, 0), r * 0.8, r * 0.8);
    // A disc minus a smaller one shifted to the right leaves a crescent opening to the right.
    p.fillPath(moon.subtracted(bite), red);
    // The star sits 0.45 r right of the crescent's centre, in its opening.
    p.fillPath(Star(c + QPointF(r * 0.45, 0), r * 0.45, r * 0.18, M_PI), red);
    // A little relief: light from the top left.
    QLinearGradient relief(b.topLeft(), b.bottomRight());
    relief.setColorAt(0, QColor(255, 255, 255, 50));
    relief.setColorAt(0.5, QColor(255, 255, 255, 0));
    relief.setColorAt(1, QColor(0, 0, 0, 50));
    p.fillRect(b, relief);
    // Clipping is turned off first so the outline's full pen width shows, not only its inner half.
    p.setClipping(false);
    p.setPen(QPen(QColor(70, 70, 70), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    p.restore();
}

// The grey sweep: a curved band of brushed grey over the top right corner.
void DrawSweep(QPainter& p, const QRectF& panel)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(panel);
    const qreal r = panel.right(), t = panel.top();
    for (int band = 0; band < 3; ++band) {
        // Each band moves 26 pixels; bands also grow fainter (alpha 210, 155, 100) and narrower
        // where they meet the right edge (34, 26, 18 pixels).
        const qreal k = band * 26.0;
        QPainterPath sweep;
        sweep.moveTo(r - 330 + k, t);
        sweep.cubicTo(QPointF(r - 200 + k, t + 70 - k * 0.3), QPointF(r - 120, t + 120 + k * 0.8),
                      QPointF(r, t + 230 - k));
        // Down the right edge by the band's thickness before the lower curve runs back to the top.
        sweep.lineTo(r, t + 230 - k - (34 - band * 8));
        sweep.cubicTo(QPointF(r - 110, t + 96 + k * 0.6), QPointF(r - 190 + k, t + 46 - k * 0.2),
                      QPointF(r - 280 + k * 1.2, t));
        sweep.closeSubpath();
        QLinearGradient g(QPointF(r - 330, t), QPointF(r, t + 230));
        const int a = 210 - band * 55;
        g.setColorAt(0, QColor(90, 90, 96, 0));
        g.setColorAt(0.3, QColor(150, 152, 158, a));
        g.setColorAt(0.6, QColor(215, 216, 222, a));
        g.setColorAt(1, QColor(110, 112, 118, a / 2));
        p.fillPath(sweep, g);
    }
    p.restore();
}

}  // namespace

QImage PaintSplash()
{
    QImage img(kSplash, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF all(0, 0, kSplash.width(), kSplash.height());
    // The frame: a broad gold moulding along the window's rounded outline and
    // a thin gold line inside it.
    const QRectF panel = all.adjusted(18, 18, -18, -18);
    QLinearGradient black(panel.topLeft(), panel.bottomLeft());
    black.setColorAt(0, QColor(16, 16, 18));
    black.setColorAt(1, QColor(0, 0, 0));
    p.fillRect(all, black);

    DrawSweep(p, panel);
    // The centre of the light and the map, 200 pixels right of and 270 below the panel's top left.
    const QPointF centre(panel.left() + 200, panel.top() + 270);
    DrawBurst(p, centre, 230);
    const QPainterPath map = AlgeriaOutline(QRectF(centre.x() - 150, centre.y() - 150, 300, 300));
    // Blur 10 with no offset puts a white halo evenly round the map, between the burst and the map
    // itself.
    DrawDropShadow(p, map, 10, QColor(255, 255, 255, 230),
                   {0, 0});  // the light right round the country
    DrawMap(p, map);

    // The program's name in gold on the right.
    QFont f(QStringLiteral("Noto Serif Display"));
    f.setPixelSize(72);
    f.setBold(true);
    f.setItalic(true);
    QPainterPath name;
    name.addText(QPointF(440, 360), f, QStringLiteral("Tolvo"));
    // A faint warm glow round the letters, drawn under them.
    DrawDropShadow(p, name, 4, QColor(255, 210, 120, 90), {0, 0});
    p.setPen(QPen(QColor(90, 60, 10), 1.2));
    p.setBrush(GoldLettering(name.boundingRect()));
    p.drawPath(name);

    // Painted after everything else so the moulding lies over any light from the burst that
    // reaches the border.
    DrawGoldFrame(p, all.adjusted(0, 0, 0, 0), 28, 14);
    QPainterPath line;
    // The line runs one pixel outside the panel, in the 4-pixel gap between the 14-pixel moulding
    // and the 18-pixel panel inset.
    line.addRoundedRect(panel.adjusted(-1, -1, 1, 1), 14, 14);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(232, 190, 84), 1.5));
    p.drawPath(line);
    return img;
}

}  // namespace assetgen
