#include "hotspot.h"

#include <QMouseEvent>

namespace tolvo::ui {

THotSpot::THotSpot(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_NoSystemBackground);
}

void THotSpot::mousePressEvent(QMouseEvent* event) { event->accept(); }

void THotSpot::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!rect().contains(event->position().toPoint())) return;
    // A copy: the handler may remove itself while it runs.
    if (const auto handler = OnMouseUp) handler();
}

}  // namespace tolvo::ui
