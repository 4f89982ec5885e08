/*
 * Draws the label's text itself in one drawText call, placing it by the font's metrics inside the
 * margins instead of through QLabel's layout.
 */
#include "base/SingleLineLabel.h"

#include <QPainter>
#include <QStyle>

SingleLineLabel::SingleLineLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    QFont unshaped = font();
    unshaped.setStyleStrategy(QFont::PreferNoShaping);
    setFont(unshaped);
}

void SingleLineLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QString shown = text();
    if (shown.isEmpty())
        return;
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QFontMetricsF metrics(font());
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    double x = area.left();
    if (align & (Qt::AlignRight | Qt::AlignHCenter)) {
        const double free = area.width() - metrics.horizontalAdvance(shown);
        // Half the free width centres: text 60 wide in an area of 100 starts 20 in; text wider
        // than the area gives a negative shift.
        x += align & Qt::AlignRight ? free : free / 2;
    }
    double top = area.top();
    if (align & Qt::AlignBottom)
        top += area.height() - metrics.height();
    else if (!(align & Qt::AlignTop))
        top += (area.height() - metrics.height()) / 2;
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    // drawText at a point takes the baseline, not the top edge, hence the ascent added.
    painter.drawText(QPointF(x, top + metrics.ascent()), shown);
}
