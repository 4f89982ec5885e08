#pragma once

#include <QObject>

class ComLed;
class MonitorSession;
class QToolButton;
class QWidget;
class TrayIcon;

/// The serial port's controls on the main window: the start/stop button `SpBtnOpenCom`, the
/// lamp `ComLed1`, "Ком порт", and the balloons of a port that cannot be opened, is lost or
/// comes back. What they do to the port is the session's.
class PortControls : public QObject {
    Q_OBJECT
public:
    /// The button and the lamp are children of parent; the rest must outlive the controls.
    PortControls(MonitorSession& session, TrayIcon& tray, QWidget* parent);

    QWidget* button() const;
    QWidget* lamp() const;

    /// "Старт" opens the port (a refusal is shown), "Стоп" closes it.
    void toggleConnection();

    /// "Ком порт": the setup dialog, then the session takes what was chosen.
    void setUpPort();

private:
    MonitorSession& m_session;
    TrayIcon& m_tray;
    QWidget* m_parent;
    QToolButton* m_button;
    ComLed* m_lamp;
};
