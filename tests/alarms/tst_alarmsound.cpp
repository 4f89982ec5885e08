#include "alarms/AlarmSound.h"
#include "alarms/WavPcm.h"
#include "tests/support/NullSink.h"
#include "tests/support/SineFile.h"
#include "tests/support/TestFiles.h"
#include "translations/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Peaks: the built-in tone is made at half of full scale, the test's own file at a quarter.
constexpr double kTonePeak = 0.5;
constexpr double kFilePeak = 0.25;
constexpr double kTolerance = 0.05;
// Long enough for either sound to be loaded and played to its end.
constexpr int kHearMs = 1500;
// Every play connects anew, so the first tick after the server is back is heard; the rest
// are for a loaded machine.
constexpr int kTicksToReconnect = 6;
// The sound timer's tick in the test of a hung server, and how long the server hangs.
constexpr int kTickMs = 500;
constexpr int kHangMs = 4000;

QByteArray le(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char(value >> (8 * i)));
    return out;
}

QByteArray chunk(const QByteArray& id, const QByteArray& body, quint32 size)
{
    return id + le(size, 4) + body + (body.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

QByteArray chunk(const QByteArray& id, const QByteArray& body)
{
    return chunk(id, body, quint32(body.size()));
}

// The format block of a classic header: tag, channels, rate, bits.
QByteArray fmt(quint16 tag, quint16 channels, quint32 rate, quint16 bits)
{
    const quint16 frame = quint16(channels * bits / 8);
    return chunk("fmt ", le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * frame, 4) +
                             le(frame, 2) + le(bits, 2));
}

QByteArray riff(const QByteArray& chunks)
{
    return "RIFF" + le(quint32(4 + chunks.size()), 4) + "WAVE" + chunks;
}

} // namespace

// Where a sound file's name leads, and what is told where no server is; nothing is played.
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

    void wavHeaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("sampleBytes"); // -1: no sound to play

        const QByteArray mono16 = fmt(1, 1, 22050, 16);
        const QByteArray samples(100, '\x10');
        QTest::newRow("plain") << riff(mono16 + chunk("data", samples)) << 100;
        QTest::newRow("a chunk of odd length before the data, padded")
            << riff(mono16 + chunk("LIST", "abc") + chunk("data", samples)) << 100;
        QTest::newRow("data longer than the file: up to its end")
            << riff(mono16 + chunk("data", samples, 0xFFFFFFFF)) << 100;
        QTest::newRow("a torn last frame is left out")
            << riff(fmt(1, 2, 22050, 16) + chunk("data", samples.left(98) + "x")) << 96;
        QTest::newRow("24 bits widened to 32")
            << riff(fmt(1, 1, 22050, 24) + chunk("data", samples.left(99))) << 132;
        QTest::newRow("no data chunk") << riff(mono16) << -1;
        QTest::newRow("data before the format") << riff(chunk("data", samples) + mono16) << -1;
        QTest::newRow("empty data") << riff(mono16 + chunk("data", {})) << -1;
        QTest::newRow("compressed (ADPCM)")
            << riff(fmt(2, 1, 22050, 4) + chunk("data", samples)) << -1;
        QTest::newRow("12 bits") << riff(fmt(1, 1, 22050, 12) + chunk("data", samples)) << -1;
        QTest::newRow("no channels") << riff(fmt(1, 0, 22050, 16) + chunk("data", samples)) << -1;
        QTest::newRow("format block cut short")
            << riff(chunk("fmt ", mono16.mid(8, 10)) + chunk("data", samples)) << -1;
        QTest::newRow("not RIFF") << QByteArray("RIFX").append(riff(mono16).mid(4)) << -1;
        QTest::newRow("nothing") << QByteArray() << -1;
    }

    void wavHeaders()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, sampleBytes);
        const std::optional<WavPcm> sound = WavPcm::fromBytes(bytes);
        QCOMPARE(sound.has_value(), sampleBytes >= 0);
        if (sound)
            QCOMPARE(sound->samples.size(), sampleBytes);
    }

    // Told in the interface's language; the source text is the Russian one.
    void noDeviceInTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("problem");
        QTest::newRow("ru") << QStringLiteral("ru")
                            << QStringLiteral("Нет звукового устройства: звук тревоги не слышен.");
        QTest::newRow("en") << QStringLiteral("en")
                            << QStringLiteral("No sound device: the alarm cannot be heard.");
    }

    void noDeviceInTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        // A server's socket where none listens: no output, found at once.
        qputenv("PULSE_SERVER", "unix:" + dir.filePath(QStringLiteral("none")).toLocal8Bit());
        const InterfaceLanguage installed(language);
        AlarmSound sound;
        qunsetenv("PULSE_SERVER");
        QCOMPARE(sound.problem(), problem);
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
        if (!m_sink->start())
            QSKIP(qPrintable(QStringLiteral("Cannot hear the alarm here: ") + m_sink->error()));
        QVERIFY(m_dir.isValid());
        QVERIFY(makeSine(m_dir.filePath(QStringLiteral("quiet.wav")), 0.5, kFilePeak));
        QVERIFY(makeSine(m_dir.filePath(QStringLiteral("long.wav")), 4, kFilePeak));
        writeFile(m_dir.filePath(QStringLiteral("broken.wav")), QByteArray(4000, 'x'));
        const auto format = [](const char* options) {
            return QString::fromLatin1(options).split(u' ');
        };
        const struct {
            const char* name;
            const char* format;
        } formats[] = {
            {"u8.wav", "-r 22050 -c 1 -b 8 -e unsigned-integer"},
            {"stereo.wav", "-r 44100 -c 2 -b 16"},
            {"s24.wav", "-r 22050 -c 1 -b 24"},
            {"s24-classic.wav", "-r 22050 -c 1 -b 24 -t wavpcm"},
            {"float.wav", "-r 22050 -c 1 -b 32 -e floating-point"},
        };
        for (const auto& wav : formats)
            QVERIFY2(makeSine(m_dir.filePath(QString::fromLatin1(wav.name)), 0.5, kFilePeak,
                              format(wav.format)),
                     wav.name);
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
        QTest::newRow("8 bits unsigned") << QStringLiteral("@/u8.wav") << kFilePeak;
        QTest::newRow("stereo at 44.1 kHz") << QStringLiteral("@/stereo.wav") << kFilePeak;
        QTest::newRow("24 bits, extensible header") << QStringLiteral("@/s24.wav") << kFilePeak;
        QTest::newRow("24 bits, classic header")
            << QStringLiteral("@/s24-classic.wav") << kFilePeak;
        QTest::newRow("32-bit float") << QStringLiteral("@/float.wav") << kFilePeak;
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

    // A device gone is found out by the next play, on the stream's thread, and one come back
    // by the play after it.
    void unpluggedDeviceIsToldAtTheNextPlay()
    {
        const QString name = m_dir.filePath(QStringLiteral("missing.wav"));
        AlarmSound sound;
        QVERIFY2(m_sink->removeSink(), qPrintable(m_sink->error()));
        QTRY_VERIFY(!AlarmSound::hasAudioOutput());
        sound.play(name);
        QTRY_COMPARE(sound.problem(),
                     QStringLiteral("Нет звукового устройства: звук тревоги не слышен."));

        QVERIFY2(m_sink->addSink(), qPrintable(m_sink->error()));
        QTRY_VERIFY(AlarmSound::hasAudioOutput());
        QVERIFY(qAbs(hear(sound, name) - kTonePeak) < kTolerance);
        QVERIFY(sound.problem().isEmpty());
    }

    // A server that hangs holds up no tick: the ticks go on while it is stopped and tell that
    // nothing is heard, and the tick after it goes on is heard.
    void hungServerHoldsUpNoTick()
    {
        const QString name = m_dir.filePath(QStringLiteral("missing.wav"));
        AlarmSound sound;
        QVERIFY(qAbs(hear(sound, name) - kTonePeak) < kTolerance);

        int ticksWhileStopped = 0;
        QTimer tick;
        tick.setInterval(kTickMs);
        connect(&tick, &QTimer::timeout, this, [&] {
            ticksWhileStopped += m_sink->serverStopped();
            sound.play(name);
        });
        m_sink->stopServerFor(kHangMs);
        tick.start();
        QTest::qWait(kHangMs / 2);
        QVERIFY2(m_sink->serverStopped(), "the thread was held up until the server went on");
        QVERIFY2(ticksWhileStopped >= kHangMs / 2 / kTickMs - 1,
                 qPrintable(QStringLiteral("%1 ticks").arg(ticksWhileStopped)));
        QCOMPARE(sound.problem(),
                 QStringLiteral("Звуковое устройство не принимает звук: звук тревоги не слышен."));

        QVERIFY(m_sink->waitResumed());
        const qint64 mark = m_sink->mark();
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(m_sink->peakSince(mark) - kTonePeak) < kTolerance,
                                 2 * kTickMs + kHearMs);
        QTRY_VERIFY(sound.problem().isEmpty());
        tick.stop();
        QTest::qWait(kHearMs);
    }

    // Last of all, as it kills the server that the tests share.
    void serverRestartedIsHeardAgain()
    {
        const QString name = m_dir.filePath(QStringLiteral("missing.wav"));
        AlarmSound sound;
        QSignalSpy problems(&sound, &AlarmSound::problemChanged);
        QVERIFY(qAbs(hear(sound, name) - kTonePeak) < kTolerance);
        QVERIFY(sound.problem().isEmpty());

        // The stream goes with its server and says so at once, and a tick meanwhile too.
        m_sink->killServer();
        QTRY_VERIFY(!sound.problem().isEmpty());
        sound.play(name);
        QVERIFY(!sound.problem().isEmpty());

        // Ticks, as the sound timer would play them, until one is heard again.
        QVERIFY2(m_sink->start(), qPrintable(m_sink->error()));
        int ticks = 0;
        for (; ticks < kTicksToReconnect; ++ticks) {
            if (qAbs(hear(sound, name) - kTonePeak) < kTolerance)
                break;
        }
        QVERIFY2(ticks < kTicksToReconnect, "not heard again");
        QVERIFY(sound.problem().isEmpty());
        QCOMPARE(problems.last().at(1).toString(), QString());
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
