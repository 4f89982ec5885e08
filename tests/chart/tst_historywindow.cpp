/*
 * Checks how lines of a sample log turn into chart curves, end labels, readouts, scroll positions
 * and copied columns. Tests put lines into the SampleLog, call rebuildAround() with the line that
 * is to sit at the right edge, and then read the points back from ChartCurves and the labels from
 * HistoryWindow. The log, the curves and the window are shared through one fixture, which init()
 * replaces before each test and each data row. Curve 0 holds T1 and curve 3 the heating state
 * drawn at the offset.
 */
#include "chart/ChartCurves.h"
#include "chart/ColumnCopy.h"
#include "chart/HistoryWindow.h"
#include "samples/SampleLineReaders.h"
#include "samples/SampleLog.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A sample line at 9:mm:ss, T1 = 37 + i/10, heating on at odd i.
QString sample(int i)
{
    return QStringLiteral("T1=%1  T2=36,8  T3=29,6  HM=%2  OUT=%3  21.12.24 9:%4:%5")
        .arg(QString::number(37 + i / 10.0, 'f', 1).replace(u'.', u','))
        .arg(54 + i % 3)
        .arg(i % 2 ? QStringLiteral("_2__5___") : QStringLiteral("________"))
        .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'));
}

QList<double> xs(const CurvePoints& points)
{
    QList<double> result;
    for (const QPointF& p : points)
        result.append(p.x());
    return result;
}

QList<double> ys(const CurvePoints& points)
{
    QList<double> result;
    for (const QPointF& p : points)
        result.append(p.y());
    return result;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row.
class TestHistoryWindow : public QObject {
    Q_OBJECT

private:
    // Made afresh for every test, as the window comes up.
    struct Fixture {
        // The order of the members matters: the window is built from the log and the curves, so
        // both must be constructed before it and destroyed after it.
        SampleLog log;
        ChartCurves curves;
        HistoryWindow history{log, curves};
    };
    std::unique_ptr<Fixture> m_fixture;
    SampleLog& log() { return m_fixture->log; }

    // Numbering starts again at sample(0) on each call, so after a second call a line's position
    // in the log no longer equals its sample number.
    void fill(int count)
    {
        for (int i = 0; i < count; ++i)
            log().appendLine(sample(i));
    }

private Q_SLOTS:
    void init() { m_fixture = std::make_unique<Fixture>(); }

    void fewerLinesThanTheWindowSitAtTheRightEnd()
    {
        fill(5);
        QSignalSpy changed(&m_fixture->curves, &ChartCurves::changed);
        QVERIFY(m_fixture->history.rebuildAround(4));
        QCOMPARE(changed.count(), 1);
        for (int curve = 0; curve < ChartCurves::kCount; ++curve)
            QCOMPARE(xs(m_fixture->curves.points(curve)), (QList<double>{145, 146, 147, 148, 149}));
        QCOMPARE(ys(m_fixture->curves.points(0)), (QList<double>{37, 37.1, 37.2, 37.3, 37.4}));
        // The first shown line may be negative: it stands for the window's left edge, not for a
        // line that exists in the log.
        QCOMPARE(m_fixture->history.firstShownLine(), -145);
        QCOMPARE(m_fixture->history.lastShownLine(), 4);
        // The begin label shows the log's first line.
        QCOMPARE(m_fixture->history.beginLabel(),
                 (HistoryWindow::EndLabel{QStringLiteral("9:00:00"), QStringLiteral("21.12.24")}));
        QCOMPARE(m_fixture->history.endLabel(),
                 (HistoryWindow::EndLabel{QStringLiteral("9:00:04"), QStringLiteral("21.12.24")}));
    }

    void aFullWindowScrolledBack()
    {
        fill(400);
        m_fixture->history.setWindowLength(50);
        QVERIFY(m_fixture->history.rebuildAround(299));
        // 299 - 50 + 1 = 250, so the window is exactly full and its oldest point falls on x = 0.
        QCOMPARE(m_fixture->history.firstShownLine(), 250);
        QCOMPARE(m_fixture->curves.points(0).size(), size_t(50));
        QCOMPARE(m_fixture->curves.points(0).front(), QPointF(0, 37 + 25.0));
        QCOMPARE(m_fixture->history.beginLabel().caption, QStringLiteral("9:04:10"));
        QCOMPARE(m_fixture->history.endLabel().caption, QStringLiteral("9:04:59"));
    }

    void heatingCurveFollowsOutputTwoAndTheOffset_data()
    {
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QList<double>>("heating");
        QTest::newRow("38") << "38" << QList<double>{38, 38.5, 38, 38.5};
        QTest::newRow("37,5") << "37,5" << QList<double>{37.5, 38, 37.5, 38};
        // The offset is read as a floating point number with an exponent allowed: -1e1 is -10, and
        // lines with heating on are drawn half a unit higher, at -9.5.
        QTest::newRow("-1e1") << "-1e1" << QList<double>{-10, -9.5, -10, -9.5};
    }

    void heatingCurveFollowsOutputTwoAndTheOffset()
    {
        QFETCH(QString, offset);
        QFETCH(QList<double>, heating);
        fill(4);
        m_fixture->history.setOffsetText(offset);
        QVERIFY(m_fixture->history.rebuildAround(3));
        QCOMPARE(ys(m_fixture->curves.points(3)), heating);
    }

    void oneLineGivesOnePointPerCurve()
    {
        fill(1);
        QVERIFY(m_fixture->history.rebuildAround(0));
        for (int curve = 0; curve < ChartCurves::kCount; ++curve)
            QCOMPARE(m_fixture->curves.points(curve).size(), size_t(1));
        // A single point makes no line segment, so a curve that has data can still have nothing to
        // draw.
        QVERIFY(!m_fixture->curves.anyDrawable());
    }

    void emptyLogAtMinusOne()
    {
        fill(3);
        QVERIFY(m_fixture->history.rebuildAround(2));
        log().replaceAll(u"");
        // -1 is the newest line of an empty log, that is lineCount() - 1. The rebuild must succeed
        // and also remove the points left by the one before.
        QVERIFY(m_fixture->history.rebuildAround(-1));
        for (int curve = 0; curve < ChartCurves::kCount; ++curve)
            QVERIFY(m_fixture->curves.points(curve).empty());
        QCOMPARE(m_fixture->history.lastShownLine(), -1);
        QCOMPARE(m_fixture->history.firstShownLine(), -150);
        QCOMPARE(m_fixture->history.endLabel(), (HistoryWindow::EndLabel{}));
        QCOMPARE(m_fixture->history.beginLabel(), (HistoryWindow::EndLabel{}));
    }

    void emptyLineLeavesAGap()
    {
        log().replaceAll(sample(0) + u'\n' + u'\n' + sample(2));
        QVERIFY(m_fixture->history.rebuildAround(2));
        QCOMPARE(xs(m_fixture->curves.points(0)), (QList<double>{147, 149}));
        QCOMPARE(xs(m_fixture->curves.points(3)), (QList<double>{147, 149}));
    }

    void notANumberStopsTheRebuild_data()
    {
        QTest::addColumn<QString>("third");
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<int>>("points");
        // The expected counts show the order of work: line by line, and within a line T1, T2, T3
        // and then the heating curve. Here T1 of the third line already fails, so each curve keeps
        // the two points before it. The message quotes the four characters taken as the T1 field.
        QTest::newRow("text line")
            << "заметка"
            << "38"
            << "'заме' is not a valid floating point value" << QList<int>{2, 2, 2, 2};
        // T1 of the third line is added before T2 fails, so curve 0 is one point longer than the
        // others.
        QTest::newRow("bad T2")
            << "T1=37,0  T2=xx,8  T3=29,6  HM=54  OUT=________  21.12.24 9:00:02"
            << "38"
            << "'xx,8' is not a valid floating point value" << QList<int>{3, 2, 2, 2};
        // The offset is needed only for the heating point, so the first line still gives its three
        // temperatures before the rebuild stops: 1, 1, 1 and 0 points.
        QTest::newRow("empty offset")
            << sample(2) << ""
            << "'' is not a valid floating point value" << QList<int>{1, 1, 1, 0};
        // Only a comma is taken as the decimal sign in the offset; 37,5 passes in the heating test
        // above.
        QTest::newRow("offset with a point")
            << sample(2) << "37.5"
            << "'37.5' is not a valid floating point value" << QList<int>{1, 1, 1, 0};
    }

    void notANumberStopsTheRebuild()
    {
        QFETCH(QString, third);
        QFETCH(QString, offset);
        QFETCH(QString, message);
        QFETCH(QList<int>, points);
        log().replaceAll(sample(0) + u'\n' + sample(1) + u'\n' + third + u'\n' + sample(3));
        m_fixture->history.setOffsetText(offset);
        QSignalSpy changed(&m_fixture->curves, &ChartCurves::changed);
        // The fourth line is valid but never reached, since the first failure ends the rebuild.
        // Points added up to then stay in the curves.
        const Result built = m_fixture->history.rebuildAround(3);
        QVERIFY(!built);
        QCOMPARE(built.message(), message);
        // The update is ended all the same, and the labels are set.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_fixture->history.endLabel().caption, QStringLiteral("9:00:03"));
        for (int curve = 0; curve < ChartCurves::kCount; ++curve)
            QCOMPARE(int(m_fixture->curves.points(curve).size()), points[curve]);
    }

    void historyBarScrolls_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("shown");
        QTest::addColumn<qsizetype>("rebuildAt");
        // The line to rebuild at is the shown position moved by the gap between the log's last
        // line and the bar's maximum. Here the two agree at 499, so the gap is 0 and 120 stays
        // 120.
        QTest::newRow("to a line") << 500 << 120 << 499 << 120 << qsizetype(120);
        QTest::newRow("to 0: no rebuild") << 500 << 0 << 499 << 0 << qsizetype(-1);
        // Position 40 is cut to the last line, 9, and the gap is 9 - 499 = -490, so the rebuild
        // goes to 9 - 490 = -481. A negative target is allowed.
        QTest::newRow("past the last line") << 10 << 40 << 499 << 9 << qsizetype(-481);
        QTest::newRow("maximum behind the log") << 500 << 300 << 400 << 300 << qsizetype(399);
        QTest::newRow("empty log") << 0 << 5 << 0 << 0 << qsizetype(-1);
    }

    void historyBarScrolls()
    {
        QFETCH(int, lines);
        QFETCH(int, position);
        QFETCH(int, maximum);
        QFETCH(int, shown);
        QFETCH(qsizetype, rebuildAt);
        fill(lines);
        const HistoryWindow::ScrollOutcome outcome = m_fixture->history.scrolled(position, maximum);
        QCOMPARE(outcome.position, shown);
        // No rebuild is read as -1 here, the same number as a rebuild at line -1.
        QCOMPARE(outcome.rebuildAt.value_or(-1), rebuildAt);
    }

    void historyBarHint()
    {
        fill(1);
        QCOMPARE(m_fixture->history.barHint(0, 0).value(),
                 sample(0) + QStringLiteral("\r\nстрока 0, всего 1"));
        fill(499);
        // Everything up to the first line feed is the sample itself, so section() from 1 on leaves
        // just the part with the position and the total.
        QCOMPARE(m_fixture->history.barHint(499, 499).value().section(u'\n', 1),
                 QStringLiteral("строка 499, всего 500"));
        // Lines beyond the bar's maximum: the hint is left alone.
        QVERIFY(!m_fixture->history.barHint(10, 10));
    }

    void beginLabelShowsTheFirstLineWithATime()
    {
        // An opened daily file: an empty first line, then the samples.
        log().replaceAll(u'\n' + sample(1) + u'\n' + sample(2));
        QVERIFY(m_fixture->history.rebuildAround(2));
        QCOMPARE(m_fixture->history.beginLabel(),
                 (HistoryWindow::EndLabel{QStringLiteral("9:00:01"), QStringLiteral("21.12.24")}));
    }

    void clearKeepsTheHeatingCurve()
    {
        fill(5);
        QVERIFY(m_fixture->history.rebuildAround(4));
        // clear() empties the log and the first three curves at once but leaves the heating curve,
        // the shown range and the end label as they were until the next rebuild.
        m_fixture->history.clear();
        QCOMPARE(log().lineCount(), 0);
        for (int curve = 0; curve < 3; ++curve)
            QVERIFY(m_fixture->curves.points(curve).empty());
        QCOMPARE(m_fixture->curves.points(3).size(), size_t(5));
        QCOMPARE(m_fixture->history.lastShownLine(), 4);
        QCOMPARE(m_fixture->history.endLabel().caption, QStringLiteral("9:00:04"));
    }

    void readout_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QPointF>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isValue");
        const QString readoutTail = QStringLiteral("    Стр. ");
        QTest::newRow("a line") << 200 << QPointF(10.4, 30)
                                << sample(60) + readoutTail + QStringLiteral("61") << false;
        QTest::newRow("a half to the even line")
            << 200 << QPointF(10.5, 30) << sample(60) + readoutTail + QStringLiteral("61") << false;
        // From the newest point rightwards the readout is the y value under the pointer, with one
        // decimal and at least two digits before the comma: 37.25 gives 37,3 and 5.04 gives 05,0.
        QTest::newRow("the newest point gives the value")
            << 200 << QPointF(149, 37.25) << QStringLiteral("37,3") << true;
        QTest::newRow("right of the data")
            << 200 << QPointF(170, 5.04) << QStringLiteral("05,0") << true;
        QTest::newRow("negative value")
            << 200 << QPointF(170, -3.26) << QStringLiteral("-03,3") << true;
        QTest::newRow("left of the axis")
            << 200 << QPointF(-3, 30) << sample(47) + readoutTail + QStringLiteral("48") << false;
        // With 20 lines the window starts at 19 - 149 = -130, so x = 3 is line -127, shown as
        // -126. There is no such line, so the text before the number is empty.
        QTest::newRow("before the log's start")
            << 20 << QPointF(3, 30) << readoutTail + QStringLiteral("-126") << false;
    }

    void readout()
    {
        QFETCH(int, lines);
        QFETCH(QPointF, value);
        QFETCH(QString, text);
        QFETCH(bool, isValue);
        fill(lines);
        QVERIFY(m_fixture->history.rebuildAround(lines - 1));
        const HistoryWindow::Readout readout = m_fixture->history.readout(value);
        QCOMPARE(readout.text, text);
        QCOMPARE(readout.isValue, isValue);
    }

    void readoutBeforeTheFirstRebuild()
    {
        fill(3);
        // -0.5 rounds to 0, which already counts as the newest point and gives a value. -0.6
        // rounds to -1, a line without text that is shown as number 0.
        QVERIFY(m_fixture->history.readout({-0.5, 12}).isValue);
        QCOMPARE(m_fixture->history.readout({-0.6, 12}).text, QStringLiteral("    Стр. 0"));
    }

    void timeLabels()
    {
        fill(300);
        QVERIFY(m_fixture->history.rebuildAround(299));
        QCOMPARE(m_fixture->history.timeLabel(0, 10), QStringLiteral("9:02:30"));
        QCOMPARE(m_fixture->history.timeLabel(149.2, 10), QStringLiteral("9:04:59"));
        // Labels a minute or more apart leave out the seconds.
        QCOMPARE(m_fixture->history.timeLabel(0, 60), QStringLiteral("9:02"));
        // x = 200 lies to the right of the last line, so there is nothing to name and the label is
        // empty.
        QCOMPARE(m_fixture->history.timeLabel(200, 10), QString());
    }

    // An opened file without line breaks is one line of megabytes, and every sample asks for
    // its labels: they read what the readers make of its start only, never its far end.
    void labelsReadALongLineOnItsStartOnly()
    {
        const QString line =
            QStringLiteral("T1=37,0  T2=36,8  T3=29,6  HM=54  OUT=________  21.12.24") +
            QString(4 * 1024 * 1024, u' ') + QStringLiteral("9:59:59");
        // The expected labels come from the readers themselves, run on the first kFieldPrefix
        // characters. The time at the far end of the line must not appear in them.
        const QString start = line.left(SampleLines::kFieldPrefix);
        const HistoryWindow::EndLabel ofStart{get_time(start), get_date(start)};
        log().appendLine(line);
        fill(3);
        QVERIFY(m_fixture->history.rebuildAround(3));
        QCOMPARE(m_fixture->history.beginLabel(), ofStart);
        QCOMPARE(m_fixture->history.timeLabel(146, 10), ofStart.caption);
        QVERIFY(m_fixture->history.rebuildAround(0));
        QCOMPARE(m_fixture->history.endLabel(), ofStart);
    }

    // Each kept line moves the window on; whatever happens to the log, the window length or
    // the offset in between, the curves must hold what a full rebuild gives.
    void movingOnGivesTheFullRebuildsPoints()
    {
        // The fixed seed makes the sequence of events the same on every run, so a failing step can
        // be repeated.
        QRandomGenerator random(7);
        m_fixture->history.setWindowLength(60);
        for (int step = 0; step < 3000; ++step) {
            // About one step in twenty disturbs the plain run of samples: empty lines, text that
            // stops a rebuild, a new offset or length, a replaced line or a cleared log. Changes
            // of offset and length add no line, so the window is then rebuilt at the same newest
            // line.
            const int event = int(random.bounded(100));
            if (event < 2)
                log().appendLine(u"");
            else if (event < 3)
                log().appendLine(QStringLiteral("заметка"));
            else if (event < 4)
                m_fixture->history.setOffsetText(random.bounded(2) ? QStringLiteral("38")
                                                                   : QStringLiteral("20,5"));
            else if (event < 5)
                m_fixture->history.setWindowLength(50 + int(random.bounded(30)));
            else if (event < 6 && log().lineCount() > 10)
                log().replaceLines(log().lineCount() - 5, 1, {sample(step)});
            else if (event < 7 && step % 500 == 0)
                m_fixture->history.clear();
            else
                log().appendLine(sample(step));

            const qsizetype newest = log().lineCount() - 1;
            const Result moved = m_fixture->history.rebuildAround(newest);
            ChartCurves reference;
            // A window made in this step has no earlier state to build on, so it must compute all
            // its points. It reads the same log but needs the length and the offset copied, since
            // both shape the result.
            HistoryWindow full(log(), reference);
            full.setWindowLength(m_fixture->history.windowLength());
            full.setOffsetText(m_fixture->history.offsetText());
            const Result built = full.rebuildAround(newest);
            // A text line inside the window makes both rebuilds fail. They must then fail with the
            // same message and leave the same partial curves.
            QCOMPARE(moved.message(), built.message());
            for (int curve = 0; curve < ChartCurves::kCount; ++curve)
                QCOMPARE(m_fixture->curves.points(curve), reference.points(curve));
        }
    }

    void columnCopies()
    {
        log().replaceAll(
            QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07\n"
                           "T1=05.0  T2=36,8  T3=29,6  HM=100  OUT=________  21.12.24 9:05:08\n"
                           "T1=37,6  T2=36,8  T3=29,6  HM=-1  OUT=________  21.12.24 9:05:09"));
        // Each line ends with CR LF, the last one included, and the decimal point of 05.0 comes
        // out as a comma.
        QCOMPARE(ColumnCopy::text(log(), get_T1), QStringLiteral("37,5\r\n05,0\r\n37,6\r\n"));
        QCOMPARE(ColumnCopy::text(log(), get_HM), QStringLiteral("54\r\n100\r\n-1\r\n"));
        log().replaceAll(u"\nзаметка\n");
        // An empty line still takes a row, so rows match log lines. The line feed at the end of
        // the text starts no further row.
        QCOMPARE(ColumnCopy::text(log(), get_T3), QStringLiteral("\r\nзаме\r\n"));
        log().replaceAll(u"");
        QCOMPARE(ColumnCopy::text(log(), get_T2), QString());
    }
};

// No widgets are used, so an application object without a GUI is enough and the tests need no
// display.
QTEST_GUILESS_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
