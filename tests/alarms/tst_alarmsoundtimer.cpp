/*
 * Exercises the timer that repeats the alarm sound: what one tick plays for a latched alarm, and
 * how its file name and period go from and to an ini file. A fixture joins the timer to an alarm
 * state, a watchdog and a sound player, and counts plays through the player's started signal. The
 * tick is called directly, so the test need not wait for the period to pass.
 */
#include "alarms/AlarmSound.h"
#include "alarms/AlarmSoundTimer.h"
#include "alarms/AlarmState.h"
#include "alarms/NoDataWatchdog.h"
#include "base/IniFile.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The sound timer of the window and the service, driven tick by tick.
class TestAlarmSoundTimer : public QObject {
    Q_OBJECT

private:
    struct Fixture {
        QTemporaryDir dir;
        AlarmState state;
        NoDataWatchdog watchdog;
        AlarmSound sound;
        // Built from the three members above, so it has to stay below them: members are
        // constructed in the order of declaration.
        AlarmSoundTimer sounding{state, watchdog, sound};
        QSignalSpy plays{&sound, &AlarmSound::started};
    };

private Q_SLOTS:
    void soundPlaysTheFileNamedOrOurTone()
    {
        Fixture f;
        AlarmTrips t2;
        t2.t2 = true;
        f.state.latch(t2);
        f.sounding.setSoundFile(f.dir.filePath(QStringLiteral("missing.wav")));
        f.sounding.soundTick();
        QCOMPARE(f.plays.count(), 1);
        QCOMPARE(f.plays.at(0).at(0).toUrl(), AlarmSound::builtInTone());
    }

    void settings()
    {
        Fixture f;
        const QString path = f.dir.filePath(QStringLiteral("settings.ini"));
        IniFile empty(path);
        f.sounding.loadSettings(empty);
        QCOMPARE(f.sounding.soundFile(), QStringLiteral("Windows XP - ошибка.wav"));
        QCOMPARE(f.sounding.timeSound(), 3);
        QCOMPARE(f.sounding.timer().interval(), 3000);

        // TimeSound may be hexadecimal: 0x0A is read as 10 seconds, an interval of 10000 ms.
        writeFile(path, "[Alarm]\r\nSound=/tmp/a.wav\r\nTimeSound=0x0A\r\n");
        f.sounding.loadSettings(IniFile(path));
        QCOMPARE(f.sounding.soundFile(), QStringLiteral("/tmp/a.wav"));
        QCOMPARE(f.sounding.timeSound(), 10);
        QCOMPARE(f.sounding.timer().interval(), 10000);

        f.sounding.setSoundFile(QStringLiteral("/tmp/b.wav"));
        IniFile out(f.dir.filePath(QStringLiteral("out.ini")));
        QVERIFY(f.sounding.storeSettings(out));
        QCOMPARE(out.readString(u"Alarm", u"Sound", {}), QStringLiteral("/tmp/b.wav"));
    }
};

QTEST_GUILESS_MAIN(TestAlarmSoundTimer)
#include "tst_alarmsoundtimer.moc"
