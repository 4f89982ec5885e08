#pragma once

#include <QObject>

class ComLed;
class ComPort;
class PacketReceiver;
class QToolButton;
class QWidget;
class TrayIcon;
struct ComPortSettings;

/// The serial port's controls on the main window: the start/stop button `SpBtnOpenCom`, the
/// lamp `ComLed1`, "Ком порт", and the balloons of a port that cannot be opened, is lost or
/// comes back. Every start, stop and change of settings drops a half-collected packet.
class PortControls : public QObject {
    Q_OBJECT
public:
    /// The button and the lamp are children of parent; the rest must outlive the controls.
    PortControls(ComPort& port, PacketReceiver& receiver, TrayIcon& tray, QWidget* parent);

    QWidget* button() const;
    QWidget* lamp() const;

    /// "Старт" opens the port (a refusal is shown), "Стоп" closes it.
    void toggleConnection();

    /// "Ком порт": the setup dialog, then applyPortSettings() with what was chosen.
    void setUpPort();

    /// New settings; an open port that refuses them is shown as one that cannot be opened.
    void applyPortSettings(const ComPortSettings& settings);

private:
    void showCannotOpen();

    ComPort& m_port;
    PacketReceiver& m_receiver;
    TrayIcon& m_tray;
    QWidget* m_parent;
    QToolButton* m_button;
    ComLed* m_lamp;
};
