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

    mutable int draws = 0;
};

struct BarState {
    int maximum;
    int value;
    int pageStep;
    bool enabled = true;
};

void apply(QScrollBar& bar, const BarState& state)
{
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
    QTest::newRow("value moved by less than a pixel")
        << BarState{6000, 3000, 10} << BarState{6000, 3001, 10} << false;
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
    SteadyScrollBar bar(Qt::Vertical);
    bar.setStyle(&style);
    bar.resize(14, 133);
    apply(bar, before);
    bar.grab();
    const int drawsBefore = style.draws;

    apply(bar, after);
    const QImage shown = bar.grab().toImage();

    QCOMPARE(style.draws > drawsBefore, drawnAnew);
    QScrollBar plain(Qt::Vertical);
    plain.setStyle(&style);
    plain.resize(bar.size());
    apply(plain, after);
    QCOMPARE(shown, plain.grab().toImage());
}

QTEST_MAIN(TestSteadyScrollBar)
#include "tst_steadyscrollbar.moc"
