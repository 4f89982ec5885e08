/*
 * Tests the overview's chart alone and then the window that feeds it. The chart gets ready-made
 * minute summaries and is checked by its readout texts, its signals and the red pixels of a
 * grabbed image. The window gets daily files in a temporary folder and a fixed clock, starts
 * reading as soon as it is built and reports through overviewShown, so its tests wait for that
 * signal before looking at anything. Positions on the chart are seconds from the first day's
 * midnight, turned into pixels by xOf().
 */
#include "base/CodePage1251.h"
#include "intake/SampleText.h"
#include "overview/OverviewChart.h"
#include "overview/OverviewReader.h"
#include "overview/OverviewWindow.h"
#include "tests/support/TestClock.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate kDay1(2024, 12, 20);

/// Two days: the first steady at 37,5 °C from 00:00 to 12:00, the second at 39,5 °C (beyond
/// the high limit) from 06:00 on, nothing between.
std::shared_ptr<const IncubationOverview> twoDays()
{
    // One entry a minute from the first midnight; those left untouched stay empty and count as no
    // data.
    std::vector<MinuteSummary> minutes(2 * 1440);
    for (int m = 0; m < 720; ++m) {
        // Temperatures are in tenths of a degree. Heating is on for the first 15 of 60 seconds,
        // which the readout must show as 25 %.
        for (int s = 0; s < 60; ++s)
            minutes[size_t(m)].add(375, 370, 55, s < 15, s);
    }
    // Minute 1440 + 360 = 1800 is 06:00 of the second day.
    for (int m = 1440 + 360; m < 2 * 1440; ++m) {
        for (int s = 0; s < 60; ++s)
            minutes[size_t(m)].add(395, 380, 60, false, s);
    }
    return std::make_shared<const IncubationOverview>(kDay1, kDay1.addDays(1), std::move(minutes),
                                                      2 * 86400, IncubationOverview::Counts{});
}

// Counts only nearly pure red: a half-covered edge pixel on white, about (255, 128, 128), is left
// out. The area is in the widget's coordinates, which match the image's pixels at a device pixel
// ratio of 1.
int redPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    }
    return count;
}

// The day only names the file; the times in the lines come from the moment given, so the two must
// agree.
void writeDailyFile(const QString& folder, QDate day, const QDateTime& from, int seconds)
{
    QByteArray bytes;
    for (int i = 0; i < seconds; ++i)
        bytes += "\r\n" + CodePage1251::encode(
                              sampleLine({u"_2______"_qs, 377, 375, 301, 55}, from.addSecs(i)));
    QFile file(QDir(folder).filePath(OverviewReader::fileName(day)));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestOverviewWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readoutTellsTheColumnUnderTheMouse()
    {
        OverviewChart chart;
        chart.resize(1000, 500);
        chart.setOverview(twoDays());

        // A column covers several minutes' worth of rounding: 172800 seconds over at most 1000
        // pixels is about 173 seconds each. Hence only the first digit of the hour is compared.
        const QString morning = chart.readoutAt(chart.xOf(3 * 3600));
        QVERIFY2(morning.startsWith(u"20.12.2024 0"), qPrintable(morning));
        QVERIFY2(morning.contains(u"T1: 37,5 … 37,5 °C, среднее 37,5"), qPrintable(morning));
        QVERIFY2(morning.contains(u"Влажность: 55 … 55 %"), qPrintable(morning));
        QVERIFY2(morning.contains(u"Нагрев: 25 %"), qPrintable(morning));

        // 01:00 of the second day lies in the empty stretch from 12:00 to 06:00.
        const QString night = chart.readoutAt(chart.xOf(86400 + 3600));
        QVERIFY2(night.startsWith(u"21.12.2024 0") && night.contains(u"нет данных"),
                 qPrintable(night));
        // Left of the plot there is no column and so no readout.
        QVERIFY(chart.readoutAt(chart.xOf(0) - 5).isEmpty());
    }

    void doubleClickNamesTheDay()
    {
        OverviewChart chart;
        chart.resize(1000, 500);
        chart.setOverview(twoDays());
        QSignalSpy days(&chart, &OverviewChart::dayDoubleClicked);

        QTest::mouseDClick(&chart, Qt::LeftButton, {}, QPoint(chart.xOf(86400 + 7200), 100));
        QTest::mouseDClick(&chart, Qt::LeftButton, {}, QPoint(chart.xOf(600), 100));
        // This click falls left of the plot and must raise no signal, which is why two are
        // expected for three clicks.
        QTest::mouseDClick(&chart, Qt::LeftButton, {}, QPoint(2, 100));
        QCOMPARE(days.size(), 2);
        QCOMPARE(days[0][0].toDate(), kDay1.addDays(1));
        QCOMPARE(days[1][0].toDate(), kDay1);
        // Within half a column of the moment clicked.
        const int halfColumn = 2 * 86400 / chart.width() / 2 + 60;
        QVERIFY(qAbs(days[0][1].toTime().secsTo(QTime(2, 0))) <= halfColumn);
        QVERIFY(qAbs(days[1][1].toTime().secsTo(QTime(0, 10))) <= halfColumn);
    }

    // The alarm latches on a humidity outside the table whenever the low limit is -1 or more;
    // the overview marks such a minute as well, though it has no humidity to draw.
    void humidityOutsideTheTableIsMarked_data()
    {
        QTest::addColumn<int>("hmLow");
        QTest::addColumn<bool>("marked");
        QTest::newRow("default limits") << AlarmLimits().hmLow << true;
        // -1 is the border: it is also the value the summaries get for a humidity outside the
        // table, and it still counts as marked.
        QTest::newRow("low limit -1") << -1 << true;
        QTest::newRow("low limit -2") << -2 << false;
    }

    void humidityOutsideTheTableIsMarked()
    {
        QFETCH(int, hmLow);
        QFETCH(bool, marked);
        std::vector<MinuteSummary> minutes(1440);
        // Humidity 55 up to 06:00, outside the table up to 12:00, then no data.
        for (int m = 0; m < 720; ++m) {
            for (int s = 0; s < 60; ++s)
                minutes[size_t(m)].add(375, 370, m < 360 ? 55 : -1, false, s);
        }
        AlarmLimits limits;
        limits.hmLow = hmLow;
        // Both minutes are looked at before the vector is moved into the overview below, which
        // leaves it empty. Minute 400 is 06:40, in the part outside the table.
        QVERIFY(!minutes[0].hmOutside(limits));
        QCOMPARE(minutes[400].hmOutside(limits), marked);

        OverviewChart chart;
        chart.resize(1000, 500);
        chart.setOverview(std::make_shared<const IncubationOverview>(
            kDay1, kDay1, std::move(minutes), 86400, IncubationOverview::Counts{}));
        chart.setLimits(limits);
        const QImage image = chart.grab().toImage();
        // Ends a minute short of 06:00, so that the column shared with the next stretch is not
        // counted.
        const QRect steady(chart.xOf(0), 0, chart.xOf(6 * 3600 - 60) - chart.xOf(0), 500);
        const QRect outOfTable(chart.xOf(6 * 3600), 0,
                               chart.xOf(12 * 3600 - 60) - chart.xOf(6 * 3600), 500);
        // The steady half proves that the red found in the other half does not come from the grid
        // or the frame.
        QCOMPARE(redPixels(image, steady), 0);
        QCOMPARE(redPixels(image, outOfTable) > 0, marked);
    }

    void readingsBeyondTheLimitsAreRed()
    {
        OverviewChart chart;
        chart.resize(1000, 500);
        chart.setOverview(twoDays());
        const QRect firstDay(chart.xOf(0), 0, chart.xOf(43200) - chart.xOf(0), 300);
        const QRect secondDay(chart.xOf(86400 + 21600), 0,
                              chart.xOf(2 * 86400 - 60) - chart.xOf(86400 + 21600), 300);

        // 39,0 °C lies between the two days' readings of 37,5 and 39,5, so only the second day may
        // turn red.
        AlarmLimits limits;
        limits.t1High = 390;
        chart.setLimits(limits);
        QImage image = chart.grab().toImage();
        QCOMPARE(redPixels(image, firstDay), 0);
        // More than one red pixel a column on average, so a few stray dots would not be enough.
        QVERIFY(redPixels(image, secondDay) > secondDay.width());

        // With the limit at 40,0 the same data must lose its red, so a new limit has to repaint
        // what is already shown.
        limits.t1High = 400;
        chart.setLimits(limits);
        image = chart.grab().toImage();
        QCOMPARE(redPixels(image, secondDay), 0);
    }

    // The panel's legend is painted over its top: a reading drawn there would be washed out.
    void readingsKeepBelowTheLegend()
    {
        OverviewChart chart;
        // Narrow enough for the temperature legend to take two lines.
        chart.resize(600, 500);
        chart.setOverview(twoDays());
        const QImage image = chart.grab().toImage();
        const QRect secondDay(chart.xOf(86400 + 21600), 0,
                              chart.xOf(2 * 86400 - 60) - chart.xOf(86400 + 21600), 300);
        // Finds the highest row with red in it. The second day is beyond the default high limit,
        // so its line can be found by colour. The value stays -1 when there is no red, and the
        // check after the loop then fails.
        int top = -1;
        for (int y = secondDay.top(); y <= secondDay.bottom() && top < 0; ++y) {
            if (redPixels(image, QRect(secondDay.left(), y, secondDay.width(), 1)) > 0)
                top = y;
        }
        QVERIFY(top > 0);
        const int legendBottom = 8 + 2 * chart.fontMetrics().height();
        QVERIFY2(top > legendBottom,
                 qPrintable(QStringLiteral("%1 <= %2").arg(top).arg(legendBottom)));
    }

    void oneHintAtATime()
    {
        OverviewChart chart;
        chart.resize(1000, 500);
        chart.setOverview(twoDays());
        // The chart sets no tooltip of its own, so the readout is the only hint; it ends with the
        // same advice on days with and without data.
        QVERIFY(chart.toolTip().isEmpty());
        QVERIFY(
            chart.readoutAt(chart.xOf(3600)).endsWith(u"Двойной щелчок открывает файл этого дня"));
        QVERIFY(chart.readoutAt(chart.xOf(86400 + 3600))
                    .endsWith(u"Двойной щелчок открывает файл этого дня"));
    }

    void readsTheLast21DaysInTheBackgroundAndListsTheGaps()
    {
        QTemporaryDir dir;
        const QDate today(2024, 12, 21);
        const QDate yesterday = today.addDays(-1);
        // The two files meet at midnight without a gap: 7200 samples up to 23:59:59 and 3600 from
        // 00:00:00, 10800 together. The clock stands at the end of the second file.
        writeDailyFile(dir.path(), yesterday, QDateTime(yesterday, QTime(22, 0)), 7200);
        writeDailyFile(dir.path(), today, QDateTime(today, QTime(0, 0)), 3600);
        TestClock clock(QDateTime(today, QTime(1, 0)));

        OverviewWindow window(dir.path(), clock);
        QSignalSpy shown(&window, &OverviewWindow::overviewShown);
        // Both ends count, so 20 days back makes 21 days. Two of them have files, hence the 19
        // days without one below.
        QCOMPARE(window.findChild<QDateEdit*>(u"DateFrom"_qs)->date(), today.addDays(-20));
        QCOMPARE(window.findChild<QDateEdit*>(u"DateTo"_qs)->date(), today);
        QVERIFY(shown.wait(10000));

        QCOMPARE(window.overview()->counts().sampleLines, 10800);
        const auto* status = window.findChild<QLabel*>(u"LabelStatus"_qs);
        QVERIFY2(status->text().contains(u"Записей: 10 800, пропусков: 1"),
                 qPrintable(status->text()));
        QVERIFY2(status->text().contains(u"нет файла за 19 дн."), qPrintable(status->text()));
        const auto* gaps = window.findChild<QListWidget*>(u"ListGaps"_qs);
        QVERIFY(gaps->count() >= 1);
        QCOMPARE(gaps->item(0)->text(),
                 u"01.12.2024 00:00:00 — 20.12.2024 22:00:00 (19 сут 22 ч)"_qs);

        // A line longer than the list is wide is read whole, without a horizontal scroll.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Makes sure the text really is wider than the list; otherwise the checks that it wraps
        // would prove nothing.
        QVERIFY(gaps->fontMetrics().horizontalAdvance(gaps->item(0)->text()) >
                gaps->viewport()->width());
        const QRect item = gaps->visualItemRect(gaps->item(0));
        QVERIFY(item.width() <= gaps->viewport()->width());
        QVERIFY(item.height() >= 2 * gaps->fontMetrics().height());
        QVERIFY(!gaps->horizontalScrollBar()->isVisible());
        // The summary under the chart, where the README's "Внизу" puts it.
        const auto* chart = window.findChild<OverviewChart*>();
        // Both points are mapped to the window, as the two widgets need not share a parent.
        QVERIFY(status->mapTo(&window, QPoint(0, 0)).y() >
                chart->mapTo(&window, QPoint(0, chart->height())).y());
    }

    void aPeriodAskedForWhileReadingIsReadAfter()
    {
        QTemporaryDir dir;
        const QDate today(2024, 12, 21);
        // 30 days back is outside the default 21 days, so only the period asked for later can find
        // these 60 samples.
        writeDailyFile(dir.path(), today.addDays(-30), QDateTime(today.addDays(-30), QTime(8, 0)),
                       60);
        TestClock clock(QDateTime(today, QTime(12, 0)));

        OverviewWindow window(dir.path(), clock);
        QSignalSpy shown(&window, &OverviewWindow::overviewShown);
        window.findChild<QDateEdit*>(u"DateFrom"_qs)->setDate(today.addDays(-30));
        // Clicked before the event loop has run, so the reading begun by the constructor has not
        // been reported yet and the new period has to wait its turn.
        window.findChild<QPushButton*>(u"ButtonShow"_qs)->click();
        QVERIFY(shown.wait(10000));
        // The signal caught above may belong to the first period. Only when the window no longer
        // reads is the overview that of the period asked for last.
        QTRY_VERIFY(!window.isReading());
        QCOMPARE(window.overview()->firstDay(), today.addDays(-30));
        QCOMPARE(window.overview()->counts().sampleLines, 60);
    }

    void doubleClickOnADayAsksForItsFile()
    {
        QTemporaryDir dir;
        const QDate today(2024, 12, 21);
        TestClock clock(QDateTime(today, QTime(12, 0)));
        OverviewWindow window(dir.path(), clock);
        QSignalSpy shown(&window, &OverviewWindow::overviewShown);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The reading may already be done while the window was being exposed.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 10000);
        QSignalSpy requested(&window, &OverviewWindow::dayFileRequested);

        auto* chart = window.findChild<OverviewChart*>();
        // 01:00 on the last of the 21 days. The folder is empty, so the request must come for a
        // day without data too.
        QTest::mouseDClick(chart, Qt::LeftButton, {}, QPoint(chart->xOf(20 * 86400 + 3600), 100));
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested[0][0].toString(), QDir(dir.path()).filePath(u"2024-12-21.txt"_qs));
        // Within half a column of the moment clicked.
        const int halfColumn = 21 * 86400 / chart->width() / 2 + 60;
        QCOMPARE(requested[0][1].toDateTime().date(), today);
        QVERIFY(qAbs(requested[0][1].toDateTime().time().secsTo(QTime(1, 0))) <= halfColumn);
    }
};

QTEST_MAIN(TestOverviewWindow)
#include "tst_overviewwindow.moc"
