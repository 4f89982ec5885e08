#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <vector>

/// The reports incubator-report writes after the first, kept until their turn: the bytes of
/// each, as they will be written, in pieces of kPiece. Up to kMemoryBytes of full pieces in
/// all stay in memory; past that each full piece goes to a temporary file, unlinked as soon as
/// it is made, so all seven reports over any file take a bounded memory and leave no file
/// behind, even when killed. Where no temporary file can be made or written, the pieces stay
/// in memory: the output is the same, only larger in memory.
class KeptReports {
public:
    static constexpr qsizetype kPiece = 64 * 1024;
    static constexpr qsizetype kMemoryBytes = 4 * 1024 * 1024;

    /// Keeps reports numbered 0 to count - 1.
    explicit KeptReports(qsizetype count);
    ~KeptReports();
    KeptReports(const KeptReports&) = delete;
    KeptReports& operator=(const KeptReports&) = delete;

    /// Adds bytes at the end of the report's.
    void append(qsizetype report, QByteArrayView bytes);

    /// Gives take the report's bytes in order, a piece at a time; a failure when the temporary
    /// file does not give back what was written to it.
    Result read(qsizetype report, const std::function<void(QByteArrayView)>& take) const;

private:
    /// Room for a piece and a long line more, so that a filling piece is not copied to grow.
    static constexpr qsizetype kFillingCapacity = kPiece + 4096;

    struct Piece {
        /// Empty when the piece is in the file.
        QByteArray bytes;
        qint64 offset = 0;
        qsizetype size = 0;
    };
    struct Kept {
        std::vector<Piece> pieces;
        /// The piece being filled.
        QByteArray filling;
    };

    /// Moves a full filling piece into the report's pieces, into the file when memory holds
    /// its share already.
    void keepPiece(Kept& kept);
    bool spill(const QByteArray& bytes);

    std::vector<Kept> m_reports;
    qsizetype m_inMemory = 0;
    int m_file = -1;
    bool m_noFile = false;
    qint64 m_fileSize = 0;
};
