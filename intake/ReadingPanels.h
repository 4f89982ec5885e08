#pragma once

#include <QObject>
#include <QString>

class QWidget;
class ReadingPanel;
struct Readings;

/// The three reading panels of the main window: T1 (`Panel1`), T2 (`Panel2`), and the wet
/// bulb with the humidity (`Panel3`). The main window places them; the alarms colour them.
class ReadingPanels : public QObject {
    Q_OBJECT
public:
    /// The panels are children of parent, empty until the first readings.
    explicit ReadingPanels(QWidget* parent);

    ReadingPanel* t1() const { return m_t1; }
    ReadingPanel* t2() const { return m_t2; }
    ReadingPanel* wetBulb() const { return m_wetBulb; }

    /// Shows one packet's readings.
    void showReadings(const Readings& readings);

    /// The tray's hint: "T1=", "T2=" and "T3=" each followed by its panel's text, the three
    /// separated by carriage returns.
    QString trayHint() const;

Q_SIGNALS:
    /// The panels' texts changed.
    void readingsShown();

private:
    ReadingPanel* m_t1;
    ReadingPanel* m_t2;
    ReadingPanel* m_wetBulb;
};
