#include "base/SystemClock.h"
#include "mqtt/MqttPayloads.h"
#include "mqtt/MqttPublisher.h"
#include "tests/mqtt/MosquittoBroker.h"

#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

const Readings kReadings{QStringLiteral("_2__5___"), 375, 368, 296, 54};

// Different readings each time, as the packets bring them.
Readings readingsAt(std::int64_t i)
{
    Readings readings = kReadings;
    readings.t1 = 370 + int(i % 10);
    return readings;
}

// The state message's text alone.
void statePayload(benchmark::State& state)
{
    const QDateTime time = SystemClock().now();
    std::int64_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(MqttPayloads::state(readingsAt(++i), time, AlarmFlags{}, 0));
}
BENCHMARK(statePayload);

// What an accepted packet costs the GUI thread with MQTT off (no host): the baseline.
void publishStateOff(benchmark::State& state)
{
    MqttPublisher publisher;
    publisher.start();
    const QDateTime time = SystemClock().now();
    std::int64_t i = 0;
    for (auto _ : state)
        publisher.publishState(readingsAt(++i), time, AlarmFlags{}, 0);
}
BENCHMARK(publishStateOff);

// What an accepted packet costs the GUI thread with MQTT on and connected to a mosquitto on
// 127.0.0.1, at ten packets a second: the text, and at every fifth or sixth packet the
// handover of the states that waited to the network thread, which writes them. A packet's pause is
// not measured; what the network thread tells is taken during it.
void publishStateConnected(benchmark::State& state)
{
    if (MosquittoBroker::program().isEmpty()) {
        state.SkipWithError("mosquitto is not installed (Debian package mosquitto)");
        return;
    }
    QTemporaryDir dir;
    MosquittoBroker broker(dir.path(), MosquittoBroker::Options{});
    if (!broker.start()) {
        state.SkipWithError("mosquitto did not start");
        return;
    }
    MqttSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = broker.port();
    MqttPublisher publisher;
    publisher.setSettings(settings);
    publisher.start();
    if (!QTest::qWaitFor([&] { return publisher.isConnected(); }, 5000)) {
        state.SkipWithError("no connection to mosquitto");
        return;
    }
    const SystemClock clock;
    std::int64_t i = 0;
    for (auto _ : state) {
        publisher.publishState(readingsAt(++i), clock.now(), AlarmFlags{}, 0);
        state.PauseTiming();
        QTest::qWait(100);
        state.ResumeTiming();
    }
    publisher.stopOrderly();
}
// Half a minute of packets: some fifty writes.
BENCHMARK(publishStateConnected)->Iterations(300);

} // namespace
