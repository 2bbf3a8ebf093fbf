/*
 * Supplies the controls' shared font choice and painting. controlFont asks installedFamilies for
 * the families Qt would try, and installedFamilies tests each against a set of installed names
 * built once. Before that set is built, any wait registered with setBeforeFirstFontLookup is run.
 * paintInputFace and paintOrangeButton draw the textured input faces and the orange arrow buttons.
 */
#include "look.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSet>

#include <utility>

namespace tolvo::ui::detail {

namespace {

// Holds the wait from setBeforeFirstFontLookup until the installed set is built, which empties it.
std::function<void()>& beforeFirstLookup()
{
    static std::function<void()> wait;
    return wait;
}

bool isInstalled(const QString& family)
{
    // One look at the whole list: QFontDatabase::hasFamily() would run the system's alias rules for
    // each name it is asked about.
    static const QSet<QString> installed = [] {
        // Taken out of its slot before it runs. A wait set after the set is built never runs,
        // because the set is built only once.
        if (const std::function<void()> wait = std::exchange(beforeFirstLookup(), {})) wait();
        QSet<QString> names;
        for (QString name : QFontDatabase::families()) {
            // A family with several foundries is listed once per foundry, as "Family [Foundry]".
            if (const qsizetype bracket = name.indexOf(QLatin1String(" [")); bracket > 0)
                name.truncate(bracket);
            // Lower-cased on both sides, so "tahoma" and "Tahoma" match.
            names.insert(name.toLower());
        }
        return names;
    }();
    return installed.contains(family.toLower());
}

}  // namespace

void setBeforeFirstFontLookup(std::function<void()> wait) { beforeFirstLookup() = std::move(wait); }

QStringList installedFamilies(const QStringList& wanted)
{
    // Wanted families come before all substitutes: {A, B} tries A, B, then A's substitutes, then
    // B's.
    QStringList tried = wanted;
    for (const QString& family : wanted) tried += QFont::substitutes(family);
    QStringList out;
    for (const QString& family : std::as_const(tried))
        if (!out.contains(family, Qt::CaseInsensitive) && isInstalled(family)) out << family;
    // With nothing installed, the request goes back unchanged.
    return out.isEmpty() ? wanted : out;
}

QFont controlFont(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies(installedFamilies({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans"),
                                     QStringLiteral("Noto Sans Arabic")}));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

static const QPixmap& inputTexture()
{
    // Loaded once from the resources; a null pixmap when the picture is absent sends
    // paintInputFace to the gradient.
    static const QPixmap texture(QStringLiteral(":/assets/input_texture.png"));
    return texture;
}

void paintInputFace(QPainter& p, const QRect& r)
{
    const QPixmap& texture = inputTexture();
    if (!texture.isNull()) {
        p.drawTiledPixmap(r, texture);
        return;
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, QColor(255, 246, 224));
    g.setColorAt(0.45, QColor(247, 226, 182));
    g.setColorAt(1.0, QColor(229, 196, 134));
    p.fillRect(r, g);
    // A faint grain, so the face reads as a surface rather than a flat colour.
    p.save();
    p.setPen(QColor(190, 140, 70, 28));
    // A line every fourth row from three below the top. Since y/4 alternates in parity, every
    // other line drops one pixel at its right end.
    for (int y = r.top() + 3; y < r.bottom(); y += 4)
        p.drawLine(r.left(), y, r.right(), y + ((y / 4) % 2));
    p.restore();
}

void paintOrangeButton(QPainter& p, const QRect& r, Arrow arrow, bool pressed, bool enabled)
{
    // An empty rectangle draws nothing, and save and restore keep the caller's painter state
    // intact.
    if (r.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor base = buttonOrange();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (pressed) {
        g.setColorAt(0.0, base.darker(135));
        g.setColorAt(1.0, base.darker(112));
    } else {
        g.setColorAt(0.0, base.lighter(128));
        g.setColorAt(0.5, base);
        g.setColorAt(1.0, base.darker(112));
    }
    p.fillRect(r, g);
    // Single bevel: light top-left, dark bottom-right (inverted while pressed).
    const QColor light = pressed ? base.darker(160) : QColor(255, 214, 186);
    const QColor dark = pressed ? QColor(255, 200, 170) : base.darker(170);
    p.setPen(light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());

    // Arrow: a small filled triangle, centred.
    p.setRenderHint(QPainter::Antialiasing, true);
    // Pressed, the arrow moves half a pixel down and right along with the darker face.
    const QPointF c = QRectF(r).center() + (pressed ? QPointF(0.5, 0.5) : QPointF(0, 0));
    // Half-width is 28% of the shorter side, at least 2. A 16 x 24 button gives 4.48, and a height
    // of 4.03 for the triangle.
    const qreal half = qMax<qreal>(2.0, qMin(r.width(), r.height()) * 0.28);
    const qreal h = half * 0.9;
    QPainterPath tri;
    if (arrow == Arrow::Up) {
        tri.moveTo(c.x() - half, c.y() + h / 2);
        tri.lineTo(c.x() + half, c.y() + h / 2);
        tri.lineTo(c.x(), c.y() - h / 2);
    } else {
        tri.moveTo(c.x() - half, c.y() - h / 2);
        tri.lineTo(c.x() + half, c.y() - h / 2);
        tri.lineTo(c.x(), c.y() + h / 2);
    }
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? QColor(255, 255, 255) : QColor(255, 255, 255, 90));
    p.drawPath(tri);
    p.restore();
}

}  // namespace tolvo::ui::detail
