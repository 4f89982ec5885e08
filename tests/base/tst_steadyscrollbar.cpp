/*
 * Compares a SteadyScrollBar with a plain QScrollBar, in its picture and in how often it is
 * redrawn. One test requires equal images for a given state, with the steady bar grabbed twice.
 * The other takes a shown bar from one BarState to another, counts paint events with PaintCounter
 * and style drawing with CountingStyle, and expects both just when the look changes. The two bars
 * share one style object, so the plain bar must stay untouched until the counts are compared.
 */
#include "base/SteadyScrollBar.h"

#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>

namespace {

// Counts how often a scroll bar is drawn by the style.
class CountingStyle : public QProxyStyle {
public:
    CountingStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override
    {
        if (control == CC_ScrollBar)
            ++draws;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    // Mutable because drawComplexControl() is const. It adds up the draws of every scroll bar
    // using this style, so only a difference between two readings tells something about one bar.
    mutable int draws = 0;
};

class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 1 for a paint event and 0 for others; returning false lets the event
        // go on to the bar.
        count += event->type() == QEvent::Paint;
        return false;
    }
};

struct BarState {
    int maximum;
    int value;
    int pageStep;
    bool enabled = true;
};

void apply(QScrollBar& bar, const BarState& state)
{
    // The range comes before the value, since a slider clamps its value to the range: going from
    // 6000 to 6001, setValue(6001) called first would stop at 6000.
    bar.setRange(0, state.maximum);
    bar.setValue(state.value);
    bar.setPageStep(state.pageStep);
    bar.setEnabled(state.enabled);
}

} // namespace

Q_DECLARE_METATYPE(BarState)

class TestSteadyScrollBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void looksLikeAPlainScrollBar_data();
    void looksLikeAPlainScrollBar();
    void drawsAnewOnlyWhenItLooksDifferent_data();
    void drawsAnewOnlyWhenItLooksDifferent();
};

void TestSteadyScrollBar::looksLikeAPlainScrollBar_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<BarState>("state");
    QTest::newRow("vertical at the end") << Qt::Vertical << BarState{6000, 6000, 10};
    QTest::newRow("vertical at the start") << Qt::Vertical << BarState{6000, 0, 10};
    QTest::newRow("horizontal midway") << Qt::Horizontal << BarState{300, 150, 100};
    QTest::newRow("empty range") << Qt::Horizontal << BarState{0, 0, 0};
    QTest::newRow("disabled") << Qt::Vertical << BarState{50, 20, 5, false};
}

void TestSteadyScrollBar::looksLikeAPlainScrollBar()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(BarState, state);
    // Declared before the bars so that it is destroyed after them; setStyle() does not take
    // ownership.
    CountingStyle style;
    QScrollBar plain(orientation);
    SteadyScrollBar steady(orientation);
    for (QScrollBar* bar : {&plain, static_cast<QScrollBar*>(&steady)}) {
        bar->setStyle(&style);
        bar->resize(orientation == Qt::Vertical ? QSize(14, 133) : QSize(495, 14));
        apply(*bar, state);
    }
    // Drawn twice, the second time from the kept picture.
    steady.grab();
    QCOMPARE(steady.grab().toImage(), plain.grab().toImage());
}

void TestSteadyScrollBar::drawsAnewOnlyWhenItLooksDifferent_data()
{
    QTest::addColumn<BarState>("before");
    QTest::addColumn<BarState>("after");
    QTest::addColumn<bool>("drawnAnew");
    // A log of 6,000 lines, followed at its end, gains a line: the slider stays.
    QTest::newRow("longer range, slider in place")
        << BarState{6000, 6000, 10} << BarState{6001, 6001, 10} << false;
    // One step in 6000 on a bar 133 pixels long is about 0.02 pixel, too little to shift the
    // slider.
    QTest::newRow("value moved by less than a pixel")
        << BarState{6000, 3000, 10} << BarState{6000, 3001, 10} << false;
    // The slider's share of the groove is pageStep / (range + pageStep): 10/20 before and 10/30
    // after, so it visibly shrinks.
    QTest::newRow("short range grows") << BarState{10, 10, 10} << BarState{20, 20, 10} << true;
    QTest::newRow("value moved far") << BarState{6000, 3000, 10} << BarState{6000, 0, 10} << true;
    QTest::newRow("page step longer") << BarState{100, 50, 10} << BarState{100, 50, 60} << true;
    QTest::newRow("disabled") << BarState{100, 50, 10} << BarState{100, 50, 10, false} << true;
}

void TestSteadyScrollBar::drawsAnewOnlyWhenItLooksDifferent()
{
    QFETCH(BarState, before);
    QFETCH(BarState, after);
    QFETCH(bool, drawnAnew);
    CountingStyle style;
    // Both bars in one window, so that they share its state when compared.
    QWidget window;
    SteadyScrollBar bar(Qt::Vertical, &window);
    QScrollBar plain(Qt::Vertical, &window);
    for (QScrollBar* each : {static_cast<QScrollBar*>(&bar), &plain}) {
        each->setStyle(&style);
        each->resize(14, 133);
        apply(*each, before);
    }
    // Away from the pointer, which the offscreen screen keeps at its corner.
    bar.move(100, 100);
    plain.move(120, 100);
    window.resize(200, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(bar.grab().toImage() == plain.grab().toImage());
    PaintCounter paints;
    bar.installEventFilter(&paints);
    // Read after the set-up and the grabs above, whose draws would otherwise be counted as caused
    // by the change.
    const int drawsBefore = style.draws;

    apply(bar, after);
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    // A change the kept picture shows is not even painted.
    QCOMPARE(paints.count > 0, drawnAnew);
    QCOMPARE(style.draws > drawsBefore, drawnAnew);
    // The plain bar follows only now, because its own drawing would raise style.draws too.
    apply(plain, after);
    QCOMPARE(bar.grab().toImage(), plain.grab().toImage());
}

QTEST_MAIN(TestSteadyScrollBar)
#include "tst_steadyscrollbar.moc"
