#include "base/IniFile.h"
#include "chart/ChartColor.h"
#include "chart/ChartCurves.h"
#include "chart/ChartPanel.h"
#include "chart/ChartPrompts.h"
#include "chart/ChartWidget.h"
#include "chart/HistoryWindow.h"
#include "samples/SampleLog.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>

namespace {

// A sample line at 9:mm:ss, T1 = 37 + i/10, heating on at odd i.
QString sample(int i)
{
    // QString::number() writes a decimal point, so it is swapped for the comma the log lines use.
    // The temperature repeats every 20 lines and the hour stays 9: i = 65 gives T1=37,5, the
    // heating pattern of an odd line, and 9:01:05.
    return QStringLiteral("T1=%1  T2=36,8  T3=29,6  HM=54  OUT=%2  21.12.24 9:%3:%4")
        .arg(QString::number(37 + (i % 20) / 10.0, 'f', 1).replace(u'.', u','))
        .arg(i % 2 ? QStringLiteral("_2__5___") : QStringLiteral("________"))
        .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'));
}

// Answers the chart's dialogs from a script and records them.
class ScriptedChartPrompts final : public ChartPrompts {
public:
    // Answers are taken from the front, one for each colour dialog. An empty list acts as a
    // cancelled dialog.
    QList<std::optional<QColor>> colors;
    // One entry per call in call order, as "kind|text", so a test can check both the order and the
    // number of dialogs.
    QStringList shown;

    void error(QWidget*, const QString&, const QString& text) override
    {
        shown.append(QStringLiteral("error|") + text);
    }

    std::optional<QColor> color(QWidget*, const QColor& initial) override
    {
        // The starting colour is recorded before the answer is picked, so a cancelled dialog
        // leaves its trace too.
        shown.append(QStringLiteral("color|") + initial.name());
        return colors.isEmpty() ? std::nullopt : colors.takeFirst();
    }
};

// How many pixels of the image are mostly red (antialiased lines blend into the background).
int reddishPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 0 or 1. White fails on its green and blue, while red blended
            // half and half with white, about (255, 128, 128), still counts.
            count += c.red() > 180 && c.green() < 140 && c.blue() < 140;
        }
    }
    return count;
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each test and each
// data row. The helpers stay out of the slots section so that they are not run as tests.
class TestChartPanel : public QObject {
    Q_OBJECT

private:
    // Owns the folder of the settings file. A new one for each test means no settings carry over.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared before the panel, so that on destruction the panel, which was given this log, goes
    // first.
    std::unique_ptr<SampleLog> m_log;
    // A plain member that init() resets by assignment, so it outlives each panel that was handed
    // it.
    ScriptedChartPrompts m_prompts;
    std::unique_ptr<ChartPanel> m_panel;

    QString settingsPath() const { return m_dir->filePath(QStringLiteral("monitor.ini")); }

    template <typename T> T* child(const char* name)
    {
        // Object name and type must both match. The tests depend on the names the panel gives its
        // children, so renaming a child there means renaming it here.
        T* found = m_panel->findChild<T*>(QString::fromLatin1(name));
        Q_ASSERT(found);
        return found;
    }

    QScrollBar* bar(const char* name) { return child<QScrollBar>(name); }

    // The hint the widget shows when the pointer rests on it.
    static QString hintOf(QWidget* widget)
    {
        // The event is delivered before sendEvent() returns, so a hint that is composed only on
        // demand is up to date when it is read.
        QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(widget, &rest);
        return widget->toolTip();
    }

    // Appends sample(from) to sample(from + count - 1).
    void fill(int count, int from = 0)
    {
        for (int i = from; i < from + count; ++i)
            m_log->appendLine(sample(i));
    }

    // The panel as the start-up sequence leaves it, with the given settings.
    void start(const QByteArray& settings = {})
    {
        // With no settings given the file is not created at all, which lets tests check that
        // nothing has been written.
        if (!settings.isEmpty()) {
            QFile file(settingsPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(settings);
        }
        // The file object above has gone out of scope by now, so its contents are flushed and
        // closed before they are read here. Loading comes before applyView(), which works from the
        // loaded positions.
        m_panel->loadSettings(IniFile(settingsPath()));
        m_panel->applyView();
    }

    QImage chartImage()
    {
        ChartWidget& chart = m_panel->chart();
        QImage image(chart.size(), QImage::Format_RGB32);
        // render() paints into the image without the panel being on the screen, so pixel tests
        // need no exposed window.
        chart.render(&image);
        return image;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_log = std::make_unique<SampleLog>();
        m_prompts = ScriptedChartPrompts();
        // The log has to exist before the panel, which takes it by reference.
        m_panel = std::make_unique<ChartPanel>(*m_log, m_prompts, settingsPath());
        // A fixed size keeps the chart's layout the same from test to test.
        m_panel->resize(872, 238);
    }

    void cleanup()
    {
        // The panel goes before the log it was built on. The folder stays until the next init()
        // replaces it.
        m_panel.reset();
        m_log.reset();
    }

    void startPositions()
    {
        start();
        const ChartView& view = m_panel->chart().view();
        // These limits follow from the bars' start positions, 120 for the span and 200 for the
        // position; the 150 is the length bar's 100 plus 50.
        QCOMPARE(view.minY(), 12.0);
        QCOMPARE(view.maxY(), 38.0);
        QCOMPARE(view.maxX(), 150.0);
        QCOMPARE(view.scale(), 101);
        QCOMPARE(child<QLabel>("LbCurrentStr")->text(), QString(55, u' '));
        QCOMPARE(child<QLabel>("LabelBeginPoint")->text(), QStringLiteral("00:00:00"));
        QCOMPARE(child<QLineEdit>("EdOfsetNagreCurve")->text(), QStringLiteral("38"));
        // Nothing is written at start.
        QVERIFY(!QFile::exists(settingsPath()));
    }

    void yAxisFollowsTheBars_data()
    {
        // The rows follow low = 20 + gain/10 - position/10 and high = 70 - gain/10 - position/10.
        // For 240 and 400 that is 20 + 24 - 40 = 4 and 70 - 24 - 40 = 6. Both bars run downwards:
        // a higher value narrows the span or lowers the window.
        QTest::addColumn<int>("gain");
        QTest::addColumn<int>("position");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("start") << 120 << 200 << 12.0 << 38.0;
        QTest::newRow("span at its top") << 0 << 200 << 0.0 << 50.0;
        QTest::newRow("span at its bottom") << 240 << 200 << 24.0 << 26.0;
        QTest::newRow("position at its top") << 120 << 0 << 32.0 << 58.0;
        QTest::newRow("position at its bottom") << 120 << 400 << -8.0 << 18.0;
        QTest::newRow("both at the bottom") << 240 << 400 << 4.0 << 6.0;
    }

    void yAxisFollowsTheBars()
    {
        QFETCH(int, gain);
        QFETCH(int, position);
        QFETCH(double, low);
        QFETCH(double, high);
        start();
        // A scale far from 101 makes it visible whether a bar's change has reset it.
        m_panel->chart().setScale(400);
        bar("ScrollBarGainY")->setValue(gain);
        bar("ScrollBarPosY")->setValue(position);
        const ChartView& view = m_panel->chart().view();
        // QCOMPARE compares doubles by relative difference, which breaks down near zero. Adding
        // 100 to both sides keeps the row with low = 0 meaningful.
        QCOMPARE(view.minY() + 100, low + 100);
        QCOMPARE(view.maxY() + 100, high + 100);
        // Each change ends with the scale reset; a position that stays runs nothing.
        const bool moved = gain != 120 || position != 200;
        // setValue() with the value a bar already has emits no signal, so the first row must still
        // show 400.
        QCOMPARE(view.scale(), moved ? 101 : 400);
        if (moved)
            QCOMPARE(view.visibleY().high + 100, high + 100);
    }

    void xAxisAndPageStep_data()
    {
        // The window length is the bar's position plus 50, so even position 0 leaves 50 lines in
        // sight.
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("length");
        QTest::newRow("0") << 0 << 50;
        QTest::newRow("100") << 100 << 150;
        QTest::newRow("5000") << 5000 << 5050;
    }

    void xAxisAndPageStep()
    {
        QFETCH(int, position);
        QFETCH(int, length);
        // Starting from 2000 makes each row a real change. From the default position of 100, the
        // row for 100 would emit no signal and test nothing.
        start("[ScrollBar]\r\nXScale=2000\r\n");
        bar("ScrollBarXScale")->setValue(position);
        const ChartView& view = m_panel->chart().view();
        QCOMPARE(view.maxX(), double(length));
        // At 101 percent the window is the length divided by 1.01, starting at 0: 150 gives about
        // 148.5.
        QCOMPARE(view.visibleX().high, length / 1.01);
        QCOMPARE(m_panel->history().windowLength(), length);
        // The history bar pages by the length bar's raw position, not by the window length, so the
        // two differ by 50.
        QCOMPARE(bar("ScrollBarAllGraf")->pageStep(), position);
    }

    void keptLinesBringTheWindowToTheNewest()
    {
        start();
        fill(1);
        // One line: the bar is left alone, and one point draws nothing.
        QCOMPARE(bar("ScrollBarAllGraf")->maximum(), 0);
        // The point is stored all the same; only the drawing needs two.
        QCOMPARE(m_panel->curves().points(0).size(), size_t(1));
        fill(499, 1);
        QScrollBar* history = bar("ScrollBarAllGraf");
        QCOMPARE(history->maximum(), 499);
        QCOMPARE(history->value(), 499);
        QCOMPARE(m_panel->history().lastShownLine(), 499);
        // The window holds 150 of the 500 lines, 350 to 499.
        QCOMPARE(m_panel->curves().points(0).size(), size_t(150));
        QVERIFY(hintOf(history).endsWith(QStringLiteral("строка 499, всего 500")));
        QCOMPARE(child<QLabel>("LabelEndPoint")->text(), QStringLiteral("9:08:19"));
        QCOMPARE(child<QLabel>("LabelEndPoint")->toolTip(), QStringLiteral("21.12.24"));

        // Scrolled back, then a new line brings the window back.
        history->setSliderPosition(200);
        // SliderMove reports the move as an action on the bar, which a plain setValue() does not.
        history->triggerAction(QAbstractSlider::SliderMove);
        QCOMPARE(m_panel->history().lastShownLine(), 200);
        QVERIFY(hintOf(history).endsWith(QStringLiteral("строка 200, всего 500")));
        QCOMPARE(child<QLabel>("LabelBeginPoint")->text(), QStringLiteral("9:00:51"));
        m_log->appendLine(sample(500));
        QCOMPARE(history->value(), 500);
        QCOMPARE(m_panel->history().lastShownLine(), 500);
    }

    void endLabelsShowTheirWholeTextAndKeepTheirWidth()
    {
        start();
        m_panel->show();
        // The widths mean something only once the window is up and its layout has run.
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
        QLabel* end = child<QLabel>("LabelEndPoint");
        fill(2);
        const int shortWidth = end->width();
        QVERIFY(shortWidth >= end->sizeHint().width());

        // Past 9:59:59 the time takes a digit more.
        m_log->appendLine(
            QStringLiteral("T1=37,0  T2=36,8  T3=29,6  HM=54  OUT=________  21.12.24 10:00:00"));
        // Lets the pending layout work run before the new width is read.
        QApplication::processEvents();
        QCOMPARE(end->text(), QStringLiteral("10:00:00"));
        QVERIFY(end->width() > shortWidth);
        QVERIFY(end->width() >= end->sizeHint().width());

        // A shorter time again leaves the label, and the chart beside it, as they are.
        const int longWidth = end->width();
        const QRect chart = m_panel->chart().geometry();
        // The time goes back from 10:00:00 to 9:00:03 on purpose, to get a text one digit shorter.
        fill(1, 3);
        QApplication::processEvents();
        QCOMPARE(end->text(), QStringLiteral("9:00:03"));
        QCOMPARE(end->width(), longWidth);
        QCOMPARE(m_panel->chart().geometry(), chart);
    }

    void scrollingToZeroDoesNotRebuild()
    {
        start();
        fill(300);
        QScrollBar* history = bar("ScrollBarAllGraf");
        history->setSliderPosition(0);
        history->triggerAction(QAbstractSlider::SliderMove);
        QCOMPARE(history->value(), 0);
        // The bar goes to 0, but the window still ends at the newest line, since position 0 does
        // not rebuild it.
        QCOMPARE(m_panel->history().lastShownLine(), 299);
        QVERIFY(m_prompts.shown.isEmpty());
    }

    void errorsAreShownOnlyForTheUsersActions()
    {
        start();
        fill(10);
        m_log->appendLine(QStringLiteral("заметка"));
        // The intake path: the rebuild ends, nothing is shown.
        QVERIFY(m_prompts.shown.isEmpty());
        QCOMPARE(m_panel->curves().points(0).size(), size_t(10));
        fill(1);
        QScrollBar* history = bar("ScrollBarAllGraf");
        // The bar stands at 11 after the last line, so one step back puts the bad line at the end
        // of the window. This time the rebuild comes from the user, so the error is told.
        history->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QTRY_COMPARE(m_prompts.shown, QStringList{QStringLiteral(
                                          "error|'заме' is not a valid floating point value")});
    }

    // The box comes after the bar's action, with the arrow's repeat stopped: a held arrow over
    // a bad line moves the window one line and tells it once, where each box used to let the
    // repeat run on under it, a box and a line further each time.
    void aHeldArrowOverABadLineTellsItOnce()
    {
        start();
        fill(10);
        m_log->appendLine(QStringLiteral("заметка"));
        fill(200, 10);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
        QScrollBar* history = bar("ScrollBarAllGraf");
        history->setSliderPosition(150);
        // The move to 150 meets the bad line too. Its message is waited for and cleared, so that
        // only those from the held arrow are counted below.
        QTRY_VERIFY(!m_prompts.shown.isEmpty());
        m_prompts.shown.clear();

        // Three pixels in from the left edge is on the arrow that steps back.
        const QPoint arrow(3, history->height() / 2);
        QTest::mousePress(history, Qt::LeftButton, {}, arrow);
        // Longer than the repeat's first pause and several of its steps.
        QTest::qWait(1000);
        QTest::mouseRelease(history, Qt::LeftButton, {}, arrow);
        QCOMPARE(m_prompts.shown,
                 QStringList{QStringLiteral("error|'заме' is not a valid floating point value")});
        // One step from 150, although the button was down for a second.
        QCOMPARE(history->value(), 149);
        QCOMPARE(m_panel->history().lastShownLine(), 149);
    }

    void viewBarsPageByOne_data()
    {
        // Names are byte arrays because child() takes a const char*.
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("y span") << QByteArray("ScrollBarGainY");
        QTest::newRow("y position") << QByteArray("ScrollBarPosY");
        QTest::newRow("window length") << QByteArray("ScrollBarXScale");
    }

    void viewBarsPageByOne()
    {
        QFETCH(QByteArray, name);
        start();
        QScrollBar* view = bar(name.constData());
        const int position = view->value();
        view->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // With a page step of 1, a position of 200 goes to 201, and the two pages back then end at
        // 199.
        QCOMPARE(view->value(), position + 1);
        view->triggerAction(QAbstractSlider::SliderPageStepSub);
        view->triggerAction(QAbstractSlider::SliderPageStepSub);
        QCOMPARE(view->value(), position - 1);
    }

    void anOpenedLogIsShownFromItsEnd()
    {
        start();
        // Moves the scale off 101, so the check below shows that opening a log resets it.
        m_panel->chart().setScale(500);
        QStringList lines;
        for (int i = 0; i < 400; ++i)
            lines.append(sample(i));
        m_log->replaceAll(lines.join(u'\n'));
        QCOMPARE(m_panel->history().lastShownLine(), 399);
        QCOMPARE(bar("ScrollBarAllGraf")->maximum(), 399);
        QCOMPARE(bar("ScrollBarAllGraf")->value(), 399);
        QCOMPARE(m_panel->chart().view().scale(), 101);
        QVERIFY(m_prompts.shown.isEmpty());

        // An opened file with a bad line: the user is told.
        m_log->replaceAll(sample(0) + QStringLiteral("\nT1=ab,c"));
        // Nothing may be shown inside replaceAll() itself; the message comes later from the event
        // loop, which the next check waits for.
        QVERIFY2(m_prompts.shown.isEmpty(), qPrintable(m_prompts.shown.join(u';')));
        QTRY_COMPARE(m_prompts.shown, QStringList{QStringLiteral(
                                          "error|'ab,c' is not a valid floating point value")});
        // One line: the bar keeps its range.
        m_log->replaceAll(sample(0));
        // The 1 is left from the two-line log just before.
        QCOMPARE(bar("ScrollBarAllGraf")->maximum(), 1);
        QCOMPARE(m_panel->history().lastShownLine(), 0);
    }

    void clearKeepsTheHeatingCurveAndTheWindow()
    {
        start();
        fill(20);
        m_panel->clear();
        QCOMPARE(m_log->lineCount(), 0);
        for (int curve = 0; curve < 3; ++curve)
            QVERIFY(m_panel->curves().points(curve).empty());
        // Clearing empties the three temperature curves only; the heating curve keeps its 20
        // points until the next line arrives.
        QCOMPARE(m_panel->curves().points(3).size(), size_t(20));
        QCOMPARE(bar("ScrollBarAllGraf")->maximum(), 19);
        QCOMPARE(m_panel->history().lastShownLine(), 19);
        // The next line rebuilds all four curves with one point each.
        fill(1);
        for (int curve = 0; curve < 4; ++curve)
            QCOMPARE(m_panel->curves().points(curve).size(), size_t(1));
    }

    void offsetTakesACommaForAPoint()
    {
        start();
        QLineEdit* offset = child<QLineEdit>("EdOfsetNagreCurve");
        offset->clear();
        QTest::keyClicks(offset, QStringLiteral("37.5"));
        // The point is replaced while typing, so the field holds the same decimal sign as the log
        // and the settings.
        QCOMPARE(offset->text(), QStringLiteral("37,5"));
        fill(2);
        // The last of the two lines is sample(1), with heating on, and stands half a unit above
        // the offset: 37.5 + 0.5 = 38.0.
        QCOMPARE(m_panel->curves().points(3).back().y(), 38.0);
    }

    void mouseReadout()
    {
        start();
        fill(200);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
        ChartWidget& chart = m_panel->chart();
        QLabel* readout = child<QLabel>("LbCurrentStr");
        const QPointF overLine = chart.view().pointAtValue({10, 30});
        QTest::mouseMove(&chart, overLine.toPoint());
        QCOMPARE(readout->text(), sample(60) + QStringLiteral("    Стр. 61"));

        // The visible window ends near 148.5, so x = 149.2 lies to the right of it and has no line
        // to show. The readout then gives the value at the pointer's height.
        const QPointF overValue = chart.view().pointAtValue({149.2, 25});
        QTest::mouseMove(&chart, overValue.toPoint());
        // Rounding to whole pixels can land slightly above or below 25, so both are accepted.
        QVERIFY(readout->text().startsWith(QStringLiteral("25,")) ||
                readout->text().startsWith(QStringLiteral("24,")));
        QCOMPARE(chart.toolTip(), readout->text());

        // "Очистить" leaves no line behind in the readout, shown or under the mouse.
        QTest::mouseMove(&chart, overLine.toPoint());
        m_panel->clear();
        QVERIFY(!readout->text().contains(QStringLiteral("Стр.")));
        // Two pixels aside makes this a new pointer position, so the readout is worked out again
        // on the emptied log.
        QTest::mouseMove(&chart, overLine.toPoint() + QPoint(2, 0));
        QVERIFY2(!readout->text().contains(QStringLiteral("Стр.")), qPrintable(readout->text()));
    }

    void colourCancelChangesNothing()
    {
        start();
        child<QLabel>("LbColorT1");
        m_panel->chooseColor(QStringLiteral("LbColorT1"));
        // No answer was scripted, so the dialog counts as cancelled. It was still opened with the
        // curve's current colour, black.
        QCOMPARE(m_prompts.shown, QStringList{QStringLiteral("color|#000000")});
        QCOMPARE(m_panel->curves().colorGraph(0), 0);
        QVERIFY(!QFile::exists(settingsPath()));
    }

    void colourLabels_data()
    {
        // The label is the widget to click, the key its entry in the [Color] section. Both must
        // match the panel's spelling exactly.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        QTest::newRow("T1") << "LbColorT1"
                            << "T1";
        QTest::newRow("T3") << "LbColorT3"
                            << "T3";
        QTest::newRow("grid") << "LbGirdColor"
                              << "Gird";
    }

    void colourLabels()
    {
        QFETCH(QString, label);
        QFETCH(QString, key);
        start();
        const QColor chosen(10, 120, 230);
        m_prompts.colors = {chosen};
        QTest::mouseClick(m_panel->findChild<QLabel*>(label), Qt::LeftButton);
        QCOMPARE(m_panel->findChild<QLabel*>(label)->palette().color(QPalette::WindowText), chosen);
        // The colour number holds red in its lowest byte, then green, then blue, the reverse of
        // the usual #rrggbb order.
        const int bgr = ChartColor::fromQColor(chosen);
        QCOMPARE(bgr, 10 | 120 << 8 | 230 << 16);
        // The file is read afresh, which shows that the choice is written at once. No colour gives
        // -1, so a missing key cannot pass.
        QCOMPARE(IniFile(settingsPath()).readInteger(u"Color", key, -1), bgr);
        const bool grid = key == QStringLiteral("Gird");
        // The digit in the key counts from one and the curves from zero: T3 is curve 2.
        QCOMPARE(grid ? m_panel->chart().colorGrid()
                      : m_panel->curves().colorGraph(key.right(1).toInt() - 1),
                 bgr);
    }

    void backgroundColoursPanelAndChart()
    {
        start();
        const QColor chosen(250, 240, 200);
        m_prompts.colors = {chosen};
        m_panel->chooseColor(QStringLiteral("LbColorFon"));
        QCOMPARE(child<QFrame>("Panel4")->palette().color(QPalette::Window), chosen);
        QCOMPARE(m_panel->chart().color(), ChartColor::fromQColor(chosen));
        // A pixel in the chart's corner, clear of the curves, shows the plain background.
        QCOMPARE(chartImage().pixelColor(1, 1), chosen);
        // The label itself keeps its own colour.
        QVERIFY(child<QLabel>("LbColorFon")->palette().color(QPalette::WindowText) != chosen);
        QCOMPARE(IniFile(settingsPath()).readInteger(u"Color", u"Fon", -1),
                 ChartColor::fromQColor(chosen));
    }

    void refusedColourWriteIsReported()
    {
        start();
        // A folder standing where the settings file should be makes the write fail.
        QVERIFY(QDir().mkdir(settingsPath()));
        m_prompts.colors = {QColor(Qt::red)};
        m_panel->chooseColor(QStringLiteral("LbColorT2"));
        // The colour dialog comes first, then the error about the file.
        QCOMPARE(m_prompts.shown.size(), 2);
        QCOMPARE(m_prompts.shown.at(1),
                 QStringLiteral("error|Unable to write to ") + settingsPath());
        // The chart shows the colour all the same.
        QCOMPARE(m_panel->curves().colorGraph(1), 0x0000FF);
    }

    void settingsRoundTrip()
    {
        start("[ScrollBar]\r\nGainY=60\r\nPosY=380\r\nXScale=9999\r\nOfsetNagreCurve=20,5\r\n"
              "[Color]\r\nT1=255\r\nFon=0x00FF00\r\nGird=abc\r\n");
        // The entries cover valid positions, one beyond its bar's range, a hexadecimal colour, a
        // value that is not a number, and colours left out.
        QCOMPARE(bar("ScrollBarGainY")->value(), 60);
        // 9999 is cut to the bar's maximum of 5000, which gives the 5050 checked below.
        QCOMPARE(bar("ScrollBarXScale")->value(), 5000);
        // Gain 60 and position 380 give 20 + 6 - 38 = -12.
        QCOMPARE(m_panel->chart().view().minY(), 2.0 - 20 + 6);
        QCOMPARE(m_panel->chart().view().maxX(), 5050.0);
        QCOMPARE(m_panel->curves().colorGraph(0), 255);
        // T2 is not in the file and the grid's value is not a number, so both get their defaults.
        QCOMPARE(m_panel->curves().colorGraph(1), 16711680);
        QCOMPARE(m_panel->chart().color(), 0x00FF00);
        QCOMPARE(m_panel->chart().colorGrid(), 12632256);
        QCOMPARE(child<QLabel>("LbColorT1")->palette().color(QPalette::WindowText),
                 QColor(255, 0, 0));

        // Removing the file first shows exactly what storeSettings() writes: the four [ScrollBar]
        // entries, with the cut length, and no colours, which are saved when they are chosen.
        QFile::remove(settingsPath());
        IniFile settings(settingsPath());
        QVERIFY(m_panel->storeSettings(settings));
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[ScrollBar]\r\nGainY=60\r\nPosY=380\r\nXScale=5000\r\n"
                                            "OfsetNagreCurve=20,5\r\n"));
    }

    void painting()
    {
        start();
        // Makes the first curve the only red thing in the picture, so that counting red pixels
        // measures that curve.
        m_prompts.colors = {QColor(255, 0, 0)};
        m_panel->chooseColor(QStringLiteral("LbColorT1"));
        m_log->appendLine(sample(5));
        // A single point is not drawn.
        QCOMPARE(reddishPixels(chartImage()), 0);
        fill(100);
        // Kept as the baseline for the markers, since both pictures show the same points.
        const int line = reddishPixels(chartImage());
        QVERIFY(line > 100);
        // Markers add to the line.
        QTest::mouseClick(child<QToolButton>("SpBtnDetails"), Qt::LeftButton);
        QVERIFY(m_panel->chart().details());
        QVERIFY(reddishPixels(chartImage()) > line);
    }

    void chartZoomsByItsOwnControls()
    {
        start();
        ChartWidget& chart = m_panel->chart();
        // The zoom keeps to the pointer's place, so using the plot's centre leaves room to move on
        // either side.
        const QPointF centre = chart.view().plotArea().center();
        QWheelEvent wheel(centre, chart.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&chart, &wheel);
        // One wheel notch, 120 units, adds 50 to the scale; a click adds 100, and the minus key
        // takes 100 off: 101, 151, 251, 151.
        QCOMPARE(chart.view().scale(), 151);
        QCOMPARE(chart.view().zoomCentre(), centre);
        QTest::mouseClick(&chart, Qt::LeftButton, {}, centre.toPoint());
        QCOMPARE(chart.view().scale(), 251);
        QTest::keyClick(&chart, Qt::Key_Minus);
        QCOMPARE(chart.view().scale(), 151);
        // Panning has an effect only when zoomed in with room left on that side, so it is tried at
        // 151 percent from the centre.
        const double low = chart.view().visibleX().low;
        QTest::keyClick(&chart, Qt::Key_Right);
        QVERIFY(chart.view().visibleX().low > low);
        // The next scale reset brings it back.
        bar("ScrollBarGainY")->setValue(100);
        QCOMPARE(chart.view().scale(), 101);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestChartPanel)
#include "tst_chartpanel.moc"
