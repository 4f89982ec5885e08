#pragma once

#include <QLabel>

/// One of the main window's three reading panels: the current reading in bold on a raised
/// panel, its background red while its alarm shows.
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

private:
    bool m_alarmColour = false;
};
