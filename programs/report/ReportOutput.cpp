#include "ReportOutput.h"

#include <cstdio>

ReportOutput::ReportOutput()
    : m_utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless)
{
    m_gathered.reserve(kPiece + 4096);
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
    const qsizetype at = out.size();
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
    m_failed = m_failed || std::fwrite(m_gathered.constData(), 1, size, stdout) != size;
    m_gathered.resize(0);
}
