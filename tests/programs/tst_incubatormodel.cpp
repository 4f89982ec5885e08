/*
 * Checks the simulator: the bytes of a SimulatedPacket, how IncubatorModel behaves over a
 * simulated hour, and what LineFaults does to packets on their way out. Most model tests let run()
 * advance a seeded model in fixed steps and then search the collected samples for moments when an
 * output switches, so nothing waits in real time. A packet is eight bytes: the outputs, three
 * temperatures with the low byte first, and the XOR of those seven. Readings are checked against
 * ranges, while starts of excursions and tray turns must fall within one step of their due time.
 */
#include "intake/Humidity.h"
#include "programs/simulator/IncubatorModel.h"
#include "programs/simulator/LineFaults.h"
#include "programs/simulator/SimulatedPacket.h"

#include <QTest>

#include <algorithm>
#include <vector>

using Output = SimulatedPacket::Output;

namespace {

constexpr double kHour = 3600;

// A degree is 16 raw steps, so 600 is 37.5 °C and the smallest difference is 0.0625 °C.
double celsius(std::uint16_t raw)
{
    return raw / 16.0;
}

// A packet together with the model's state right after the step that made it. The state is kept so
// that a test can tell planned overheating from steady running once the run is over.
struct Sample {
    double time;
    bool inExcursion;
    SimulatedPacket packet;
};

/// An hour (or `seconds`) of readings taken every `step` simulated seconds.
std::vector<Sample> run(IncubatorModel& model, double step, double seconds = kHour)
{
    std::vector<Sample> samples;
    // Half a step of tolerance keeps rounding from adding a packet: the sum of 180000 steps of
    // 0.02 may end just below 3600, and a plain comparison would then take one step more.
    while (model.elapsedSeconds() < seconds - step / 2) {
        // advance() comes first, so that the time and the excursion flag stored next belong to
        // this packet and not to the one before.
        const SimulatedPacket packet = model.advance(step);
        samples.push_back({model.elapsedSeconds(), model.inExcursion(), packet});
    }
    return samples;
}

/// Simulated times at which the output went from off to on.
std::vector<double> switchOns(const std::vector<Sample>& samples, Output output)
{
    std::vector<double> times;
    // Since the search starts from off, an output that is on in the very first sample counts as
    // switched on there.
    bool was = false;
    for (const Sample& sample : samples) {
        const bool is = sample.packet.isOn(output);
        if (is && !was)
            times.push_back(sample.time);
        was = is;
    }
    return times;
}

int switchOffs(const std::vector<Sample>& samples, Output output)
{
    int count = 0;
    // Compares neighbours from the second sample on. An output still on at the end is not counted,
    // and an empty list gives 0.
    for (std::size_t i = 1; i < samples.size(); ++i)
        count += samples[i - 1].packet.isOn(output) && !samples[i].packet.isOn(output);
    return count;
}

// Takes ints so that a row can list values such as 0xDA without a cast at each; char() keeps their
// low eight bits.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(char(value));
    return result;
}

// The last byte is made unsigned because char may be signed: 0xDC would otherwise be compared as
// -36 with 220. The packet must hold eight bytes, so the size is checked before the call.
bool checksumHolds(const QByteArray& packet)
{
    return SimulatedPacket::checksum(packet.first(7)) == std::uint8_t(packet[7]);
}

} // namespace

// Each test row builds its own models, so no run starts from a state that another one left.
class TestIncubatorModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void encode_data();
    void encode();
    void switchingOneOutputLeavesTheOthers();
    void rawFromCelsius_data();
    void rawFromCelsius();

    void holdsTemperatureAndHumidity_data();
    void holdsTemperatureAndHumidity();
    void excursions_data();
    void excursions();
    void trayTurns_data();
    void trayTurns();
    void seedRepeatsTheRun();

    void lineFaults_data();
    void lineFaults();
};

void TestIncubatorModel::encode_data()
{
    QTest::addColumn<QList<int>>("outputs");
    QTest::addColumn<int>("t1");
    QTest::addColumn<int>("t2");
    QTest::addColumn<int>("t3");
    QTest::addColumn<QByteArray>("expected");

    // Outputs 2 and 5 are bits 1 and 4, which makes 0x12. 600 is 0x0258 and goes out as 58 02, 589
    // as 4D 02 and 474 as DA 01. The XOR of the seven bytes is 0xDC.
    QTest::newRow("heating and tray, 37.5 °C")
        << QList<int>{2, 5} << 600 << 589 << 474
        << bytes({0x12, 0x58, 0x02, 0x4D, 0x02, 0xDA, 0x01, 0xDC});
    QTest::newRow("all off, all zero") << QList<int>{} << 0 << 0 << 0 << QByteArray(8, '\0');
    // An odd number of 0xFF bytes, seven, XORs to 0xFF again.
    QTest::newRow("all on, highest raw")
        << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << 0xFFFF << 0xFFFF << 0xFFFF
        << bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    QTest::newRow("output 1 is bit 0")
        << QList<int>{1} << 0 << 0 << 0 << bytes({0x01, 0, 0, 0, 0, 0, 0, 0x01});
    // The six temperature bytes all differ, so swapping two bytes or two sensors would show. The
    // XOR of 1 to 6 is 7, which makes the checksum 0x87.
    QTest::newRow("output 8 is bit 7, bytes kept apart")
        << QList<int>{8} << 0x0102 << 0x0304 << 0x0506
        << bytes({0x80, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05,
                  0x80 ^ 0x02 ^ 0x01 ^ 0x04 ^ 0x03 ^ 0x06 ^ 0x05});
}

void TestIncubatorModel::encode()
{
    QFETCH(QList<int>, outputs);
    QFETCH(int, t1);
    QFETCH(int, t2);
    QFETCH(int, t3);
    QFETCH(QByteArray, expected);

    SimulatedPacket packet;
    for (const int output : outputs)
        packet.setOutput(Output(output), true);
    packet.t1Raw = std::uint16_t(t1);
    packet.t2Raw = std::uint16_t(t2);
    packet.t3Raw = std::uint16_t(t3);

    // Compared as hex text, so that a failure prints readable bytes.
    QCOMPARE(packet.encode().toHex(' '), expected.toHex(' '));
    // All eight outputs are asked for, so one that the row does not list has to read as off.
    for (int output = 1; output <= 8; ++output)
        QCOMPARE(packet.isOn(Output(output)), outputs.contains(output));
}

void TestIncubatorModel::switchingOneOutputLeavesTheOthers()
{
    SimulatedPacket packet;
    packet.setOutput(Output::Heating, true);
    packet.setOutput(Output::TrayReverse, true);
    packet.setOutput(Output::Heating, false);
    // Switching on an output that is on must leave it on, where a toggle would clear it. What
    // remains is 0x20, bit 5, so output 6 alone.
    packet.setOutput(Output::TrayReverse, true);

    QCOMPARE(packet.outputs, std::uint8_t(0x20));
}

void TestIncubatorModel::rawFromCelsius_data()
{
    QTest::addColumn<double>("celsius");
    QTest::addColumn<int>("raw");

    QTest::newRow("37.5 °C") << 37.5 << 600;
    // Half a step is 0.03125 °C: 37.53 * 16 = 600.48 goes to 600, while 37.54 * 16 = 600.64 goes
    // to 601.
    QTest::newRow("just under half a step rounds down") << 37.53 << 600;
    QTest::newRow("just over half a step rounds up") << 37.54 << 601;
    // Here and in the next row the product, -48 and 80000, does not fit 16 unsigned bits, and a
    // bare cast from double would be undefined. The result stops at the nearer end of the range.
    QTest::newRow("below zero holds at 0") << -3.0 << 0;
    QTest::newRow("beyond 16 bits holds at 65535") << 5000.0 << 65535;
}

void TestIncubatorModel::rawFromCelsius()
{
    QFETCH(double, celsius);
    QFETCH(int, raw);

    QCOMPARE(int(SimulatedPacket::rawFromCelsius(celsius)), raw);
}

void TestIncubatorModel::holdsTemperatureAndHumidity_data()
{
    QTest::addColumn<uint>("seed");
    QTest::addColumn<double>("step");

    // Steps of 1, 0.02 and 2 seconds cut the same hour into 3600, 180000 and 1800 packets, and the
    // same limits have to hold for each.
    QTest::newRow("seed 1, 1 packet/s") << 1u << 1.0;
    QTest::newRow("seed 42, 1 packet/s") << 42u << 1.0;
    QTest::newRow("seed 7, 50 packets/s") << 7u << 0.02;
    QTest::newRow("seed 2024, a packet every 2 s") << 2024u << 2.0;
}

void TestIncubatorModel::holdsTemperatureAndHumidity()
{
    QFETCH(uint, seed);
    QFETCH(double, step);

    // The second argument is the time between tray turns and the third the time between
    // excursions, both in seconds; trayTurns() and excursions() vary them.
    IncubatorModel model(seed, 180, 600);
    const std::vector<Sample> samples = run(model, step);

    int steady = 0;
    int inBand = 0;
    for (const Sample& sample : samples) {
        // An excursion goes beyond these limits on purpose. Its samples are checked in
        // excursions().
        if (sample.inExcursion)
            continue;
        ++steady;
        const SimulatedPacket& packet = sample.packet;
        const double t1 = celsius(packet.t1Raw);
        const double t2 = celsius(packet.t2Raw);
        const double t3 = celsius(packet.t3Raw);
        QVERIFY2(t1 >= 37.0 && t1 <= 38.5,
                 qPrintable(QStringLiteral("T1 %1 °C at %2 s").arg(t1).arg(sample.time)));
        QVERIFY2(t2 >= 35.0 && t2 <= 39.0 && std::abs(t1 - t2) < 1.0,
                 qPrintable(QStringLiteral("T2 %1 °C at %2 s").arg(t2).arg(sample.time)));
        // The packet carries no humidity. It is worked out from raw T1 and T3, so the model has to
        // keep those two at the right distance from each other.
        const int humidity = GetHumidity(packet.t1Raw, packet.t3Raw);
        QVERIFY2(humidity >= 30 && humidity <= 90,
                 qPrintable(QStringLiteral("humidity %1 % from T1 %2 °C, T3 %3 °C")
                                .arg(humidity)
                                .arg(t1)
                                .arg(t3)));
        inBand += humidity >= 50 && humidity <= 60;
        QVERIFY(!packet.isOn(Output::SoundAlarm));
        QVERIFY(!packet.isOn(Output::EmergencyCooling));
    }
    // Without this, a run spent mostly in excursions would pass the loop above with little
    // checked.
    QVERIFY(steady > int(samples.size()) / 2);
    // Nine tenths in whole numbers: 3000 steady samples need 2700 at 50 to 60 %. The rest may
    // stray as far as 30 or 90.
    QVERIFY2(inBand >= steady * 9 / 10,
             qPrintable(QStringLiteral("%1 of %2 readings at 50-60 %").arg(inBand).arg(steady)));

    // The controller works at holding them, rather than the values just sitting there.
    QVERIFY(switchOns(samples, Output::Heating).size() >= 10);
    // Both directions are counted over the whole run, excursions included, so an output that stays
    // on or stays off fails.
    QVERIFY(switchOffs(samples, Output::Heating) >= 10);
    QVERIFY(switchOns(samples, Output::Humidifier).size() >= 3);
    QVERIFY(switchOffs(samples, Output::Humidifier) >= 3);
}

void TestIncubatorModel::excursions_data()
{
    QTest::addColumn<double>("every");
    QTest::addColumn<double>("step");
    QTest::addColumn<QList<double>>("starts");

    // The first excursion is due one interval after the start, not at 0. The run lasts 3900
    // seconds, so the one due at 3600 is seen as well.
    QTest::newRow("every 600 s") << 600.0 << 1.0
                                 << QList<double>{600, 1200, 1800, 2400, 3000, 3600};
    QTest::newRow("every 900 s, a packet every 2 s")
        << 900.0 << 2.0 << QList<double>{900, 1800, 2700, 3600};
    // A fourth start would be due at 4000, after the end of the run.
    QTest::newRow("every 1000 s, 50 packets/s")
        << 1000.0 << 0.02 << QList<double>{1000, 2000, 3000};
    // An interval of 0 turns excursions off.
    QTest::newRow("never") << 0.0 << 1.0 << QList<double>{};
}

void TestIncubatorModel::excursions()
{
    QFETCH(double, every);
    QFETCH(double, step);
    QFETCH(QList<double>, starts);

    IncubatorModel model(3, 180, every);
    // Run on past the last start, so that the last excursion can finish.
    const std::vector<Sample> samples = run(model, step, kHour + 300);

    QList<double> seenStarts;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Lets through just the first sample of an excursion. The inner loop walks over the others
        // with its own index and leaves i where it was, so they are met again here and passed
        // over.
        if (!samples[i].inExcursion || (i > 0 && samples[i - 1].inExcursion))
            continue;
        seenStarts.append(samples[i].time);
        double hottest = 0;
        bool alarm = false;
        bool cooling = false;
        std::size_t end = i;
        for (; end < samples.size() && samples[end].inExcursion; ++end) {
            const SimulatedPacket& packet = samples[end].packet;
            hottest = std::max(hottest, celsius(packet.t1Raw));
            alarm = alarm || packet.isOn(Output::SoundAlarm);
            // Cooling on, relay on and heating off have to occur together in one packet, while the
            // alarm may come in a different one.
            cooling =
                cooling || (packet.isOn(Output::EmergencyCooling) &&
                            packet.isOn(Output::EmergencyRelay) && !packet.isOn(Output::Heating));
        }
        QVERIFY2(hottest > 39.0, qPrintable(QStringLiteral("only %1 °C").arg(hottest)));
        QVERIFY(alarm);
        QVERIFY(cooling);
        // QVERIFY2 leaves the test when it fails, so from here on end is a valid index: that of
        // the first sample after the excursion.
        QVERIFY2(end < samples.size(), "the excursion never ended");
        // 300 seconds is also how long the run goes on after the hour, so an excursion that starts
        // at 3600 has to end within the run.
        QVERIFY(samples[end].time - samples[i].time < 300);
        QVERIFY(celsius(samples[end].packet.t1Raw) <= 38.0);
        QVERIFY(!samples[end].packet.isOn(Output::EmergencyCooling));
    }

    // The sizes are compared first because the loop uses the positions in starts to index
    // seenStarts.
    QCOMPARE(seenStarts.size(), starts.size());
    // A start shows in the first packet at or after its due time, so it is late by less than a
    // step: due at 900 with a step of 2, it may be seen from 900 up to 902. The 1e-9 absorbs
    // rounding in the summed times.
    for (qsizetype k = 0; k < starts.size(); ++k)
        QVERIFY2(seenStarts[k] >= starts[k] && seenStarts[k] < starts[k] + step + 1e-9,
                 qPrintable(QStringLiteral("excursion %1 at %2 s").arg(k).arg(seenStarts[k])));
}

void TestIncubatorModel::trayTurns_data()
{
    QTest::addColumn<double>("every");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("turns");

    // The expected number is the hour divided by the interval, 3600 / 180 = 20, with the last turn
    // starting on the hour itself.
    QTest::newRow("every 180 s") << 180.0 << 1.0 << 20;
    QTest::newRow("every 60 s, 50 packets/s") << 60.0 << 0.02 << 60;
    QTest::newRow("every 300 s, a packet every 2 s") << 300.0 << 2.0 << 12;
    // 3600 / 250 = 14.4: the 14th turn starts at 3500, and the 15th would be due at 3750, after
    // the run has ended at 3630.
    QTest::newRow("every 250 s, not a multiple of the hour") << 250.0 << 1.0 << 14;
    QTest::newRow("never") << 0.0 << 1.0 << 0;
}

void TestIncubatorModel::trayTurns()
{
    QFETCH(double, every);
    QFETCH(double, step);
    QFETCH(int, turns);

    IncubatorModel model(5, every, 600);
    // A little past the hour, so that a turn starting on the hour is seen in full.
    const std::vector<Sample> samples = run(model, step, kHour + 30);

    const std::vector<double> starts = switchOns(samples, Output::TrayMovement);
    const std::vector<double> reverseStarts = switchOns(samples, Output::TrayReverse);
    QCOMPARE(int(starts.size()), turns);
    for (std::size_t k = 0; k < starts.size(); ++k) {
        // k counts from 0 and the first turn comes after one full interval, hence k + 1.
        const double due = every * double(k + 1);
        QVERIFY2(starts[k] >= due && starts[k] < due + step + 1e-9,
                 qPrintable(QStringLiteral("turn %1 at %2 s").arg(k).arg(starts[k])));
        // Every second turn goes the other way.
        const bool reversed =
            std::find(reverseStarts.begin(), reverseStarts.end(), starts[k]) != reverseStarts.end();
        // The exact search for a time works because both lists copy their times from the same
        // samples. With k from 0, odd values are the second, fourth and sixth turn and so on.
        QCOMPARE(reversed, k % 2 == 1);
    }
    // With the check in the loop, this leaves no reverse start outside a turn. An odd number of
    // turns would round down, since the first one goes forward.
    QCOMPARE(int(reverseStarts.size()), turns / 2);

    double movingSeconds = 0;
    for (const Sample& sample : samples) {
        // Reverse gives a direction and must not appear in a packet without movement.
        QVERIFY(!sample.packet.isOn(Output::TrayReverse) ||
                sample.packet.isOn(Output::TrayMovement));
        // Each packet stands for one step of time: at a step of 0.02, 250 packets with movement
        // are 5 seconds.
        movingSeconds += sample.packet.isOn(Output::TrayMovement) ? step : 0;
    }
    // Keeps the row without turns from dividing by zero.
    if (turns > 0) {
        const double perTurn = movingSeconds / turns;
        QVERIFY2(perTurn >= 3 && perTurn <= 15,
                 qPrintable(QStringLiteral("%1 s a turn").arg(perTurn)));
    }
}

void TestIncubatorModel::seedRepeatsTheRun()
{
    IncubatorModel first(11, 180, 600);
    IncubatorModel again(11, 180, 600);
    IncubatorModel other(12, 180, 600);
    QByteArray firstBytes, againBytes, otherBytes;
    // The three models advance in turn, so the first two agree only if neither depends on random
    // state shared with the others.
    for (int i = 0; i < 600; ++i) {
        firstBytes += first.advance(1).encode();
        againBytes += again.advance(1).encode();
        otherBytes += other.advance(1).encode();
    }
    QCOMPARE(againBytes, firstBytes);
    QVERIFY(otherBytes != firstBytes);
}

void TestIncubatorModel::lineFaults_data()
{
    // An interval of 0 turns a fault off. Otherwise it hits the packets whose number, counted from
    // 1, is a multiple of the interval: every 5 hits 5 and 10 of the twelve.
    QTest::addColumn<int>("badChecksumEvery");
    QTest::addColumn<int>("loseByteEvery");
    QTest::addColumn<int>("splitEvery");
    QTest::addColumn<int>("pauseEvery");
    // Which of packets 1 to 12 each fault hits.
    QTest::addColumn<QList<int>>("badChecksum");
    QTest::addColumn<QList<int>>("lostByte");
    QTest::addColumn<QList<int>>("split");
    QTest::addColumn<QList<int>>("paused");

    const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("none") << 0 << 0 << 0 << 0 << QList<int>{} << QList<int>{} << QList<int>{}
                          << QList<int>{};
    QTest::newRow("bad checksum every 3") << 3 << 0 << 0 << 0 << QList<int>{3, 6, 9, 12}
                                          << QList<int>{} << QList<int>{} << QList<int>{};
    QTest::newRow("lost byte every 4")
        << 0 << 4 << 0 << 0 << QList<int>{} << QList<int>{4, 8, 12} << QList<int>{} << QList<int>{};
    QTest::newRow("split every 5")
        << 0 << 0 << 5 << 0 << QList<int>{} << QList<int>{} << QList<int>{5, 10} << QList<int>{};
    QTest::newRow("pause every 7")
        << 0 << 0 << 0 << 7 << QList<int>{} << QList<int>{} << QList<int>{} << QList<int>{7};
    // Faults do not exclude each other: one packet can have a wrong checksum, lack a byte, go out
    // in two parts and be followed by a pause.
    QTest::newRow("every packet, all at once") << 1 << 1 << 1 << 1 << all << all << all << all;
    QTest::newRow("lost byte and split on the same packets")
        << 0 << 2 << 2 << 0 << QList<int>{} << QList<int>{2, 4, 6, 8, 10, 12}
        << QList<int>{2, 4, 6, 8, 10, 12} << QList<int>{};
    // The first packet hit is the one whose number equals the interval, and 13 is past the
    // twelfth.
    QTest::newRow("interval beyond the run")
        << 13 << 13 << 13 << 13 << QList<int>{} << QList<int>{} << QList<int>{} << QList<int>{};
}

void TestIncubatorModel::lineFaults()
{
    QFETCH(int, badChecksumEvery);
    QFETCH(int, loseByteEvery);
    QFETCH(int, splitEvery);
    QFETCH(int, pauseEvery);
    QFETCH(QList<int>, badChecksum);
    QFETCH(QList<int>, lostByte);
    QFETCH(QList<int>, split);
    QFETCH(QList<int>, paused);

    const int pauseMs = 4500;
    // The order here differs from that of the columns: the split interval comes before the lost
    // byte. All five values are ints, so swapping two would compile and hit the wrong packets.
    const LineFaults faults({badChecksumEvery, splitEvery, loseByteEvery, pauseEvery, pauseMs});
    IncubatorModel model(9, 180, 600);
    for (int number = 1; number <= 12; ++number) {
        const QByteArray packet = model.advance(1).encode();
        // The caller passes the packet number, and faults is const, so the number decides which
        // faults apply.
        const LineFaults::Transmission transmission =
            faults.transmit(std::uint64_t(number), packet);
        // The parts are joined so that the checks on content work the same for split and whole
        // packets.
        const QByteArray sent = transmission.parts.join();
        const QString where =
            QStringLiteral("packet %1: %2 sent as %3")
                .arg(number)
                .arg(QString::fromLatin1(packet.toHex(' ')), QString::fromLatin1(sent.toHex(' ')));

        if (lostByte.contains(number)) {
            QVERIFY2(sent.size() == 7, qPrintable(where));
            bool isPacketLessOneByte = false;
            // Which of the eight bytes is dropped is left open, so each one is removed in turn and
            // a single match is enough.
            for (qsizetype gap = 0; gap < 8; ++gap) {
                QByteArray candidate = packet;
                candidate.remove(gap, 1);
                // A corrupted checksum leaves only the first six bytes to compare.
                isPacketLessOneByte =
                    isPacketLessOneByte || (candidate.first(6) == sent.first(6) &&
                                            (badChecksum.contains(number) || candidate == sent));
            }
            QVERIFY2(isPacketLessOneByte, qPrintable(where));
        } else {
            QVERIFY2(sent.size() == 8, qPrintable(where));
            QVERIFY2(sent.first(7) == packet.first(7), qPrintable(where));
            // The two values have to differ: a packet hit by the fault must fail its checksum, and
            // one that was not hit must pass.
            QVERIFY2(checksumHolds(sent) != badChecksum.contains(number), qPrintable(where));
        }
        // This holds for both lengths: even when a byte is lost, the last byte sent must differ
        // from the original checksum.
        if (badChecksum.contains(number))
            QVERIFY2(sent.back() != packet.back(), qPrintable(where));

        if (split.contains(number)) {
            QCOMPARE(transmission.parts.size(), 2);
            // The first part has the same length whether eight bytes are sent or seven; the second
            // takes what is left.
            QCOMPARE(transmission.parts[0].size(), LineFaults::kSplitHead);
        } else {
            QCOMPARE(transmission.parts.size(), 1);
        }
        // The pause set above must come back unchanged for a packet that is hit, and 0 for the
        // others.
        QCOMPARE(transmission.silenceAfterMs, paused.contains(number) ? pauseMs : 0);
    }
}

QTEST_GUILESS_MAIN(TestIncubatorModel)
#include "tst_incubatormodel.moc"
