/*
 * Gives a frameless window its rounded outline, its menu bar look and a way to be moved with the
 * mouse. applyShape masks the window to a rounded rectangle. moveBy registers objects whose mouse
 * presses the event filter turns into a move: the system's interactive move is tried first, and
 * otherwise the filter follows the mouse through dragTo until the button is released. The manual
 * drag state, dragging_ and the two start points, is shared by startMove, dragTo and the filter.
 */
#include "window_chrome.h"

#include <QEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainterPath>
#include <QWidget>
#include <QWindow>

#include "main_window_parts.h"

namespace tolvo::ui {

namespace {

// Diameter of the corner ellipse: the outline's corner radius and the menu bar's side padding are
// both half of it, 20 pixels.
constexpr int kCornerEllipse = 40;

}  // namespace

WindowChrome::WindowChrome(QWidget* window) : QObject(window), window_(window) {}

void WindowChrome::styleMenu(QMenuBar* bar)
{
    // Light yellow under the mouse, orange when open; the bar's entries keep
    // clear of the window's rounded corners.
    bar->setFont(main_window::TahomaFont(13, true));
    bar->setStyleSheet(QStringLiteral(R"(
QMenuBar {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
                stop:0 rgb(255,247,231), stop:0.18 rgb(214,150,120), stop:1 rgb(128,0,0));
    border: none;
    padding: 0px %1px;
}
QMenuBar::item {
    color: rgb(255,255,0);
    background: transparent;
    padding: 3px 0px 4px 0px;
    margin: 0px;
}
QMenuBar::item:selected {
    color: rgb(189,132,8);
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
                stop:0 rgb(255,251,222), stop:1 rgb(255,231,150));
}
QMenuBar::item:pressed {
    color: rgb(255,255,0);
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
                stop:0 rgb(241,175,118), stop:1 rgb(243,144,65));
}
QMenu {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
                stop:0 rgb(255,247,231), stop:1 rgb(255,235,191));
    border: 1px solid rgb(174,126,36);
    color: rgb(174,126,36);
    padding: 2px;
}
QMenu::item {
    color: rgb(174,126,36);
    background: transparent;
    padding: 3px 14px 3px 14px;
}
QMenu::item:selected {
    color: rgb(189,132,8);
    font-weight: bold;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
                stop:0 rgb(255,251,222), stop:1 rgb(255,231,150));
    border: 1px solid rgb(231,189,84);
}
QMenu::right-arrow, QMenu::left-arrow {
    width: 8px;
    height: 8px;
}
)")
                           .arg(kCornerEllipse / 2));
}

void WindowChrome::applyShape()
{
    QPainterPath outline;
    // A radius of 20 in both directions makes each corner a quarter circle, and toPolygon rounds
    // the outline to the integer points a QRegion takes.
    outline.addRoundedRect(QRectF(0, 0, window_->width(), window_->height()), kCornerEllipse / 2.0,
                           kCornerEllipse / 2.0);
    window_->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void WindowChrome::moveBy(QObject* source)
{
    sources_.insert(source);
    source->installEventFilter(this);
}

void WindowChrome::startMove(const QPoint& globalPos)
{
    // Any widget's mouse grab is released first, so that no widget keeps the mouse while the
    // window moves.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    // When the platform runs the move itself, the manual drag state stays unset, and the filter's
    // move and release cases pass their events on.
    if (QWindow* w = window_->windowHandle(); w && w->startSystemMove()) return;
    // No interactive move from the system: follow the mouse ourselves.
    dragging_ = true;
    dragStartGlobal_ = globalPos;
    dragStartWindow_ = window_->pos();
}

void WindowChrome::dragTo(const QPoint& globalPos)
{
    // The window keeps its offset from the press point: a press at (100,50) with the window at
    // (10,10), then the mouse at (130,45), puts the window at (40,5).
    window_->move(dragStartWindow_ + (globalPos - dragStartGlobal_));
}

bool WindowChrome::eventFilter(QObject* watched, QEvent* event)
{
    // Events of objects not registered through moveBy go on untouched.
    if (!sources_.contains(watched)) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        startMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        // The press is consumed, so the pressed picture or label never receives it.
        return true;
    case QEvent::MouseMove:
        if (!dragging_) break;
        dragTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        if (!dragging_) break;
        dragTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        dragging_ = false;
        return true;
    default:
        break;
    }
    return false;
}

}  // namespace tolvo::ui
