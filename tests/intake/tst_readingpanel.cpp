/*
 * Draws a panel off screen at a fixed size of 65 by 68 and counts the bands of dark rows in the
 * picture, so the line count comes from the drawn pixels and not from the text. One table gives
 * readings with the number of lines expected, two for a temperature followed by a humidity. A
 * second test compares the hints of three panels.
 */
#include "intake/ReadingPanel.h"
#include "intake/ReadingPanels.h"

#include <QApplication>
#include <QImage>
#include <QTest>

namespace {

// The bands of rows that hold text: dark pixels on the light panel.
int textLines(ReadingPanel& panel)
{
    const QImage image = panel.grab().toImage();
    int lines = 0;
    bool inLine = false;
    // The frame is left out.
    for (int y = 4; y < image.height() - 4; ++y) {
        bool dark = false;
        for (int x = 4; x < image.width() - 4 && !dark; ++x)
            dark = qGray(image.pixel(x, y)) < 100;
        if (dark && !inLine)
            ++lines;
        // A band counts at its first dark row and ends at the next row with no dark pixel: dark,
        // dark, light, dark gives 2. An image that is light throughout gives 0.
        inLine = dark;
    }
    return lines;
}

} // namespace

class TestReadingPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wetBulbAlwaysOnTwoLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("temperature") << QStringLiteral("37,5°C") << 1;
        QTest::newRow("wet bulb, narrow digits") << QStringLiteral("1°C  1") << 2;
        QTest::newRow("wet bulb, usual") << QStringLiteral("29,6°C  54") << 2;
        QTest::newRow("wet bulb, widest") << QStringLiteral("-100,8°C  -1") << 2;
    }

    void wetBulbAlwaysOnTwoLines()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        ReadingPanel panel(QStringLiteral("Panel3"));
        panel.resize(65, 68);
        panel.setText(text);
        QCOMPARE(textLines(panel), lines);
        // The reading itself, which the tray hint repeats, keeps its blanks.
        QCOMPARE(panel.text(), text);
    }

    void hints()
    {
        QWidget window;
        ReadingPanels panels(&window);
        QCOMPARE(panels.t1()->toolTip(), QStringLiteral("Температура T1"));
        QCOMPARE(panels.t2()->toolTip(), QStringLiteral("Температура T2"));
        QCOMPARE(panels.wetBulb()->toolTip(),
                 QStringLiteral("Температура T3 (влажный термометр) и влажность, %"));
    }
};

QTEST_MAIN(TestReadingPanel)
#include "tst_readingpanel.moc"
