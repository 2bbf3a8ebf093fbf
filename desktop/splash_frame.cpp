#include "splash_frame.h"

#include "after_shown.h"
#include "picture_preload.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>

#include "designer_names.h"
#include "window_opacity.h"

namespace {

constexpr int kClientWidth = 717;
constexpr int kClientHeight = 525;
constexpr int kCornerEllipse = 50;
constexpr int kOpacity = 100;

// Stand-in for the splash picture when it is not linked in: a gold frame around
// a black panel with a light burst at the left.
QPixmap SplashStandIn()
{
    // Larger than the window; the label's scaled contents shrink it to 717×525.
    QPixmap pm(726, 537);
    pm.fill(Qt::black);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gold(0, 0, pm.width(), pm.height());
    gold.setColorAt(0.0, QColor(250, 226, 140));
    gold.setColorAt(0.5, QColor(184, 134, 11));
    gold.setColorAt(1.0, QColor(240, 200, 90));
    p.setPen(QPen(QBrush(gold), 22));
    p.drawRoundedRect(QRectF(pm.rect()).adjusted(11, 11, -11, -11), 30, 30);
    QRadialGradient burst(QPointF(200, 270), 190);
    burst.setColorAt(0.0, QColor(255, 255, 255, 230));
    burst.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(burst);
    p.drawEllipse(QPointF(200, 270), 190, 190);
    return pm;
}

}  // namespace

SplashFrame::SplashFrame(QWidget* mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), mainWindow_(mainWindow)
{
    setWindowTitle(QStringLiteral("Tolvo"));
    setFixedSize(kClientWidth, kClientHeight);
    setCursor(Qt::PointingHandCursor);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        move(avail.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    }

    face = new QLabel(this);
    face->setGeometry(0, 0, kClientWidth, kClientHeight);
    face->setScaledContents(true);
    // Ready at the size the label draws it, so that its first paint scales nothing.
    QPixmap art = tolvo::app::Picture(QStringLiteral(":/assets/splash.png"),
                                      face->size() * face->devicePixelRatio());
    face->setPixmap(art.isNull() ? SplashStandIn() : art);
    face->installEventFilter(this);
    tolvo::ui::NameSplashFrame(this, face);

    // Shown once the main window has painted, behind it: the main window's
    // first paint does not wait for the frame's.
    setAttribute(Qt::WA_ShowWithoutActivating);
    tolvo::ui::WhenMainWindowShown(this, [this] {
        showFrame();
        // The frame may be built without a main window, so the raise is guarded.
        if (mainWindow_) mainWindow_->raise();
    });
}

void SplashFrame::showFrame()
{
    QPainterPath outline;
    // kCornerEllipse is a diameter, so the corner radius is 25 pixels.
    outline.addRoundedRect(QRectF(0, 0, width(), height()), kCornerEllipse / 2.0,
                           kCornerEllipse / 2.0);
    // The rounded path is flattened to a polygon because a window mask is a hard-edged region.
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
    SetWindowOpacity(this, kOpacity);
    QCoreApplication::processEvents();
    show();
}

void SplashFrame::onClicked()
{
    if (!mainWindow_) return;
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

bool SplashFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == face && event->type() == QEvent::MouseButtonRelease) {
        const auto* me = static_cast<QMouseEvent*>(event);
        // A release counts as a click only inside the label, so pressing and then dragging off
        // cancels it.
        if (face->rect().contains(me->position().toPoint())) onClicked();
        return true;
    }
    // Press and release are both consumed here, so they never reach the label.
    if (watched == face && event->type() == QEvent::MouseButtonPress) return true;
    return QWidget::eventFilter(watched, event);
}
