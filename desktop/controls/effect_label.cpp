#include "effect_label.h"

#include "look.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace tolvo::ui {

namespace {

// The light and shadow copies reach one pixel past the text on each side.
constexpr int kEffectMargin = 1;

}  // namespace

EffectLabel::EffectLabel(QWidget* parent) : QWidget(parent)
{
    setFont(detail::controlFont(13, false));
}

QString EffectLabel::text() const { return m_text; }

void EffectLabel::setText(const QString& t)
{
    if (t == m_text) return;
    m_text = t;
    fit();
    update();
}

void EffectLabel::setEffect(Effect e)
{
    m_effect = e;
    update();
}

EffectLabel::Effect EffectLabel::effect() const { return m_effect; }

void EffectLabel::setLightColor(const QColor& c)
{
    m_light = c;
    update();
}

QColor EffectLabel::lightColor() const { return m_light; }

void EffectLabel::setShadowColor(const QColor& c)
{
    m_shadow = c;
    update();
}

QColor EffectLabel::shadowColor() const { return m_shadow; }

void EffectLabel::setTextColor(const QColor& c)
{
    m_textColor = c;
    update();
}

QColor EffectLabel::textColor() const
{
    return m_textColor.isValid() ? m_textColor : palette().color(QPalette::WindowText);
}

void EffectLabel::setAutoSize(bool on)
{
    m_autoSize = on;
    fit();
}

bool EffectLabel::autoSize() const { return m_autoSize; }

void EffectLabel::setAlignment(Qt::Alignment a)
{
    m_alignment = a;
    update();
}

QSize EffectLabel::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    return QSize(fm.horizontalAdvance(m_text) + 2 * kEffectMargin, fm.height() + 2 * kEffectMargin);
}

void EffectLabel::fit()
{
    // resize() keeps the top-left corner where it is. Empty, the label has nothing to draw and takes no
    // room, which spares measuring a font nothing is drawn in (the result labels start empty).
    if (m_autoSize) resize(m_text.isEmpty() ? QSize(0, 0) : sizeHint());
}

void EffectLabel::paintEvent(QPaintEvent*)
{
    if (m_text.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setLayoutDirection(layoutDirection());
    const QRect area =
        rect().adjusted(kEffectMargin, kEffectMargin, -kEffectMargin, -kEffectMargin);
    const int flags =
        int(QStyle::visualAlignment(layoutDirection(), m_alignment)) | Qt::TextSingleLine;

    if (m_effect != Effect::None) {
        // Light falls from the top left: a raised text catches it on its upper-left edges and casts its
        // shadow down-right; a sunken one the other way round.
        const QPoint lightOffset = m_effect == Effect::Raised ? QPoint(-1, -1) : QPoint(1, 1);
        p.setPen(m_light);
        p.drawText(area.translated(lightOffset), flags, m_text);
        p.setPen(m_shadow);
        p.drawText(area.translated(-lightOffset), flags, m_text);
    }
    p.setPen(isEnabled() ? textColor() : textColor().lighter(150));
    p.drawText(area, flags, m_text);
}

void EffectLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        fit();
        update();
    } else if (event->type() == QEvent::LayoutDirectionChange ||
               event->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}

void EffectLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    detail::raise(onMouseDown);
}

}  // namespace tolvo::ui
