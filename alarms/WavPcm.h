#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// The samples of a .wav file and their format, as an audio stream takes them.
///
/// Plain PCM of 8, 16, 24 or 32 bits and 32-bit float are read, in the classic and the
/// extensible header; 24-bit samples are widened to 32. Anything else cannot be played.
struct WavPcm {
    /// Little-endian samples, unsigned for 8 bits and signed for the rest, as a .wav has them.
    enum class SampleFormat { UInt8, Int16, Int32, Float };

    struct Format {
        SampleFormat sampleFormat = SampleFormat::Int16;
        int sampleRate = 0;
        int channelCount = 0;
    };

    Format format;
    QByteArray samples;

    /// The file's sound; nothing when it is no .wav that can be played.
    static std::optional<WavPcm> read(const QString& path);

    /// The same from the file's bytes.
    static std::optional<WavPcm> fromBytes(const QByteArray& bytes);
};
