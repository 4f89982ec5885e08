#pragma once

#include <QMutex>
#include <QString>
#include <QtGlobal>

/// The diagnostics log: what went wrong without a box to say it (a refused save, a port's
/// refusal with its reason, a notifier's retry), for whoever looks back over a run of weeks.
///
/// Installed, it takes every Qt message: each still goes to the handler installed before it
/// (Qt's own writes it to stderr), and goes as one line "time level category: text" to the
/// file, which is kept under its limit: a line that would take it past the limit first drops
/// the older half of the file, at a line's start. The file and its folder are made at the
/// first message; a write the disk refuses loses that line from the file alone. Messages may
/// come from any thread.
class DiagnosticsLog {
public:
    static constexpr qint64 kDefaultLimit = 1024 * 1024;

    explicit DiagnosticsLog(const QString& path, qint64 limit = kDefaultLimit);
    /// Gives the messages back to the handler installed before.
    ~DiagnosticsLog();

    DiagnosticsLog(const DiagnosticsLog&) = delete;
    DiagnosticsLog& operator=(const DiagnosticsLog&) = delete;

    /// Takes every Qt message from now on, until this log is destroyed. One log at a time.
    void install();

    /// Writes the message to the file as one line.
    void write(QtMsgType type, const QMessageLogContext& context, const QString& message);

    /// Turns the debug messages of the program's categories (incubator.*) on or off.
    static void setVerbose(bool on);

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void appendLine(const QByteArray& line);

    QString m_path;
    qint64 m_limit;
    QMutex m_mutex;
    QtMessageHandler m_previous = nullptr;
    bool m_installed = false;
};
