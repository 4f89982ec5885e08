/*
 * Checks where ProgramFolders puts the settings file and the data folder, for an executable's path
 * and for a given config file. The base folders of the user are pointed into m_home through the
 * environment, which the whole process shares. So a test that changes the variables or makes
 * folders there puts both back before the next one runs.
 */
#include "process/ProgramFolders.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestProgramFolders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt runs this once before the first test. relativeBaseFoldersAreIgnored() calls it again by
    // hand to set both variables back to their folders in m_home.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    }

    void besideAnExecutableInAFolderOfItsOwn()
    {
        QTemporaryDir unpacked;
        const QString executable = unpacked.filePath(QStringLiteral("incubator-monitor"));
        const ProgramFolders folders = ProgramFolders::forExecutable(executable);
        QCOMPARE(folders.settingsPath, executable + QStringLiteral(".ini"));
        QCOMPARE(folders.dataFolder, unpacked.path());
        // The folder beside the executable was usable, so nothing was made among the user's
        // folders.
        QVERIFY(!QDir(m_home.filePath(QStringLiteral("config"))).exists());
    }

    void inTheUsersFoldersWhenTheExecutablesFolderIsReadOnlyOrInstalled_data()
    {
        QTest::addColumn<QString>("executable");
        // /proc takes no new file, not even from root, as /usr/bin takes none from a user.
        QTest::newRow("read-only folder") << QStringLiteral("/proc/incubator-monitor");
        // Root may write to /usr/bin, but an installed program keeps its files elsewhere.
        QTest::newRow("installed") << QStringLiteral("/usr/bin/incubator-monitor");
    }

    void inTheUsersFoldersWhenTheExecutablesFolderIsReadOnlyOrInstalled()
    {
        QFETCH(QString, executable);
        const ProgramFolders folders = ProgramFolders::forExecutable(executable);
        QCOMPARE(folders.settingsPath,
                 m_home.filePath(QStringLiteral("config/incubator-monitor/incubator-monitor.ini")));
        QCOMPARE(folders.dataFolder, m_home.filePath(QStringLiteral("data/incubator-monitor")));
        // Found without a trace, so that --help leaves none.
        QVERIFY(!QDir(m_home.filePath(QStringLiteral("data"))).exists());
        QVERIFY(!QDir(m_home.filePath(QStringLiteral("config"))).exists());

        folders.makeFolders();
        QVERIFY(QDir(folders.dataFolder).exists());
        QVERIFY(QDir(m_home.filePath(QStringLiteral("config/incubator-monitor"))).exists());
        // Takes away what makeFolders() made and puts back an empty home. The next row begins by
        // checking that neither folder exists, and would fail on the leftovers of this one.
        QVERIFY(QDir(m_home.path()).removeRecursively());
        QVERIFY(QDir().mkpath(m_home.path()));
    }

    void relativeBaseFoldersAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("relative") << QByteArray("relative/folder");
        QTest::newRow("empty") << QByteArray();
    }

    void relativeBaseFoldersAreIgnored()
    {
        QFETCH(QByteArray, value);
        // Kept and put back before the comparisons: a failed QCOMPARE returns at once, and would
        // leave the later tests with the changed environment.
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", value);
        qputenv("XDG_DATA_HOME", value);
        const ProgramFolders folders =
            ProgramFolders::forExecutable(QStringLiteral("/usr/bin/incubator-monitor"));
        qputenv("HOME", home);
        initTestCase();
        // With neither variable usable the defaults under HOME apply, .config and .local/share,
        // and HOME was m_home when the folders were found.
        QCOMPARE(folders.settingsPath, m_home.filePath(QStringLiteral(
                                           ".config/incubator-monitor/incubator-monitor.ini")));
        QCOMPARE(folders.dataFolder,
                 m_home.filePath(QStringLiteral(".local/share/incubator-monitor")));
    }

    void aConfigFileKeepsItsLogFolderBesideIt()
    {
        const ProgramFolders folders =
            ProgramFolders::forConfigFile(QStringLiteral("/srv/hatcher/hatcher.ini"));
        QCOMPARE(folders.settingsPath, QStringLiteral("/srv/hatcher/hatcher.ini"));
        QCOMPARE(folders.dataFolder, QStringLiteral("/srv/hatcher"));
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestProgramFolders)
#include "tst_programfolders.moc"
