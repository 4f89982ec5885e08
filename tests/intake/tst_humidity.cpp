#include "intake/Humidity.h"

#include <QTest>

namespace {

constexpr int kRows = 18;    // dry bulb 35.0 to 43.5 °C
constexpr int kColumns = 31; // wet bulb 24.0 to 39.0 °C
constexpr int kDryFirst = 560;
constexpr int kWetFirst = 384;
constexpr int kStep = 8;

// A reading inside the cell, as row 0 and column 0 are reached only above their grid point.
int cell(int row, int column)
{
    return GetHumidity(kDryFirst + row * kStep + 1, kWetFirst + column * kStep + 1);
}

} // namespace

class TestHumidity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lookup_data();
    void lookup();
    void tableHasItsShape();
};

void TestHumidity::lookup_data()
{
    QTest::addColumn<int>("dry");
    QTest::addColumn<int>("wet");
    QTest::addColumn<int>("humidity");
    QTest::newRow("dry at 35.0 is outside") << 560 << 400 << -1;
    QTest::newRow("wet at 24.0 is outside") << 600 << 384 << -1;
    QTest::newRow("first cell") << 561 << 385 << 37;
    QTest::newRow("last dry reading of row 0") << 567 << 385 << 37;
    QTest::newRow("first dry reading of row 1") << 568 << 385 << 36;
    QTest::newRow("last wet reading of column 0") << 561 << 391 << 37;
    QTest::newRow("first wet reading of column 1") << 561 << 392 << 39;
    QTest::newRow("last cell") << 696 << 624 << 75;
    QTest::newRow("beyond the table takes its last cell") << 2000 << 5000 << 75;
    QTest::newRow("wet equal to dry") << 600 << 600 << 100;
    QTest::newRow("37.5 and 29.6") << 600 << 474 << 54;
}

void TestHumidity::lookup()
{
    QFETCH(int, dry);
    QFETCH(int, wet);
    QFETCH(int, humidity);
    QCOMPARE(GetHumidity(dry, wet), humidity);
}

void TestHumidity::tableHasItsShape()
{
    // A mistyped entry breaks one of these: saturation exactly where the wet bulb reaches
    // the dry one, humidity rising with the wet bulb and falling with the dry bulb.
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int value = cell(row, column);
            const QByteArray where = QByteArray("row ") + QByteArray::number(row) + " column " +
                                     QByteArray::number(column);
            const bool saturated = kWetFirst + column * kStep >= kDryFirst + row * kStep;
            QVERIFY2((value == 100) == saturated, where.constData());
            QVERIFY2(value > 0 && value <= 100, where.constData());
            if (column > 0)
                QVERIFY2(value >= cell(row, column - 1), where.constData());
            if (row > 0)
                QVERIFY2(value <= cell(row - 1, column), where.constData());
        }
    }
}

QTEST_GUILESS_MAIN(TestHumidity)
#include "tst_humidity.moc"
