#include "storage/RecoveryJournal.h"

#include "base/CodePage1251.h"
#include "base/TextLines.h"
#include "base/WriteAll.h"
#include "storage/DiskSync.h"
#include "storage/StorageLog.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <utility>

namespace {

constexpr int kSyncIntervalMs = 1000;
const QByteArray kMarkStart = QByteArrayLiteral("#save ");

std::optional<RecoveryJournal::SaveMark> parseMark(const QString& line)
{
    static const QRegularExpression mark(
        QStringLiteral(R"(^#save (\d{4}-\d\d-\d\d\.txt) (\d{1,18})$)"));
    const QRegularExpressionMatch match = mark.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return RecoveryJournal::SaveMark{match.captured(1), match.captured(2).toLongLong()};
}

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

QByteArray RecoveryJournal::wholeLines() const
{
    QFile file(m_file.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    const qsizetype end = bytes.lastIndexOf("\r\n");
    bytes.truncate(end < 0 ? 0 : end + 2);
    return bytes;
}

QStringList RecoveryJournal::lines() const
{
    QStringList lines = TextLines::split(CodePage1251::decode(wholeLines()));
    if (!lines.isEmpty() && parseMark(lines.first()))
        lines.removeFirst();
    return lines;
}

std::optional<RecoveryJournal::SaveMark> RecoveryJournal::saveMark() const
{
    const QByteArray bytes = wholeLines();
    if (!bytes.startsWith(kMarkStart))
        return std::nullopt;
    return parseMark(QString::fromLatin1(bytes.left(bytes.indexOf("\r\n"))));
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
    if (writeAll(m_file, bytes) != bytes.size()) {
        logRefusal();
        m_file.resize(sizeBefore);
        return;
    }
    m_refusalLogged = false;
    requestSync();
}

void RecoveryJournal::replace(const QStringList& lines, const std::optional<SaveMark>& mark)
{
    if (lines.isEmpty() && !mark) {
        // Emptied in one step: a crash cannot leave half of it.
        if ((m_file.isOpen() || m_file.exists()) && openFile() && m_file.resize(0))
            sync();
        return;
    }
    QByteArray bytes;
    if (mark)
        bytes += kMarkStart + mark->fileName.toLatin1() + ' ' +
                 QByteArray::number(mark->sizeBefore) + "\r\n";
    for (const QString& line : lines)
        bytes += CodePage1251::encode(line) + "\r\n";
    // The new journal is written beside the old one and takes its place once on the disk.
    QDir().mkdir(QFileInfo(m_file.fileName()).path());
    QSaveFile file(m_file.fileName());
    // In a folder that refuses new files the journal is still rewritten, in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        writeAll(file, bytes) != bytes.size()) {
        qCWarning(storageLog).noquote()
            << "Journal not rewritten:" << file.fileName() << "-" << file.errorString();
        return;
    }
    m_file.close();
    m_syncTimer.stop();
    m_syncDue = false;
    if (!file.commit())
        qCWarning(storageLog).noquote()
            << "Journal not rewritten:" << file.fileName() << "-" << file.errorString();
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
