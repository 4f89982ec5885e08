// The service itself, as systemd runs it: the simulator on its line, a real broker, a local
// notification server for the phone, and a socket of its own where systemd's would be.

#include "tests/mqtt/MosquittoBroker.h"
#include "tests/mqtt/MqttSubscriber.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/NullSink.h"
#include "tests/support/SineFile.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kService = QStringLiteral(INCUBATOR_MONITORD);
const QString kMonitor = QStringLiteral(INCUBATOR_MONITOR);
const QString kSimulator = QStringLiteral(INCUBATOR_SIM);

// Wide enough that the simulator's incubator trips none.
const QByteArray kWideLimits =
    "[Alarm]\r\nT1_HI=500\r\nT1_LOW=100\r\nT2_HI=500\r\nT2_LOW=100\r\nT3_HI=100\r\nT3_LOW=-5\r\n";

// The alarm sound: the built-in tone at half of full scale, the test's own file at a quarter.
constexpr double kTonePeak = 0.5;
constexpr double kFilePeak = 0.25;
constexpr double kTolerance = 0.05;
// How far a sound may stray from its tick on a loaded machine.
constexpr double kTickSlackS = 0.5;
const QByteArray kNoDevice = u"Нет звукового устройства: звук тревоги не слышен."_s.toUtf8();

// A null sink points XDG_RUNTIME_DIR at a folder of its own, which goes with it: the tests
// after it need the one they had, where the profile lock is.
class RuntimeDirKept {
public:
    RuntimeDirKept() = default;
    ~RuntimeDirKept()
    {
        if (m_saved.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_saved);
    }
    RuntimeDirKept(const RuntimeDirKept&) = delete;
    RuntimeDirKept& operator=(const RuntimeDirKept&) = delete;

private:
    const QByteArray m_saved = qgetenv("XDG_RUNTIME_DIR");
};

// Where systemd's notification socket would be: a datagram socket that keeps what it gets.
class NotifySocket {
public:
    explicit NotifySocket(const QString& path)
        : m_path(path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        if (m_fd < 0 || size_t(name.size()) >= sizeof(address.sun_path))
            return;
        std::copy(name.begin(), name.end(), address.sun_path);
        m_bound = ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        // Read as it comes, as systemd does: a full socket would hold up the service.
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { receive(); });
    }
    ~NotifySocket()
    {
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool bound() const { return m_bound; }
    QString path() const { return m_path; }

    /// Every message so far, each a line of "NAME=value" assignments.
    QList<QByteArray> messages()
    {
        receive();
        return m_messages;
    }

    /// The assignments of one name, in the order they came.
    QList<QByteArray> values(const QByteArray& name)
    {
        QList<QByteArray> values;
        for (const QByteArray& message : messages()) {
            for (const QByteArray& line : message.split('\n')) {
                if (line.startsWith(name + '='))
                    values.append(line.mid(name.size() + 1));
            }
        }
        return values;
    }

private:
    void receive()
    {
        char buffer[4096];
        for (ssize_t size; (size = ::recv(m_fd, buffer, sizeof(buffer), 0)) > 0;)
            m_messages.append(QByteArray(buffer, size));
    }

    QString m_path;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_bound = false;
    QList<QByteArray> m_messages;
};

int exitCodeOf(QProcess& process)
{
    const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(10000);
    return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

class TestMonitord : public QObject {
    Q_OBJECT

private:
    QString settingsPath() const { return m_dir->filePath(u"hatcher/hatcher.ini"_s); }
    QString logFolder() const { return m_dir->filePath(u"hatcher/log"_s); }

    // A simulator's pseudo-terminal at ten packets a second, its incubator steady.
    QString startSimulator()
    {
        m_simulator.start(kSimulator, {u"--rate"_s, u"10"_s, u"--excursion-every"_s, u"0"_s,
                                       u"--seed"_s, u"7"_s});
        if (!m_simulator.waitForReadyRead(5000))
            return {};
        return QString::fromLocal8Bit(m_simulator.readLine().trimmed());
    }

    void writeSettings(const QByteArray& port, const QByteArray& more)
    {
        writeFile(
            settingsPath(),
            "[Incubator]\r\nName=hatcher\r\n[ComPort1]\r\nPort=" + port +
                "\r\n[LogFile]\r\nTime=0\r\n[Notify]\r\nNtfyUrl=" + m_phone.baseUrl().toLatin1() +
                "/incubator\r\n[Mqtt]\r\nHost=127.0.0.1\r\nPort=" +
                QByteArray::number(m_broker->port()) + "\r\nTopic=hatcher\r\n" + more);
    }

    // The service on the simulator's line with T1 above its limit from the first packet, and
    // the alarm sound's lines of section "Alarm", in the environment given.
    bool startAlarmed(QProcess& service, const QByteArray& soundLines,
                      const QProcessEnvironment& environment)
    {
        m_link = startSimulator().toLocal8Bit();
        if (m_link.isEmpty())
            return false;
        writeAlarmed(soundLines);
        service.setProcessEnvironment(environment);
        service.start(kService, {u"--config"_s, settingsPath()});
        return service.waitForStarted(5000);
    }

    void writeAlarmed(const QByteArray& soundLines)
    {
        writeFile(settingsPath(),
                  "[ComPort1]\r\nPort=" + m_link + "\r\n[Alarm]\r\nT1_HI=300\r\n" + soundLines);
    }

    QByteArray soundLines(int timeSound, const QString& file) const
    {
        return "TimeSound=" + QByteArray::number(timeSound) + "\r\nSound=" + file.toLocal8Bit() +
               "\r\n";
    }

    // Waits for the count of sounds from the mark, one every repeat of seconds; what went
    // amiss, or empty when each came at its tick with the peak.
    static QString missedTicks(const NullSink& sink, qint64 mark, int count, int repeat,
                               double peak)
    {
        QList<NullSink::Sound> sounds;
        (void)QTest::qWaitFor(
            [&] {
                sounds = sink.soundsSince(mark);
                // The last sound has only begun until one more follows.
                return sounds.size() > count;
            },
            (count + 2) * repeat * 1000 + 3000);
        QStringList times;
        for (const NullSink::Sound& sound : sounds)
            times.append(QString::number(sound.at, 'f', 1));
        const QString heard = u"heard at "_s + times.join(u", "_s);
        if (sounds.size() <= count)
            return QStringLiteral("%1 of %2 sounds, ").arg(sounds.size()).arg(count) + heard;
        for (qsizetype i = 0; i < count; ++i) {
            if (qAbs(sounds[i].peak - peak) >= kTolerance)
                return QStringLiteral("a peak of %1 at %2 s").arg(sounds[i].peak).arg(sounds[i].at);
            if (i > 0 && qAbs(sounds[i].at - sounds[i - 1].at - repeat) >= kTickSlackS)
                return u"a sound off its tick, "_s + heard;
        }
        return {};
    }

    QByteArray diagnostics() const
    {
        return readFile(logFolder() + QStringLiteral("/monitor.log"));
    }

    // The lines of today's daily file, the only .txt file of the log folder.
    QList<QByteArray> dailyLines() const
    {
        const QStringList files = QDir(logFolder()).entryList({u"*.txt"_s}, QDir::Files);
        if (files.size() != 1)
            return {};
        QList<QByteArray> lines;
        for (const QByteArray& line : readFile(logFolder() + u'/' + files.first()).split('\n')) {
            if (!line.trimmed().isEmpty())
                lines.append(line);
        }
        return lines;
    }

    QString phoneHeads() const
    {
        QStringList heads;
        for (const LocalHttpServer::Request& request : m_phone.requests())
            heads.append(QString::fromUtf8(request.target + ' ' + request.body.left(80)));
        return heads.join(u'|');
    }

    bool phoneGot(const QString& text) const
    {
        for (const LocalHttpServer::Request& request : m_phone.requests()) {
            if (QString::fromUtf8(request.body).contains(text))
                return true;
        }
        return false;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MosquittoBroker> m_broker;
    LocalHttpServer m_phone;
    QProcess m_simulator;
    // The simulator's line, for the settings written again.
    QByteArray m_link;

private Q_SLOTS:
    void initTestCase()
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QVERIFY(m_phone.listen());
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir(m_dir->path()).mkpath(u"hatcher"_s));
        m_phone.clearRequests();
    }

    void cleanup()
    {
        m_simulator.terminate();
        m_simulator.waitForFinished(5000);
        m_broker.reset();
        m_dir.reset();
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("told");
        QTest::newRow("nothing") << QStringList() << 2
                                 << QByteArray("a settings file is needed: --config FILE");
        QTest::newRow("unknown option")
            << QStringList{u"--tray"_s} << 2 << QByteArray("unknown option: --tray");
        QTest::newRow("an argument") << QStringList{u"--config"_s, u"a.ini"_s, u"day.txt"_s} << 2
                                     << QByteArray("unexpected argument: day.txt");
        QTest::newRow("no file after --config")
            << QStringList{u"--config"_s} << 2 << QByteArray("Missing value after '--config'");
        QTest::newRow("folder missing") << QStringList{u"--config"_s, u"/nonexistent/a.ini"_s} << 2
                                        << QByteArray("no such folder: /nonexistent");
        QTest::newRow("settings file a folder")
            << QStringList{u"--config"_s, u"hatcher"_s} << 2 << QByteArray("hatcher");
        QTest::newRow("help") << QStringList{u"--help"_s} << 0
                              << QByteArray("Usage: incubator-monitord --config FILE");
        QTest::newRow("version") << QStringList{u"--version"_s} << 0
                                 << QByteArray("incubator-monitord " INCUBATOR_VERSION " (");
    }

    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, told);
        QProcess service;
        service.setWorkingDirectory(m_dir->path());
        service.start(kService, arguments);
        QCOMPARE(exitCodeOf(service), exitCode);
        const QByteArray output =
            exitCode == 0 ? service.readAllStandardOutput() : service.readAllStandardError();
        QVERIFY2(output.contains(told), output.constData());
        // Nothing made beside it: no settings, no log.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{u"hatcher"_s});
    }

    // The whole run: started, receiving, journalling, publishing; a SIGHUP that narrows a
    // limit raises the alarm on the phone and the broker, one that names a number out of its
    // range changes nothing; SIGTERM saves the lines no daily file holds yet.
    void runsTheSessionAsSystemdWould()
    {
        if (MosquittoBroker::program().isEmpty())
            QSKIP("mosquitto is not installed (Debian package mosquitto)");
        m_broker = std::make_unique<MosquittoBroker>(m_dir->path(), MosquittoBroker::Options{});
        QVERIFY(m_broker->start());
        MqttSubscriber subscriber;
        subscriber.connectTo(m_broker->port());
        QVERIFY(QTest::qWaitFor([&] { return subscriber.subscribed(); }, 5000));
        const QString link = startSimulator();
        QVERIFY(!link.isEmpty());
        writeSettings(link.toLocal8Bit(), kWideLimits);
        NotifySocket systemd(m_dir->filePath(u"notify"_s));
        QVERIFY(systemd.bound());

        QProcess service;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"NOTIFY_SOCKET"_s, systemd.path());
        environment.insert(u"WATCHDOG_USEC"_s, u"200000"_s);
        service.setProcessEnvironment(environment);
        service.start(kService, {u"--config"_s, settingsPath(), u"--verbose"_s});
        QVERIFY(service.waitForStarted(5000));

        QTRY_VERIFY_WITH_TIMEOUT(systemd.values("READY").contains("1"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(systemd.values("WATCHDOG").size() >= 3, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(systemd.values("STATUS").constLast().startsWith("T1="), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.last("hatcher/status"), QByteArray("online"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!subscriber.last("hatcher/state").isEmpty(), 5000);
        // Saving every minute: the lines wait in the journal.
        QTRY_VERIFY_WITH_TIMEOUT(readFile(logFolder() + u"/pending.journal"_s).count("T1=") >= 10,
                                 10000);
        QVERIFY(diagnostics().contains(
            "Save interval 0: the service saves the statistics every minute"));
        QVERIFY(!phoneGot(u"Температура T1"_s));

        writeSettings(link.toLocal8Bit(),
                      QByteArray(kWideLimits).replace("T1_HI=500", "T1_HI=300"));
        QCOMPARE(::kill(pid_t(service.processId()), SIGHUP), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(phoneGot(u"Температура T1"_s), qPrintable(phoneHeads()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(QJsonDocument::fromJson(subscriber.last("hatcher/alarm"))
                                     .object()
                                     .value(u"t1"_s)
                                     .toBool(),
                                 5000);
        QVERIFY(systemd.values("STATUS").constLast().contains("alarm: Температура T1"));
        QVERIFY(diagnostics().contains("Settings read again from"));

        writeSettings(link.toLocal8Bit(), "[Form]\r\nSkipData=500\r\n");
        QCOMPARE(::kill(pid_t(service.processId()), SIGHUP), 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            diagnostics().contains("Settings not read again, nothing changed: [Form] "
                                   "SkipData=500 is outside 1..120"),
            5000);
        QCOMPARE(service.state(), QProcess::Running);

        QVERIFY(dailyLines().isEmpty());
        const qsizetype journalled = readFile(logFolder() + u"/pending.journal"_s).count("T1=");
        QCOMPARE(::kill(pid_t(service.processId()), SIGTERM), 0);
        QCOMPARE(exitCodeOf(service), 0);
        QVERIFY(systemd.values("STOPPING").contains("1"));
        const QList<QByteArray> kept = dailyLines();
        QVERIFY2(kept.size() >= journalled, qPrintable(QString::number(kept.size())));
        for (const QByteArray& line : kept)
            QVERIFY2(line.startsWith("T1="), line.toHex().constData());
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.last("hatcher/status"), QByteArray("offline"), 5000);
        QVERIFY(diagnostics().trimmed().endsWith("incubator.service: Ended"));
    }

    // The latched alarm heard through a null sink at every tick, as the window sounds it; a
    // SIGHUP brings another file and another repeat.
    void alarmIsHeardAtEveryTick()
    {
        const RuntimeDirKept runtimeDir;
        NullSink sink;
        if (!sink.start())
            QSKIP(qPrintable(u"Cannot hear the alarm here: "_s + sink.error()));
        const QString quiet = m_dir->filePath(u"quiet.wav"_s);
        QVERIFY(makeSine(quiet, 0.5, kFilePeak));
        QProcess service;
        QVERIFY(startAlarmed(service, soundLines(2, m_dir->filePath(u"missing.wav"_s)),
                             QProcessEnvironment::systemEnvironment()));
        QTRY_VERIFY_WITH_TIMEOUT(diagnostics().contains("Alarms: Температура T1"), 10000);
        QString missed = missedTicks(sink, sink.mark(), 6, 2, kTonePeak);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));

        writeAlarmed(soundLines(1, quiet));
        QCOMPARE(::kill(pid_t(service.processId()), SIGHUP), 0);
        QTRY_VERIFY_WITH_TIMEOUT(diagnostics().contains("Settings read again from"), 5000);
        // The tick under way when the file was read may still be the old one.
        QTest::qWait(2500);
        missed = missedTicks(sink, sink.mark(), 6, 1, kFilePeak);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QVERIFY(!diagnostics().contains(kNoDevice));
        service.terminate();
        QCOMPARE(exitCodeOf(service), 0);
    }

    // With no sound server the service says so once, however many ticks find it missing,
    // and says so again when a server comes and the alarm is heard.
    void noSoundServerIsToldOnce()
    {
        const RuntimeDirKept runtimeDir;
        NullSink sink;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"PULSE_SERVER"_s, u"unix:"_s + sink.socketPath());
        QProcess service;
        QVERIFY(
            startAlarmed(service, soundLines(2, m_dir->filePath(u"missing.wav"_s)), environment));
        QTRY_VERIFY_WITH_TIMEOUT(diagnostics().contains("Alarms: Температура T1"), 10000);
        QTest::qWait(4000);
        QCOMPARE(diagnostics().count(kNoDevice), 1);

        if (!sink.start())
            QSKIP(qPrintable(u"Cannot hear the alarm here: "_s + sink.error()));
        const qint64 mark = sink.mark();
        QTRY_VERIFY_WITH_TIMEOUT(diagnostics().contains("The alarm sound plays again"), 5000);
        const QString missed = missedTicks(sink, mark, 2, 2, kTonePeak);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QCOMPARE(diagnostics().count(kNoDevice), 1);
        service.terminate();
        QCOMPARE(exitCodeOf(service), 0);
    }

    void oneMonitorPerProfile_data()
    {
        QTest::addColumn<bool>("serviceFirst");
        QTest::newRow("a window, then a service") << false;
        QTest::newRow("a service, then a window") << true;
    }

    // A window monitor and a service on one settings file would replay each other's journal:
    // the second is refused, as a second window is.
    void oneMonitorPerProfile()
    {
        QFETCH(bool, serviceFirst);
        writeFile(settingsPath(), "[ComPort1]\r\nPort=/dev/nonexistent-port\r\n");
        const QStringList arguments{u"--config"_s, settingsPath()};
        QProcess first;
        first.start(serviceFirst ? kService : kMonitor, arguments);
        QVERIFY(first.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(diagnostics().contains(": Started"), 10000);

        QProcess second;
        second.start(serviceFirst ? kMonitor : kService, arguments);
        QVERIFY(second.waitForStarted(5000));
        QByteArray told;
        QTRY_VERIFY_WITH_TIMEOUT((told += second.readAllStandardError()).contains("holds"), 10000);
        if (serviceFirst) {
            // The window waits at its box.
            second.kill();
            second.waitForFinished(5000);
        } else {
            QCOMPARE(exitCodeOf(second), 1);
            told += second.readAllStandardError();
            QVERIFY(told.contains(u"Монитор уже запущен с этими настройками: "_s.toUtf8() +
                                  settingsPath().toUtf8()));
        }
        QCOMPARE(diagnostics().count(": Started"), 1);
        first.terminate();
        QCOMPARE(exitCodeOf(first), 0);
    }
};

QTEST_GUILESS_MAIN(TestMonitord)
#include "tst_monitord.moc"
