/*
 * Builds the main window and joins the monitoring session to the widgets, tray icon and dialogs
 * around it. The constructor's order matters: session and tray icon first, then the controls that
 * refer to them, then menus and connections, and last the start-up steps, whose signals already
 * find their receivers. From then on the session's signals update the widgets, while menu items
 * and edits call back into the session or the command objects. An ordinary close may ask questions
 * and be refused; a quiet termination asks nothing; m_closing keeps either from running twice.
 * Saving for a session end leaves the program running.
 */
#include "shell/MainWindow.h"

#include "alarms/AlarmLimitEdits.h"
#include "alarms/AlarmSound.h"
#include "alarms/AlarmSoundTimer.h"
#include "alarms/AlarmTimers.h"
#include "alarms/NoDataWatchdog.h"
#include "analysis/AnalysisWindow.h"
#include "base/AppIcon.h"
#include "base/IncubatorName.h"
#include "base/IniFile.h"
#include "chart/ChartPanel.h"
#include "chart/ColumnCopy.h"
#include "intake/Outputs.h"
#include "intake/ReadingPanel.h"
#include "intake/ReadingPanels.h"
#include "intake/SampleText.h"
#include "overview/OverviewWindow.h"
#include "process/BuildInfo.h"
#include "samples/SampleLineReaders.h"
#include "samples/SampleLogView.h"
#include "session/MonitorSession.h"
#include "shell/AboutBox.h"
#include "shell/AnchorLayout.h"
#include "shell/DayChartWindow.h"
#include "shell/LogFileCommands.h"
#include "shell/NoticeLine.h"
#include "shell/PortControls.h"
#include "shell/Prompts.h"
#include "shell/SettingsCommands.h"
#include "shell/TrayIcon.h"
#include "shell/WindowPlacement.h"
#include "shell/WindowsOnScreen.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using A = AnchorLayout::Anchor;

// The design area of the controls: the client area less the status bar.
const QSize kDesignArea(882, 396);
const QSize kMinimumSize(557, 400);
const QPoint kDefaultPosition(100, 100);

// Asked at each use: the translations are installed after the program's start.
QString caption()
{
    return MainWindow::tr("Монитор инкубатора");
}

QString warning()
{
    return MainWindow::tr("Внимание!");
}

// One item of a menu, named as the form names it; an empty caption makes a separator.
struct MenuItem {
    QString caption;
    QString name;
    std::function<void()> triggered;
};

// A MenuItem made from empty braces has an empty caption and so becomes a separator; the menu
// tables below rely on this.
void fillMenu(QMenu* menu, const QList<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        if (item.caption.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item.caption);
        action->setObjectName(item.name);
        // The menu is the connection's context object, so the stored function is dropped together
        // with the menu.
        QObject::connect(action, &QAction::triggered, menu, item.triggered);
    }
}

} // namespace

MainWindow::MainWindow(const ShellContext& context, QWidget* parent)
    : QMainWindow(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("Form1"));
    // A monitor with a settings file of its own tells its incubator in the caption and in
    // its balloons, so that two of them can be told apart.
    const QString incubatorName = m_context.configFile.isEmpty()
                                      ? QString()
                                      : IncubatorName::read(IniFile(m_context.settingsPath));
    setWindowTitle(incubatorName.isEmpty() ? caption()
                                           : caption() + QStringLiteral(" — ") + incubatorName);
    setWindowIcon(AppIcon::make());
    setMinimumSize(kMinimumSize);
    new WindowsOnScreen(*this);

    // Comes before everything that takes the session, its log or its alarms by reference, which
    // includes the controls.
    m_session =
        new MonitorSession(m_context.dataFolder, m_context.clock, m_context.intervals, this);
    m_logFiles = new LogFileCommands(m_session->sampleLog(), m_session->statistics(),
                                     m_context.prompts, this);
    m_alarmSound = new AlarmSound(this);
    m_alarmSoundTimer =
        new AlarmSoundTimer(m_session->alarms(), m_session->watchdog(), *m_alarmSound, this);
    // The tray menu is built before m_trayIcon is assigned. That works because its actions read
    // the member when they are triggered, not when they are made.
    m_trayIcon = new TrayIcon(AppIcon::make(), buildTrayMenu(), this);
    m_trayIcon->setMainWindow(this);
    m_trayIcon->setIncubatorName(incubatorName);

    // Creates m_alarmTimers, m_limitEdits and m_notice, which the connections below and
    // connectSession() use, so it has to run before them.
    buildControls();
    m_settingsCommands = std::make_unique<SettingsCommands>(
        m_context.settingsPath,
        Autorun(QCoreApplication::applicationFilePath(), m_context.configFile),
        SettingsCommands::Owners{*m_session, *m_trayIcon, *m_alarmSoundTimer, *m_alarmSound},
        m_context.prompts, this);
    buildMenus();
    connectSession();

    connect(m_alarmTimers, &AlarmTimers::balloonRequested, m_trayIcon, &TrayIcon::showWarning);
    connect(m_alarmTimers, &AlarmTimers::balloonRepeated, m_trayIcon, &TrayIcon::repeatWarning);
    connect(m_alarmSound, &AlarmSound::problemChanged, this,
            [this](const QString& previous, const QString& problem) {
                // The old problem's text is taken off before the new one goes up; an empty new
                // problem means the trouble is over and nothing replaces it.
                m_notice->withdraw(previous);
                if (!problem.isEmpty())
                    m_notice->showLasting(problem);
            });
    connect(m_limitEdits, &AlarmLimitEdits::valueRefused, this, [this](const QString& message) {
        m_context.prompts.message(this, caption(), message);
    });
    connect(m_logFiles, &LogFileCommands::statusMessage, this,
            [this](const QString& text) { statusBar()->showMessage(text, 15000); });
    connect(m_trayIcon, &TrayIcon::balloonShown, this,
            [this](const QString& title, const QString& text, TrayIcon::BalloonIcon, int seconds) {
                // The status bar stands in for the tray only where balloons cannot be seen, so the
                // same text is not shown twice.
                if (!TrayIcon::balloonsVisible())
                    m_notice->showBalloon(title, text, seconds);
            });
    connect(m_trayIcon, &TrayIcon::clicked, m_trayIcon, &TrayIcon::bringToFront);
    connect(m_trayIcon, &TrayIcon::doubleClicked, m_trayIcon, &TrayIcon::showFromTray);
    // A balloon may be clicked while the window is hidden, so it is first brought out of the tray
    // and then to the front.
    connect(m_trayIcon, &TrayIcon::balloonClicked, m_trayIcon, [this] {
        m_trayIcon->showFromTray();
        m_trayIcon->bringToFront();
    });

    // These two come last: start-up can make the session emit signals, and a signal sent before
    // its connection exists is lost.
    readStartInTray();
    runStartUp();
}

// What the session tells goes to the widgets that show it.
void MainWindow::connectSession()
{
    connect(m_session, &MonitorSession::readingsDecoded, this, [this](const Readings& readings) {
        m_panels->showReadings(readings);
        m_trayIcon->setHint(trayHint(readings));
    });
    connect(m_session, &MonitorSession::checksumFailed, m_trayIcon, [this] {
        m_trayIcon->showBalloon(tr("Ошибка в данных!"), tr("Не совпадает контрольная сумма."),
                                TrayIcon::BalloonIcon::Warning, 20);
    });
    connect(m_session, &MonitorSession::noDataWarned, m_trayIcon,
            [this](bool portOpen, const QString& portName) {
                m_trayIcon->showWarning(warning(), NoDataWatchdog::warningText(portOpen, portName),
                                        10);
            });
    connect(m_session, &MonitorSession::savesFailing, this, [this](const QString& reason) {
        // The text is kept because withdraw() takes a notice by its text; savesResumed has to pass
        // the very string shown here.
        m_saveNotice = tr("Статистика не сохраняется: %1").arg(reason);
        m_trayIcon->showWarning(warning(), m_saveNotice, 50);
        m_notice->showLasting(m_saveNotice);
    });
    connect(m_session, &MonitorSession::savesResumed, this, [this](qsizetype lateLines) {
        // std::exchange() hands over the text and empties the member in one step, so no stale
        // notice text is left for later.
        m_notice->withdraw(std::exchange(m_saveNotice, QString()));
        m_trayIcon->showBalloon(
            caption(),
            tr("Статистика снова сохраняется, записано с опозданием строк: %1").arg(lateLines),
            TrayIcon::BalloonIcon::Information, 10);
    });
    connect(m_session, &MonitorSession::unsavedLogsFound, m_trayIcon,
            [this](const QStringList& files) {
                m_trayIcon->showBalloon(
                    caption(), tr("Несохранённый журнал записан в файл %1").arg(files.join(u'\n')),
                    TrayIcon::BalloonIcon::Information, 10);
            });
    connect(
        m_session, &MonitorSession::samplesRecovered, m_trayIcon,
        [this](const JournalRecovery& recovery) {
            // The balloon gets one line for each thing that happened. With 12 recovered, 3
            // rejected and a cut last line it has three lines and the warning icon; with 12
            // recovered and nothing else it has one line and the information icon.
            QStringList lines{tr("Восстановлено после сбоя: %1 записей").arg(recovery.recovered)};
            if (recovery.rejected > 0)
                lines.append(tr("Не восстановлено строк журнала, не похожих на записи: %1")
                                 .arg(recovery.rejected) +
                             (recovery.rejectedFile.isEmpty()
                                  ? QString()
                                  : tr("; они отложены в файл %1")
                                        .arg(QDir::toNativeSeparators(recovery.rejectedFile))));
            if (recovery.cutLineDropped)
                lines.append(tr("Оборванная последняя запись журнала отброшена"));
            const bool warned = recovery.rejected > 0 || recovery.cutLineDropped;
            m_trayIcon->showBalloon(
                caption(), lines.join(u'\n'),
                warned ? TrayIcon::BalloonIcon::Warning : TrayIcon::BalloonIcon::Information, 10);
        });
    // From here to the limits the direction turns round: what the user does to alarms and limits
    // goes from the widgets into the session.
    connect(m_alarmTimers, &AlarmTimers::resetRequested, m_session, &MonitorSession::resetAlarm);
    connect(m_alarmTimers, &AlarmTimers::resetAllRequested, m_session,
            &MonitorSession::resetAlarms);
    connect(m_limitEdits, &AlarmLimitEdits::limitsChanged, m_session, &MonitorSession::setLimits);
    // The phone and the broker each keep a notice text of their own, so clearing one leaves the
    // other's notice alone.
    connect(m_session, &MonitorSession::phoneFailing, this, [this](const QString& notice) {
        m_phoneNotice = notice;
        m_notice->showLasting(notice);
    });
    connect(m_session, &MonitorSession::phoneCleared, this,
            [this] { m_notice->withdraw(std::exchange(m_phoneNotice, QString())); });
    connect(m_session, &MonitorSession::brokerFailing, this, [this](const QString& notice) {
        m_mqttNotice = notice;
        m_notice->showLasting(notice);
    });
    connect(m_session, &MonitorSession::brokerCleared, this,
            [this] { m_notice->withdraw(std::exchange(m_mqttNotice, QString())); });
}

// Defined here, where SettingsCommands is a complete type, as its unique_ptr needs for deletion.
MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    auto* client = new QWidget(this);
    // The rectangles below are positions within the 882 by 396 design area; the anchors name the
    // edges a control keeps its distance to. A control moved here must still fit its neighbours:
    // the chart ends at 4 + 238 = 242 and the log view starts at 246.
    auto* layout = new AnchorLayout(kDesignArea, client);

    m_logView = new SampleLogView(m_session->sampleLog(), client);
    m_logView->setLogFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    layout->addWidget(m_logView, QRect(8, 246, 511, 149), A::Left | A::Right | A::Bottom);
    connect(m_logView, &SampleLogView::caretLineClicked, this, &MainWindow::showCaretLine);

    m_chartPanel =
        new ChartPanel(m_session->sampleLog(), m_context.prompts, m_context.settingsPath, client);
    // Anchored on all four sides, the chart takes up the extra height of a larger window, while
    // the controls below it keep to the bottom edge.
    layout->addWidget(m_chartPanel, QRect(8, 4, 872, 238), A::Left | A::Top | A::Right | A::Bottom);

    m_panels = new ReadingPanels(client);
    layout->addWidget(m_panels->t1(), QRect(631, 253, 65, 68), A::Right | A::Bottom);
    layout->addWidget(m_panels->t2(), QRect(631, 327, 65, 68), A::Right | A::Bottom);
    layout->addWidget(m_panels->wetBulb(), QRect(815, 327, 65, 68), A::Right | A::Bottom);
    // Takes the panels by reference, so it is made after m_panels; the tray connections in the
    // constructor need it in turn.
    m_alarmTimers = new AlarmTimers(m_session->alarms(), *m_panels, this, this);

    m_limitEdits = new AlarmLimitEdits(client);
    layout->addWidget(m_limitEdits->t1Box(), QRect(526, 248, 97, 73), A::Right | A::Bottom);
    layout->addWidget(m_limitEdits->t2Box(), QRect(526, 322, 97, 73), A::Right | A::Bottom);
    layout->addWidget(m_limitEdits->humidityBox(), QRect(710, 322, 97, 73), A::Right | A::Bottom);

    m_portControls = new PortControls(*m_session, *m_trayIcon, client);
    layout->addWidget(m_portControls->button(), QRect(712, 253, 65, 25), A::Right | A::Bottom);
    layout->addWidget(m_portControls->lamp(), QRect(784, 253, 25, 25), A::Right | A::Bottom);

    // The test packet source: not shown, kept for testing the decoder by hand.
    m_testPacketButton = new QPushButton(QStringLiteral("button1"), client);
    m_testPacketButton->setObjectName(QStringLiteral("Button1"));
    m_testPacketButton->hide();
    connect(m_testPacketButton, &QPushButton::clicked, m_session,
            &MonitorSession::injectTestPacket);

    setCentralWidget(client);

    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(true);
    m_lineNumber = new QLabel(status);
    m_lineNumber->setObjectName(QStringLiteral("LineNumber"));
    m_lineNumber->setMinimumWidth(50);
    status->addWidget(m_lineNumber);
    m_notice = new NoticeLine(status);
    // The stretch of 1 gives the notice all the width that the line number leaves.
    status->addWidget(m_notice, 1);
}

void MainWindow::buildMenus()
{
    fillMenu(menuBar()->addMenu(tr("Файл")),
             {{tr("Открыть.."), u"NLoad1"_s, [this] { m_logFiles->openLog(); }},
              {tr("Сохранить как.."), u"NSave1"_s, [this] { m_logFiles->saveAs(); }},
              {tr("Экспорт в CSV.."), u"NExportCsv"_s, [this] { m_logFiles->exportCsv(); }},
              {},
              {tr("Выход"), u"NExit"_s, [this] { close(); }}});

    QList<MenuItem> edit{
        {tr("Сброс тревоги"), u"NResetAlarm"_s, [this] { m_alarmTimers->resetAll(); }}, {}};
    // One field of every line to the clipboard; "Т" is Cyrillic in the captions, "HM" Latin.
    const struct {
        QString caption;
        QString name;
        QString (*reader)(QStringView);
    } copies[] = {{tr("Копировать в буфер обмена Т1"), u"T1"_s, get_T1},
                  {tr("Копировать в буфер обмена Т2"), u"T2"_s, get_T2},
                  {tr("Копировать в буфер обмена Т3"), u"T3"_s, get_T3},
                  {tr("Копировать в буфер обмена HM"), u"HM"_s, get_HM}};
    for (const auto& copy : copies)
        edit.append({copy.caption, u"NCopy"_s + copy.name, [this, reader = copy.reader] {
                         // The text is put together at the click, so it covers the lines the log
                         // holds then.
                         QGuiApplication::clipboard()->setText(
                             ColumnCopy::text(m_session->sampleLog(), reader));
                     }});
    edit.append(MenuItem());
    edit.append({tr("Очистить"), u"NClear"_s, [this] { m_chartPanel->clear(); }});
    fillMenu(menuBar()->addMenu(tr("Правка")), edit);

    QList<MenuItem> analysis;
    // The reports' actions are named by position: the first in Reports::all becomes N13, the
    // second N14. Reordering the reports therefore changes which name belongs to which.
    int number = 13;
    for (Report report : Reports::all)
        analysis.append({Reports::translated(Reports::columns(report).menuText),
                         u"N"_s + QString::number(number++),
                         [this, report] { openReport(report); }});
    // The overview goes below the form's own items, which keep their places.
    analysis.append({{},
                     {tr("Справка"), u"NHelp"_s,
                      [this] { m_context.prompts.message(this, caption(), Outputs::help()); }},
                     {},
                     {tr("Обзор инкубации"), u"NOverview"_s, [this] { showOverview(); }}});
    fillMenu(menuBar()->addMenu(tr("Анализ")), analysis);

    fillMenu(menuBar()->addMenu(tr("Настройки")),
             {{tr("Ком порт"), u"NComPort"_s, [this] { m_portControls->setUpPort(); }},
              {tr("Настройки"), u"NSettings"_s, [this] { m_settingsCommands->showSettings(); }},
              {},
              {tr("Шрифт"), u"NFont"_s, [this] { chooseLogFont(); }},
              {},
              {tr("О программе"), u"NAbout"_s, [this] {
                   AboutBox box(QStringLiteral(INCUBATOR_HOME_PAGE), &QDesktopServices::openUrl,
                                this);
                   box.showFolders(m_context.settingsPath, m_context.dataFolder);
                   m_context.prompts.showModal(box);
               }}});
}

QMenu* MainWindow::buildTrayMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(u"PopupMenu1"_s);
    fillMenu(menu, {{tr("Показать"), u"NShow"_s, [this] { m_trayIcon->showFromTray(); }},
                    {tr("Скрыть"), u"NHide"_s, [this] { m_trayIcon->hideToTray(); }},
                    {},
                    {tr("Выход"), u"NTrayExit"_s, [this] { close(); }}});
    return menu;
}

void MainWindow::readStartInTray()
{
    // Only notes the choice; putting the window on the screen is left to showAsStarted().
    m_showMainForm = !TrayIcon::startsInTray(IniFile(m_context.settingsPath));
}

// Brings the stored settings into force and then sets the session going. The steps depend on their
// order: limits are read by the edits before the session gets them, and the journal is recovered
// before the port opens. One IniFile serves all the reads.
void MainWindow::runStartUp()
{
    m_trayIcon->setIconVisible(true);
    const IniFile settings(m_context.settingsPath);
    m_session->loadPortSettings(settings);
    // With nothing stored, the window opens with its controls at their design size.
    const int frameless = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    // The design area leaves out the menu and status bars, so their heights are added to the
    // default size. With bars of 22 and 20 pixels the window opens at 882 by 396 + 42 = 438.
    WindowPlacement::restore(*this, settings,
                             {kDefaultPosition, kDesignArea + QSize(0, frameless), false});
    m_trayIcon->loadSettings(settings);
    m_chartPanel->loadSettings(settings);
    m_limitEdits->loadSettings(settings);
    // The session is given the limits explicitly here, so it starts with what the edits show even
    // if loading them announced no change.
    m_session->setLimits(m_limitEdits->limits());
    m_alarmSoundTimer->loadSettings(settings);
    m_session->loadAlarmSettings(settings);
    // Before the port opens, so that a port that fails to open has the last word.
    if (!m_alarmSound->problem().isEmpty())
        m_notice->showLasting(m_alarmSound->problem());
    m_logView->loadFont(settings);
    m_session->loadNotifierSettings(settings);
    m_session->startPublisher(settings);
    // Whatever this and the next step find is told through the balloons connected in
    // connectSession().
    m_session->recoverJournal();
    m_session->findUnsavedLogs();
    m_session->openPortAtStart();
    m_session->loadRecordSettings(settings);
    // Gives the icon a hint at once, without waiting for the first decoded readings to set one.
    m_trayIcon->setHint(trayHint(m_session->lastReadings()));
    m_chartPanel->applyView();
    m_session->finishStartUp();
}

void MainWindow::showAsStarted()
{
    // windowState() is a set of flags, so the maximized bit is tested by itself rather than
    // compared with the whole value.
    if (windowState() & Qt::WindowMaximized)
        showMaximized();
    else
        show();
}

void MainWindow::showOverview()
{
    // An overview that is still there is used again: it gets the current limits and comes to the
    // front, and no second one is made.
    if (!m_overview) {
        m_overview = new OverviewWindow(QFileInfo(m_session->statistics().todaysFilePath()).path(),
                                        m_context.clock, this);
        m_overview->setAttribute(Qt::WA_DeleteOnClose);
        // A day of its own: the main chart keeps following the newest line meanwhile.
        connect(m_overview, &OverviewWindow::dayFileRequested, this,
                [this](const QString& path, const QDateTime& moment) {
                    // Every request gets a window of its own, so several days can be open side by
                    // side. They are children of the overview and are destroyed with it. The file
                    // is read from the constructor on, and the chart moves to the moment once it
                    // is in.
                    auto* day = new DayChartWindow(path, moment, m_context.settingsPath,
                                                   m_context.prompts, m_overview);
                    day->setAttribute(Qt::WA_DeleteOnClose);
                    day->show();
                });
    }
    // Readings outside today's limits are marked.
    m_overview->setLimits(m_session->limits());
    m_overview->show();
    m_overview->raise();
    m_overview->activateWindow();
}

void MainWindow::showCaretLine(qsizetype line)
{
    // Log lines count from 0 and the user's from 1: the first line, 0, is shown as 1.
    m_lineNumber->setText(tr("Строка %1").arg(line + 1));
}

void MainWindow::chooseLogFont()
{
    const std::optional<QFont> chosen =
        m_context.prompts.chooseFontWithApply(this, m_logView->font(), [this](const QFont& font) {
            // Runs while the dialog is still open, so the user sees the font on the log itself
            // before deciding.
            m_logView->setLogFont(QFont(font.family(), font.pointSize()));
        });
    if (!chosen)
        return;
    // Only the name and the size count; the font stays only once both are stored.
    const QFont before = m_logView->font();
    m_logView->setLogFont(QFont(chosen->family(), chosen->pointSize()));
    IniFile settings(m_context.settingsPath);
    if (const Result stored = m_logView->storeFont(settings); !stored) {
        m_logView->setLogFont(before);
        m_context.prompts.error(this, caption(), stored.message());
    }
}

void MainWindow::openReport(Report report)
{
    // The selector is shared with the window through a reference, so the report is chosen before
    // the window is constructed.
    m_reportSelector.select(report);
    // Guarded: the window goes with this one if the program ends while it is shown.
    QPointer<AnalysisWindow> form = new AnalysisWindow(
        m_session->sampleLog(), m_reportSelector, m_context.settingsPath, m_context.prompts, this);
    m_context.prompts.showModal(*form);
    // If the window has already been destroyed along with its parent, the guarded pointer is null
    // and the delete does nothing.
    delete form;
}

// Returns whether the exit may go on. Until closeAtExit() a refusal leaves the session running as
// before, so the user can carry on and close later.
bool MainWindow::confirmClose()
{
    // The save step runs before the flag is tested, so the question depends on what is still
    // unsaved after it.
    m_session->runSaveStep();
    if (m_session->sampleLog().isModified()) {
        const QMessageBox::StandardButton answer =
            m_context.prompts.question(this, tr("Завершение работы"), tr("Сохранить статистику?"),
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Cancel and a dismissed box both stop the exit; going on without saving takes an explicit
        // No.
        if (answer != QMessageBox::Yes && answer != QMessageBox::No)
            return false;
        // A cancelled save dialog goes on with the exit; a file that could not be written
        // stays the exit, so that the samples can still be saved elsewhere.
        if (answer == QMessageBox::Yes &&
            m_logFiles->saveAs() == LogFileCommands::SaveAsOutcome::Failed)
            return false;
    }
    // Placed after the last point at which the exit can be refused, so that no return of false
    // leaves a session already closed.
    m_session->closeAtExit();
    // Samples kept while the question or the save dialog was open are saved too.
    m_session->runSaveStep();
    return true;
}

// A refused write is reported but does not hold up the exit.
void MainWindow::storeAtClose()
{
    const Result stored = storeSettings();
    if (!stored)
        m_context.prompts.error(this, caption(), stored.message());
}

// Shared by the three ways of storing: the ordinary close, the quiet end and the session end. It
// returns the failure instead of showing it, because each caller treats it differently: a box,
// silence or a balloon.
Result MainWindow::storeSettings()
{
    IniFile settings(m_context.settingsPath);
    m_session->storePortSettings(settings);
    WindowPlacement::store(settings, pos(), size(), windowState());
    m_chartPanel->storeSettings(settings);
    m_session->storeLimits(settings);
    m_alarmSoundTimer->storeSettings(settings);
    return settings.writeStatus();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // quit() can send another close event to a window while the exit is under way. It is accepted
    // here without asking or storing a second time.
    if (m_closing) {
        event->accept();
        return;
    }
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    storeAtClose();
    // Set only after confirmClose() agreed; a refused close leaves it false, so the next attempt
    // asks again.
    m_closing = true;
    m_trayIcon->setIconVisible(false);
    event->accept();
    QCoreApplication::quit();
}

void MainWindow::terminateQuietly()
{
    if (m_closing)
        return;
    // Set before quit(), so a close event that follows passes through closeEvent() without a
    // question.
    m_closing = true;
    m_session->endQuietly();
    // The result is dropped, since this path shows the user nothing.
    storeSettings();
    m_trayIcon->setIconVisible(false);
    QCoreApplication::quit();
}

// Saves as if the program were about to end but leaves m_closing alone and does not quit. If the
// session end is cancelled, monitoring goes on and a later close runs in full.
void MainWindow::saveForSessionEnd()
{
    m_session->runSaveStep();
    // Follows the save step, so it deals with what that step left unsaved.
    m_session->keepUnsavedLog();
    // The user may still be there to see it; the session end may yet be cancelled.
    const Result stored = storeSettings();
    // A balloon, unlike a box, does not wait for an answer and so does not hold up the session
    // end.
    if (!stored)
        m_trayIcon->showBalloon(warning(), stored.message(), TrayIcon::BalloonIcon::Warning, 50);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The same event arrives when the window is maximized or restored, hence the isMinimized()
    // test. With the tray setting off, the window minimizes in the ordinary way.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_trayIcon->minimizeToTray())
        m_trayIcon->hideToTray();
}
