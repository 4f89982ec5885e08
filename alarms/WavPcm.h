#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QString>

#include <optional>

/// The samples of a .wav file and their format, as an audio sink takes them.
///
/// Plain PCM of 8, 16, 24 or 32 bits and 32-bit float are read, in the classic and the
/// extensible header; 24-bit samples are widened to 32. Anything else cannot be played.
struct WavPcm {
    QAudioFormat format;
    QByteArray samples;

    /// The file's sound; nothing when it is no .wav that can be played.
    static std::optional<WavPcm> read(const QString& path);

    /// The same from the file's bytes.
    static std::optional<WavPcm> fromBytes(const QByteArray& bytes);
};
