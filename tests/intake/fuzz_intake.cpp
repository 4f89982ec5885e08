// libFuzzer target: arbitrary bytes as receive events and as a sample line.
// Built only with Clang, for example:
//   CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
//   cmake --build build-fuzz --target fuzz_intake && build-fuzz/tests/intake/fuzz_intake
// (the flag puts the library under the fuzzer's coverage too).

#include "intake/PacketReceiver.h"
#include "samples/SampleLineReaders.h"
#include "tests/support/TestClock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(data, qsizetype(size));

    // A length byte (modulo 41) and that many bytes make one event: the fuzzer picks the split,
    // and by the byte's rest the pause before the event (0 to 1.2 s).
    const TestClock clock;
    PacketReceiver receiver(clock);
    PacketReceiver::Instant arrival;
    for (qsizetype at = 0; at < input.size();) {
        const qsizetype length = std::min<qsizetype>(quint8(input[at]) % 41, input.size() - at - 1);
        arrival += std::chrono::milliseconds(quint8(input[at]) / 41 * 200);
        for (const DecodeResult& result : receiver.receive(input.sliced(at + 1, length), arrival))
            if (result.checksumOk && result.readings.outputs.size() != 8)
                __builtin_trap();
        at += 1 + length;
    }

    const QString line = QString::fromUtf8(input);
    for (QString (*reader)(QStringView) :
         {get_T1, get_T2, get_T3, get_HM, get_outs, get_date, get_time}) {
        if (reader(line).size() > line.size())
            __builtin_trap();
    }
    const QString n = get_N(line);
    if (n != QStringLiteral("0") && n != QStringLiteral("0,5"))
        __builtin_trap();
    return 0;
}
