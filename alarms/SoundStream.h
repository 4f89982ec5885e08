#pragma once

#include "alarms/WavPcm.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

/// The alarm sound's streams on ALSA's default output, played on a thread of their own: a
/// sound server that hangs holds up that thread and no other.
///
/// The default output is the desktop's sound server where one runs (PulseAudio, or PipeWire's
/// server, through ALSA's plugins for them), the sound card where none does, as on a computer
/// without a desktop. Every play opens a stream of its own, fed the sound's samples, and
/// closes the one before, cutting its sound: a server lost and started again is reached by
/// the next play. A stream stays open once its sound has played out and
/// is looked at a few times a second, so that a server lost between two plays is told at once;
/// the next play or the end closes it.
class SoundStream {
public:
    /// What opening a stream came to.
    enum class Opened {
        Playing,
        /// No sound server, or no output on it.
        NoOutput,
        /// The server refused the stream, or did not answer in time.
        Refused,
    };

    /// Whom the thread tells, on the context's thread; never after the end of this object.
    struct Listener {
        QObject* context = nullptr;
        /// A play has opened its stream, or failed to.
        std::function<void(Opened)> opened;
        /// The stream of the last play failed, or went with its sound server.
        std::function<void()> lost;
    };

    /// Starts the thread, which first opens and closes a stream to see whether one opens.
    explicit SoundStream(Listener listener);
    /// Waits for the thread a moment at most: one held up by a hung server ends on its own
    /// when the server goes on or gives up.
    ~SoundStream();

    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    /// What the first look found, once it has: nothing when it takes longer than the wait.
    std::optional<Opened> firstLook(int waitMs) const;

    /// Plays the sound, cutting the one before; returns at once.
    void play(const WavPcm& sound);

    /// Opens a stream on the default output and closes it again; waits for the server.
    static Opened look();

private:
    struct Shared;
    static void run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};
