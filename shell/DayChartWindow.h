#pragma once

#include <QDateTime>
#include <QWidget>

class ChartPanel;
class LogFileOpener;
class Prompts;
class SampleLog;

/// A day of the incubation overview in a chart of its own, shown at the time clicked.
///
/// Its log holds the day's file alone and takes no live samples, so the time clicked stays in
/// view while the main window's chart follows the newest line as it always does. The chart
/// has the main chart's controls, colours and view from the settings file; a file that cannot
/// be read is said in a box and the window closes.
class DayChartWindow : public QWidget {
    Q_OBJECT

public:
    /// Starts reading the file at path; the window is shown at the line of moment once it is
    /// in.
    DayChartWindow(const QString& path, const QDateTime& moment, const QString& settingsPath,
                   Prompts& prompts, QWidget* parent = nullptr);

    const SampleLog& log() const { return *m_log; }
    ChartPanel& chartPanel() { return *m_chartPanel; }

Q_SIGNALS:
    /// The file is in and the chart shows the line of the moment asked for: the first of its
    /// day at or after its time (the last line when none is).
    void dayShown(qsizetype line);

private:
    SampleLog* m_log;
    ChartPanel* m_chartPanel;
    LogFileOpener* m_opener;
};
