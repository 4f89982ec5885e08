#include "alarms/SoundStream.h"

#include <QByteArray>

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace {

using namespace std::chrono_literals;

// How long the end of the object waits for a thread held up by a hung sound server.
constexpr auto kEndWait = 500ms;
// How often an open stream is looked at for its server.
constexpr auto kWatchEvery = 250ms;
// The samples fed at a time: a new play cuts the one before within this.
constexpr int kFeedMs = 50;
// What the output holds ahead of its sound: the delay from a play to its sound.
constexpr unsigned kBufferUs = 100'000;

snd_pcm_format_t sampleFormat(WavPcm::SampleFormat format)
{
    switch (format) {
    case WavPcm::SampleFormat::UInt8:
        return SND_PCM_FORMAT_U8;
    case WavPcm::SampleFormat::Int32:
        return SND_PCM_FORMAT_S32_LE;
    case WavPcm::SampleFormat::Float:
        return SND_PCM_FORMAT_FLOAT_LE;
    case WavPcm::SampleFormat::Int16:
        break;
    }
    return SND_PCM_FORMAT_S16_LE;
}

// ALSA writes its complaints to standard error; the program tells the user itself.
void quiet(const char*, int, const char*, int, const char*, ...)
{}

// ALSA's configuration is one per process. It is read again before every stream, so that a
// sound server started since the last play is found (Debian's ALSA routes "default" to
// PulseAudio only when a server runs as the configuration is read), and the reading is
// shared by every AlarmSound's thread.
std::mutex& configurationLock()
{
    static std::mutex lock;
    return lock;
}

// One playback stream on ALSA's default output.
class Stream {
public:
    Stream() = default;
    ~Stream() { close(); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    bool isOpen() const { return m_pcm != nullptr; }

    SoundStream::Opened open(const WavPcm::Format& format)
    {
        close();
        int error = 0;
        {
            const std::lock_guard lock(configurationLock());
            snd_lib_error_set_handler(quiet);
            snd_config_update_free_global();
            error = snd_pcm_open(&m_pcm, "default", SND_PCM_STREAM_PLAYBACK, 0);
        }
        if (error < 0) {
            m_pcm = nullptr;
            return error == -ENOENT || error == -ENODEV ? SoundStream::Opened::NoOutput
                                                        : SoundStream::Opened::Refused;
        }
        // Resampled where the output does not take the file's rate. A sound server with no
        // output to play to fails here, with an I/O error.
        error = snd_pcm_set_params(m_pcm, sampleFormat(format.sampleFormat),
                                   SND_PCM_ACCESS_RW_INTERLEAVED, unsigned(format.channelCount),
                                   unsigned(format.sampleRate), 1, kBufferUs);
        if (error < 0) {
            close();
            return error == -EIO ? SoundStream::Opened::NoOutput : SoundStream::Opened::Refused;
        }
        m_frameBytes = int(snd_pcm_frames_to_bytes(m_pcm, 1));
        m_feedBytes = m_frameBytes * std::max(1, format.sampleRate * kFeedMs / 1000);
        return SoundStream::Opened::Playing;
    }

    bool write(const QByteArray& samples, qsizetype from, qsizetype bytes)
    {
        const char* data = samples.constData() + from;
        snd_pcm_uframes_t frames = snd_pcm_uframes_t(bytes / m_frameBytes);
        while (frames > 0) {
            snd_pcm_sframes_t written = snd_pcm_writei(m_pcm, data, frames);
            // An output that ran dry (the thread was late) plays on from where it is.
            if (written < 0)
                written = snd_pcm_recover(m_pcm, int(written), 1);
            if (written < 0)
                return false;
            data += written * m_frameBytes;
            frames -= snd_pcm_uframes_t(written);
        }
        return true;
    }

    // Waits for what the output holds to play out.
    bool drain() { return snd_pcm_drain(m_pcm) == 0; }

    // A stream that has played out is made ready again, which fails once its device or its
    // sound server has gone.
    bool isAlive() const { return snd_pcm_prepare(m_pcm) == 0; }

    int feedBytes() const { return m_feedBytes; }

    void close()
    {
        if (m_pcm)
            snd_pcm_close(std::exchange(m_pcm, nullptr));
    }

private:
    snd_pcm_t* m_pcm = nullptr;
    int m_frameBytes = 1;
    int m_feedBytes = 1;
};

} // namespace

struct SoundStream::Shared {
    explicit Shared(Listener listener)
        : listener(std::move(listener))
    {}

    // Posted under the lock, so that none is posted once the end has cleared the listener.
    void tell(const std::function<void(const Listener&)>& call)
    {
        const std::lock_guard lock(mutex);
        if (listener.context)
            QMetaObject::invokeMethod(
                listener.context, [call, told = listener] { call(told); }, Qt::QueuedConnection);
    }

    bool cutOrEnding()
    {
        const std::lock_guard lock(mutex);
        return next || ending;
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable told;
    Listener listener;
    std::optional<WavPcm> next;
    std::optional<Opened> firstLook;
    bool ending = false;
    bool ended = false;
};

SoundStream::SoundStream(Listener listener)
    : m_shared(std::make_shared<Shared>(std::move(listener)))
    , m_thread(&SoundStream::run, m_shared)
{}

SoundStream::~SoundStream()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->ending = true;
    m_shared->listener = {};
    m_shared->wake.notify_all();
    if (m_shared->told.wait_for(lock, kEndWait, [this] { return m_shared->ended; })) {
        lock.unlock();
        m_thread.join();
    } else {
        m_thread.detach();
    }
}

std::optional<SoundStream::Opened> SoundStream::firstLook(int waitMs) const
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->told.wait_for(lock, std::chrono::milliseconds(waitMs),
                            [this] { return m_shared->firstLook.has_value(); });
    return m_shared->firstLook;
}

void SoundStream::play(const WavPcm& sound)
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->next = sound;
    m_shared->wake.notify_all();
}

SoundStream::Opened SoundStream::look()
{
    Stream stream;
    return stream.open({WavPcm::SampleFormat::Int16, 44100, 1});
}

void SoundStream::run(const std::shared_ptr<Shared>& shared)
{
    {
        const Opened found = look();
        const std::lock_guard lock(shared->mutex);
        shared->firstLook = found;
        shared->told.notify_all();
    }
    Stream stream;
    const auto lost = [&] {
        stream.close();
        shared->tell([](const Listener& listener) { listener.lost(); });
    };
    for (;;) {
        std::optional<WavPcm> sound;
        {
            std::unique_lock lock(shared->mutex);
            const auto due = [&] { return shared->ending || shared->next.has_value(); };
            if (stream.isOpen())
                shared->wake.wait_for(lock, kWatchEvery, due);
            else
                shared->wake.wait(lock, due);
            if (shared->ending)
                break;
            sound = std::exchange(shared->next, std::nullopt);
        }
        if (!sound) {
            if (!stream.isAlive())
                lost();
            continue;
        }
        const Opened opened = stream.open(sound->format);
        shared->tell([opened](const Listener& listener) { listener.opened(opened); });
        if (opened != Opened::Playing) {
            stream.close();
            continue;
        }
        bool cut = false;
        for (qsizetype at = 0; at < sound->samples.size() && !cut; at += stream.feedBytes()) {
            const qsizetype bytes =
                std::min<qsizetype>(stream.feedBytes(), sound->samples.size() - at);
            if (!stream.write(sound->samples, at, bytes)) {
                lost();
                break;
            }
            cut = shared->cutOrEnding();
        }
        if (stream.isOpen() && !cut && !stream.drain())
            lost();
    }
    stream.close();
    const std::lock_guard lock(shared->mutex);
    shared->ended = true;
    shared->told.notify_all();
}
