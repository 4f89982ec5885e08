/*
 * Cuts a stream of byte pieces into lines and hands each to SampleLines, as ASCII or as
 * Windows-1251. Lines that lie whole within a piece are passed on as views; only an unfinished one
 * is copied into m_held and completed by later add() calls. finish() must follow the last piece,
 * or a last line without a break is lost.
 */
#include "intake/SampleLineFeed.h"

#include <cstring>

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
    // The up to seven bytes left over land in the lowest byte, which the mask also covers.
    for (; begin != end; ++begin)
        high |= uchar(*begin);
    return (high & kHighBits) == 0;
}

} // namespace

SampleLineFeed::SampleLineFeed(SampleLines& lines)
    : m_lines(lines)
{}

void SampleLineFeed::add(QByteArrayView piece)
{
    const char* at = piece.data();
    const char* const end = at + piece.size();
    if (m_afterCr && at != end && *at == '\n')
        ++at;
    m_afterCr = false;
    // Judged once per piece: a single byte from 0x80 up sends all its lines the Windows-1251 way.
    const bool ascii = isAscii(at, end);
    while (at != end) {
        const auto* lf = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        const char* stop = lf ? lf : end;
        // A lone CR is a break of its own: rare, so looked for only inside the LF's line.
        const auto* cr = static_cast<const char*>(std::memchr(at, '\r', size_t(stop - at)));
        const char* lineEnd = cr ? cr : stop;
        if (!cr && !lf) {
            m_held.append(at, end - at);
            m_heldAscii = m_heldAscii && ascii;
            return;
        }
        const QByteArrayView line(at, lineEnd - at);
        if (m_held.isEmpty()) {
            take(line, ascii);
        } else {
            m_held.append(line);
            // The held start and this piece must both be ASCII.
            take(m_held, m_heldAscii && ascii);
            m_held.clear();
            m_heldAscii = true;
        }
        at = lineEnd + 1;
        // cr[1] may be read only when the CR is not the piece's last byte; otherwise the next
        // add() looks for the LF.
        if (cr && cr + 1 == end) {
            m_afterCr = true;
        } else if (cr && cr[1] == '\n') {
            ++at;
        }
    }
}

void SampleLineFeed::finish()
{
    if (!m_held.isEmpty())
        take(m_held, m_heldAscii);
    m_held = QByteArray();
    m_heldAscii = true;
    m_afterCr = false;
}

void SampleLineFeed::take(QByteArrayView line, bool ascii)
{
    if (ascii)
        m_lines.appendAscii(line);
    else
        m_lines.appendCp1251(line);
}
