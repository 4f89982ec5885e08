#pragma once

#include "analysis/Report.h"
#include "analysis/ReportSelector.h"
#include "base/Result.h"
#include "shell/ShellContext.h"

#include <QMainWindow>

#include <QPointer>
#include <memory>

class AlarmLimitEdits;
class AlarmTimers;
class AlarmSound;
class AlarmSoundTimer;
class ChartPanel;
class LogFileCommands;
class MonitorSession;
class NoticeLine;
class OverviewWindow;
class PortControls;
class QLabel;
class QMenu;
class QPushButton;
class ReadingPanels;
class SampleLogView;
class SettingsCommands;
class TrayIcon;

/// The main window `Form1`: the widgets over a monitor session, and the start-up and exit
/// sequences, which interleave the session's steps with the window's own.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    /// Builds the window and runs the start-up sequence; show it only when showMainForm().
    explicit MainWindow(const ShellContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

    /// False when the program is to start hidden in the tray.
    bool showMainForm() const { return m_showMainForm; }

    /// Shows the window as the start-up sequence left it (normal or maximized).
    void showAsStarted();

    /// Ends the program without asking anything, as when the system shuts it down: the save
    /// step, the port closed, the settings written.
    void terminateQuietly();

    /// The session is ending and may still be cancelled: saves the pending statistics and
    /// stores the settings, and goes on watching.
    void saveForSessionEnd();

    MonitorSession& session() { return *m_session; }
    TrayIcon& trayIcon() { return *m_trayIcon; }
    AlarmSoundTimer& alarmSoundTimer() { return *m_alarmSoundTimer; }
    LogFileCommands& logFiles() { return *m_logFiles; }
    PortControls& portControls() { return *m_portControls; }

    /// "Обзор инкубации": the overview window, made once and raised again.
    void showOverview();
    void showCaretLine(qsizetype line);
    /// "Шрифт": the font of the sample log, written to the settings file before it is applied.
    void chooseLogFont();
    /// An item of the menu "Анализ": the analysis window over the report, shown modally.
    void openReport(Report report);
    bool confirmClose();
    void storeAtClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    QMenu* buildTrayMenu();
    void connectSession();
    void readStartInTray();
    void runStartUp();
    /// Writes the settings file in its exit order; the message of a refused write, if any.
    Result storeSettings();

    ShellContext m_context;
    MonitorSession* m_session = nullptr;
    LogFileCommands* m_logFiles = nullptr;
    TrayIcon* m_trayIcon = nullptr;
    AlarmSound* m_alarmSound = nullptr;
    AlarmSoundTimer* m_alarmSoundTimer = nullptr;
    AlarmTimers* m_alarmTimers = nullptr;
    AlarmLimitEdits* m_limitEdits = nullptr;
    ReportSelector m_reportSelector;
    QPointer<OverviewWindow> m_overview;

    SampleLogView* m_logView = nullptr;
    ReadingPanels* m_panels = nullptr;
    ChartPanel* m_chartPanel = nullptr;
    PortControls* m_portControls = nullptr;
    std::unique_ptr<SettingsCommands> m_settingsCommands;
    QPushButton* m_testPacketButton = nullptr;
    QLabel* m_lineNumber = nullptr;
    NoticeLine* m_notice = nullptr;
    // The notifier's failure notice while it is shown.
    QString m_phoneNotice;
    // The broker's failure notice while it is shown.
    QString m_mqttNotice;
    // The failing daily saves' notice while it is shown.
    QString m_saveNotice;

    bool m_showMainForm = true;
    bool m_closing = false;
};
