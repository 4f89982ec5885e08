#pragma once

#include <QObject>

class QSocketNotifier;

/// Turns the system's requests to the program (SIGTERM, SIGINT, SIGHUP) into signals on the
/// main thread, where the program can still save what it holds. One object at a time.
class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    /// What SIGHUP asks for: the end, as a closed terminal means to a program started from it,
    /// or reading the settings again, as a service takes it.
    enum class HangUp { Ends, Reloads };

    explicit ShutdownSignals(HangUp hangUp = HangUp::Ends, QObject* parent = nullptr);
    ~ShutdownSignals() override;

Q_SIGNALS:
    void terminationRequested();
    /// SIGHUP, with HangUp::Reloads.
    void reloadRequested();

private:
    HangUp m_hangUp;
    QSocketNotifier* m_notifier = nullptr;
};
