/*
 * Collects the bytes of several reports that grow side by side and hands each back in order.
 * append() fills a report's buffer; at kPiece bytes keepPiece() closes it as a piece, held in
 * memory up to kMemoryBytes in total and otherwise written by spill() to one temporary file shared
 * by the reports. read() goes through a report's pieces, then the unfinished buffer.
 */
#include "KeptReports.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

KeptReports::KeptReports(qsizetype count)
    : m_reports(size_t(count))
{
    for (Kept& kept : m_reports)
        kept.filling.reserve(kFillingCapacity);
}

KeptReports::~KeptReports()
{
    if (m_file >= 0)
        ::close(m_file);
}

void KeptReports::append(qsizetype report, QByteArrayView bytes)
{
    Kept& kept = m_reports[size_t(report)];
    kept.filling.append(bytes);
    if (kept.filling.size() >= kPiece)
        keepPiece(kept);
}

void KeptReports::keepPiece(Kept& kept)
{
    Piece piece;
    piece.size = kept.filling.size();
    piece.offset = m_fileSize;
    // When the file cannot be written, the piece stays in memory, even above kMemoryBytes.
    if (m_inMemory + piece.size > kMemoryBytes && spill(kept.filling)) {
        // Raised only after a whole piece is written, so the next one overwrites what a failed
        // spill left.
        m_fileSize += piece.size;
        kept.filling.resize(0);
    } else {
        m_inMemory += piece.size;
        piece.bytes = std::exchange(kept.filling, QByteArray());
        kept.filling.reserve(kFillingCapacity);
    }
    kept.pieces.push_back(std::move(piece));
}

bool KeptReports::spill(const QByteArray& bytes)
{
    if (m_file < 0 && !m_noFile) {
        // Qt gives no folder for a TMPDIR that does not exist: then there is no file, rather
        // than one at the root.
        const QString folder = QDir::tempPath();
        QByteArray path = QFile::encodeName(folder) + "/incubator-report-XXXXXX";
        m_file = folder.isEmpty() ? -1 : ::mkostemp(path.data(), O_CLOEXEC);
        // Without a name, the file vanishes when the descriptor closes, even after a crash.
        if (m_file >= 0)
            ::unlink(path.constData());
        m_noFile = m_file < 0;
    }
    if (m_file < 0)
        return false;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t done = ::pwrite(m_file, bytes.constData() + written,
                                      size_t(bytes.size() - written), m_fileSize + written);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        written += done;
    }
    return true;
}

// A failure can come after take has already had earlier pieces.
Result KeptReports::read(qsizetype report, const std::function<void(QByteArrayView)>& take) const
{
    const Kept& kept = m_reports[size_t(report)];
    QByteArray buffer;
    for (const Piece& piece : kept.pieces) {
        // Empty bytes mark a piece that lies in the file.
        if (!piece.bytes.isEmpty()) {
            take(piece.bytes);
            continue;
        }
        // The buffer is reused for each such piece, so take must copy what it wants to keep.
        buffer.resize(piece.size);
        qsizetype got = 0;
        while (got < piece.size) {
            const ssize_t done =
                ::pread(m_file, buffer.data() + got, size_t(piece.size - got), piece.offset + got);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                return Result::failure(
                    QStringLiteral("cannot read back the temporary file: %1")
                        .arg(done < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                      : QStringLiteral("it is shorter than written")));
            got += done;
        }
        take(buffer);
    }
    take(kept.filling);
    return Result();
}
