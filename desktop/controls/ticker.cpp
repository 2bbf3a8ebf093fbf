#include "ticker.h"

#include "look.h"

#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>

namespace tolvo::ui {

namespace {

// Room around the drawn lines for glyph parts that reach past the line box (Arabic descenders, marks).
int padding(const QFontMetrics& fm) { return fm.height() / 2 + 2; }

bool isBlank(const QString& line) { return line.trimmed().isEmpty(); }

}  // namespace

Ticker::Ticker(QWidget* parent) : QWidget(parent)
{
    setFont(detail::controlFont(11, false));
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] { advance(1); });
    resize(sizeHint());
}

void Ticker::setLines(const QStringList& lines)
{
    m_lines = lines;
    invalidate();
}

QStringList Ticker::lines() const { return m_lines; }

void Ticker::setDirection(Direction d)
{
    m_direction = d;
    m_position = 0;
    invalidate();
}

Ticker::Direction Ticker::direction() const { return m_direction; }

void Ticker::setInterval(int ms) { m_timer.setInterval(qMax(1, ms)); }

int Ticker::interval() const { return m_timer.interval(); }

void Ticker::setTextColor(const QColor& c)
{
    m_textColor = c;
    invalidate();
}

void Ticker::setShadowColor(const QColor& c)
{
    m_shadowColor = c;
    invalidate();
}

void Ticker::setExtruded(bool on)
{
    m_extruded = on;
    invalidate();
}

void Ticker::setRaisedBevel(bool on)
{
    m_bevel = on;
    invalidate();
}

void Ticker::start() { m_timer.start(); }

void Ticker::stop() { m_timer.stop(); }

bool Ticker::isRunning() const { return m_timer.isActive(); }

int Ticker::position() const { return m_position; }

void Ticker::setPosition(int px)
{
    // The start needs no picture.
    const int p = px == 0 ? 0 : period();
    m_position = p > 0 ? ((px % p) + p) % p : 0;
    update();
}

int Ticker::period() const
{
    render();
    const QRect view = viewRect();
    return m_direction == Direction::BottomToTop ? m_block.height() + view.height()
                                                 : m_block.width() + view.width();
}

void Ticker::advance(int px) { setPosition(m_position + px); }

QSize Ticker::sizeHint() const { return QSize(200, 40); }

QRect Ticker::viewRect() const { return m_bevel ? rect().adjusted(2, 2, -2, -2) : rect(); }

int Ticker::depth() const
{
    if (!m_extruded) return 0;
    return qMax(2, (QFontInfo(font()).pixelSize() + 4) / 8);
}

void Ticker::invalidate()
{
    m_pictureValid = false;
    update();
}

void Ticker::render() const
{
    if (m_pictureValid) return;
    const QFontMetrics fm = fontMetrics();
    const int pitch = fm.lineSpacing();
    const int pad = padding(fm);
    const int d = depth();
    const QRect view = viewRect();

    // Rows drawn: every line when rolling upwards (blank lines are spacing); sideways only up to the last
    // line with text, so a trailing blank line does not push the text off centre.
    int rows = int(m_lines.size());
    if (m_direction == Direction::LeftToRight)
        while (rows > 0 && isBlank(m_lines.at(rows - 1))) --rows;
    int blockWidth = 0;
    if (m_direction == Direction::BottomToTop) {
        blockWidth = view.width();
    } else {
        for (int i = 0; i < rows; ++i)
            blockWidth = qMax(blockWidth, fm.horizontalAdvance(m_lines.at(i)));
    }
    const int blockHeight = rows * pitch;

    const qreal dpr = devicePixelRatioF();
    QPixmap picture(QSize(qMax(1, blockWidth + 2 * pad + d), qMax(1, blockHeight + 2 * pad + d)) *
                    dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setFont(font());
        // Each line reads in the direction of its own text: Arabic right to left, a telephone number
        // or an address left to right, whatever the window's direction.
        p.setLayoutDirection(Qt::LayoutDirectionAuto);
        const QColor text =
            m_textColor.isValid() ? m_textColor : palette().color(QPalette::WindowText);
        const QColor shadow = m_shadowColor.isValid() ? m_shadowColor : text.darker(250);
        const Qt::Alignment across =
            m_direction == Direction::BottomToTop
                ? Qt::AlignHCenter
                : (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        const int flags = int(across | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip);
        for (int i = 0; i < rows; ++i) {
            const QString& line = m_lines.at(i);
            if (isBlank(line)) continue;
            const QRect row(pad, pad + i * pitch, blockWidth, pitch);
            // Extruded: the shadow colour stacked one pixel at a time down and to the right, the text on top.
            p.setPen(shadow);
            for (int k = d; k >= 1; --k) p.drawText(row.translated(k, k), flags, line);
            p.setPen(text);
            p.drawText(row, flags, line);
        }
    }
    m_picture = picture;
    m_block = QSize(blockWidth, blockHeight);
    m_pad = pad;
    m_pictureValid = true;
}

void Ticker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect view = viewRect();
    if (!m_pictureValid && m_position == 0) {
        // At the start the lines lie just outside the view, about to come in: they are drawn right after
        // this paint, and the view painted again, so that showing the ticker does not wait for its fonts.
        if (!m_drawQueued) {
            m_drawQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_drawQueued = false;
                render();
                update();
            });
        }
    } else {
        render();
        const QSize block = m_block;
        const int pad = m_pad;
        QPoint at;
        if (m_direction == Direction::BottomToTop)
            at = QPoint(view.left(), view.top() + view.height() - m_position);
        else
            at = QPoint(view.left() - block.width() + m_position,
                        view.top() + (view.height() - block.height()) / 2);
        p.save();
        p.setClipRect(view);
        p.drawPixmap(at - QPoint(pad, pad), m_picture);
        p.restore();
    }

    if (m_bevel) {
        const QRect r = rect().adjusted(0, 0, -1, -1);
        p.setPen(QColor(255, 240, 210, 230));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QColor(20, 10, 0, 230));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
}

void Ticker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_pictureValid = false;
    setPosition(m_position);
}

void Ticker::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange:
        invalidate();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void Ticker::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    detail::raise(onMouseDown);
}

}  // namespace tolvo::ui
