/*
 * Wraps a QLineEdit in a widget that paints its own face and up/down buttons, so one integer can
 * be typed, stepped by keys or buttons, and kept between m_min and m_max. Every change, whether
 * typed, stepped or set by the program, ends in sync(), which raises onChange only when the text
 * differs from m_notified. Typed text is checked in userEdited() and again in clampOnLeave() when
 * focus leaves. A held button steps once at once, then again by m_repeat until the mouse is
 * released or the control is hidden.
 */
#include "spin_box.h"

#include "look.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <algorithm>

namespace tolvo::ui {

namespace {

// Enough for any 32-bit value with its sign; longer texts could not be held anyway.
constexpr int kMaxTextLength = 11;
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 60;

// Button width follows the height, rounded to the nearest pixel and kept within 11..16: a 24-pixel
// box gives (264 + 10) / 20 = 13, a 16-pixel one gives 9, which is raised to 11.
int buttonWidth(int height) { return qBound(11, (height * 11 + 10) / 20, 16); }

}  // namespace

SpinBox::SpinBox(QWidget* parent) : QWidget(parent)
{
    setFont(detail::controlFont(13, true));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);

    // The editor only shows and takes text; the face, the buttons and the focus line are painted
    // by this widget underneath it.
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setMaxLength(kMaxTextLength);
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    m_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), m_edit));
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Highlight, QColor(196, 92, 30));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    m_edit->setPalette(pal);
    m_edit->setAutoFillBackground(false);
    m_edit->installEventFilter(this);
    // Focus given to the spin box passes to the editor, so the key handling in eventFilter sees
    // the keys.
    setFocusProxy(m_edit);
    {
        // The text is set before the textChanged connection is made, and m_notified is taken from
        // it, so construction raises no onChange.
        const QSignalBlocker block(m_edit);
        m_edit->setText(QStringLiteral("0"));
    }
    m_notified = m_edit->text();
    // Starts read-only: the value moves only by steps until typing is turned on.
    setTypable(false);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { userEdited(); });

    m_repeat.setSingleShot(false);
    connect(&m_repeat, &QTimer::timeout, this, [this] { repeatStep(); });
    resize(sizeHint());
}

QString SpinBox::text() const { return m_edit->text(); }

void SpinBox::setText(const QString& t)
{
    if (t == m_edit->text()) return;
    {
        const QSignalBlocker block(m_edit);
        m_edit->setText(t);
    }
    sync();
}

int SpinBox::value() const
{
    bool ok = false;
    const int v = m_edit->text().toInt(&ok);
    // Empty text or a lone "-" (possible while typing) read as the minimum.
    return ok ? v : m_min;
}

void SpinBox::setValue(int v) { setText(QString::number(qBound(m_min, v, m_max))); }

int SpinBox::minValue() const { return m_min; }

void SpinBox::setMinValue(int v)
{
    m_min = v;
    // The other limit is dragged along so that min <= max always holds, which qBound in setValue
    // needs.
    if (m_max < m_min) m_max = m_min;
    bool ok = false;
    const int current = m_edit->text().toInt(&ok);
    // Text that is not a number is left alone here; it is corrected when the box is left.
    if (ok && current < m_min) setValue(m_min);
    update();
}

int SpinBox::maxValue() const { return m_max; }

void SpinBox::setMaxValue(int v)
{
    m_max = v;
    if (m_min > m_max) m_min = m_max;
    bool ok = false;
    const int current = m_edit->text().toInt(&ok);
    if (ok && current > m_max) setValue(m_max);
    update();
}

bool SpinBox::typable() const { return m_typable; }

void SpinBox::setTypable(bool on)
{
    m_typable = on;
    m_edit->setReadOnly(!on);
    m_edit->setCursor(on ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void SpinBox::stepBy(int steps)
{
    bool ok = false;
    const int current = m_edit->text().toInt(&ok);
    // Worked in long long so that base + steps cannot overflow: 2147483647 + 10 is clamped to
    // m_max instead of wrapping.
    const long long base = ok ? current : m_min;
    const long long target = std::clamp<long long>(base + steps, m_min, m_max);
    setText(QString::number(target));
}

QRect SpinBox::upButtonRect() const
{
    const int w = buttonWidth(height());
    const int x = isRightToLeft() ? 0 : width() - w;
    // The up button takes the top half, rounded down; with a height of 25 it is 12 pixels and the
    // down button gets the other 13.
    return QRect(x, 0, w, height() / 2);
}

QRect SpinBox::downButtonRect() const
{
    const QRect up = upButtonRect();
    return QRect(up.x(), up.bottom() + 1, up.width(), height() - up.height());
}

QSize SpinBox::sizeHint() const { return QSize(50, 24); }

// The narrowest button (11) plus room for a couple of digits: 23 by 16.
QSize SpinBox::minimumSizeHint() const { return QSize(buttonWidth(16) + 12, 16); }

void SpinBox::placeEditor()
{
    const int w = buttonWidth(height());
    const QRect area =
        isRightToLeft() ? QRect(w, 0, width() - w, height()) : QRect(0, 0, width() - w, height());
    // The editor fills what the buttons leave, inset one pixel: at 50 by 24 with the buttons on
    // the right it sits at (1,1) and is 35 by 22.
    m_edit->setGeometry(area.adjusted(1, 1, -1, -1));
}

// Typed text: the validator has already kept it to digits and a leading minus. A value past a limit is pulled
// back at once when typing more digits could only take it further away; one that more digits could still
// bring within range (a 1 on the way to 15 when the minimum is 10) waits until the box is left.
void SpinBox::userEdited()
{
    const QString typed = m_edit->text();
    bool ok = false;
    const long long v = typed.toLongLong(&ok);
    if (ok) {
        long long fixed = v;
        // For example, with limits 10..100, typing 150 becomes 100 at once, while 1 stays, since
        // it may become 15. With a negative minimum of -50, typing -60 becomes -50.
        if (v > m_max && v >= 0)
            fixed = m_max;
        else if (v < m_min && v < 0)
            fixed = m_min;
        if (fixed != v) {
            const QSignalBlocker block(m_edit);
            m_edit->setText(QString::number(fixed));
            // The replacement was made with signals blocked, so this runs only once; the cursor
            // goes to the end so typing continues after the digits.
            m_edit->setCursorPosition(m_edit->text().size());
        }
    }
    sync();
}

void SpinBox::clampOnLeave()
{
    bool ok = false;
    const long long v = m_edit->text().toLongLong(&ok);
    if (ok && (v < m_min || v > m_max))
        setValue(static_cast<int>(std::clamp<long long>(v, m_min, m_max)));
}

void SpinBox::sync()
{
    update();
    const QString now = m_edit->text();
    // Setting the same text again, or a fix that gives back the last reported text, raises
    // nothing.
    if (now == m_notified) return;
    m_notified = now;
    detail::raise(onChange);
}

bool SpinBox::stepKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
        stepBy(1);
        return true;
    case Qt::Key_Down:
        stepBy(-1);
        return true;
    case Qt::Key_PageUp:
        stepBy(10);
        return true;
    case Qt::Key_PageDown:
        stepBy(-10);
        return true;
    default:
        return false;
    }
}

bool SpinBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Returning true keeps the step keys from also moving the cursor in the editor.
            if (stepKey(static_cast<QKeyEvent*>(event)->key())) return true;
            break;
        case QEvent::FocusIn:
            update();
            break;
        case QEvent::FocusOut:
            update();
            // A popup taking focus is not leaving the box, so half-typed text is kept until the
            // focus really goes elsewhere.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) clampOnLeave();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SpinBox::keyPressEvent(QKeyEvent* event)
{
    // Reached when the spin box itself holds the focus rather than its editor.
    if (!stepKey(event->key())) QWidget::keyPressEvent(event);
}

void SpinBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    detail::paintInputFace(p, rect());

    bool ok = false;
    const long long v = m_edit->text().toLongLong(&ok);
    // While the text is not a number both buttons stay live, because stepping starts from the
    // minimum.
    const bool canUp = isEnabled() && (!ok || v < m_max);
    const bool canDown = isEnabled() && (!ok || v > m_min);
    detail::paintOrangeButton(p, upButtonRect(), detail::Arrow::Up, m_pressed == Button::Up, canUp);
    detail::paintOrangeButton(p, downButtonRect(), detail::Arrow::Down, m_pressed == Button::Down,
                              canDown);

    if (m_edit->hasFocus()) {
        // No border: a thin warm line under the text tells where the keys go.
        const QRect e = m_edit->geometry();
        p.setPen(QPen(QColor(196, 92, 30, 170), 1));
        p.drawLine(e.left() + 3, height() - 2, e.right() - 3, height() - 2);
    }
}

void SpinBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeEditor();
}

void SpinBox::changeEvent(QEvent* event)
{
    // The buttons change sides, so the editor must move to the other side too.
    if (event->type() == QEvent::LayoutDirectionChange) placeEditor();
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::LayoutDirectionChange)
        update();
    QWidget::changeEvent(event);
}

void SpinBox::pressButton(Button b)
{
    m_pressed = b;
    update();
    // Focus moves into the box so that its focus line shows and keys step from there.
    if (!m_edit->hasFocus()) m_edit->setFocus(Qt::MouseFocusReason);
    // The first repeat comes after the longer delay; repeatStep then shortens the interval.
    m_repeat.start(kRepeatDelayMs);
    stepBy(b == Button::Up ? 1 : -1);
}

void SpinBox::repeatStep()
{
    if (m_pressed == Button::None || !isVisible()) {
        m_repeat.stop();
        return;
    }
    m_repeat.setInterval(kRepeatIntervalMs);
    const QRect r = m_pressed == Button::Up ? upButtonRect() : downButtonRect();
    // Holding the button and moving off it pauses stepping without stopping the timer; moving back
    // resumes it.
    if (r.contains(mapFromGlobal(QCursor::pos()))) stepBy(m_pressed == Button::Up ? 1 : -1);
}

void SpinBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (upButtonRect().contains(pos))
        pressButton(Button::Up);
    else if (downButtonRect().contains(pos))
        pressButton(Button::Down);
    else
        m_edit->setFocus(Qt::MouseFocusReason);
}

void SpinBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second click is a second step, not a double click.
    mousePressEvent(event);
}

void SpinBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release that ends a button press is taken here; any other release goes to the base
    // class.
    if (event->button() == Qt::LeftButton && m_pressed != Button::None) {
        m_pressed = Button::None;
        m_repeat.stop();
        update();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void SpinBox::hideEvent(QHideEvent* event)
{
    // The release may never reach a hidden widget, so the repeat is stopped here.
    m_pressed = Button::None;
    m_repeat.stop();
    QWidget::hideEvent(event);
}

}  // namespace tolvo::ui
