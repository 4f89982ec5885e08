#include "shell/MainWindow.h"

#include "base/IniFile.h"
#include "intake/ComLed.h"
#include "intake/ComPort.h"
#include "intake/ComSetupDialog.h"
#include "intake/ControllerPacket.h"
#include "intake/SampleLog.h"
#include "intake/SampleLogView.h"
#include "intake/SampleText.h"
#include "shell/AnchorLayout.h"
#include "shell/AppIcon.h"
#include "shell/Prompts.h"
#include "shell/TrayIcon.h"
#include "storage/DailyStatistics.h"
#include "storage/LogFileWriter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QToolButton>

namespace {

using A = AnchorLayout::Anchor;

// The design area of the controls: the client area less the status bar.
const QSize kDesignArea(882, 396);
const QSize kMinimumSize(557, 400);
const QRect kDefaultGeometry(100, 100, 584, 703);
constexpr int kMaxFontSize = 200;

const QString kCaption = QStringLiteral("Монитор инкубатора");
const QString kStart = QStringLiteral("Старт");
const QString kStop = QStringLiteral("Стоп");
const QString kWarning = QStringLiteral("Внимание!");

// What each position of the outputs field stands for, as the help box lists them.
const QStringList kOutputHelp = {
    QStringLiteral("1 - Звуковая сигнализация"),
    QStringLiteral("2 - Включение вывода НАГРЕВ"),
    QStringLiteral("3 - Разность между Т1 и Т2"),
    QStringLiteral("4 - Увлажнение включено"),
    QStringLiteral("5 - Движение"),
    QStringLiteral("6 - Реверс"),
    QStringLiteral("7 - Включение вывода аварийного охлаждения"),
    QStringLiteral("8 - Включение вывода аварийного реле"),
};

QLabel* makePanel(const QString& name, QWidget* parent)
{
    auto* panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setAlignment(Qt::AlignCenter);
    // The wet-bulb panel's "29,9°C  54" is wider than the panel: it breaks at its blanks.
    panel->setWordWrap(true);
    panel->setAutoFillBackground(true);
    QFont font = panel->font();
    font.setBold(true);
    panel->setFont(font);
    return panel;
}

// Menu items of parts of the program that are not here yet: present, and disabled.
QAction* addPending(QMenu* menu, const QString& text, const QString& name)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setEnabled(false);
    return action;
}

QAction* addItem(QMenu* menu, const QString& text, const QString& name)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

} // namespace

MainWindow::MainWindow(const ShellContext& context, QWidget* parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_receiver(context.clock)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    setWindowIcon(AppIcon::make());
    setMinimumSize(kMinimumSize);

    m_log = new SampleLog(this);
    m_statistics = new DailyStatistics(m_context.dataFolder, m_context.clock, this);
    m_comPort = new ComPort(this);
    m_trayIcon = new TrayIcon(AppIcon::make(), buildTrayMenu(), this);
    m_trayIcon->setMainWindow(this);

    buildControls();
    buildMenus();

    connect(m_comPort, &ComPort::rxChar, this, &MainWindow::onBytesReceived);
    connect(m_comPort, &ComPort::connectionChanged, this, [this](bool connected) {
        m_comLed1->setLit(connected);
        m_spBtnOpenCom->setText(connected ? kStop : kStart);
    });
    connect(m_comPort, &ComPort::connectionLost, this, &MainWindow::onPortLost);
    connect(m_trayIcon, &TrayIcon::balloonShown, this,
            [this](const QString& title, const QString& text) { showNotice(title, text); });
    connect(m_trayIcon, &TrayIcon::clicked, m_trayIcon, &TrayIcon::bringToFront);
    connect(m_trayIcon, &TrayIcon::doubleClicked, m_trayIcon, &TrayIcon::showFromTray);
    connect(m_trayIcon, &TrayIcon::balloonClicked, m_trayIcon, [this] {
        m_trayIcon->showFromTray();
        m_trayIcon->bringToFront();
    });

    readStartInTray();
    runStartUp();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    auto* client = new QWidget(this);
    auto* layout = new AnchorLayout(kDesignArea, client);

    m_memo1 = new SampleLogView(*m_log, client);
    m_memo1->setLogFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    layout->addWidget(m_memo1, QRect(8, 246, 511, 149), A::Left | A::Right | A::Bottom);
    connect(m_memo1, &SampleLogView::caretLineClicked, this, &MainWindow::showCaretLine);

    m_panel1 = makePanel(QStringLiteral("Panel1"), client);
    m_panel2 = makePanel(QStringLiteral("Panel2"), client);
    m_panel3 = makePanel(QStringLiteral("Panel3"), client);
    layout->addWidget(m_panel1, QRect(631, 253, 65, 68), A::Right | A::Bottom);
    layout->addWidget(m_panel2, QRect(631, 327, 65, 68), A::Right | A::Bottom);
    layout->addWidget(m_panel3, QRect(815, 327, 65, 68), A::Right | A::Bottom);

    m_spBtnOpenCom = new QToolButton(client);
    m_spBtnOpenCom->setObjectName(QStringLiteral("SpBtnOpenCom"));
    m_spBtnOpenCom->setText(kStart);
    layout->addWidget(m_spBtnOpenCom, QRect(712, 253, 65, 25), A::Right | A::Bottom);
    connect(m_spBtnOpenCom, &QToolButton::clicked, this, &MainWindow::toggleConnection);

    m_comLed1 = new ComLed(client);
    m_comLed1->setObjectName(QStringLiteral("ComLed1"));
    layout->addWidget(m_comLed1, QRect(784, 253, 25, 25), A::Right | A::Bottom);

    // The test packet source: not shown, kept for testing the decoder by hand.
    m_button1 = new QPushButton(QStringLiteral("button1"), client);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->hide();
    connect(m_button1, &QPushButton::clicked, this, &MainWindow::injectTestPacket);

    setCentralWidget(client);

    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(true);
    m_lineNumber = new QLabel(status);
    m_lineNumber->setObjectName(QStringLiteral("LineNumber"));
    m_lineNumber->setMinimumWidth(50);
    status->addWidget(m_lineNumber);
    m_notice = new QLabel(status);
    m_notice->setObjectName(QStringLiteral("Notice"));
    status->addWidget(m_notice, 1);
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    addPending(file, QStringLiteral("Открыть.."), QStringLiteral("NLoad1"));
    connect(addItem(file, QStringLiteral("Сохранить как.."), QStringLiteral("NSave1")),
            &QAction::triggered, this, &MainWindow::saveAs);
    file->addSeparator();
    connect(addItem(file, QStringLiteral("Выход"), QStringLiteral("NExit")), &QAction::triggered,
            this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("Правка"));
    addPending(edit, QStringLiteral("Сброс тревоги"), QStringLiteral("NResetAlarm"));
    edit->addSeparator();
    addPending(edit, QStringLiteral("Копировать в буфер обмена Т1"), QStringLiteral("NCopyT1"));
    addPending(edit, QStringLiteral("Копировать в буфер обмена Т2"), QStringLiteral("NCopyT2"));
    addPending(edit, QStringLiteral("Копировать в буфер обмена Т3"), QStringLiteral("NCopyT3"));
    addPending(edit, QStringLiteral("Копировать в буфер обмена HM"), QStringLiteral("NCopyHM"));
    edit->addSeparator();
    addPending(edit, QStringLiteral("Очистить"), QStringLiteral("NClear"));

    QMenu* analysis = menuBar()->addMenu(QStringLiteral("Анализ"));
    addPending(analysis, QStringLiteral("Перевороты лотков"), QStringLiteral("N13"));
    addPending(analysis, QStringLiteral("Влажность"), QStringLiteral("N14"));
    addPending(analysis, QStringLiteral("Разность T1 T2"), QStringLiteral("N15"));
    addPending(analysis, QStringLiteral("Включение нагрева"), QStringLiteral("N16"));
    addPending(analysis, QStringLiteral("Звуковой сигнал"), QStringLiteral("N17"));
    addPending(analysis, QStringLiteral("Аварийное охлаждение"), QStringLiteral("N18"));
    addPending(analysis, QStringLiteral("Аварийное реле"), QStringLiteral("N19"));
    analysis->addSeparator();
    connect(addItem(analysis, QStringLiteral("Справка"), QStringLiteral("NHelp")),
            &QAction::triggered, this, &MainWindow::showOutputHelp);

    QMenu* settings = menuBar()->addMenu(QStringLiteral("Настройки"));
    connect(addItem(settings, QStringLiteral("Ком порт"), QStringLiteral("NComPort")),
            &QAction::triggered, this, &MainWindow::setUpPort);
    addPending(settings, QStringLiteral("Настройки"), QStringLiteral("NSettings"));
    settings->addSeparator();
    addPending(settings, QStringLiteral("Шрифт"), QStringLiteral("NFont"));
    settings->addSeparator();
    addPending(settings, QStringLiteral("О программе"), QStringLiteral("NAbout"));
}

QMenu* MainWindow::buildTrayMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    connect(addItem(menu, QStringLiteral("Показать"), QStringLiteral("NShow")), &QAction::triggered,
            this, [this] { m_trayIcon->showFromTray(); });
    connect(addItem(menu, QStringLiteral("Скрыть"), QStringLiteral("NHide")), &QAction::triggered,
            this, [this] { m_trayIcon->hideToTray(); });
    menu->addSeparator();
    connect(addItem(menu, QStringLiteral("Выход"), QStringLiteral("NTrayExit")),
            &QAction::triggered, this, &QWidget::close);
    return menu;
}

void MainWindow::readStartInTray()
{
    const IniFile settings(m_context.settingsPath);
    m_showMainForm = !settings.readBool(u"Form", u"StartInTrey", false);
}

void MainWindow::runStartUp()
{
    m_trayIcon->setIconVisible(true);
    const IniFile settings(m_context.settingsPath);
    m_comPort->loadSettings(settings);

    // Top and Left are the outer corner, as x() and y() give them back at exit.
    move(settings.readInteger(u"Form", u"Left", kDefaultGeometry.left()),
         settings.readInteger(u"Form", u"Top", kDefaultGeometry.top()));
    resize(settings.readInteger(u"Form", u"Width", kDefaultGeometry.width()),
           settings.readInteger(u"Form", u"Height", kDefaultGeometry.height()));
    m_trayIcon->setMinimizeToTray(settings.readBool(u"Form", u"MinToTrey", false));
    setWindowState(settings.readBool(u"Form", u"InitMax", false) ? Qt::WindowMaximized
                                                                 : Qt::WindowNoState);

    const QFont font = m_memo1->font();
    int size = settings.readInteger(u"Font", u"Size", font.pointSize());
    // Far beyond any readable size, font metrics turn negative and the log could not be used.
    if (size < 1 || size > kMaxFontSize)
        size = font.pointSize();
    m_memo1->setLogFont(QFont(settings.readString(u"Font", u"Name", font.family()), size));

    if (settings.readBool(u"ComPort1", u"OpenStart", false))
        toggleConnection();

    m_receiver.startWithSkipCount(settings.readInteger(u"Form", u"SkipData", 0));
    m_statistics->setSaveInterval(settings.readInteger(u"LogFile", u"Time", 0));
    updateTrayHint();
}

void MainWindow::showAsStarted()
{
    if (windowState() & Qt::WindowMaximized)
        showMaximized();
    else
        show();
}

void MainWindow::onBytesReceived(int count)
{
    const QByteArray bytes = m_comPort->read(count);
    if (bytes.isEmpty())
        return;
    if (const std::optional<DecodeResult> result = m_receiver.receive(bytes, std::chrono::steady_clock::now()))
        showDecoded(*result);
}

void MainWindow::decodePacket()
{
    showDecoded(m_receiver.decodePacket());
}

void MainWindow::injectTestPacket()
{
    m_receiver.setPacket(ControllerPacket::randomTestPacket(*QRandomGenerator::global()));
    decodePacket();
}

void MainWindow::showDecoded(const DecodeResult& result)
{
    if (!result.checksumOk) {
        m_trayIcon->showBalloon(QStringLiteral("Ошибка в данных!"),
                                QStringLiteral("Не совпадает контрольная сумма."),
                                TrayIcon::BalloonIcon::Warning, 20);
        return;
    }
    const Readings& readings = result.readings;
    m_panel1->setText(temperaturePanelText(readings.t1));
    m_panel2->setText(temperaturePanelText(readings.t2));
    m_panel3->setText(wetBulbPanelText(readings.t3, readings.hm));
    updateTrayHint();
    if (!result.kept)
        return;
    m_log->appendLine(result.sampleLine);
    m_statistics->addSample(result.sampleLine);
}

void MainWindow::updateTrayHint()
{
    // The tray gives no mouse-move event to rebuild the hint on; it follows the panels.
    m_trayIcon->setHint(QStringLiteral("T1=") + m_panel1->text() + u'\r' + QStringLiteral("T2=") +
                        m_panel2->text() + u'\r' + QStringLiteral("T3=") + m_panel3->text());
}

void MainWindow::toggleConnection()
{
    m_receiver.dropPartialPacket();
    if (m_comPort->isConnected()) {
        m_spBtnOpenCom->setText(kStart);
        m_comPort->close();
        return;
    }
    m_spBtnOpenCom->setText(kStop);
    if (!m_comPort->open()) {
        m_spBtnOpenCom->setText(kStart);
        showCannotOpen();
    }
}

void MainWindow::showCannotOpen()
{
    m_trayIcon->showBalloon(kWarning,
                            QStringLiteral("Не могу открыть порт: ") + m_comPort->portName(),
                            TrayIcon::BalloonIcon::Warning, 50);
}

void MainWindow::onPortLost()
{
    m_trayIcon->showBalloon(kWarning,
                            QStringLiteral("Потеряна связь с портом: ") + m_comPort->portName(),
                            TrayIcon::BalloonIcon::Warning, 50);
}

void MainWindow::setUpPort()
{
    if (const std::optional<ComPortSettings> chosen =
            ComSetupDialog::ask(this, m_comPort->settings()))
        applyPortSettings(*chosen);
}

void MainWindow::applyPortSettings(const ComPortSettings& settings)
{
    if (!m_comPort->isConnected()) {
        m_comPort->setSettings(settings);
        return;
    }
    // Bytes half collected from the line as it was set do not belong to the next packet.
    m_receiver.dropPartialPacket();
    if (!m_comPort->setSettings(settings))
        showCannotOpen();
}

void MainWindow::saveAs()
{
    // The name proposed is that of today's daily file.
    const QString proposed = QFileInfo(m_statistics->todaysFilePath()).fileName();
    const QString path = m_context.prompts.saveFileName(this, proposed, QStringLiteral("*.txt"),
                                                        QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) &&
        m_context.prompts.question(this, QStringLiteral("Совпадение имен."),
                                   QStringLiteral("Такой файл есть.  Продолжить?"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const Result saved = LogFileWriter::save(*m_log, path);
    if (!saved) {
        m_context.prompts.error(this, kCaption, saved.message());
        return;
    }
    m_log->setModified(false);
}

void MainWindow::showCaretLine(qsizetype line)
{
    m_lineNumber->setText(QStringLiteral("Строка ") + QString::number(line + 1));
}

void MainWindow::showOutputHelp()
{
    m_context.prompts.message(this, kCaption, kOutputHelp.join(QStringLiteral("\r\n")));
}

void MainWindow::showNotice(const QString& title, const QString& text)
{
    if (TrayIcon::balloonsVisible())
        return;
    // The balloon's text may hold a carriage return where the tray would break the line.
    QString shown = text;
    shown.replace(u'\r', u' ');
    m_notice->setText(title + u' ' + shown);
}

bool MainWindow::confirmClose()
{
    m_statistics->runSaveStep();
    if (m_log->isModified()) {
        const QMessageBox::StandardButton answer = m_context.prompts.question(
            this, QStringLiteral("Завершение работы"), QStringLiteral("Сохранить статистику?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer != QMessageBox::Yes && answer != QMessageBox::No)
            return false;
        // The exit goes on whether the user saved or cancelled the save dialog.
        if (answer == QMessageBox::Yes)
            saveAs();
    }
    m_comPort->close();
    return true;
}

void MainWindow::storeAtClose()
{
    const Result stored = storeSettings();
    if (!stored)
        m_context.prompts.error(this, kCaption, stored.message());
}

Result MainWindow::storeSettings()
{
    IniFile settings(m_context.settingsPath);
    m_comPort->storeSettings(settings);
    settings.writeInteger(u"Form", u"Top", y());
    settings.writeInteger(u"Form", u"Left", x());
    if (windowState() == Qt::WindowNoState) {
        settings.writeInteger(u"Form", u"Width", width());
        settings.writeInteger(u"Form", u"Height", height());
    }
    settings.writeBool(u"Form", u"InitMax", windowState() & Qt::WindowMaximized);
    return settings.writeStatus();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    storeAtClose();
    m_closing = true;
    m_trayIcon->setIconVisible(false);
    event->accept();
    QCoreApplication::quit();
}

void MainWindow::terminateQuietly()
{
    if (m_closing)
        return;
    m_closing = true;
    m_statistics->runSaveStep();
    m_comPort->close();
    storeSettings();
    m_trayIcon->setIconVisible(false);
    QCoreApplication::quit();
}

void MainWindow::saveForSessionEnd()
{
    m_statistics->runSaveStep();
    storeSettings();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_trayIcon->minimizeToTray())
        m_trayIcon->hideToTray();
}
