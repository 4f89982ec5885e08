#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <limits>

/// Splits bytes given piece by piece into lines at CR LF, CR or LF, so that a file is read
/// without a copy of it whole. A break at the end gives no empty last line; a break at the
/// start gives an empty first line. Line ends are found with memchr and every piece is checked
/// for bytes past ASCII once, so each line comes with whether it is all ASCII.
class ByteLineFeed {
public:
    /// take(line, ascii) gets every line; a line longer than keepBytes is given as its first
    /// keepBytes bytes, the rest never held, so a file without breaks costs no memory.
    using Take = std::function<void(QByteArrayView line, bool ascii)>;
    explicit ByteLineFeed(Take take, qsizetype keepBytes = std::numeric_limits<qsizetype>::max());

    /// The next bytes of the text; a line or a CR LF may be split between pieces.
    void add(QByteArrayView piece);

    /// The text has ended: gives its last line when it has no break after it.
    void finish();

private:
    void hold(QByteArrayView bytes, bool ascii);

    Take m_take;
    qsizetype m_keepBytes;
    /// The start of a line whose end is in a later piece.
    QByteArray m_held;
    bool m_holding = false;
    bool m_heldAscii = true;
    /// The last piece ended in a CR: an LF opening the next one belongs to it.
    bool m_afterCr = false;
};
