/*
 * Routes Qt's messages through a static handler to the one installed log, which appends each as a
 * line to its file and then passes it to the handler installed before. g_installed links the plain
 * function to the object, so it has to be valid for as long as the handler is in force.
 */
#include "base/DiagnosticsLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

namespace {

// The C handler Qt calls has no room for an object.
DiagnosticsLog* g_installed = nullptr;

QByteArray levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        break;
    }
    return "fatal";
}

// The newer half of the log, from the start of a line.
QByteArray newerHalf(const QByteArray& bytes)
{
    // In the 10 bytes "aa\nbbb\ncc\n" the search from 5 finds the break at 6, and "cc\n" stays.
    // With no break in the newer half nothing is kept.
    const qsizetype lineStart = bytes.indexOf('\n', bytes.size() / 2);
    return lineStart < 0 ? QByteArray() : bytes.mid(lineStart + 1);
}

} // namespace

DiagnosticsLog::DiagnosticsLog(const QString& path, qint64 limit)
    : m_path(path)
    , m_limit(limit)
{}

DiagnosticsLog::~DiagnosticsLog()
{
    if (m_installed) {
        // The handler goes first, because handle() uses g_installed without a null check.
        qInstallMessageHandler(m_previous);
        g_installed = nullptr;
    }
}

void DiagnosticsLog::install()
{
    g_installed = this;
    m_previous = qInstallMessageHandler(&DiagnosticsLog::handle);
    m_installed = true;
}

void DiagnosticsLog::setVerbose(bool on)
{
    QLoggingCategory::setFilterRules(on ? QStringLiteral("incubator.*.debug=true") : QString());
}

void DiagnosticsLog::handle(QtMsgType type, const QMessageLogContext& context,
                            const QString& message)
{
    DiagnosticsLog* log = g_installed;
    log->write(type, context, message);
    log->m_previous(type, context, message);
}

void DiagnosticsLog::write(QtMsgType type, const QMessageLogContext& context,
                           const QString& message)
{
    const QByteArray line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() +
                            ' ' + levelName(type) + ' ' +
                            (context.category ? context.category : "default") + ": " +
                            message.toUtf8().replace('\n', ' ') + '\n';

    // A warning of Qt's own file classes while the file is written would come back here.
    static thread_local bool writing = false;
    // Tested before locking: QMutex is not recursive, so a nested message would deadlock its own
    // thread. Being thread_local, the flag does not drop the messages of other threads.
    if (writing)
        return;
    const QMutexLocker locker(&m_mutex);
    writing = true;
    appendLine(line);
    writing = false;
}

// Called with m_mutex held, so no other thread's write through this log comes between the size
// check and the write.
void DiagnosticsLog::appendLine(const QByteArray& line)
{
    QDir().mkpath(QFileInfo(m_path).path());
    if (QFileInfo(m_path).size() + line.size() > m_limit) {
        QFile old(m_path);
        QSaveFile trimmed(m_path);
        if (old.open(QIODevice::ReadOnly) && trimmed.open(QIODevice::WriteOnly)) {
            trimmed.write(newerHalf(old.readAll()));
            trimmed.write(line);
            // The log is replaced only here, so a failed write leaves the old file whole.
            trimmed.commit();
        }
        return;
    }
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line);
}
