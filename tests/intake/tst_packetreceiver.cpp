/*
 * Drives a PacketReceiver with 8-byte packets that are cut, joined, damaged or delayed, and checks
 * which it decodes, rejects and keeps. The tests of packet boundaries send events through
 * receive() or receiveAll(), which advance a simulated time, so long pauses cost no waiting. The
 * decimation tests hand over whole packets with setPacket() and call decodePacket() themselves.
 * init() builds a new receiver before every test and data row, so collected bytes and the skip
 * counter do not carry over.
 */
#include "intake/PacketReceiver.h"

#include "tests/support/TestClock.h"

#include <QTest>

#include <chrono>
#include <limits>

using ControllerPacket::Bytes;
using namespace std::chrono_literals;

namespace {

// 37.5 °C, 36.8 °C, 29.6 °C, outputs 2 and 5 on.
constexpr Bytes kSample = {0x12, 0x58, 0x02, 0x4D, 0x02, 0xDA, 0x01, 0xDC};

// Only the last byte differs from the sample. The first seven XOR to 0xDC, so 0xDD no longer
// matches them, while the bytes of the readings stay intact.
Bytes damaged()
{
    Bytes packet = kSample;
    packet[7] = 0xDD;
    return packet;
}

// Copies the bytes, so the result outlives a temporary such as the one damaged() returns. The
// length is given because a packet may hold zero bytes, where a C string would end.
QByteArray bytesOf(const Bytes& packet)
{
    return QByteArray(reinterpret_cast<const char*>(packet.data()), qsizetype(packet.size()));
}

// kSample as decoded: 0x12 has bits 1 and 4 set, which gives outputs 2 and 5. The temperatures are
// low byte first, in sixteenths of a degree: 0x58, 0x02 is 0x0258 = 600, and 600 / 16 = 37.5. The
// date and time are those init() sets.
const QString kSampleLine =
    QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07");

// One receive event's outcome: "-" nothing decoded, else for each packet decoded in turn "+" a
// sound one, "x" a rejected one.
QString outcome(const QList<DecodeResult>& results)
{
    // An event that completes nothing still gets a mark, so receiveAll() has one group per event
    // and a missing packet shows at its place.
    if (results.isEmpty())
        return QStringLiteral("-");
    QString outcome;
    for (const DecodeResult& result : results)
        outcome += result.checksumOk ? u'+' : u'x';
    return outcome;
}

} // namespace

class TestPacketReceiver : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void decodesSample();
    void rejectsBadChecksumChangingNothing();
    void fillsFromEvents_data();
    void fillsFromEvents();
    void dropPartialPacketResynchronises();
    void pauseStartsAPacket_data();
    void pauseStartsAPacket();
    void setPacketFeedsTheDecoder();
    void decimation_data();
    void decimation();
    void skipCountChangeKeepsTheCounter();
    void survivesRandomBytes();

private:
    /// Receives one event `gap` after the previous one.
    QList<DecodeResult> receive(QByteArrayView bytes, std::chrono::milliseconds gap = 10ms);
    /// Receives the events in turn, each the gap of the same index after the previous one (10 ms
    /// where none is given), and gives their outcomes, a space between two events. A sound
    /// packet must be the sample.
    QString receiveAll(const QList<QByteArray>& events, const QList<int>& gapsMs = {});

    // Declared before the receiver built from it, and therefore destroyed after it.
    TestClock m_clock;
    std::optional<PacketReceiver> m_receiver;
    // Moves only in receive() and is not set back by init(). Only the gaps matter, and a new
    // receiver has nothing collected that the first gap could drop.
    PacketReceiver::Instant m_now;
};

QList<DecodeResult> TestPacketReceiver::receive(QByteArrayView bytes, std::chrono::milliseconds gap)
{
    // The time moves before the bytes are handed over, so the gap is the silence preceding this
    // event. The default 10 ms is far below the 500 ms at which a partial packet is still
    // continued.
    m_now += gap;
    return m_receiver->receive(bytes, m_now);
}

QString TestPacketReceiver::receiveAll(const QList<QByteArray>& events, const QList<int>& gapsMs)
{
    QStringList outcomes;
    for (qsizetype i = 0; i < events.size(); ++i) {
        // value() gives 10 for an index past the end, so an empty list spaces all events by 10 ms.
        const QList<DecodeResult> results =
            receive(events[i], std::chrono::milliseconds(gapsMs.value(i, 10)));
        // A "+" alone would not prove that the packet began at the right byte. The sample's eight
        // bytes XOR to zero, and so do eight bytes taken across two adjoining samples, so under an
        // XOR checksum a shifted packet could pass. Comparing the line catches that, and the
        // returned text shows in the failed comparison.
        for (const DecodeResult& result : results)
            if (result.checksumOk && result.sampleLine != kSampleLine)
                return QStringLiteral("not the sample: ") + result.sampleLine;
        outcomes.append(outcome(results));
    }
    return outcomes.join(u' ');
}

void TestPacketReceiver::init()
{
    // Has to agree with the end of kSampleLine, or each comparison with that line fails.
    m_clock.setNow(QDateTime(QDate(2024, 12, 21), QTime(9, 5, 7)));
    m_receiver.emplace(m_clock);
}

// The temperatures are whole tenths of a degree: 589 / 16 = 36.8125 gives 368 and 474 / 16 =
// 29.625 gives 296. The first sound packet is kept even though no skip count was set.
void TestPacketReceiver::decodesSample()
{
    const QList<DecodeResult> results = receive(bytesOf(kSample));
    QCOMPARE(results.size(), 1);
    const DecodeResult& result = results.first();
    QVERIFY(result.checksumOk);
    QCOMPARE(result.readings.outputs, QStringLiteral("_2__5___"));
    QCOMPARE(result.readings.t1, 375);
    QCOMPARE(result.readings.t2, 368);
    QCOMPARE(result.readings.t3, 296);
    QCOMPARE(result.readings.hm, 54);
    QCOMPARE(result.sampleLine, kSampleLine);
    QVERIFY(result.kept);
}

void TestPacketReceiver::rejectsBadChecksumChangingNothing()
{
    m_receiver->startWithSkipCount(3);
    // A sound packet goes first, so the counter stands at 0 after a kept packet and the damaged
    // one can be seen to leave it there.
    QVERIFY(receive(bytesOf(kSample)).value(0).kept);
    QCOMPARE(m_receiver->skipCounter(), 0);

    const QList<DecodeResult> results = receive(bytesOf(damaged()));
    QCOMPARE(results.size(), 1);
    const DecodeResult& result = results.first();
    QVERIFY(!result.checksumOk);
    QVERIFY(!result.kept);
    QVERIFY(result.sampleLine.isEmpty());
    QVERIFY(result.readings.outputs.isEmpty());
    QCOMPARE(m_receiver->skipCounter(), 0);
    QCOMPARE(m_receiver->skipCount(), 3);
    // A rejected packet is used up whole; its bytes are not held back to search for another start.
    QCOMPARE(m_receiver->pendingByteCount(), 0);
}

// The rows rest on one rule: an event that completes no packet leaves its bytes pending, while one
// that completes at least one discards what remains after the last whole packet.
void TestPacketReceiver::fillsFromEvents_data()
{
    const QByteArray sample = bytesOf(kSample);
    QTest::addColumn<QList<QByteArray>>("events");
    QTest::addColumn<QString>("outcomes");
    QTest::addColumn<int>("pending");

    QTest::newRow("8 in one event") << QList<QByteArray>{sample} << QStringLiteral("+") << 0;
    QTest::newRow("3 then 5") << QList<QByteArray>{sample.first(3), sample.sliced(3)}
                              << QStringLiteral("- +") << 0;
    QTest::newRow("byte by byte") << QList<QByteArray>{sample.sliced(0, 1), sample.sliced(1, 1),
                                                       sample.sliced(2, 1), sample.sliced(3, 1),
                                                       sample.sliced(4, 1), sample.sliced(5, 1),
                                                       sample.sliced(6, 1), sample.sliced(7, 1)}
                                  << QStringLiteral("- - - - - - - +") << 0;
    QTest::newRow("empty event changes nothing")
        << QList<QByteArray>{sample.first(3), QByteArray(), sample.sliced(3)}
        << QStringLiteral("- - +") << 0;
    QTest::newRow("12 in one event: last 4 discarded, next starts afresh")
        << QList<QByteArray>{sample + sample.first(4), sample} << QStringLiteral("+ +") << 0;
    QTest::newRow("3 then 12: 5 complete the packet, 7 discarded")
        << QList<QByteArray>{sample.first(3), sample.sliced(3) + sample.first(7), sample}
        << QStringLiteral("- + +") << 0;
    // The 5 bytes stay pending because their event completed nothing, unlike the surplus 4 in the
    // row of 12.
    QTest::newRow("partial packet left over")
        << QList<QByteArray>{sample, sample.first(5)} << QStringLiteral("+ -") << 5;
    // Three stray bytes shift the packet: no start is looked for, so it is lost.
    QTest::newRow("stray bytes before a packet")
        << QList<QByteArray>{QByteArray(3, '\0'), sample, sample} << QStringLiteral("- x +") << 0;
    // Packets that waited while the thread was busy come in one event.
    QTest::newRow("two packets in one event")
        << QList<QByteArray>{sample + sample} << QStringLiteral("++") << 0;
    QTest::newRow("three packets in one event")
        << QList<QByteArray>{sample + sample + sample} << QStringLiteral("+++") << 0;
    QTest::newRow("two packets and a part: the part discarded")
        << QList<QByteArray>{sample + sample + sample.first(5), sample} << QStringLiteral("++ +")
        << 0;
    QTest::newRow("three packets and a part: the part discarded")
        << QList<QByteArray>{sample + sample + sample + sample.first(1), sample}
        << QStringLiteral("+++ +") << 0;
    // 3 pending bytes and 5 + 8 + 8 new ones make 24, exactly three packets.
    QTest::newRow("the rest of a packet and two more")
        << QList<QByteArray>{sample.first(3), sample.sliced(3) + sample + sample}
        << QStringLiteral("- +++") << 0;
    // A rejected packet still takes its eight bytes, so the one after it starts at the right
    // place.
    QTest::newRow("a damaged packet between two sound ones")
        << QList<QByteArray>{sample + bytesOf(damaged()) + sample} << QStringLiteral("+x+") << 0;
}

void TestPacketReceiver::fillsFromEvents()
{
    QFETCH(QList<QByteArray>, events);
    QFETCH(QString, outcomes);
    QFETCH(int, pending);
    QCOMPARE(receiveAll(events), outcomes);
    QCOMPARE(m_receiver->pendingByteCount(), pending);
}

// If the three bytes stayed, the next packet would be 55 55 55 12 58 02 4D 02 instead of the
// sample.
void TestPacketReceiver::dropPartialPacketResynchronises()
{
    QVERIFY(receive(QByteArray(3, '\x55')).isEmpty());
    QCOMPARE(m_receiver->pendingByteCount(), 3);
    m_receiver->dropPartialPacket();
    QCOMPARE(m_receiver->pendingByteCount(), 0);
    QCOMPARE(receiveAll({bytesOf(kSample)}), QStringLiteral("+"));
}

void TestPacketReceiver::pauseStartsAPacket_data()
{
    const QByteArray sample = bytesOf(kSample);
    // The high byte of T1 lost on the line, as the simulator leaves it out.
    const QByteArray lost = sample.first(2) + sample.sliced(3);
    QTest::addColumn<QList<QByteArray>>("events");
    QTest::addColumn<QList<int>>("gapsMs"); // before each event
    QTest::addColumn<QString>("outcomes");

    // Together with the next row this fixes the limit: 501 ms drops the partial packet, 500 ms
    // does not.
    QTest::newRow("3, pause, 8: the 3 are dropped") << QList<QByteArray>{sample.first(3), sample}
                                                    << QList<int>{0, 501} << QStringLiteral("- +");
    QTest::newRow("3, exactly the pause, 5: one packet")
        << QList<QByteArray>{sample.first(3), sample.sliced(3)} << QList<int>{0, 500}
        << QStringLiteral("- +");
    QTest::newRow("a long pause with nothing collected")
        << QList<QByteArray>{sample, sample.first(3), sample.sliced(3)} << QList<int>{0, 5000, 50}
        << QStringLiteral("+ - +");
    // Packets a second apart, each in two pieces 50 ms apart, as on a slow line.
    QTest::newRow("lost byte: the next packet is right again")
        << QList<QByteArray>{sample.first(3), sample.sliced(3), lost.first(3),   lost.sliced(3),
                             sample.first(3), sample.sliced(3), sample.first(3), sample.sliced(3)}
        << QList<int>{0, 50, 950, 50, 950, 50, 950, 50} << QStringLiteral("- + - - - + - +");
    QTest::newRow("lost byte, then a packet in one piece")
        << QList<QByteArray>{lost, sample, sample} << QList<int>{0, 1000, 1000}
        << QStringLiteral("- + +");
    // Surplus bytes are still discarded, not carried into the next packet.
    QTest::newRow("12 bytes, pause, packet") << QList<QByteArray>{sample + sample.first(4), sample}
                                             << QList<int>{0, 1000} << QStringLiteral("+ +");
    // The thread stalled in the middle of a packet (a slow disk, a stopped process): the line
    // was not silent, and the bytes that waited finish the packet begun.
    QTest::newRow("3, a stall, the rest and a packet")
        << QList<QByteArray>{sample.first(3), sample.sliced(3) + sample} << QList<int>{0, 1500}
        << QStringLiteral("- ++");
    // 3 + 21 bytes make three packets. Dropping the 3 here would start the decoding in the middle
    // of the sample, although the gap is far over 500 ms.
    QTest::newRow("3, a stall, the rest and two packets")
        << QList<QByteArray>{sample.first(3), sample.sliced(3) + sample + sample}
        << QList<int>{0, 1500} << QStringLiteral("- +++");
    QTest::newRow("3, a stall, the rest, two packets and a part, then a packet")
        << QList<QByteArray>{sample.first(3), sample.sliced(3) + sample + sample + sample.first(4),
                             sample}
        << QList<int>{0, 5000, 100} << QStringLiteral("- +++ +");
}

void TestPacketReceiver::pauseStartsAPacket()
{
    QFETCH(QList<QByteArray>, events);
    QFETCH(QList<int>, gapsMs);
    QFETCH(QString, outcomes);
    QCOMPARE(receiveAll(events, gapsMs), outcomes);
    // Holds for every row, as each ends with an event that completes a packet.
    QCOMPARE(m_receiver->pendingByteCount(), 0);
}

// A packet set directly is decoded apart from the bytes being collected: the three pending ones
// neither mix into it nor are cleared by it.
void TestPacketReceiver::setPacketFeedsTheDecoder()
{
    QVERIFY(receive(QByteArray(3, '\x55')).isEmpty());
    m_receiver->setPacket(kSample);
    const DecodeResult result = m_receiver->decodePacket();
    QVERIFY(result.checksumOk);
    QCOMPARE(result.sampleLine, kSampleLine);
    QCOMPARE(m_receiver->pendingByteCount(), 3);
}

void TestPacketReceiver::decimation_data()
{
    QTest::addColumn<int>("skipCount");
    QTest::addColumn<QString>("packets");  // "g" a sound packet, "b" a damaged one
    QTest::addColumn<QString>("outcomes"); // "+" kept, "-" not kept, "x" rejected
    QTest::newRow("0 keeps every packet") << 0 << QStringLiteral("gggg") << QStringLiteral("++++");
    QTest::newRow("1 keeps every packet") << 1 << QStringLiteral("gggg") << QStringLiteral("++++");
    QTest::newRow("2 keeps every other") << 2 << QStringLiteral("ggggg") << QStringLiteral("+-+-+");
    QTest::newRow("3 keeps 1, 4, 7") << 3 << QStringLiteral("ggggggg") << QStringLiteral("+--+--+");
    // Sound packets 1 and 4 are kept; the damaged ones between them do not move the count.
    QTest::newRow("rejected packets do not count")
        << 3 << QStringLiteral("gbbgggbg") << QStringLiteral("+xx--+x-");
    QTest::newRow("rejected first packet") << 3 << QStringLiteral("bgg") << QStringLiteral("x+-");
    // A hand-edited settings file can hold any count.
    QTest::newRow("negative keeps every packet")
        << -5 << QStringLiteral("ggg") << QStringLiteral("+++");
    QTest::newRow("largest count keeps the first only")
        << std::numeric_limits<int>::max() << QStringLiteral("ggg") << QStringLiteral("+--");
}

// Goes around receive(), so neither time nor packet boundaries affect which packets are kept.
void TestPacketReceiver::decimation()
{
    QFETCH(int, skipCount);
    QFETCH(QString, packets);
    QFETCH(QString, outcomes);
    m_receiver->startWithSkipCount(skipCount);
    QString seen;
    for (const QChar packet : packets) {
        m_receiver->setPacket(packet == u'g' ? kSample : damaged());
        const DecodeResult result = m_receiver->decodePacket();
        // The checksum is looked at first, so a rejected packet gives "x" whatever its kept flag
        // says.
        seen += !result.checksumOk ? u'x' : result.kept ? u'+' : u'-';
    }
    QCOMPARE(seen, outcomes);
}

// After one kept and one skipped packet the counter is 1. With a count of 3 the next packet would
// be skipped too; with 2 it is already due, which shows that the new count applies to the old
// counter.
void TestPacketReceiver::skipCountChangeKeepsTheCounter()
{
    m_receiver->startWithSkipCount(3);
    m_receiver->setPacket(kSample);
    QVERIFY(m_receiver->decodePacket().kept);
    QVERIFY(!m_receiver->decodePacket().kept);
    m_receiver->setSkipCount(2);
    QCOMPARE(m_receiver->skipCount(), 2);
    QCOMPARE(m_receiver->skipCounter(), 1);
    QVERIFY(m_receiver->decodePacket().kept);
    QVERIFY(!m_receiver->decodePacket().kept);
}

void TestPacketReceiver::survivesRandomBytes()
{
    // A fixed seed repeats the same bytes and cuts on each run, so a failure can be reproduced.
    QRandomGenerator random(20241221);
    QByteArray noise(1'000'000, Qt::Uninitialized);
    for (char& byte : noise)
        byte = char(random.bounded(256));

    qsizetype at = 0;
    while (at < noise.size()) {
        // The upper bound is exclusive, so events hold 1 to 40 bytes, the last one cut to what is
        // left.
        const qsizetype size = std::min<qsizetype>(random.bounded(1, 41), noise.size() - at);
        // Read before receive() changes it, as the expected packet count depends on it.
        const int before = m_receiver->pendingByteCount();
        const QList<DecodeResult> results = receive(noise.sliced(at, size));
        at += size;
        // With 5 bytes pending and 20 arriving, 25 / 8 gives 3 packets and the odd byte is
        // discarded. The 10 ms gaps never drop a partial packet, which would upset this sum.
        QCOMPARE(results.size(), (before + size) / ControllerPacket::kSize);
        QVERIFY(m_receiver->pendingByteCount() >= 0);
        QVERIFY(m_receiver->pendingByteCount() < ControllerPacket::kSize);
        for (const DecodeResult& result : results)
            if (result.checksumOk)
                QCOMPARE(result.readings.outputs.size(), 8);
    }

    // The noise may leave up to 7 bytes pending, which would shift the packet that follows.
    m_receiver->dropPartialPacket();
    const Bytes packet = ControllerPacket::randomTestPacket(random);
    // Decoded directly as the reference, so the comparison shows that the receiver passes on the
    // same readings after the noise.
    const std::optional<Readings> expected = ControllerPacket::decode(packet);
    QVERIFY(expected);
    const QList<DecodeResult> results = receive(bytesOf(packet));
    QCOMPARE(results.size(), 1);
    const DecodeResult& result = results.first();
    QVERIFY(result.checksumOk);
    QCOMPARE(result.readings.outputs, expected->outputs);
    QCOMPARE(result.readings.t1, expected->t1);
    QCOMPARE(result.readings.t2, expected->t2);
    QCOMPARE(result.readings.t3, expected->t3);
    QCOMPARE(result.readings.hm, expected->hm);
}

QTEST_GUILESS_MAIN(TestPacketReceiver)
#include "tst_packetreceiver.moc"
