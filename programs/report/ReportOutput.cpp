/*
 * Gathers report lines as UTF-8 and hands them to stdout in large writes. Text passes through
 * encode() into the shared buffer, while bytes encoded earlier are appended directly, so order of
 * calls is order of output. A refused write is only remembered; finish() must come last, to write
 * the remainder and report it.
 */
#include "ReportOutput.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace {

bool isControl(QChar c)
{
    const char16_t code = c.unicode();
    return (code < 0x20 && code != u'\t') || (code >= 0x7F && code <= 0x9F);
}

} // namespace

ReportOutput::ReportOutput(bool maskControls)
    : m_maskControls(maskControls)
    , m_utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless)
{
    m_gathered.reserve(kPiece + 4096);
}

bool ReportOutput::isTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

void ReportOutput::line(QStringView line)
{
    encode(m_gathered, line);
    writeIfFull();
}

void ReportOutput::bytes(QByteArrayView bytes)
{
    m_gathered.append(bytes);
    writeIfFull();
}

void ReportOutput::encode(QByteArray& out, QStringView line)
{
    if (m_maskControls && std::any_of(line.begin(), line.end(), isControl)) {
        m_masked = line.toString();
        std::replace_if(m_masked.begin(), m_masked.end(), isControl, QChar(u'?'));
        line = m_masked;
    }
    const qsizetype at = out.size();
    // Room for the longest possible encoding plus the line break; the surplus is cut off below.
    out.resize(at + m_utf8.requiredSpace(line.size()) + 1);
    char* end = m_utf8.appendToBuffer(out.data() + at, line);
    *end++ = '\n';
    out.truncate(end - out.constData());
}

bool ReportOutput::finish()
{
    writeGathered();
    return std::fflush(stdout) == 0 && !m_failed;
}

void ReportOutput::writeIfFull()
{
    if (m_gathered.size() >= kPiece)
        writeGathered();
}

void ReportOutput::writeGathered()
{
    const size_t size = size_t(m_gathered.size());
    // After one failure nothing more is written, yet the buffer is still emptied, so it cannot
    // keep growing.
    m_failed = m_failed || std::fwrite(m_gathered.constData(), 1, size, stdout) != size;
    m_gathered.resize(0);
}
