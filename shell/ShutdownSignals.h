#pragma once

#include <QObject>

class QSocketNotifier;

/// Turns the system's request to end the program (SIGTERM, SIGINT, SIGHUP) into a signal on
/// the GUI thread, where the program can still save what it holds.
class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

Q_SIGNALS:
    void terminationRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
};
