#include "storage/RecoveryJournal.h"

#include "base/CodePage1251.h"
#include "base/WriteAll.h"
#include "storage/DiskSync.h"
#include "storage/StorageLog.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

constexpr int kSyncIntervalMs = 1000;
const QByteArray kMarkStart = QByteArrayLiteral("#save ");

// Reads of a megabyte: a journal of hundreds of megabytes goes by in a few hundred reads.
constexpr qint64 kReadBytes = 1024 * 1024;

// A mark names a daily file by its date alone: nothing in the journal is ever taken as a path.
std::optional<RecoveryJournal::SaveMark> parseMark(QByteArrayView line)
{
    static const QRegularExpression mark(
        QStringLiteral(R"(^#save (\d{4}-\d\d-\d\d\.txt) (\d{1,18})$)"));
    const QRegularExpressionMatch match = mark.match(QString::fromLatin1(line));
    if (!match.hasMatch())
        return std::nullopt;
    return RecoveryJournal::SaveMark{match.captured(1), match.captured(2).toLongLong()};
}

QByteArray markLine(const RecoveryJournal::SaveMark& mark)
{
    return kMarkStart + mark.fileName.toLatin1() + ' ' + QByteArray::number(mark.sizeBefore) +
           "\r\n";
}

} // namespace

RecoveryJournal::RecoveryJournal(const QString& path, QObject* parent)
    : QObject(parent)
    // Children, so that they move with the journal to another thread.
    , m_file(path, this)
    , m_syncTimer(this)
{
    m_syncTimer.setSingleShot(true);
    m_syncTimer.setInterval(kSyncIntervalMs);
    connect(&m_syncTimer, &QTimer::timeout, this, [this] {
        if (m_syncDue)
            requestSync();
    });
}

bool RecoveryJournal::isSampleLine(QByteArrayView line)
{
    if (line.isEmpty() || line.size() > kMaxLineBytes || line.startsWith('#'))
        return false;
    return std::none_of(line.begin(), line.end(),
                        [](char c) { return uchar(c) < 0x20 || uchar(c) == 0x7F; });
}

RecoveryJournal::Scan RecoveryJournal::scan(const SampleTake& sample,
                                            const RejectedTake& rejected) const
{
    Scan scan;
    // A FIFO would block the start, a device never end it.
    QFile file(m_file.fileName());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return scan;
    bool first = true;
    bool stopped = false;
    // The line being read, up to kRejectedKeptBytes of it, and its whole length so far: a
    // line without end costs no memory.
    QByteArray line;
    qint64 length = 0;
    const auto take = [&] {
        // A journal line ends in CR LF; any other control byte makes it no sample line.
        if (length <= line.size() && line.endsWith('\r'))
            line.chop(1);
        if (std::exchange(first, false) && parseMark(line))
            return;
        if (isSampleLine(line)) {
            ++scan.lines;
            stopped = !sample(line);
        } else {
            rejected(line);
        }
    };
    const auto addToLine = [&](const char* bytes, qint64 size) {
        line.append(bytes,
                    std::min<qint64>(size, std::max<qint64>(0, kRejectedKeptBytes - line.size())));
        length += size;
    };
    QByteArray piece(kReadBytes, Qt::Uninitialized);
    while (!stopped) {
#ifdef SEEK_DATA
        // A hole of a sparse file reads as NULs, which no break ends: its length is taken
        // from the file system rather than read (a 2 GB hole reads in a second and more).
        const qint64 position = file.pos();
        const qint64 data = ::lseek(file.handle(), position, SEEK_DATA);
        // ENXIO: a hole up to the end; any other failure: no holes known, read on.
        const qint64 holeEnd = data >= 0 ? data : errno == ENXIO ? file.size() : position;
        if (holeEnd > position) {
            const QByteArray nuls(std::min<qint64>(holeEnd - position, kRejectedKeptBytes), '\0');
            addToLine(nuls.constData(), holeEnd - position);
            if (!file.seek(holeEnd))
                break;
        }
#endif
        const qint64 read = file.read(piece.data(), piece.size());
        if (read <= 0)
            break;
        const char* at = piece.constData();
        const char* const end = at + read;
        while (at != end && !stopped) {
            const auto* lf = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
            addToLine(at, (lf ? lf : end) - at);
            if (!lf)
                break;
            take();
            line.resize(0); // keeps its capacity, unlike clear()
            length = 0;
            at = lf + 1;
        }
    }
    scan.cutLineDropped = !stopped && length > 0;
    return scan;
}

std::optional<RecoveryJournal::SaveMark> RecoveryJournal::saveMark() const
{
    QFile file(m_file.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray start = file.read(kMaxLineBytes);
    const qsizetype end = start.indexOf("\r\n");
    return end < 0 ? std::nullopt : parseMark(QByteArrayView(start).first(end));
}

std::optional<RecoveryJournal::Scan>
RecoveryJournal::rewriteSamples(qsizetype skip, const SaveMark& mark, const RejectedTake& rejected)
{
    // Never in place: the old journal is read while the new one is written.
    QSaveFile file(m_file.fileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qCWarning(storageLog).noquote()
            << "Journal not rewritten:" << file.fileName() << "-" << file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = markLine(mark);
    qsizetype seen = 0;
    qsizetype kept = 0;
    bool written = true;
    Scan found = scan(
        [&](QByteArrayView line) {
            if (seen++ < skip)
                return true;
            bytes += line;
            bytes += "\r\n";
            ++kept;
            if (bytes.size() >= kReadBytes) {
                written = writeAll(file, bytes) == bytes.size();
                bytes.resize(0);
            }
            return written;
        },
        rejected);
    written = written && writeAll(file, bytes) == bytes.size();
    m_file.close();
    m_syncTimer.stop();
    m_syncDue = false;
    if (!written || !file.commit()) {
        qCWarning(storageLog).noquote()
            << "Journal not rewritten:" << file.fileName() << "-" << file.errorString();
        return std::nullopt;
    }
    found.lines = kept;
    return found;
}

bool RecoveryJournal::dropCutLine()
{
    QFile file(m_file.fileName());
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // Back from the end to the last line break, a block at a time: the journal may be large.
    constexpr qint64 kBlock = 4096;
    qint64 whole = 0;
    for (qint64 end = file.size(); end > 0 && whole == 0; end -= kBlock) {
        const qint64 start = std::max<qint64>(0, end - kBlock);
        // One byte past the block, for a CR LF across its end.
        if (!file.seek(start))
            return false;
        const qsizetype at = file.read(end - start + 1).lastIndexOf("\r\n");
        if (at >= 0)
            whole = start + at + 2;
    }
    return whole < file.size() && file.resize(whole);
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

Result RecoveryJournal::replace(const QStringList& lines, const std::optional<SaveMark>& mark)
{
    const auto failure = [](const QFileDevice& file) {
        return Result::failure(file.fileName() + QStringLiteral(": ") + file.errorString());
    };
    if (lines.isEmpty() && !mark) {
        if (!m_file.isOpen() && !m_file.exists())
            return {};
        // Emptied in one step: a crash cannot leave half of it.
        if (!openFile() || !m_file.resize(0))
            return failure(m_file);
        sync();
        return {};
    }
    QByteArray bytes;
    if (mark)
        bytes += markLine(*mark);
    for (const QString& line : lines)
        bytes += CodePage1251::encode(line) + "\r\n";
    // The new journal is written beside the old one and takes its place once on the disk.
    QDir().mkdir(QFileInfo(m_file.fileName()).path());
    QSaveFile file(m_file.fileName());
    // In a folder that refuses new files the journal is still rewritten, in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        writeAll(file, bytes) != bytes.size())
        return failure(file);
    m_file.close();
    m_syncTimer.stop();
    m_syncDue = false;
    if (!file.commit())
        return failure(file);
    return {};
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
