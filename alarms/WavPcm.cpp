#include "alarms/WavPcm.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr quint16 kPcm = 1;
constexpr quint16 kFloat = 3;
constexpr quint16 kExtensible = 0xFFFE;
// A sound file beyond this is not an alarm sound; the bound keeps a wrong name from filling
// the memory.
constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

quint16 u16At(const QByteArray& bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

quint32 u32At(const QByteArray& bytes, qsizetype at)
{
    return u16At(bytes, at) | quint32(u16At(bytes, at + 2)) << 16;
}

std::optional<WavPcm::SampleFormat> sampleFormat(quint16 tag, quint16 bits)
{
    if (tag == kFloat)
        return bits == 32 ? std::optional(WavPcm::SampleFormat::Float) : std::nullopt;
    if (tag != kPcm)
        return std::nullopt;
    switch (bits) {
    case 8:
        return WavPcm::SampleFormat::UInt8;
    case 16:
        return WavPcm::SampleFormat::Int16;
    case 24:
    case 32:
        return WavPcm::SampleFormat::Int32;
    default:
        return std::nullopt;
    }
}

// One format for every sample wider than 16 bits: each three-byte sample becomes the top three
// bytes of a 32-bit one.
QByteArray widened24(const QByteArray& samples)
{
    QByteArray wide;
    wide.reserve(samples.size() / 3 * 4);
    for (qsizetype i = 0; i + 2 < samples.size(); i += 3) {
        wide.append('\0');
        wide.append(samples.constData() + i, 3);
    }
    return wide;
}

} // namespace

std::optional<WavPcm> WavPcm::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes)
        return std::nullopt;
    return fromBytes(file.readAll());
}

std::optional<WavPcm> WavPcm::fromBytes(const QByteArray& bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<Format> format;
    quint16 bits = 0;
    quint16 blockAlign = 0;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32At(bytes, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + size > bytes.size())
                return std::nullopt;
            quint16 tag = u16At(bytes, body);
            const quint16 channels = u16At(bytes, body + 2);
            const quint32 rate = u32At(bytes, body + 4);
            blockAlign = u16At(bytes, body + 12);
            bits = u16At(bytes, body + 14);
            // The extensible header names the real format in the first two bytes of its GUID.
            if (tag == kExtensible && size >= 40)
                tag = u16At(bytes, body + 24);
            const auto kind = sampleFormat(tag, bits);
            if (!kind || channels < 1 || channels > 8 || rate < 1000 || rate > 384000 ||
                blockAlign != channels * bits / 8)
                return std::nullopt;
            format = Format{*kind, int(rate), channels};
        } else if (id == "data") {
            if (!format)
                return std::nullopt;
            // Files written as a stream may give a length longer than the file: up to its end.
            QByteArray samples = bytes.mid(body, std::min(size, bytes.size() - body));
            samples.truncate(samples.size() - samples.size() % blockAlign);
            if (samples.isEmpty())
                return std::nullopt;
            return WavPcm{*format, bits == 24 ? widened24(samples) : samples};
        }
        // Chunks are padded to an even length.
        at = body + size + size % 2;
    }
    return std::nullopt;
}
