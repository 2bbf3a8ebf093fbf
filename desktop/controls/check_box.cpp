/*
 * Draws and drives a check box whose square sits beside its caption, on the leading side until
 * setBoxOnLeft says otherwise. paintEvent and the layout share boxRect and captionRect. A mouse or
 * space press only sets m_down, and the matching release flips the state through setChecked.
 * setChecked is the one place onClick is raised, so program and user changes report alike.
 */
#include "check_box.h"

#include "look.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tolvo::ui {

namespace {

// Side of the square box and the space between box and caption, in pixels.
constexpr int kBox = 13;
constexpr int kGap = 4;

}  // namespace

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption)
{
    setFont(detail::controlFont(11, true));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    resize(sizeHint());
}

bool CheckBox::isChecked() const { return m_checked; }

void CheckBox::setChecked(bool on)
{
    // Setting the state it already has neither repaints nor raises onClick.
    if (on == m_checked) return;
    m_checked = on;
    update();
    detail::raise(onClick);
}

void CheckBox::setBoxOnLeft(bool on)
{
    m_boxOnLeft = on;
    update();
}

// Unset, the box takes the leading side: left in a left-to-right widget, right in a right-to-left
// one.
bool CheckBox::boxOnLeft() const { return m_boxOnLeft.value_or(!isRightToLeft()); }

QString CheckBox::caption() const { return m_caption; }

void CheckBox::setCaption(const QString& caption)
{
    m_caption = caption;
    updateGeometry();
    update();
}

void CheckBox::setTextColor(const QColor& c)
{
    m_textColor = c;
    update();
}

QRect CheckBox::boxRect() const
{
    // Centred vertically by integer division; a 20 px tall widget puts the 13 px box at y = 3.
    const int y = (height() - kBox) / 2;
    return boxOnLeft() ? QRect(1, y, kBox, kBox) : QRect(width() - kBox - 1, y, kBox, kBox);
}

QRect CheckBox::captionRect() const
{
    const QRect box = boxRect();
    // The caption takes what is left beside the box after the gap. With width 100 and the box on
    // the left, box.right() is 13, so the caption starts at x 18 and is 82 wide.
    return boxOnLeft()
               ? QRect(box.right() + 1 + kGap, 0, width() - box.right() - 1 - kGap, height())
               : QRect(0, 0, box.left() - kGap, height());
}

QSize CheckBox::sizeHint() const
{
    // Box, gap, caption width and four spare pixels wide; as tall as the larger of the box plus
    // two and one text line.
    return QSize(kBox + kGap + fontMetrics().horizontalAdvance(m_caption) + 4,
                 qMax(kBox + 2, fontMetrics().height()));
}

void CheckBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Inset by half a pixel so the one-pixel antialiased rim lands on whole pixels.
    const QRectF box = QRectF(boxRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool hot = underMouse() && isEnabled();

    // A small sunken well in cream, its rim brown, warmer while the mouse is over it.
    QLinearGradient face(box.topLeft(), box.bottomLeft());
    face.setColorAt(0.0, m_down ? QColor(236, 214, 170) : QColor(255, 250, 238));
    face.setColorAt(1.0, m_down ? QColor(250, 236, 206) : QColor(240, 222, 184));
    p.setPen(QPen(hot ? detail::buttonOrange() : QColor(110, 72, 24), 1));
    p.setBrush(face);
    p.drawRoundedRect(box, 2, 2);
    if (m_checked) {
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.20, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.76);
        tick.lineTo(box.left() + box.width() * 0.82, box.top() + box.height() * 0.24);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(isEnabled() ? QColor(176, 58, 0) : QColor(150, 130, 110), 2.0, Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }

    const QRect text = captionRect();
    const QColor color =
        m_textColor.isValid() ? m_textColor : palette().color(QPalette::WindowText);
    p.setPen(isEnabled() ? color : color.darker(160));
    p.setLayoutDirection(layoutDirection());
    // The caption stands against the box.
    const Qt::Alignment side = boxOnLeft() ? Qt::AlignLeft : Qt::AlignRight;
    p.drawText(text, side | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);

    if (hasFocus()) {
        // The dotted focus frame hugs the drawn text, widened a pixel each side. It is clipped one
        // pixel inside the right and bottom edges so the whole outline stays within the widget.
        QRect used = p.boundingRect(text, side | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
        used = used.adjusted(-1, 0, 1, 0).intersected(rect().adjusted(0, 0, -1, -1));
        QPen dots(color, 1, Qt::DotLine);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(dots);
        p.setBrush(Qt::NoBrush);
        p.drawRect(used);
    }
}

void CheckBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press only marks the box down; the state flips on release.
    m_down = true;
    update();
}

void CheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_down) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_down = false;
    update();
    // A release outside the widget drops the press without a change.
    if (rect().contains(event->position().toPoint())) setChecked(!m_checked);
}

void CheckBox::keyPressEvent(QKeyEvent* event)
{
    // Repeats from a held key are ignored, so one press and release toggles once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        m_down = true;
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CheckBox::keyReleaseEvent(QKeyEvent* event)
{
    // Only a release that follows a space press on this box toggles; any other goes to QWidget.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_down) {
        m_down = false;
        setChecked(!m_checked);
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void CheckBox::changeEvent(QEvent* event)
{
    // Direction, enabled state and font all change how box or caption are drawn.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::EnabledChange ||
        event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

}  // namespace tolvo::ui
