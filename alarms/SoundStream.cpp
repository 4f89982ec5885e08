#include "alarms/SoundStream.h"

#include <QCoreApplication>

#include <pulse/error.h>
#include <pulse/simple.h>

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
// What the server holds ahead of the output: the delay from a play to its sound.
constexpr pa_usec_t kBufferUs = 100'000;

pa_sample_format_t sampleFormat(WavPcm::SampleFormat format)
{
    switch (format) {
    case WavPcm::SampleFormat::UInt8:
        return PA_SAMPLE_U8;
    case WavPcm::SampleFormat::Int32:
        return PA_SAMPLE_S32LE;
    case WavPcm::SampleFormat::Float:
        return PA_SAMPLE_FLOAT32LE;
    case WavPcm::SampleFormat::Int16:
        break;
    }
    return PA_SAMPLE_S16LE;
}

// One connection to the sound server with its playback stream.
class Stream {
public:
    Stream() = default;
    ~Stream() { close(); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    bool isOpen() const { return m_simple != nullptr; }

    SoundStream::Opened open(const QByteArray& client, const WavPcm::Format& format)
    {
        close();
        const pa_sample_spec spec{sampleFormat(format.sampleFormat), uint32_t(format.sampleRate),
                                  uint8_t(format.channelCount)};
        // Channels beyond those the default layout names are auxiliary, not refused.
        pa_channel_map map;
        pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);
        const auto notSet = uint32_t(-1);
        const pa_buffer_attr buffer{notSet, uint32_t(pa_usec_to_bytes(kBufferUs, &spec)), notSet,
                                    notSet, notSet};
        int error = 0;
        m_simple = pa_simple_new(nullptr, client.constData(), PA_STREAM_PLAYBACK, nullptr, "alarm",
                                 &spec, &map, &buffer, &error);
        m_feedBytes = int(std::max(pa_usec_to_bytes(kFeedMs * 1000, &spec), pa_frame_size(&spec)));
        if (m_simple)
            return SoundStream::Opened::Playing;
        switch (error) {
        case PA_ERR_CONNECTIONREFUSED:
        case PA_ERR_INVALIDSERVER:
        case PA_ERR_NOENTITY:
            return SoundStream::Opened::NoOutput;
        default:
            return SoundStream::Opened::Refused;
        }
    }

    bool write(const QByteArray& samples, qsizetype from, qsizetype bytes)
    {
        int error = 0;
        return pa_simple_write(m_simple, samples.constData() + from, size_t(bytes), &error) == 0;
    }

    // Starts a sound too short to fill the buffer, and waits for the buffer to play out.
    bool drain()
    {
        int error = 0;
        return pa_simple_drain(m_simple, &error) == 0;
    }

    // The latency is kept by the connection's own thread: asking for it waits for no server,
    // and fails once the connection or the stream has gone.
    bool isAlive() const
    {
        int error = 0;
        return pa_simple_get_latency(m_simple, &error) != pa_usec_t(-1);
    }

    int feedBytes() const { return m_feedBytes; }

    void close()
    {
        if (m_simple)
            pa_simple_free(std::exchange(m_simple, nullptr));
    }

private:
    pa_simple* m_simple = nullptr;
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

    const QByteArray client = QCoreApplication::applicationName().toUtf8();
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

namespace {

SoundStream::Opened lookWith(const QByteArray& client)
{
    Stream stream;
    return stream.open(client, {WavPcm::SampleFormat::Int16, 44100, 1});
}

} // namespace

SoundStream::Opened SoundStream::look()
{
    return lookWith(QCoreApplication::applicationName().toUtf8());
}

void SoundStream::run(const std::shared_ptr<Shared>& shared)
{
    {
        const Opened found = lookWith(shared->client);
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
        const Opened opened = stream.open(shared->client, sound->format);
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
