#include "pictures.h"

#include "picture_preload.h"

#include <QLinearGradient>
#include <QPainter>

namespace tolvo::ui {

QPixmap LoadPicture(const QString& resource, const QSize& size)
{
    QPixmap picture = tolvo::app::Picture(resource);
    if (!picture.isNull()) return picture;

    QPixmap standIn(size);
    standIn.fill(Qt::transparent);
    QPainter p(&standIn);
    QLinearGradient wood(0, 0, 0, size.height());
    wood.setColorAt(0.0, QColor(122, 72, 34));
    wood.setColorAt(0.5, QColor(94, 52, 22));
    wood.setColorAt(1.0, QColor(70, 38, 16));
    p.fillRect(standIn.rect(), wood);
    p.setPen(QPen(QColor(212, 175, 55), 2));
    p.drawRect(QRectF(standIn.rect()).adjusted(1, 1, -1, -1));
    return standIn;
}

}  // namespace tolvo::ui
