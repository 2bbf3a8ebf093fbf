#include "hotspot.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tolvo::ui {

HotSpot::HotSpot(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_NoSystemBackground);
}

void HotSpot::mousePressEvent(QMouseEvent* event) { event->accept(); }

void HotSpot::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!rect().contains(event->position().toPoint())) return;
    // A copy: the handler may remove itself while it runs.
    if (const auto handler = OnMouseUp) handler();
}

}  // namespace tolvo::ui

namespace tolvo::ui {

void HotSpot::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        if (const auto handler = OnMouseUp) handler();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void HotSpot::paintEvent(QPaintEvent*)
{
    // Nothing of its own but the focus frame: the word is painted beneath.
    if (!hasFocus()) return;
    QPainter p(this);
    p.setPen(QPen(QColor(255, 214, 102), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

void HotSpot::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void HotSpot::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace tolvo::ui
