#pragma once

#include "alarms/AlarmState.h"
#include "analysis/Report.h"
#include "analysis/ReportSelector.h"
#include "base/Result.h"
#include "intake/PacketReceiver.h"
#include "shell/ShellContext.h"

#include <QMainWindow>

#include <QPointer>
#include <memory>

class AlarmLimitEdits;
class AlarmTimers;
class AlarmSound;
class ChartPanel;
class ComLed;
class PhoneNotifier;
class IniFile;
class OverviewWindow;
class ReadingPanels;
class ComPort;
class DailyStatistics;
class LogFileCommands;
class NoticeLine;
class PortControls;
class SettingsCommands;
class NoDataWatchdog;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class SampleLog;
class SampleLogView;
class TrayIcon;
struct ComPortSettings;
struct DecodeResult;

/// The main window `Form1`: composes the subsystems, holds their controls and runs the
/// start-up and exit sequences. It keeps no logic of theirs.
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

    SampleLog& sampleLog() { return *m_log; }
    DailyStatistics& statistics() { return *m_statistics; }
    ComPort& comPort() { return *m_comPort; }
    TrayIcon& trayIcon() { return *m_trayIcon; }
    PhoneNotifier& notifier() { return *m_notifier; }
    const PacketReceiver& receiver() const { return m_receiver; }
    const AlarmState& alarms() const { return m_alarms; }
    AlarmLimitEdits& limitEdits() { return *m_limitEdits; }
    AlarmTimers& alarmTimers() { return *m_alarmTimers; }
    NoDataWatchdog& watchdog() { return *m_watchdog; }
    LogFileCommands& logFiles() { return *m_logFiles; }
    PortControls& portControls() { return *m_portControls; }

    // Handlers, named after their control and event.
    void onBytesReceived(int count);
    void injectTestPacket();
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
    void readStartInTray();
    void runStartUp();
    void showDecoded(const DecodeResult& result);
    /// Writes the settings file in its exit order; the message of a refused write, if any.
    Result storeSettings();
    /// With periodic saving off, the lines no file holds, kept as an unsaved-log file.
    void keepUnsavedLog();

    ShellContext m_context;
    PacketReceiver m_receiver;
    SampleLog* m_log = nullptr;
    DailyStatistics* m_statistics = nullptr;
    LogFileCommands* m_logFiles = nullptr;
    ComPort* m_comPort = nullptr;
    TrayIcon* m_trayIcon = nullptr;
    AlarmState m_alarms;
    AlarmSound* m_alarmSound = nullptr;
    NoDataWatchdog* m_watchdog = nullptr;
    AlarmTimers* m_alarmTimers = nullptr;
    AlarmLimitEdits* m_limitEdits = nullptr;
    PhoneNotifier* m_notifier = nullptr;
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
    // The failing daily saves' notice while it is shown.
    QString m_saveNotice;

    bool m_showMainForm = true;
    bool m_closing = false;
};
