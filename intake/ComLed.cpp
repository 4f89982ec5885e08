/*
 * Paints a round lamp from one flag: setLit() stores the flag and asks for a repaint only when it
 * changes, and paintEvent() picks the colour from it.
 */
#include "intake/ComLed.h"

#include <QPainter>

ComLed::ComLed(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(25, 25);
}

void ComLed::setLit(bool lit)
{
    if (lit == m_lit) {
        return;
    }
    m_lit = lit;
    update();
}

void ComLed::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(m_lit ? QColor(Qt::green) : QColor(Qt::darkGray));
    painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
}
