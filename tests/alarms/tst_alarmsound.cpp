/*
 * Checks which file a sound's name leads to, and what is then really heard. The first class needs
 * only a temporary folder and plays nothing. The second starts a null sink, plays through
 * AlarmSound and measures the peak of what arrived, telling the built-in tone from a sound file by
 * loudness alone. Its tests share the sink and a folder of sound files, both made ready in
 * initTestCase(), and each looks only at what came in after a mark it took itself.
 */
#include "alarms/AlarmSound.h"
#include "tests/support/NullSink.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Peaks: the built-in tone is made at half of full scale, the test's own file at a quarter.
constexpr double kTonePeak = 0.5;
constexpr double kFilePeak = 0.25;
// Half the tolerance would do, but it must stay below 0.125: the accepted ranges, 0.45 to 0.55 for
// the tone and 0.20 to 0.30 for the file, must not meet, or one sound could pass for the other.
constexpr double kTolerance = 0.05;
// Long enough for either sound to be loaded and played to its end.
constexpr int kHearMs = 1500;

// Has the sox program make a 440 Hz sine, mono, 16 bits at 22050 Hz, scaled to the given peak.
// False when sox cannot be started, takes over ten seconds or reports an error.
bool makeWav(const QString& path, double seconds, double peak)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
               QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
               QStringLiteral("16"), path, QStringLiteral("synth"), QString::number(seconds),
               QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("vol"),
               QString::number(peak)});
    return sox.waitForFinished(10000) && sox.exitCode() == 0;
}

} // namespace

// Where a sound file's name leads; nothing is played.
class TestSoundFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An @ in a name stands for the temporary folder, whose path is known only once the test runs.
    void findSoundFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found"); // relative to the test's folder, empty for none
        QTest::newRow("bare name in the first folder")
            << QStringLiteral("a.wav") << QStringLiteral("first/a.wav");
        QTest::newRow("bare name only in the second")
            << QStringLiteral("b.wav") << QStringLiteral("second/b.wav");
        QTest::newRow("bare name nowhere")
            << QStringLiteral("Windows XP - ошибка.wav") << QString();
        QTest::newRow("a folder is no sound") << QStringLiteral("sub") << QString();
        // The first folder has an a.wav as well, so this row fails if a path is cut down to its
        // bare name and searched for.
        QTest::newRow("path taken as it is")
            << QStringLiteral("@/second/a.wav") << QStringLiteral("second/a.wav");
        QTest::newRow("path to nothing") << QStringLiteral("@/first/b.wav") << QString();
        QTest::newRow("empty name") << QString() << QString();
    }

    void findSoundFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, found);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("first/sub"));
        QDir(dir.path()).mkpath(QStringLiteral("second"));
        writeFile(dir.filePath(QStringLiteral("first/a.wav")), "RIFF");
        writeFile(dir.filePath(QStringLiteral("second/a.wav")), "RIFF");
        writeFile(dir.filePath(QStringLiteral("second/b.wav")), "RIFF");
        name.replace(u'@', dir.path());
        const QStringList folders{dir.filePath(QStringLiteral("first")),
                                  dir.filePath(QStringLiteral("second"))};
        QCOMPARE(AlarmSound::findSoundFile(name, folders),
                 found.isEmpty() ? QString() : dir.filePath(found));
    }

    void searchOrder()
    {
        // The program's folder and the current one may be the same, and the list then holds it
        // once; the expected start is shortened in the same way before the two are compared.
        const QStringList folders = AlarmSound::searchFolders();
        QStringList first{QCoreApplication::applicationDirPath(), QDir::currentPath()};
        first.removeDuplicates();
        QCOMPARE(folders.mid(0, first.size()), first);
        QCOMPARE(folders.last(), QStringLiteral("/usr/share/sounds"));
    }
};

// What the sound layer plays, heard through a null sink of the test's own server.
class TestAlarmHeard : public QObject {
    Q_OBJECT

private:
    // Plays name and returns the peak heard from just before the play until kHearMs later. The
    // wait runs the event loop, so signals and timers go on working while the sound plays.
    double hear(AlarmSound& sound, const QString& name)
    {
        const qint64 mark = m_sink->mark();
        sound.play(name);
        QTest::qWait(kHearMs);
        return m_sink->peakSince(mark);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_sink = std::make_unique<NullSink>();
        // A skip here skips the whole class, so a machine without a usable sound server still runs
        // the file name tests.
        if (!m_sink->start())
            QSKIP(qPrintable(QStringLiteral("Cannot hear the alarm here: ") + m_sink->error()));
        QVERIFY(m_dir.isValid());
        QVERIFY(makeWav(m_dir.filePath(QStringLiteral("quiet.wav")), 0.5, kFilePeak));
        QVERIFY(makeWav(m_dir.filePath(QStringLiteral("long.wav")), 4, kFilePeak));
        // Has the name of a sound file but no RIFF header, so it exists and yet cannot be played.
        writeFile(m_dir.filePath(QStringLiteral("broken.wav")), QByteArray(4000, 'x'));
    }

    void cleanupTestCase() { m_sink.reset(); }

    void thereIsAnOutput() { QVERIFY(AlarmSound::hasAudioOutput()); }

    void silenceIsSilent()
    {
        const qint64 mark = m_sink->mark();
        QTest::qWait(500);
        // The mark must move on during silence: a sink that takes in nothing would also give a
        // peak of zero and prove nothing.
        QVERIFY(m_sink->mark() > mark);
        QCOMPARE(m_sink->peakSince(mark), 0.0);
    }

    void heard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("peak");
        QTest::newRow("missing file: our tone") << QStringLiteral("@/missing.wav") << kTonePeak;
        QTest::newRow("default name not found: our tone")
            << QStringLiteral("Windows XP - ошибка.wav") << kTonePeak;
        QTest::newRow("real file by path: that file") << QStringLiteral("@/quiet.wav") << kFilePeak;
        QTest::newRow("file that is no wav: our tone")
            << QStringLiteral("@/broken.wav") << kTonePeak;
    }

    void heard()
    {
        QFETCH(QString, name);
        QFETCH(double, peak);
        name.replace(u'@', m_dir.path());
        AlarmSound sound;
        QSignalSpy started(&sound, &AlarmSound::started);
        const double heardPeak = hear(sound, name);
        QVERIFY2(qAbs(heardPeak - peak) < kTolerance,
                 qPrintable(QStringLiteral("heard a peak of %1").arg(heardPeak)));
        QVERIFY(!started.isEmpty());
        // A sound that played once plays again: the layer keeps no broken state.
        QVERIFY2(qAbs(hear(sound, name) - peak) < kTolerance, "second play");
    }

    void newPlayCutsTheSoundStillPlaying()
    {
        AlarmSound sound;
        sound.play(m_dir.filePath(QStringLiteral("long.wav")));
        QTest::qWait(300);
        sound.play(m_dir.filePath(QStringLiteral("missing.wav")));
        // Our tone is over after a second; the long file, had it gone on, would still play.
        QTest::qWait(kHearMs);
        // About 1.8 seconds have passed since the long file began, and it lasts 4, so it would
        // fill the whole second listened to here if the second play had not cut it.
        const qint64 mark = m_sink->mark();
        QTest::qWait(1000);
        QCOMPARE(m_sink->peakSince(mark), 0.0);
    }

private:
    std::unique_ptr<NullSink> m_sink;
    QTemporaryDir m_dir;
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    TestSoundFiles files;
    TestAlarmHeard heard;
    // A single | runs both classes even when the first one fails, where || would stop; the exit
    // code is zero only if both pass.
    return QTest::qExec(&files, argc, argv) | QTest::qExec(&heard, argc, argv);
}

#include "tst_alarmsound.moc"
