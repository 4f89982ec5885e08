#include "storage/RecoveryJournal.h"

#include "base/CodePage1251.h"
#include "base/TextLines.h"
#include "storage/DiskSync.h"
#include "storage/StorageLog.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

constexpr int kSyncIntervalMs = 1000;

} // namespace

RecoveryJournal::RecoveryJournal(const QString& path, QObject* parent)
    : QObject(parent)
    , m_file(path)
{
    m_syncTimer.setSingleShot(true);
    m_syncTimer.setInterval(kSyncIntervalMs);
    connect(&m_syncTimer, &QTimer::timeout, this, [this] {
        if (m_syncDue)
            requestSync();
    });
}

QStringList RecoveryJournal::lines() const
{
    QFile file(m_file.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    const qsizetype end = bytes.lastIndexOf("\r\n");
    bytes.truncate(end < 0 ? 0 : end + 2);
    return TextLines::split(CodePage1251::decode(bytes));
}

void RecoveryJournal::append(QStringView line)
{
    if (!openFile()) {
        logRefusal();
        return;
    }
    const qint64 sizeBefore = m_file.size();
    const QByteArray bytes = CodePage1251::encode(line) + "\r\n";
    // A piece of a line left behind by a full disk would run into the next line.
    if (m_file.write(bytes) != bytes.size()) {
        logRefusal();
        m_file.resize(sizeBefore);
        return;
    }
    m_refusalLogged = false;
    requestSync();
}

void RecoveryJournal::replace(const QStringList& lines)
{
    if (lines.isEmpty() && !m_file.isOpen() && !m_file.exists())
        return;
    if (!openFile() || !m_file.resize(0)) {
        logRefusal();
        return;
    }
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += CodePage1251::encode(line) + "\r\n";
    if (m_file.write(bytes) != bytes.size())
        logRefusal();
    sync();
}

bool RecoveryJournal::openFile()
{
    if (m_file.isOpen())
        return true;
    QDir().mkdir(QFileInfo(m_file.fileName()).path());
    // Unbuffered: every line goes to the system as it is written.
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

void RecoveryJournal::logRefusal()
{
    // A full disk refuses every sample's line; the first refusal after a write tells it all.
    if (!std::exchange(m_refusalLogged, true))
        qCWarning(storageLog).noquote()
            << "Journal not written:" << m_file.fileName() << "-" << m_file.errorString();
}

void RecoveryJournal::requestSync()
{
    if (m_syncTimer.isActive()) {
        m_syncDue = true;
        return;
    }
    sync();
    m_syncTimer.start();
}

void RecoveryJournal::sync()
{
    m_syncDue = false;
    DiskSync::syncToDisk(m_file);
}
