/*
 * Checks the arithmetic that puts windows on the screen and the ini keys that remember a window's
 * place. Plain rectangles go through fittedTo() and placedOver() against one fixed screen, so no
 * window is opened and the real display has no influence. Storing and loading are checked apart
 * from each other, on ini files in temporary folders.
 */
#include "base/IniFile.h"
#include "shell/WindowPlacement.h"
#include "shell/WindowsOnScreen.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The expected rectangles in the tables are worked out from these three values, so changing one
// means recalculating the rows.
const QRect kScreen(0, 0, 1280, 1000);
const QSize kMinimum(557, 400);
const QPoint kDefaultPosition(100, 100);

} // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fitsOntoTheScreen_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("fitted");
        QTest::newRow("on the screen stays")
            << QRect(120, 130, 600, 710) << QRect(120, 130, 600, 710);
        QTest::newRow("huge size shrinks to the screen")
            << QRect(0, 0, 100000, 100000) << QRect(0, 0, 1280, 1000);
        // The height is cut to 1000 first; at y 100 the window would then end at 1100, so it moves
        // up to 0.
        QTest::newRow("too tall moves up onto the screen")
            << QRect(100, 100, 557, 1000000) << QRect(100, 0, 557, 1000);
        QTest::newRow("tiny size grows to the minimum")
            << QRect(50, 60, 10, 10) << QRect(50, 60, 557, 400);
        QTest::newRow("far off to the left goes to the default place")
            << QRect(-5000, 100, 600, 700) << QRect(100, 100, 600, 700);
        // Its top is still on the screen, but only 10 of 1000 rows remain below y 990.
        QTest::newRow("below the screen goes to the default place")
            << QRect(100, 990, 600, 700) << QRect(100, 100, 600, 700);
        QTest::newRow("title bar above the screen goes to the default place")
            << QRect(300, -40, 600, 700) << QRect(100, 100, 600, 700);
        // From x 1100 there are 180 pixels left before the edge at 1280, enough for the place to
        // be kept.
        QTest::newRow("hanging off the right with its title bar in reach stays")
            << QRect(1100, 50, 600, 700) << QRect(1100, 50, 600, 700);
        QTest::newRow("huge and far off: the whole screen")
            << QRect(9000, 9000, 100000, 100000) << QRect(0, 0, 1280, 1000);
        // At the default y of 100 it would end at 1050, so it goes up by 50.
        QTest::newRow("off the screen and too tall for the default place")
            << QRect(-5000, 0, 600, 950) << QRect(100, 50, 600, 950);
    }

    void fitsOntoTheScreen()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, fitted);
        const WindowPlacement placement{stored.topLeft(), stored.size(), true};
        const WindowPlacement result = placement.fittedTo(kScreen, kMinimum, kDefaultPosition);
        QCOMPARE(QRect(result.position, result.size), fitted);
        // Fitting passes the flag through unchanged.
        QVERIFY(result.maximized);
    }

    void windowGoesOverItsOwnerWhollyOnTheScreen_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("placed");
        // The owner's centre is x 550, y 350; less half the frame, 200 and 150, that gives 350,
        // 200.
        QTest::newRow("centred on the owner")
            << QSize(400, 300) << QRect(100, 100, 900, 500) << QRect(350, 200, 400, 300);
        // Centring gives 280, 396. Both edges are passed, so x becomes 1280 - 1180 = 100 and y
        // 1000 - 708 = 292.
        QTest::newRow("past the bottom: moved up")
            << QSize(1180, 708) << QRect(420, 500, 900, 500) << QRect(100, 292, 1180, 708);
        QTest::newRow("past the left: moved right")
            << QSize(600, 400) << QRect(-200, 100, 300, 300) << QRect(0, 50, 600, 400);
        QTest::newRow("larger than the screen: the whole area")
            << QSize(2000, 1200) << QRect(100, 100, 900, 500) << QRect(0, 0, 1280, 1000);
        // An empty owner rectangle is replaced by the screen: (1280 - 400) / 2 = 440 and (1000 -
        // 300) / 2 = 350.
        QTest::newRow("no owner shown: centred on the area")
            << QSize(400, 300) << QRect() << QRect(440, 350, 400, 300);
    }

    void windowGoesOverItsOwnerWhollyOnTheScreen()
    {
        QFETCH(QSize, frame);
        QFETCH(QRect, owner);
        QFETCH(QRect, placed);
        QCOMPARE(WindowsOnScreen::placedOver(frame, owner, kScreen, QSize(100, 100)), placed);
    }

    void storesSizeOnlyInTheNormalState_data()
    {
        QTest::addColumn<Qt::WindowStates>("state");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("normal") << Qt::WindowStates(Qt::WindowNoState)
                                << QByteArray("Top=20\r\nLeft=10\r\nWidth=600\r\nHeight=700\r\n"
                                              "InitMax=0\r\n");
        // Width and height are left out, so a maximized size does not get stored as the normal
        // one.
        QTest::newRow("maximized") << Qt::WindowStates(Qt::WindowMaximized)
                                   << QByteArray("Top=20\r\nLeft=10\r\nInitMax=1\r\n");
        QTest::newRow("minimized") << Qt::WindowStates(Qt::WindowMinimized)
                                   << QByteArray("Top=20\r\nLeft=10\r\nInitMax=0\r\n");
        // With both flags set, minimized wins and InitMax is 0.
        QTest::newRow("minimized from maximized")
            << (Qt::WindowMaximized | Qt::WindowMinimized)
            << QByteArray("Top=20\r\nLeft=10\r\nInitMax=0\r\n");
    }

    void storesSizeOnlyInTheNormalState()
    {
        QFETCH(Qt::WindowStates, state);
        QFETCH(QByteArray, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        IniFile settings(path);
        QVERIFY(WindowPlacement::store(settings, QPoint(10, 20), QSize(600, 700), state).isOk());
        // Read while settings is still alive, so store() itself must have written the file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "[Form]\r\n" + written);
    }

    void loadsEachMissingKeyFromTheDefaultsAndBoundsTheRest()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The extreme numbers are cut to a million either way, and an InitMax of 2 counts as true,
        // like 1.
        file.write("[Form]\r\nLeft=7\r\nHeight=500\r\nInitMax=2\r\nWidth=2147483647\r\n"
                   "Top=-2147483648\r\n");
        // Flushes the text to disk before load() reads the same path.
        file.close();
        const WindowPlacement defaults{QPoint(100, 100), QSize(882, 440), false};
        const WindowPlacement loaded = WindowPlacement::load(IniFile(path), defaults);
        QCOMPARE(loaded.position, QPoint(7, -1000000));
        QCOMPARE(loaded.size, QSize(1000000, 500));
        QVERIFY(loaded.maximized);
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
