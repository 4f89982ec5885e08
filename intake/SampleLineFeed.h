#pragma once

#include "intake/SampleLines.h"

#include <QByteArray>
#include <QByteArrayView>

/// Splits Windows-1251 bytes given piece by piece into lines at CR LF, CR or LF and appends
/// them to lines, so that a file is read into the log without a copy of it whole. A break at
/// the end gives no empty last line; a break at the start gives an empty first line.
class SampleLineFeed {
public:
    explicit SampleLineFeed(SampleLines& lines);

    /// The next bytes of the text; a line or a CR LF may be split between pieces.
    void add(QByteArrayView piece);

    /// The text has ended: appends its last line when it has no break after it.
    void finish();

    /// Bytes of the unfinished line held for the next piece.
    qsizetype heldBytes() const { return m_held.size(); }

private:
    void take(QByteArrayView line, bool ascii);

    SampleLines& m_lines;
    /// The start of a line whose end is in a later piece.
    QByteArray m_held;
    bool m_heldAscii = true;
    /// The last piece ended in a CR: an LF opening the next one belongs to it.
    bool m_afterCr = false;
};
