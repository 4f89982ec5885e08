/*
 * Runs a long random sequence of appends, shifts, clears and zoom changes against CurvePoints,
 * with a deque as the plain model of what it should hold. After each step the ring must equal the
 * deque. At intervals CurveColumns, which lives through the whole run, is updated and compared
 * with columns rebuilt from every point. The rebuild reads the same ring, so the ring check has to
 * come first.
 */
#include "chart/CurveColumns.h"
#include "chart/CurvePoints.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <deque>

namespace {

// The columns made afresh from every point, the lowest and the highest by their first place.
std::vector<CurveColumns::Column> fromScratch(const CurvePoints& points, double perUnit)
{
    std::vector<CurveColumns::Column> columns;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const qint64 serial = points.firstSerial() + i;
        const qint64 key = qint64(std::floor(points.storedX(i) * perUnit));
        const double y = points[i].y();
        // Only the newest column is looked at, which is enough because x never falls from one
        // point to the next. With perUnit 0.16, x 0 to 6 share key 0 and x 7 (1.12) opens key 1.
        if (columns.empty() || columns.back().key != key) {
            columns.push_back({key, serial, serial, serial, serial, y, y});
            continue;
        }
        CurveColumns::Column& column = columns.back();
        column.last = serial;
        // Strict comparisons leave a tie with the earlier serial.
        if (y < column.lowY)
            column = {key, column.first, serial, serial, column.highest, y, column.highY};
        if (y > column.highY)
            column = {key, column.first, serial, column.lowest, serial, column.lowY, y};
    }
    return columns;
}

bool sameColumns(const std::deque<CurveColumns::Column>& kept,
                 const std::vector<CurveColumns::Column>& made)
{
    // Passing both ends makes a difference in length a mismatch too. The serials identify the
    // extreme points, so lowY and highY are not compared.
    return std::equal(kept.begin(), kept.end(), made.begin(), made.end(),
                      [](const CurveColumns::Column& a, const CurveColumns::Column& b) {
                          return a.key == b.key && a.first == b.first && a.last == b.last &&
                                 a.lowest == b.lowest && a.highest == b.highest;
                      });
}

} // namespace

class TestCurveColumns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The window moves on, gaps come, the zoom and the curve change: the ring must hold what a
    // plain list holds, and the kept columns what a fresh reading of every point gives.
    void keptColumnsMatchAFreshReading()
    {
        // The fixed seed repeats the same sequence on each run, so a reported step can be reached
        // again.
        QRandomGenerator random(11);
        CurvePoints points;
        std::deque<QPointF> expected;
        CurveColumns columns;
        double perUnit = 0.16;
        double nextX = 0;
        for (int step = 0; step < 20000; ++step) {
            const int event = int(random.bounded(1000));
            if (event < 3) {
                points.clear();
                expected.clear();
                nextX = 0;
            } else if (event < 6) {
                perUnit = random.bounded(2) ? 0.16 : 1.7;
            } else if (event < 500) {
                // Lines that are not numbers leave gaps in x.
                nextX += random.bounded(10) == 0 ? 3 : 1;
                // Whole values from 0 to 39 make equal heights in a column frequent, which tests
                // the tie rule.
                const QPointF p(nextX, double(random.bounded(40)));
                points.append(p);
                expected.push_back(p);
            } else {
                points.shift(-1, 0);
                // Shifts on an empty ring can take this below zero; a point then appended at a
                // negative x stays until the next shift.
                nextX -= 1;
                for (QPointF& p : expected)
                    p.rx() -= 1;
                while (!expected.empty() && expected.front().x() < 0)
                    expected.pop_front();
            }
            QCOMPARE(points.size(), qsizetype(expected.size()));
            QVERIFY(std::equal(points.begin(), points.end(), expected.begin(), expected.end()));
            // Up to seven steps pile up between updates, so one update must absorb several appends
            // and drops; a clear or zoom draw is checked at once.
            if (step % 7 == 0 || event < 6) {
                columns.update(points, perUnit);
                const std::vector<CurveColumns::Column> made = fromScratch(points, perUnit);
                QVERIFY2(sameColumns(columns.columns(), made),
                         qPrintable(QStringLiteral("step %1").arg(step)));
                qsizetype vertices = 0;
                // A column whose points are all equally high has one serial for both extremes and
                // counts once.
                for (const CurveColumns::Column& column : made)
                    vertices += column.lowest == column.highest ? 1 : 2;
                QCOMPARE(columns.vertexCount(), vertices);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestCurveColumns)
#include "tst_curvecolumns.moc"
