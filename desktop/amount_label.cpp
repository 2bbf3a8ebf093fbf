/*
 * Draws a result label through the same light-and-shadow steps as EffectLabel, but on a copy of
 * the text in which every blank between two digits becomes a no-break space. The text that was set
 * is left as it is.
 */
#include "amount_label.h"

#include <QPainter>
#include <QStyle>

namespace tolvo::ui {

AmountLabel::AmountLabel(Qt::Alignment alignment, QWidget* parent)
    : EffectLabel(parent), alignment_(alignment)
{
    setAlignment(alignment);
}

QString AmountLabel::DisplayText(const QString& text)
{
    QString shown = text;
    // Starts at 1 and stops before the last character so both neighbours exist. For example, "12
    // 345.00" changes only at index 2, while a blank next to anything but digits stays a plain
    // space.
    for (qsizetype i = 1; i + 1 < shown.size(); ++i) {
        if (shown[i] == QLatin1Char(' ') && shown[i - 1].isDigit() && shown[i + 1].isDigit())
            shown[i] = QChar(0x00A0);
    }
    return shown;
}

void AmountLabel::paintEvent(QPaintEvent*)
{
    const QString shown = DisplayText(text());
    if (shown.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setLayoutDirection(layoutDirection());
    // Same drawing as the graphic label: light and shadow copies one pixel off the text.
    const QRect area = rect().adjusted(1, 1, -1, -1);
    // visualAlignment turns leading and trailing into left and right for the current direction, so
    // right-to-left text keeps its intended side.
    const int flags =
        int(QStyle::visualAlignment(layoutDirection(), alignment_)) | Qt::TextSingleLine;
    if (effect() != Effect::None) {
        const QPoint lightOffset = effect() == Effect::Raised ? QPoint(-1, -1) : QPoint(1, 1);
        p.setPen(lightColor());
        p.drawText(area.translated(lightOffset), flags, shown);
        p.setPen(shadowColor());
        p.drawText(area.translated(-lightOffset), flags, shown);
    }
    p.setPen(isEnabled() ? textColor() : textColor().lighter(150));
    p.drawText(area, flags, shown);
}

}  // namespace tolvo::ui
