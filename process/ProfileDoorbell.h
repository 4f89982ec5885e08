#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

/// A second start on a profile that a window monitor holds brings that window to the front,
/// as a desktop program does, instead of telling the user that the monitor runs.
///
/// The holder listens on a local socket beside the profile's lock, "<settings file>.socket"
/// (a name of its own in the system's temporary folder where that path is too long for a
/// socket); a second start rings there and is answered. Only a holder that listens answers:
/// the service has no window, so a start beside it still gets its box.
class ProfileDoorbell : public QObject {
    Q_OBJECT
public:
    explicit ProfileDoorbell(const QString& settingsPath, QObject* parent = nullptr);

    /// The holder, once it has the lock: listens for second starts. A socket that cannot be
    /// made is logged; second starts then get their box.
    void listen();

    /// A second start: asks the profile's holder to show its window; true when a holder
    /// answered within timeoutMs.
    static bool ring(const QString& settingsPath, int timeoutMs = 3000);

    /// The socket's name for the settings file.
    static QString socketName(const QString& settingsPath);

Q_SIGNALS:
    /// A second start asked for the window.
    void rung();

private:
    QString m_settingsPath;
    QLocalServer m_server;
};
