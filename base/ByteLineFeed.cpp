/*
 * Cuts incoming pieces of bytes into lines and hands each to a callback. A line lying whole in one
 * piece goes out as a view into that piece; only one that runs past a piece's end is copied, into
 * m_held, until a later piece or finish() ends it. A callback that keeps a line must copy it,
 * since m_held is cleared right after the call.
 */
#include "base/ByteLineFeed.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

bool isAscii(const char* begin, const char* end)
{
    // Eight bytes at a time: a piece of a megabyte is checked in a few tens of microseconds.
    constexpr quint64 kHighBits = 0x8080808080808080ull;
    quint64 high = 0;
    for (; end - begin >= 8; begin += 8) {
        quint64 word = 0;
        std::memcpy(&word, begin, sizeof word);
        high |= word;
    }
    for (; begin != end; ++begin)
        high |= uchar(*begin);
    return (high & kHighBits) == 0;
}

} // namespace

ByteLineFeed::ByteLineFeed(Take take, qsizetype keepBytes)
    : m_take(std::move(take))
    , m_keepBytes(keepBytes)
{}

void ByteLineFeed::add(QByteArrayView piece)
{
    const char* at = piece.data();
    const char* const end = at + piece.size();
    // With "a\r" and then "\nb", the CR has already ended the line "a"; without the skip the LF
    // would add an empty line.
    if (m_afterCr && at != end && *at == '\n')
        ++at;
    m_afterCr = false;
    // One flag for the whole piece: a single byte past ASCII makes it false for each line that
    // ends here.
    const bool ascii = isAscii(at, end);
    while (at != end) {
        const auto* lf = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        const char* stop = lf ? lf : end;
        // A lone CR is a break of its own: rare, so looked for only inside the LF's line.
        const auto* cr = static_cast<const char*>(std::memchr(at, '\r', size_t(stop - at)));
        const char* lineEnd = cr ? cr : stop;
        if (!cr && !lf) {
            hold(QByteArrayView(at, end - at), ascii);
            return;
        }
        const QByteArrayView line(at, std::min<qsizetype>(lineEnd - at, m_keepBytes));
        if (!m_holding) {
            m_take(line, ascii);
        } else {
            hold(line, ascii);
            m_take(m_held, m_heldAscii);
            m_held.clear();
            m_holding = false;
            m_heldAscii = true;
        }
        at = lineEnd + 1;
        if (cr && cr + 1 == end)
            m_afterCr = true;
        else if (cr && cr[1] == '\n')
            ++at;
    }
}

void ByteLineFeed::finish()
{
    if (m_holding)
        m_take(m_held, m_heldAscii);
    m_held = QByteArray();
    m_holding = false;
    m_heldAscii = true;
    m_afterCr = false;
}

void ByteLineFeed::hold(QByteArrayView bytes, bool ascii)
{
    m_holding = true;
    m_heldAscii = m_heldAscii && ascii;
    // m_held never grows past m_keepBytes, so the difference is never negative; at the limit
    // nothing more is added.
    m_held.append(bytes.first(std::min(bytes.size(), m_keepBytes - m_held.size())));
}
