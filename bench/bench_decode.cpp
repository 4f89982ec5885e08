/*
 * Times two steps of sample intake separately, decoding a packet's bytes and formatting readings
 * as a line, each on one fixed input.
 */
#include "intake/PacketReceiver.h"
#include "intake/SampleText.h"
#include "tests/support/TestClock.h"

#include <benchmark/benchmark.h>

namespace {

// 37.5 °C, 36.8 °C, 29.6 °C, outputs 2 and 5 on.
const QByteArray kSample("\x12\x58\x02\x4D\x02\xDA\x01\xDC", 8);

void receivePacket(benchmark::State& state)
{
    TestClock clock;
    PacketReceiver receiver(clock);
    // Read once, outside the loop, so the timing has no clock read in it; every packet arrives at
    // the same instant.
    const PacketReceiver::Instant arrival = std::chrono::steady_clock::now();
    for (auto _ : state) {
        QList<DecodeResult> results = receiver.receive(kSample, arrival);
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(receivePacket);

void buildSampleLine(benchmark::State& state)
{
    Readings readings;
    readings.outputs = QStringLiteral("_2__5___");
    // Temperatures are in tenths of a degree, so 375 is the 37.5 °C of kSample.
    readings.t1 = 375;
    readings.t2 = 368;
    readings.t3 = 296;
    readings.hm = 54;
    const QDateTime time(QDate(2024, 12, 21), QTime(9, 5, 7));
    for (auto _ : state) {
        QString line = sampleLine(readings, time);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(buildSampleLine);

} // namespace

BENCHMARK_MAIN();
