#pragma once

#include <QLabel>

/// One of the main window's three reading panels: the current reading in bold on a raised
/// panel, its background red while its alarm shows. A reading of two parts (the wet bulb's
/// "29,6°C  54") is shown on two lines, broken at its blanks, whatever the widths of the
/// digits; text() stays the reading as it is.
class ReadingPanel : public QLabel {
    Q_OBJECT
public:
    ReadingPanel(const QString& objectName, QWidget* parent = nullptr);

    /// Red background (true) or the panel's own colour (false).
    void setAlarmColour(bool red);
    bool hasAlarmColour() const { return m_alarmColour; }

Q_SIGNALS:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_alarmColour = false;
};
