/*
 * Paints the drawing afresh at each requested size and bundles 16, 32 and 64 pixels into one
 * QIcon.
 */
#include "base/AppIcon.h"

#include <QPainter>
#include <QPixmap>

namespace AppIcon {

QImage image(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes lie on a grid of 16 units: at size 32 a unit is 2 pixels and the egg is 20 by 28.
    const qreal unit = size / 16.0;
    painter.setPen(QPen(QColor(120, 80, 30), unit));
    painter.setBrush(QColor(250, 225, 170));
    painter.drawEllipse(QRectF(3 * unit, 1 * unit, 10 * unit, 14 * unit));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 40, 30));
    painter.drawEllipse(QRectF(10 * unit, 10 * unit, 5 * unit, 5 * unit));
    return image;
}

QIcon make()
{
    QIcon icon;
    for (const int size : {16, 32, 64})
        icon.addPixmap(QPixmap::fromImage(image(size)));
    return icon;
}

} // namespace AppIcon
