/*
 * Guards a settings file through a QLockFile beside it: take() tries once without waiting and
 * tells a lock held by another from one that cannot be made. The lock goes with the object, which
 * must live as long as the monitor runs.
 */
#include "process/ProfileLock.h"

#include "process/ProcessLog.h"

ProfileLock::ProfileLock(const QString& settingsPath)
    : m_settingsPath(settingsPath)
    , m_lock(settingsPath + QStringLiteral(".lock"))
{
    // Held for weeks: only a holder that is gone makes the lock stale, never its age.
    m_lock.setStaleLockTime(0);
}

bool ProfileLock::take()
{
    if (m_lock.tryLock())
        return true;
    // Other errors, such as a folder without write permission, let the program start unguarded.
    if (m_lock.error() != QLockFile::LockFailedError) {
        qCWarning(processLog).noquote() << "No lock beside" << m_settingsPath
                                        << "- a second monitor on it would not be stopped";
        return true;
    }
    qint64 pid = 0;
    QString host;
    QString application;
    m_lock.getLockInfo(&pid, &host, &application);
    qCInfo(processLog).noquote() << "Another monitor, process" << pid << "on" << host << "holds"
                                 << m_lock.fileName();
    return false;
}

QString ProfileLock::refusal() const
{
    return tr("Монитор уже запущен с этими настройками: %1").arg(m_settingsPath);
}
