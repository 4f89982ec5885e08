/*
 * Checks the stateless packet functions: bit flags to text, raw temperature to tenths of a degree,
 * checksum, and decoding of a whole packet. One known sample anchors the expected values, and the
 * damage test alters copies of it. The last test feeds generated packets back into decode(), so
 * generator and decoder must agree on the checksum.
 */
#include "intake/ControllerPacket.h"

#include <QSet>
#include <QTest>

using ControllerPacket::Bytes;

namespace {

// 37.5 °C, 36.8 °C, 29.6 °C, outputs 2 and 5 on.
constexpr Bytes kSample = {0x12, 0x58, 0x02, 0x4D, 0x02, 0xDA, 0x01, 0xDC};

} // namespace

class TestControllerPacket : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outputsField_data();
    void outputsField();
    void rawToTenths_data();
    void rawToTenths();
    void decodesSample();
    void rejectsAnyDamagedByte_data();
    void rejectsAnyDamagedByte();
    void testPacketIsValidAndInRange();
};

void TestControllerPacket::outputsField_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("field");
    QTest::newRow("all off") << 0x00 << QStringLiteral("________");
    QTest::newRow("all on") << 0xFF << QStringLiteral("12345678");
    // 0x12 is binary 00010010: bits 1 and 4 are set, and bit n shows as digit n + 1 at position n,
    // hence 2 and 5.
    QTest::newRow("2 and 5") << 0x12 << QStringLiteral("_2__5___");
    QTest::newRow("bit 0 is output 1") << 0x01 << QStringLiteral("1_______");
    QTest::newRow("bit 7 is output 8") << 0x80 << QStringLiteral("_______8");
}

void TestControllerPacket::outputsField()
{
    QFETCH(int, flags);
    QFETCH(QString, field);
    QCOMPARE(ControllerPacket::outputsField(quint8(flags)), field);
}

void TestControllerPacket::rawToTenths_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("tenths");
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("37.5 exactly") << 600 << 375;
    QTest::newRow("rounds down") << 601 << 375;
    QTest::newRow("rounds up") << 602 << 376;
    QTest::newRow("next tenth") << 603 << 377;
    // 65535 * 10 is 655350, far beyond 16 bits, so the conversion has to work in a wider type.
    QTest::newRow("largest raw, no 16-bit overflow") << 65535 << 40959;
}

void TestControllerPacket::rawToTenths()
{
    QFETCH(int, raw);
    QFETCH(int, tenths);
    QCOMPARE(ControllerPacket::rawToTenths(quint16(raw)), tenths);
}

void TestControllerPacket::decodesSample()
{
    // XOR of the first seven bytes gives 0xDC, the value stored in the last one.
    QCOMPARE(ControllerPacket::checksum(kSample), kSample[7]);
    const std::optional<Readings> readings = ControllerPacket::decode(kSample);
    QVERIFY(readings);
    QCOMPARE(readings->outputs, QStringLiteral("_2__5___"));
    QCOMPARE(readings->t1, 375);
    QCOMPARE(readings->t2, 368);
    QCOMPARE(readings->t3, 296);
    // Matches the humidity table for raw 600 dry (t1) and raw 474 wet (t3).
    QCOMPARE(readings->hm, 54);
}

void TestControllerPacket::rejectsAnyDamagedByte_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < ControllerPacket::kSize; ++i)
        QTest::addRow("byte %d", i) << i;
}

void TestControllerPacket::rejectsAnyDamagedByte()
{
    QFETCH(int, index);
    Bytes packet = kSample;
    // Flips a single bit, so each row damages one byte; index 7 hits the checksum itself while the
    // data stays intact.
    packet[std::size_t(index)] ^= 0x40;
    QVERIFY(!ControllerPacket::decode(packet));
}

void TestControllerPacket::testPacketIsValidAndInRange()
{
    // Every value of each drawn range must turn up, which catches an off-by-one bound.
    QRandomGenerator random(2024);
    // The last set stays empty, as the checksum byte follows from the others and has no range of
    // its own.
    QSet<int> seen[ControllerPacket::kSize];
    for (int draw = 0; draw < 5000; ++draw) {
        const Bytes packet = ControllerPacket::randomTestPacket(random);
        QVERIFY(ControllerPacket::decode(packet));
        for (int i = 0; i < ControllerPacket::kSize - 1; ++i)
            seen[i].insert(packet[std::size_t(i)]);
    }
    const auto range = [](int first, int count) {
        QSet<int> values;
        for (int v = first; v < first + count; ++v)
            values.insert(v);
        return values;
    };
    // Set equality fails on a missing value as well as on a stray one.
    QCOMPARE(seen[0], range(0, 256));
    QCOMPARE(seen[1], range(101, 10));
    QCOMPARE(seen[2], range(0, 3));
    QCOMPARE(seen[3], range(71, 10));
    QCOMPARE(seen[4], range(0, 2));
    QCOMPARE(seen[5], range(31, 20));
    QCOMPARE(seen[6], range(2, 1));
}

QTEST_GUILESS_MAIN(TestControllerPacket)
#include "tst_controllerpacket.moc"
