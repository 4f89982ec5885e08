#pragma once

#include <QObject>
#include <QString>

class QWidget;
class ReadingPanel;
struct Readings;

/// The three reading panels of the main window: T1 (`Panel1`), T2 (`Panel2`), and the wet
/// bulb with the humidity (`Panel3`). The main window places them; the alarms colour them
/// through setAlarmColour() and hear their double clicks.
class ReadingPanels : public QObject {
    Q_OBJECT
public:
    enum class Panel { T1, T2, WetBulb };
    Q_ENUM(Panel)

    /// The panels are children of parent, empty until the first readings.
    explicit ReadingPanels(QWidget* parent);

    ReadingPanel* t1() const { return m_t1; }
    ReadingPanel* t2() const { return m_t2; }
    ReadingPanel* wetBulb() const { return m_wetBulb; }

    /// Shows one packet's readings.
    void showReadings(const Readings& readings);

    /// The panel's background red (true) or its own colour (false).
    void setAlarmColour(Panel panel, bool red);
    bool hasAlarmColour(Panel panel) const;

Q_SIGNALS:
    void doubleClicked(ReadingPanels::Panel panel);

private:
    ReadingPanel* panel(Panel panel) const;

    ReadingPanel* m_t1;
    ReadingPanel* m_t2;
    ReadingPanel* m_wetBulb;
};
