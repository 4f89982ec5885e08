/*
 * Exercises Autorun against real desktop entry files: which entries count as registered, what
 * registering writes, how paths are escaped and how failures are reported. init() points
 * XDG_CONFIG_HOME at a new temporary folder before a test builds its Autorun objects, which keeps
 * the user's own autostart folder out of play. Tests either plant an entry with writeFile() and
 * ask Autorun about it, or let Autorun write one and read the bytes back. The state under test is
 * in the file, so separate Autorun objects for one program see the same registration.
 */
#include "shell/Autorun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The Cyrillic folder makes the tests cover UTF-8 in entries, and its letters also change under
// toUpper() in the letter case row.
const QString kProgram = QStringLiteral("/opt/Инкубатор/incubator-monitor");
const QString kName = QStringLiteral("Инкубатор");

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Creates all missing parents. A test can thus turn the entry's own path into a folder by
    // writing a file beneath it.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failure here marks the test as failed but returns only from this helper; the calling test
    // runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so a comparison with expected text fails.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestAutorun : public QObject {
    Q_OBJECT

private:
    // The "config" part must match the value that init() gives XDG_CONFIG_HOME.
    QString autostartFolder() const { return m_dir->filePath(QStringLiteral("config/autostart")); }
    QString entryPath() const
    {
        return autostartFolder() + QStringLiteral("/incubator-monitor.desktop");
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The folder is named but not created, so registering has to make it along with
        // "autostart".
        qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("config")).toUtf8());
    }

    void cleanup()
    {
        qunsetenv("XDG_CONFIG_HOME");
        m_dir.reset();
    }

    void registeredOnlyWhenExecIsThisQuotedPath_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("registered");

        const QByteArray exec = "Exec=\"" + kProgram.toUtf8() + "\"\n";
        QTest::newRow("this program") << "[Desktop Entry]\nType=Application\n" + exec << true;
        QTest::newRow("blanks around the equals sign")
            << "[Desktop Entry]\nExec = \"" + kProgram.toUtf8() + "\"  \n"
            << true;
        // chopped(1) takes off the line feed that ends exec, so that the line ends in CR LF and
        // not in LF CR LF.
        QTest::newRow("CR LF lines") << "[Desktop Entry]\r\n" + exec.chopped(1) + "\r\n" << true;
        QTest::newRow("moved program")
            << QByteArray("[Desktop Entry]\nExec=\"/usr/local/bin/incubator-monitor\"\n") << false;
        QTest::newRow("letter case differs")
            << "[Desktop Entry]\nExec=\"" + kProgram.toUpper().toUtf8() + "\"\n"
            << false;
        // The path has no blanks, yet without its quotes the line does not count as this
        // program's.
        QTest::newRow("unquoted") << "[Desktop Entry]\nExec=" + kProgram.toUtf8() + "\n" << false;
        QTest::newRow("in another group") << "[Desktop Action Other]\n" + exec << false;
        QTest::newRow("no Exec") << QByteArray("[Desktop Entry]\nType=Application\n") << false;
        QTest::newRow("empty file") << QByteArray() << false;
    }

    void registeredOnlyWhenExecIsThisQuotedPath()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, registered);
        writeFile(entryPath(), entry);
        QCOMPARE(Autorun(kProgram).isRegistered(), registered);
    }

    void noEntryIsNotRegistered()
    {
        QVERIFY(!Autorun(kProgram).isRegistered());
        QCOMPARE(Autorun(kProgram).location(), entryPath());
    }

    void registeringCreatesTheFolderAndAnEntryThatStartsTheProgram()
    {
        const Autorun autorun(kProgram);
        QVERIFY(autorun.setRegistered(true, kName));
        QVERIFY(autorun.isRegistered());
        const QByteArray entry = readFile(entryPath());
        QVERIFY(entry.startsWith("[Desktop Entry]\n"));
        QVERIFY(entry.contains("\nType=Application\n"));
        QVERIFY(entry.contains("\nExec=\"" + kProgram.toUtf8() + "\"\n"));
        // An entry written for one path must not count for a program of the same name elsewhere.
        QVERIFY(!Autorun(QStringLiteral("/elsewhere/incubator-monitor")).isRegistered());
    }

    void unregisteringRemovesAStaleEntryAndAcceptsNone()
    {
        writeFile(entryPath(), "[Desktop Entry]\nExec=\"/old/place/incubator-monitor\"\n");
        const Autorun autorun(kProgram);
        // Removal does not depend on isRegistered(): the entry names another path, so it does not
        // count as registered, but it must go all the same.
        QVERIFY(autorun.setRegistered(false, kName));
        QVERIFY(!QFile::exists(entryPath()));
        // With no entry left, unregistering still succeeds, so it can be repeated.
        QVERIFY(autorun.setRegistered(false, kName));
    }

    void reservedCharactersAreQuotedAsDesktopEntriesRequire_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("command");

        QTest::newRow("plain") << QStringLiteral("/opt/a b/monitor")
                               << QStringLiteral("\"/opt/a b/monitor\"");
        // Two layers of escaping apply. Quoting turns $ into \$, and the string value then doubles
        // the backslash, so the file holds \\$.
        QTest::newRow("dollar and back quote") << QStringLiteral("/opt/$HOME`x`/m")
                                               << QStringLiteral("\"/opt/\\\\$HOME\\\\`x\\\\`/m\"");
        QTest::newRow("double quote")
            << QStringLiteral("/opt/\"q\"/m") << QStringLiteral("\"/opt/\\\\\"q\\\\\"/m\"");
        // By the same two layers one backslash becomes two and then four; the eight in the literal
        // are those four in C++ spelling.
        QTest::newRow("backslash")
            << QStringLiteral("/opt/a\\b/m") << QStringLiteral("\"/opt/a\\\\\\\\b/m\"");
        // A percent sign starts a field code in Exec, so a literal one is doubled.
        QTest::newRow("percent") << QStringLiteral("/opt/100%/m")
                                 << QStringLiteral("\"/opt/100%%/m\"");
        QTest::newRow("line break")
            << QStringLiteral("/opt/a\nb/m") << QStringLiteral("\"/opt/a\\nb/m\"");
    }

    void reservedCharactersAreQuotedAsDesktopEntriesRequire()
    {
        QFETCH(QString, path);
        QFETCH(QString, command);
        const Autorun autorun(path);
        QCOMPARE(autorun.command(), command);
        QVERIFY(autorun.setRegistered(true, kName));
        // Reading has to undo the escaping, or a program with such a path would never recognise
        // its own entry.
        QVERIFY(autorun.isRegistered());
        // Header, Type, Name, Icon, TryExec and Exec make six lines. A raw line break from the
        // path would add a seventh.
        QCOMPARE(readFile(entryPath()).count('\n'), 6);
    }

    // Two incubators on one PC: each profile starts at logon with its own settings file, and
    // neither entry is taken for the other's or for the plain program's.
    void eachProfileHasAnEntryOfItsOwn()
    {
        const QString hatcher = QStringLiteral("/srv/инкубаторы/Выводной 1.ini");
        const Autorun plain(kProgram);
        const Autorun profile(kProgram, hatcher);
        const Autorun namesake(kProgram, QStringLiteral("/elsewhere/Выводной 1.ini"));
        // The nine underscores stand for the eight Cyrillic letters of the settings file's name
        // and the blank after them; the 1 is kept. Eight hexadecimal digits follow.
        QVERIFY(
            QRegularExpression(QStringLiteral("/incubator-monitor-_{9}1-[0-9a-f]{8}\\.desktop$"))
                .match(profile.location())
                .hasMatch());
        // Both settings files are called "Выводной 1.ini", so the readable part cannot tell them
        // apart and the digits have to.
        QVERIFY(profile.location() != namesake.location());
        QCOMPARE(plain.location(), entryPath());

        QVERIFY(plain.setRegistered(true, kName));
        QVERIFY(profile.setRegistered(true, QStringLiteral("Выводной")));
        QVERIFY(!namesake.isRegistered());
        // Each under its incubator's name; TryExec lets the desktop skip a removed program.
        const QByteArray program = kProgram.toUtf8();
        const QByteArray icon = "Icon=io.github.incubator_monitor.incubator_monitor\n";
        QCOMPARE(readFile(profile.location()),
                 "[Desktop Entry]\nType=Application\nName=Выводной\n" + icon +
                     "TryExec=" + program + "\nExec=\"" + program + "\" --config \"" +
                     hatcher.toUtf8() + "\"\n");
        QCOMPARE(readFile(entryPath()), "[Desktop Entry]\nType=Application\nName=Инкубатор\n" +
                                            icon + "TryExec=" + program + "\nExec=\"" + program +
                                            "\"\n");

        // Registered under another name than the one given here: the entry is found by program and
        // settings file, not by the incubator's name.
        QVERIFY(profile.setRegistered(false, kName));
        QVERIFY(!QFile::exists(profile.location()));
        QVERIFY(plain.isRegistered());
    }

    void refusedWriteNamesTheEntry()
    {
        // A file where the folder should be refuses the write, even to root.
        writeFile(autostartFolder(), "not a folder");
        // Kept in a variable because both its truth value and its message are checked.
        const Result written = Autorun(kProgram).setRegistered(true, kName);
        QVERIFY(!written);
        QCOMPARE(written.message(), QStringLiteral("Unable to write to ") + entryPath());
        QVERIFY(!Autorun(kProgram).isRegistered());
    }

    void refusedRemovalIsReported()
    {
        // A folder in the entry's place cannot be removed as a file.
        writeFile(entryPath() + QStringLiteral("/inside"), "x");
        const Result removed = Autorun(kProgram).setRegistered(false, kName);
        QVERIFY(!removed);
        // Only the path at the end is fixed; the wording before it may vary.
        QVERIFY(removed.message().endsWith(entryPath()));
    }

    void withoutAnAbsoluteConfigHomeTheEntryIsInTheHomeFolder_data()
    {
        QTest::addColumn<QByteArray>("configHome");
        // An empty value stands for no variable at all, which the test body turns into
        // qunsetenv().
        QTest::newRow("unset") << QByteArray();
        QTest::newRow("relative") << QByteArray("relative/config");
    }

    void withoutAnAbsoluteConfigHomeTheEntryIsInTheHomeFolder()
    {
        QFETCH(QByteArray, configHome);
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", m_dir->path().toUtf8());
        if (configHome.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configHome);
        // Read while HOME still points at the temporary folder. HOME is restored before the
        // comparison, since a failing QCOMPARE returns at once and would leave the changed value
        // to later tests.
        const QString location = Autorun(kProgram).location();
        qputenv("HOME", home);
        QCOMPARE(location,
                 m_dir->path() + QStringLiteral("/.config/autostart/incubator-monitor.desktop"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Needs no display: the tests use files and the environment but no widgets.
QTEST_GUILESS_MAIN(TestAutorun)
#include "tst_autorun.moc"
