// Several incubators on one PC, each a monitor with a settings file of its own, and never two
// monitors on one settings file.

#include "tests/support/ScriptedPrompts.h"

#include "base/CodePage1251.h"
#include "process/ProfileLock.h"
#include "shell/MainWindow.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kSimulator = QStringLiteral(INCUBATOR_SIM);
const QString kMonitor = QStringLiteral(INCUBATOR_MONITOR);

} // namespace

class TestProfiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup() { m_dir.reset(); }

    void captionTellsTheIncubatorOnlyForAProfile_data()
    {
        QTest::addColumn<bool>("profile");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("caption");

        const QByteArray named = "[Incubator]\r\nName=Выводной\r\n";
        QTest::newRow("plain start") << false << named << QStringLiteral("Монитор инкубатора");
        QTest::newRow("profile") << true << named
                                 << QStringLiteral("Монитор инкубатора — Выводной");
        QTest::newRow("profile named by the notifier's older key")
            << true << QByteArray("[Notify]\r\nName=Инкубатор 2\r\n")
            << QStringLiteral("Монитор инкубатора — Инкубатор 2");
        QTest::newRow("profile without a name")
            << true << QByteArray() << QStringLiteral("Монитор инкубатора — Инкубатор");
    }

    void captionTellsTheIncubatorOnlyForAProfile()
    {
        QFETCH(bool, profile);
        QFETCH(QByteArray, settings);
        QFETCH(QString, caption);
        const QString path = m_dir->filePath(QStringLiteral("hatcher.ini"));
        writeFile(path, CodePage1251::encode(QString::fromUtf8(settings)));
        TestClock clock;
        ScriptedPrompts prompts;
        MainWindow form({path, m_dir->path(), clock, prompts, {}, profile ? path : QString()});
        QCOMPARE(form.windowTitle(), caption);
    }

    // A second monitor started on a running one's settings file would replay its live
    // journal into the daily file and save its lines twice. It stops before any file.
    void aSecondMonitorOnTheSameSettingsTouchesNoFile()
    {
        const QString settings = m_dir->filePath(QStringLiteral("hatcher.ini"));
        const QString link = m_dir->filePath(QStringLiteral("controller"));
        const QString journal = m_dir->filePath(QStringLiteral("log/pending.journal"));
        writeFile(settings, "[ComPort1]\r\nPort=" + link.toLocal8Bit() +
                                "\r\nOpenStart=1\r\n[LogFile]\r\nTime=5\r\n");
        QProcess simulator;
        simulator.start(kSimulator, {QStringLiteral("--link"), link, QStringLiteral("--rate"),
                                     QStringLiteral("20")});
        QVERIFY(simulator.waitForReadyRead(5000));
        const QStringList arguments{QStringLiteral("--config"), settings};
        QProcess first;
        first.start(kMonitor, arguments);
        QVERIFY(first.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(readFile(journal).count("\r\n") >= 20, 20000);
        const QByteArray settingsBefore = readFile(settings);
        const QByteArray journalBefore = readFile(journal);
        const QStringList logBefore = QDir(m_dir->filePath(QStringLiteral("log"))).entryList();

        // The real program: it brings the first one's window to the front and ends.
        QProcess second;
        second.start(kMonitor, arguments);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(second.readAllStandardError().contains("holds"));
        QByteArray firstTold;
        QTRY_VERIFY_WITH_TIMEOUT(
            (firstTold += first.readAllStandardError()).contains("Shown for a second start"), 5000);
        // The same refusal, seen from here, with the box's text.
        ProfileLock lock(settings);
        QVERIFY(!lock.take());
        QCOMPARE(lock.refusal(),
                 QStringLiteral("Монитор уже запущен с этими настройками: ") + settings);

        QCOMPARE(readFile(settings), settingsBefore);
        QCOMPARE(QDir(m_dir->filePath(QStringLiteral("log"))).entryList(), logBefore);
        // The first one's journal went on growing from where it was, never replayed or cut.
        QTRY_VERIFY(readFile(journal).size() > journalBefore.size());
        QVERIFY(readFile(journal).startsWith(journalBefore));

        // A power cut: the lock stays behind, its process gone, and the next start takes it.
        first.kill();
        QVERIFY(first.waitForFinished(5000));
        QVERIFY(QFile::exists(settings + QStringLiteral(".lock")));
        QVERIFY(lock.take());

        // A holder without a window (the service; here the test's own lock) does not answer:
        // the second start is at its box, up to which it touched no file.
        const QByteArray settingsThen = readFile(settings);
        QProcess beside;
        beside.start(kMonitor, arguments);
        QVERIFY(beside.waitForStarted(5000));
        QByteArray told;
        QTRY_VERIFY_WITH_TIMEOUT((told += beside.readAllStandardError()).contains("holds"), 10000);
        QTest::qWait(1000);
        QCOMPARE(beside.state(), QProcess::Running); // at its box
        beside.kill();
        QVERIFY(beside.waitForFinished(5000));
        QCOMPARE(readFile(settings), settingsThen);
        simulator.terminate();
        QVERIFY(simulator.waitForFinished(5000));
    }

    // Two incubators side by side: each profile's files stay in its own folder.
    void twoProfilesKeepTheirOwnFiles()
    {
        QStringList settings;
        QList<QProcess*> monitors;
        for (const QString& name : {QStringLiteral("setter"), QStringLiteral("hatcher")}) {
            QVERIFY(QDir(m_dir->path()).mkdir(name));
            settings.append(m_dir->filePath(name + u'/' + name + QStringLiteral(".ini")));
            writeFile(settings.last(), "[Incubator]\r\nName=" + name.toLatin1() + "\r\n");
            auto* monitor = new QProcess(this);
            monitor->start(kMonitor, {QStringLiteral("--config"), settings.last(),
                                      QStringLiteral("--verbose")});
            QVERIFY(monitor->waitForStarted(5000));
            monitors.append(monitor);
        }
        // Started, as the diagnostics log says, and so ready to end in order.
        for (const QString& path : settings)
            QTRY_VERIFY_WITH_TIMEOUT(
                readFile(QFileInfo(path).path() + QStringLiteral("/log/monitor.log"))
                    .contains("incubator.shell: Started"),
                20000);
        for (QProcess* monitor : monitors) {
            monitor->terminate();
            QVERIFY(monitor->waitForFinished(10000));
            QCOMPARE(monitor->exitCode(), 0);
            delete monitor;
        }
        for (const QString& path : settings) {
            // The exit stores the window's settings into the profile's own file, once.
            QVERIFY(readFile(path).contains("[Form]"));
            QVERIFY(!QFile::exists(path + QStringLiteral(".lock")));
        }
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("hatcher"), QStringLiteral("setter")}));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestProfiles)
#include "tst_profiles.moc"
