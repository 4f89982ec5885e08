#include "intake/ReadingPanel.h"

#include <QMouseEvent>

ReadingPanel::ReadingPanel(const QString& objectName, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(objectName);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAlignment(Qt::AlignCenter);
    // The wet-bulb panel's "29,9°C  54" is wider than the panel: it breaks at its blanks.
    setWordWrap(true);
    setAutoFillBackground(true);
    QFont bold = font();
    bold.setBold(true);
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
