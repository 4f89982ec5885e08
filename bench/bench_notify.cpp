#include "ResidentMemory.h"

#include "alarms/PhoneNotifier.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestClock.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// One test message to a server whose answer never ends: how far the resident set rises above
// where it started before the reply is given up. The time-out is short so that a notifier that
// keeps the whole body cannot take the machine with it.
void endlessReply(benchmark::State& state)
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    LocalHttpServer server;
    if (!server.listen()) {
        state.SkipWithError("no local port");
        return;
    }
    server.setBehaviour(LocalHttpServer::Behaviour::Endless);
    TestClock clock;
    PhoneNotifier notifier(clock);
    notifier.setTiming(DeliveryTiming{std::chrono::milliseconds(2000), std::chrono::seconds(60),
                                      std::chrono::seconds(60)});
    NotifySettings settings;
    settings.ntfyUrl = server.baseUrl() + QStringLiteral("/alarms");

    double growth = 0;
    for (auto _ : state) {
        const double start = residentBytes();
        double peak = start;
        QEventLoop loop;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout,
                         [&peak] { peak = std::max(peak, residentBytes()); });
        QObject::connect(&notifier, &PhoneNotifier::testAnswered, &loop, &QEventLoop::quit);
        sampler.start(5);
        notifier.sendTest(settings);
        loop.exec();
        peak = std::max(peak, residentBytes());
        growth = std::max(growth, peak - start);
    }
    state.counters["resident_growth_MB"] = growth / 1e6;
}
BENCHMARK(endlessReply)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
