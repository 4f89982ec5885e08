#include "intake/ReadingPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

ReadingPanel::ReadingPanel(const QString& objectName, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(objectName);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    QFont bold = font();
    bold.setBold(true);
    // A reading changes with every packet: digits need no OpenType shaping, which costs more
    // than the rest of the paint.
    bold.setStyleStrategy(QFont::PreferNoShaping);
    setFont(bold);
}

void ReadingPanel::setAlarmColour(bool red)
{
    if (red == m_alarmColour)
        return;
    m_alarmColour = red;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, red ? QColor(Qt::red) : QPalette().color(QPalette::Window));
    setPalette(colours);
}

void ReadingPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    Q_EMIT doubleClicked();
}

void ReadingPanel::paintEvent(QPaintEvent* event)
{
    // The frame as any label has it; the text on lines of its own, so that the wet bulb's
    // reading does not jump between one line and two as its digits change.
    QFrame::paintEvent(event);
    QString lines = text();
    lines.replace(QStringLiteral("  "), QStringLiteral("\n"));
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), lines,
                          foregroundRole());
}
