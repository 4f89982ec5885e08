#pragma once

#include "intake/AlarmLimits.h"
#include "overview/IncubationOverview.h"

#include <QFutureWatcher>
#include <QWidget>

#include <memory>

class Clock;
class OverviewChart;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;

/// The window "Обзор инкубации": a period of daily files (by default the 21 days up to today)
/// read in the background and drawn whole, with the stretches without samples listed beside
/// the chart. The window stays usable while it reads; a new period asked for meanwhile is read
/// once the current reading ends.
class OverviewWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDefaultDays = 21;

    /// logFolder holds the daily files; the clock tells what today is.
    OverviewWindow(const QString& logFolder, const Clock& clock, QWidget* parent = nullptr);
    ~OverviewWindow() override;

    /// The limits whose breaches are marked red.
    void setLimits(const AlarmLimits& limits);

    /// Reads the period of the date fields.
    void readPeriod();

    bool isReading() const { return m_watcher.isRunning(); }
    /// The overview shown; null before the first reading ends.
    std::shared_ptr<const IncubationOverview> overview() const { return m_overview; }

Q_SIGNALS:
    /// A reading ended and its overview is shown.
    void overviewShown();
    /// The user asked to open the daily file of a day (a double click on the day), to be
    /// shown at the moment clicked.
    void dayFileRequested(const QString& path, const QDateTime& moment);

private:
    void showOverview();
    void showStatus();
    void listGaps();

    QString m_logFolder;
    const Clock& m_clock;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QPushButton* m_show = nullptr;
    QLabel* m_status = nullptr;
    OverviewChart* m_chart = nullptr;
    QListWidget* m_gaps = nullptr;
    QFutureWatcher<IncubationOverview> m_watcher;
    bool m_readAgain = false;
    std::shared_ptr<const IncubationOverview> m_overview;
};
