// The overview with [Interface] Language=en, installed as the program installs it before its
// first window: no Russian letter in anything the window shows or paints.

#include "base/CodePage1251.h"
#include "intake/SampleText.h"
#include "overview/OverviewChart.h"
#include "overview/OverviewReader.h"
#include "overview/OverviewWindow.h"
#include "tests/support/TestClock.h"
#include "tests/support/VisibleTexts.h"
#include "translations/InterfaceLanguage.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPaintEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The window reads 21 days ending today, so its period starts on 01.12.2024, and second 20 * 86400
// of the period is today's midnight.
const QDate kToday(2024, 12, 21);

// Paints nothing and keeps every text painted on it, as it was given to the painter line by
// line.
class TextCatcher final : public QPaintDevice {
public:
    explicit TextCatcher(QSize size)
        : m_size(size)
    {}

    const QStringList& texts() const { return m_engine.texts; }
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    // Fonts and layouts ask the device for its size and resolution. The answers describe a 96 dpi
    // screen with a pixel ratio of 1.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // 25.4 mm to 96 pixels, in whole numbers: 1280 pixels give 1280 * 254 / 960 = 338 mm.
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects this ratio multiplied by its own fixed scale, so a ratio of 1 is the
            // scale itself.
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine final : public QPaintEngine {
    public:
        QStringList texts;

        // QPainter paints only when begin() returns true.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override
        {
            // The one drawing call that leaves a trace; shapes and pixmaps are dropped.
            texts.append(item.text());
        }
        Type type() const override { return User; }
    };

    QSize m_size;
    // Mutable because paintEngine() is const in QPaintDevice and yet has to hand out a pointer the
    // painter can change.
    mutable Engine m_engine;
};

QStringList paintedTexts(QWidget& widget)
{
    TextCatcher catcher(widget.size());
    // render() paints a widget that was never shown too, which the empty chart's test relies on.
    widget.render(&catcher);
    return catcher.texts();
}

// A day's file with a sample a second from each start, for the seconds given.
void writeDailyFile(const QString& folder, QDate day, const QList<std::pair<QTime, int>>& stretches,
                    const QByteArray& extra = {})
{
    // Each line brings its line break in front, so a file starts with an empty line, and extra
    // must bring its own break as well.
    QByteArray bytes;
    for (const auto& [from, seconds] : stretches) {
        // A stretch should end by midnight, as addSecs() would otherwise put the next day's date
        // into this day's file. 22:00 with 7200 seconds just fits: its last sample is at 23:59:59.
        for (int i = 0; i < seconds; ++i)
            bytes += "\r\n" + CodePage1251::encode(sampleLine({u"_2______"_qs, 377, 375, 301, 55},
                                                              QDateTime(day, from).addSecs(i)));
    }
    QFile file(QDir(folder).filePath(OverviewReader::fileName(day)));
    // QVERIFY returns from this helper only, which is why it returns void; the calling test runs
    // on after a failure here.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes + extra);
}

} // namespace

class TestOverviewEnglish : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Made once, before any test builds a window, and kept until the last test is done.
    void initTestCase() { m_language = std::make_unique<InterfaceLanguage>(u"en"_qs); }

    void cleanupTestCase() { m_language.reset(); }

    // Gaps of minutes, of hours and of days, days without a file, a file that cannot be read
    // and a line that is no sample: every kind of line the window can list.
    void everyTextTheWindowShowsIsEnglish()
    {
        QTemporaryDir dir;
        writeDailyFile(dir.path(), kToday.addDays(-2), {{QTime(10, 0), 3600}});
        writeDailyFile(dir.path(), kToday.addDays(-1), {{QTime(22, 0), 7200}},
                       CodePage1251::encode(u"\r\nСтарт"_qs));
        writeDailyFile(dir.path(), kToday, {{QTime(0, 0), 3600}, {QTime(1, 10), 3000}});
        // A directory under the daily file's name cannot be opened as a file, whatever rights the
        // user running the test has.
        QVERIFY(QDir(dir.path()).mkdir(OverviewReader::fileName(kToday.addDays(-3))));
        // The last stretch, 3000 seconds from 01:10, ends exactly at 02:00, so no further gap
        // opens up to the present.
        TestClock clock(QDateTime(kToday, QTime(2, 0)));

        OverviewWindow window(dir.path(), clock);
        window.resize(1280, 800);
        QSignalSpy shown(&window, &OverviewWindow::overviewShown);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 10000);

        // Texts painted by the chart belong to no widget, so they are caught separately and added,
        // and so are the readouts under the mouse.
        QStringList texts = visibleTexts(&window);
        auto* chart = window.findChild<OverviewChart*>();
        const QStringList painted = paintedTexts(*chart);
        texts += painted;
        // Seconds from the period's first midnight: today 00:10 with samples, today 01:05 inside
        // the ten-minute gap, and 02.12 at 00:00, a day without a file.
        for (const qint64 at : {20 * 86400 + 600, 20 * 86400 + 3900, 86400})
            texts.append(chart->readoutAt(chart->xOf(at)));
        QCOMPARE(russian(texts), QStringList());

        QCOMPARE(window.windowTitle(), u"Incubation overview"_qs);
        const auto* status = window.findChild<QLabel*>(u"LabelStatus"_qs);
        // 3600 + 7200 + 3600 + 3000 samples make 17 400. Of 21 days three have files and one is
        // unreadable, which leaves 17. The other line is the one added to yesterday's file.
        QCOMPARE(status->text(), u"Samples: 17 400, gaps: 3, other lines: 1, no file for 17 days, "
                                 "unreadable files: 1"_qs);
        const auto* gaps = window.findChild<QListWidget*>(u"ListGaps"_qs);
        QStringList items;
        for (int i = 0; i < gaps->count(); ++i)
            items.append(gaps->item(i)->text());
        // Gaps come first, then the days without a file, then the unreadable file; the indexes
        // below rely on this order.
        QCOMPARE(items.size(), 3 + 17 + 1);
        // The first gap runs from the start of the period, not from a sample. The others run from
        // the last sample before to the first one after.
        QCOMPARE(items[0], u"01.12.2024 00:00:00 — 19.12.2024 10:00:00 (18 d 10 h)"_qs);
        QCOMPARE(items[1], u"19.12.2024 10:59:59 — 20.12.2024 22:00:00 (35 h 0 min)"_qs);
        // A gap within one day names the date only once. Midnight between yesterday and today
        // makes no gap, the samples being one second apart there.
        QCOMPARE(items[2], u"21.12.2024 00:59:59 — 01:10:00 (10 min)"_qs);
        QCOMPARE(items[3], u"No file 2024-12-01.txt"_qs);
        // Only the beginning is compared, as the temporary directory's path differs from run to
        // run.
        QVERIFY2(items.last().startsWith(u"Cannot read "_qs), qPrintable(items.last()));

        QVERIFY2(painted.contains(u"Heating, % of each hour"_qs),
                 qPrintable(painted.join(u" | "_qs)));
        const QString readout = chart->readoutAt(chart->xOf(20 * 86400 + 600));
        // 377 is in tenths of a degree, and the decimal comma stays in the English interface.
        QVERIFY2(readout.contains(u"T1: 37,7 … 37,7 °C, mean 37,7"_qs), qPrintable(readout));
        QVERIFY2(readout.contains(u"Heating: 100 % of the time"_qs), qPrintable(readout));
        QVERIFY2(readout.endsWith(u"Double-click opens this day's file"_qs), qPrintable(readout));
        QVERIFY2(chart->readoutAt(chart->xOf(86400)).contains(u"\nno data"_qs),
                 qPrintable(chart->readoutAt(chart->xOf(86400))));
    }

    // One missing day reads in the singular.
    void oneDayWithoutItsFile()
    {
        QTemporaryDir dir;
        TestClock clock(QDateTime(kToday, QTime(2, 0)));
        OverviewWindow window(dir.path(), clock);
        QSignalSpy shown(&window, &OverviewWindow::overviewShown);
        // The first reading has to be over before the period changes, so that the second signal
        // surely belongs to the single day.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 10000);
        window.findChild<QDateEdit*>(u"DateFrom"_qs)->setDate(kToday);
        window.readPeriod();
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2, 10000);
        const QString status = window.findChild<QLabel*>(u"LabelStatus"_qs)->text();
        // Nothing may follow, so a count of zero unreadable files is left out of the line.
        QVERIFY2(status.endsWith(u", no file for 1 day"_qs), qPrintable(status));
    }

    // Before its first reading the chart says it has nothing.
    void anEmptyChartSaysSoInEnglish()
    {
        OverviewChart chart;
        chart.resize(800, 500);
        // The whole list is compared: an empty chart paints no axis or legend text besides this
        // one.
        QCOMPARE(paintedTexts(chart), QStringList{u"No data"_qs});
    }

private:
    std::unique_ptr<InterfaceLanguage> m_language;
};

QTEST_MAIN(TestOverviewEnglish)
#include "tst_overviewenglish.moc"
