/*
 * Paints the icon with QPainter once for each of three sizes and collects the pixmaps in one
 * QIcon.
 */
#include "shell/AppIcon.h"

#include <QPainter>
#include <QPixmap>

namespace AppIcon {

QIcon make()
{
    QIcon icon;
    for (const int size : {16, 32, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Shapes are placed on a 16-unit grid: at size 32 a unit is 2 pixels, so the large ellipse
        // measures 20 by 28.
        const qreal unit = size / 16.0;
        painter.setPen(QPen(QColor(120, 80, 30), unit));
        painter.setBrush(QColor(250, 225, 170));
        painter.drawEllipse(QRectF(3 * unit, 1 * unit, 10 * unit, 14 * unit));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(220, 40, 30));
        painter.drawEllipse(QRectF(10 * unit, 10 * unit, 5 * unit, 5 * unit));
        // Painting has to end before the pixmap is handed on.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace AppIcon
