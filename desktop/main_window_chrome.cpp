// The main window's chrome: the keyboard preview, Escape and close, moving the
// window by its pictures, the details spot and the fading exit.
#include "main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <utility>

#include "after_shown.h"
#include "controls/controls.h"
#include "conversion.h"
#include "explanation_tip.h"
#include "hotspot.h"
#include "pay_slip_dialog.h"
#include "splash_frame.h"
#include "window_opacity.h"

using namespace tolvo::ui;

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != this) break;
        auto* ke = static_cast<QKeyEvent*>(event);
        QChar key = ke->key() == Qt::Key_Escape ? QChar(27)
                    : ke->text().isEmpty()      ? QChar()
                                                : ke->text().at(0);
        if (key.isNull()) break;
        onKeyTyped(key);
        if (key.isNull()) return true;  // the window took the key
        break;
    }
    case QEvent::ToolTip:
        if (watched == netPayLabel || watched == estimateLabel) {
            // Built on demand: the labels' own updates stay as fast as before.
            ShowExplanation(static_cast<QWidget*>(watched),
                            static_cast<QHelpEvent*>(event)->globalPos());
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        if (dragSources_.contains(watched)) {
            startMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (dragging_ && dragSources_.contains(watched)) {
            DragTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (dragging_ && dragSources_.contains(watched)) {
            DragTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            dragging_ = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::onKeyTyped(QChar& key)
{
    if (key.unicode() == 27) {
        key = QChar();
        close();
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // The main window's close ends the program.
    if (Terminate) Terminate();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    onMoved();
}

void MainWindow::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    tolvo::ui::MainWindowShown();
    if (!refusedRules_.isEmpty()) {
        // Once the window is on screen, so that the message stands over it.
        QTimer::singleShot(0, this, [this, why = std::exchange(refusedRules_, QString())] {
            ShowError(this, RefusedRulesMessage(why));
        });
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    ApplyWindowShape();
}

void MainWindow::onMoved()
{
    // Only moves of the shown window: at start both windows stay centred.
    if (splashFrame && isVisible()) splashFrame->move(pos() - QPoint(18, 30));
}

void MainWindow::startMove(const QPoint& globalPos)
{
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    if (QWindow* w = windowHandle(); w && w->startSystemMove()) return;
    // No interactive move from the system: follow the mouse ourselves.
    dragging_ = true;
    dragStartGlobal_ = globalPos;
    dragStartWindow_ = pos();
}

void MainWindow::DragTo(const QPoint& globalPos)
{
    move(dragStartWindow_ + (globalPos - dragStartGlobal_));
}

void MainWindow::onDetailsClicked()
{
    if (!paySlipDialog || !screen_.view().detailsReady) return;
    // The dialog gives up on a mark that does not read: the user mends it here.
    // Coming back from the dialog is no visit of the box that would empty it: the
    // mark stays, selected, to be typed over.
    if (paySlipDialog->exec() == PaySlipDialog::MarkRejected) {
        activateWindow();
        markBox->setFocus(Qt::ActiveWindowFocusReason);
        markBox->selectAll();
    }
}

void MainWindow::onExitClicked()
{
    if (splashFrame) splashFrame->close();
    // A second click during the fade must not start another one.
    exitSpot->OnMouseUp = nullptr;
    for (int opacity = 200; opacity >= 0; --opacity) {
        SetWindowOpacity(this, static_cast<std::uint8_t>(opacity));
        QCoreApplication::processEvents();
    }
    if (Terminate) Terminate();
}

void MainWindow::onExitChosen()
{
    if (Terminate) Terminate();
}
