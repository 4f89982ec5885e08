/*
 * Checks how the monitor's command line is understood, in two ways. Table-driven tests pass
 * argument lists to CommandLine::parse, for the window program and for the service, and compare
 * the result field by field; one more checks the paths in the help text. The other tests copy the
 * built monitor into a temporary folder, run it as a child process and judge it by exit code,
 * output and the folder listings afterwards. A _data slot fills the rows that Qt Test feeds one by
 * one to the slot of the same name without the suffix.
 */
#include "process/ProgramFolders.h"
#include "process/CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using Action = CommandLine::Action;

namespace {

// Path of the built monitor, supplied by the build as a macro that has to expand to a string
// literal. The process tests run a copy of it, so that whatever it might write beside itself would
// land in a temporary folder that can be listed.
const QString kMonitor = QStringLiteral(INCUBATOR_MONITOR);

// Names of the folder's entries, hidden ones included, so that a dot file left behind shows up
// too. They come sorted by name, QDir's default, which lets two listings be compared as they are.
// Without QDir::System in the filter, FIFOs and broken links are not listed.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before the tests and runs none of them if it fails, so the tables can
    // rely on m_dir naming a folder that exists.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // A row states the whole result, so the fields that its arguments should leave alone are
    // checked as well, as empty or false.
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("configFile");
        QTest::addColumn<bool>("verbose");
        QTest::addColumn<QString>("error");
        // Puts the program's name in front, because parse is given the list as a process receives
        // it. args({}) is therefore a list of one word, not an empty one.
        const auto args = [](std::initializer_list<QString> list) {
            return QStringList{QStringLiteral("incubator-monitor")} + QStringList(list);
        };
        // The folder exists but this file is never made: the rows that use it show that a settings
        // file may be missing as long as its folder is there.
        const QString config = m_dir.filePath(QStringLiteral("hatcher.ini"));
        const QString none;
        QTest::newRow("nothing") << args({}) << Action::Run << none << none << false << none;
        QTest::newRow("a file") << args({QStringLiteral("log/2024-12-21.txt")}) << Action::Run
                                << QStringLiteral("log/2024-12-21.txt") << none << false << none;
        // Help beats the unknown option in front of it, and a.txt is dropped too: nothing but the
        // action is set.
        QTest::newRow("help wins")
            << args({QStringLiteral("a.txt"), QStringLiteral("--bogus"), QStringLiteral("--help")})
            << Action::ShowHelp << none << none << false << none;
        QTest::newRow("short help")
            << args({QStringLiteral("-h")}) << Action::ShowHelp << none << none << false << none;
        // Unlike the file name above, the --config path is kept with ShowHelp, since the help text
        // names the settings file in use.
        QTest::newRow("help for a profile")
            << args({QStringLiteral("--config"), config, QStringLiteral("-h")}) << Action::ShowHelp
            << none << config << false << none;
        // This --config value is a usage error by itself, as a row further down shows. With
        // --version present the error is not reported and the path is not kept.
        QTest::newRow("version wins over a usage error")
            << args({QStringLiteral("--config"), QStringLiteral("/no/such/folder/x.ini"),
                     QStringLiteral("--version")})
            << Action::ShowVersion << none << none << false << none;
        QTest::newRow("config, verbose and a file")
            << args({QStringLiteral("--verbose"), QStringLiteral("--config"), config,
                     QStringLiteral("a.txt")})
            << Action::Run << QStringLiteral("a.txt") << config << true << none;
        QTest::newRow("config=FILE") << args({QStringLiteral("--config=") + config}) << Action::Run
                                     << none << config << false << none;
        // Autorun and the lock need the path whatever the folder it was started from.
        QTest::newRow("a relative config is made absolute")
            << args({QStringLiteral("--config"), QStringLiteral("setter.ini")}) << Action::Run
            << none << QDir::current().absoluteFilePath(QStringLiteral("setter.ini")) << false
            << none;
        // The word after -platform is its value and has to be taken along with it. Left over,
        // offscreen would count as the file and a.txt as a second one, which is an error. -style
        // carries its value after the equals sign and -reverse has none.
        QTest::newRow("the window system's options pass")
            << args({QStringLiteral("-platform"), QStringLiteral("offscreen"),
                     QStringLiteral("-style=fusion"), QStringLiteral("-reverse"),
                     QStringLiteral("a.txt")})
            << Action::Run << QStringLiteral("a.txt") << none << false << none;
        // On Fail the other fields stay empty or false, and the message is compared whole, with
        // the hint at --help that ends it.
        QTest::newRow("unknown option")
            << args({QStringLiteral("--bogus")}) << Action::Fail << none << none << false
            << QStringLiteral("Неизвестный параметр / unknown option: --bogus (see --help)");
        QTest::newRow("unknown short option")
            << args({QStringLiteral("-x")}) << Action::Fail << none << none << false
            << QStringLiteral("Неизвестный параметр / unknown option: -x (see --help)");
        // Here --config is the last word, so nothing is left to be its value. This message is in
        // English alone, unlike those of the neighbouring rows.
        QTest::newRow("config without its file")
            << args({QStringLiteral("--config")}) << Action::Fail << none << none << false
            << QStringLiteral("Missing value after '--config'. (see --help)");
        // The trailing slash leaves no file name, so the path is refused although the folder
        // exists. A folder given without the slash is tried on the running program in
        // hostileSettingsPathsAreRefused.
        QTest::newRow("config naming a folder")
            << args({QStringLiteral("--config"), m_dir.path() + u'/'}) << Action::Fail << none
            << none << false
            << QStringLiteral("Нужно имя файла / a file name is needed: --config (see --help)");
        // The message names the missing folder, not the settings file that was asked for in it.
        QTest::newRow("config in a folder that is not there")
            << args({QStringLiteral("--config"), QStringLiteral("/no/such/folder/x.ini")})
            << Action::Fail << none << none << false
            << QStringLiteral("Нет такой папки / no such folder: /no/such/folder (see --help)");
        // The message names the second file, the one too many. The first is not handed on either:
        // the file field is expected to be empty.
        QTest::newRow("two files") << args({QStringLiteral("a.txt"), QStringLiteral("b.txt")})
                                   << Action::Fail << none << none << false
                                   << QStringLiteral("Можно открыть только один файл / only one "
                                                     "file can be opened: b.txt (see --help)");
        // The bare -- only ends the options and must not be taken for the file itself.
        QTest::newRow("a file named like an option after --")
            << args({QStringLiteral("--"), QStringLiteral("-odd.txt")}) << Action::Run
            << QStringLiteral("-odd.txt") << none << false << none;
        QTest::newRow("a lone dash is a file") << args({QStringLiteral("-")}) << Action::Run
                                               << QStringLiteral("-") << none << false << none;
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, file);
        QFETCH(QString, configFile);
        QFETCH(bool, verbose);
        QFETCH(QString, error);
        const CommandLine parsed = CommandLine::parse(arguments);
        // Compared first, because QCOMPARE leaves the slot at the first mismatch: a row read as
        // the wrong kind of request is reported as that, not as a difference in some field.
        QCOMPARE(parsed.action, action);
        QCOMPARE(parsed.file, file);
        QCOMPARE(parsed.configFile, configFile);
        QCOMPARE(parsed.verbose, verbose);
        QCOMPARE(parsed.error, error);
    }

    // There is no column for the file, because the service takes none: the slot expects it to be
    // empty in every row.
    void parseForTheService_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("error");
        const auto args = [](std::initializer_list<QString> list) {
            return QStringList{QStringLiteral("incubator-monitord")} + QStringList(list);
        };
        const QString config = m_dir.filePath(QStringLiteral("hatcher.ini"));
        QTest::newRow("config") << args({QStringLiteral("--config"), config}) << Action::Run
                                << QString();
        // Help is answered even though the required --config is missing, which is an error in the
        // next row.
        QTest::newRow("help without a config") << args({QStringLiteral("--help")})
                                               << Action::ShowHelp << QString();
        // The service must be told its settings file, while the window program runs with no
        // arguments at all.
        QTest::newRow("no config")
            << args({QStringLiteral("--verbose")}) << Action::Fail
            << QStringLiteral("Нужен файл настроек / a settings file is needed: --config FILE "
                              "(see --help)");
        // The window program would open this word as its file. For the service it is one word too
        // many, even after a good --config.
        QTest::newRow("a file")
            << args({QStringLiteral("--config"), config, QStringLiteral("a.txt")}) << Action::Fail
            << QStringLiteral("Лишний параметр / unexpected argument: a.txt (see --help)");
        // No window system to take its options.
        QTest::newRow("a window system's option")
            << args({QStringLiteral("--config"), config, QStringLiteral("-platform"),
                     QStringLiteral("offscreen")})
            << Action::Fail
            << QStringLiteral("Неизвестный параметр / unknown option: -p (see --help)");
    }

    void parseForTheService()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, error);
        // parse() above leaves out the second argument and gets the window program's rules by
        // default. In the -platform row the expected error names just -p: after a single dash the
        // service reads the letters as separate short options, and p is the first unknown one.
        const CommandLine parsed = CommandLine::parse(arguments, CommandLine::Program::Service);
        QCOMPARE(parsed.action, action);
        QCOMPARE(parsed.error, error);
        QVERIFY(parsed.file.isEmpty());
    }

    void helpNamesTheFoldersInUse()
    {
        // Two paths go in and three come out: the log folder and monitor.log inside it are derived
        // from the second path. The newline in the expected texts pins the end of each path;
        // without it, the check for the log folder would also match the start of the monitor.log
        // path.
        const QString help = CommandLine::helpText(
            {QStringLiteral("/home/u/.config/incubator-monitor/incubator-monitor.ini"),
             QStringLiteral("/home/u/.local/share/incubator-monitor")});
        QVERIFY(help.contains(QStringLiteral(
            "settings file: /home/u/.config/incubator-monitor/incubator-monitor.ini\n")));
        QVERIFY(help.contains(QStringLiteral(
            "daily statistics files: /home/u/.local/share/incubator-monitor/log\n")));
        QVERIFY(help.contains(QStringLiteral(
            "diagnostics log: /home/u/.local/share/incubator-monitor/log/monitor.log\n")));
    }

    // Answered by the program itself with no display to connect to, and with nothing made on
    // the disk: not the folders of an installed program, not those beside an unpacked one.
    void answeredWithoutADisplayOrTheDisk_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("printed");

        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                              << QStringLiteral("settings file: ");
        // The path is relative to the working directory, where the slot makes the profile folder.
        // The expected text begins at the slash, so it matches whatever name the temporary folder
        // gets.
        QTest::newRow("help with --config")
            << QStringList{QStringLiteral("--config"), QStringLiteral("profile/hatcher.ini"),
                           QStringLiteral("--help")}
            << 0 << QStringLiteral("/profile/hatcher.ini\n");
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                                 << QStringLiteral("incubator-monitor ");
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--bogus")} << 2
            << QStringLiteral("incubator-monitor: Неизвестный параметр / unknown option: --bogus "
                              "(see --help)\n");
        // No folder called nowhere is made, so this is a usage error. Just the end of the message
        // is expected, since --config paths are made absolute and the temporary folder is not
        // known when the table is built.
        QTest::newRow("config in a folder that is not there")
            << QStringList{QStringLiteral("--config"), QStringLiteral("nowhere/x.ini")} << 2
            << QStringLiteral("(see --help)\n");
    }

    void answeredWithoutADisplayOrTheDisk()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, printed);

        // This folder plays the unpacked program, and home below plays the user's folders of an
        // installed one. Both are listed at the end to show that nothing was added.
        QTemporaryDir unpacked;
        QVERIFY(unpacked.isValid());
        QVERIFY(QDir(unpacked.path()).mkdir(QStringLiteral("profile")));
        const QString monitor = unpacked.filePath(QStringLiteral("incubator-monitor"));
        // QFile::copy carries the permissions over, so the copy can be executed.
        QVERIFY(QFile::copy(kMonitor, monitor));
        QTemporaryDir home;
        QVERIFY(home.isValid());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM has to go as well: a value such as offscreen, inherited from the test
        // run, would let the program start its window system without a display and hide the
        // failure looked for here.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), home.path());
        // Neither c nor d is created here, so either of them in the final listing of home was made
        // by the program.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("c")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("d")));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(unpacked.path());
        process.start(monitor, arguments);
        // False after ten seconds or if the program could not be started. A monitor that goes on
        // to run instead of answering therefore fails here and does not hang the test.
        QVERIFY(process.waitForFinished(10000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        // Answers belong on standard output and usage errors on standard error. Reading just the
        // one stream makes a message sent to the wrong one fail.
        const QString output = QString::fromUtf8(exitCode == 0 ? process.readAllStandardOutput()
                                                               : process.readAllStandardError());
        QVERIFY2(output.contains(printed), qPrintable(output));

        // Exactly the two entries put there above: a settings file or log folder made beside the
        // program would be a third.
        QCOMPARE(entriesOf(unpacked.path()),
                 (QStringList{QStringLiteral("incubator-monitor"), QStringLiteral("profile")}));
        QCOMPARE(entriesOf(unpacked.filePath(QStringLiteral("profile"))), QStringList());
        QCOMPARE(entriesOf(home.path()), QStringList());
    }

    // A settings path that is no settings file is refused before any window, folder, lock or
    // log, whether given by --config or lying beside the program.
    void hostileSettingsPathsAreRefused_data()
    {
        // kind says what the slot makes at the settings path, beside chooses between --config and
        // the file next to the program, and reason is the text expected in the error.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("beside");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << u"folder"_s << false << u"a folder, not a file"_s;
        QTest::newRow("a FIFO") << u"fifo"_s << false << u"not a regular file"_s;
        QTest::newRow("a FIFO beside the program") << u"fifo"_s << true << u"not a regular file"_s;
        QTest::newRow("/dev/zero") << u"zero"_s << false << u"not a regular file"_s;
        // A link is judged by its target, so this one gets the same reason as the device. The
        // dangling link below has no target and gets a reason of its own.
        QTest::newRow("a link to /dev/zero beside the program")
            << u"zero link"_s << true << u"not a regular file"_s;
        QTest::newRow("2 MB") << u"large"_s << false << u"larger than 1 MB"_s;
        QTest::newRow("a dangling link") << u"dangling"_s << false << u"a link to nothing"_s;
        QTest::newRow("no read permission")
            << u"unreadable"_s << false << u"cannot be read: Permission denied"_s;
    }

    void hostileSettingsPathsAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(bool, beside);
        QFETCH(QString, reason);

        QTemporaryDir unpacked;
        QVERIFY(unpacked.isValid());
        const QString monitor = unpacked.filePath(u"incubator-monitor"_s);
        QVERIFY(QFile::copy(kMonitor, monitor));
        // The program looks for incubator-monitor.ini beside itself without being told, so the
        // beside rows need no arguments. The name profile.ini has to be given with --config.
        QString settings = beside ? unpacked.filePath(u"incubator-monitor.ini"_s)
                                  : unpacked.filePath(u"profile.ini"_s);
        if (kind == u"folder") {
            QVERIFY(QDir(unpacked.path()).mkdir(u"profile.ini"_s));
        } else if (kind == u"fifo") {
            // encodeName turns the path into the bytes the file system uses. Mode 0600 lets the
            // owner read and write, so the refusal must come from the kind of file, not from its
            // permissions.
            QCOMPARE(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
        } else if (kind == u"zero") {
            // The path now leads to the device itself, outside the temporary folder, and is the
            // one expected in the error.
            settings = u"/dev/zero"_s;
        } else if (kind == u"zero link") {
            QVERIFY(QFile::link(u"/dev/zero"_s, settings));
        } else if (kind == u"large") {
            QFile file(settings);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("[Form]\r\nTop=1\r\n") > 0);
            // Grows the file to 2097152 bytes, past the 1 MB in the reason. The settings text at
            // its head leaves the size as the ground for refusal.
            QVERIFY(file.resize(2 * 1024 * 1024));
        } else if (kind == u"dangling") {
            // gone.ini is never made, so the link has no target.
            QVERIFY(QFile::link(unpacked.filePath(u"gone.ini"_s), settings));
        } else if (kind == u"unreadable") {
            QFile file(settings);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("[Form]\r\nTop=1\r\n") > 0);
            file.close();
            QVERIFY(file.setPermissions(QFile::WriteOwner));
            // Tries the read here first, because root is not held back by permission bits and the
            // refusal could then not be brought about.
            if (file.open(QIODevice::ReadOnly))
                QSKIP("this user reads files whatever their permissions say");
        }
        // Taken after the setup, so it holds what the test made itself, and compared again after
        // the run.
        const QStringList before = entriesOf(unpacked.path());
        const QByteArray sizeBefore = QByteArray::number(QFileInfo(settings).size());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With a platform that needs no display, a monitor that accepted the path would start and
        // run into the time limit, instead of exiting over the missing display and looking like a
        // refusal.
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(unpacked.path());
        process.start(monitor, beside ? QStringList() : QStringList{u"--config"_s, settings});
        // A FIFO would hold the start forever, /dev/zero end it in an allocation failure.
        const bool finished = process.waitForFinished(10000);
        // Comes before the check, because a failed QVERIFY leaves the slot at once.
        if (!finished)
            process.kill();
        QVERIFY(finished);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        const QString error = QString::fromUtf8(process.readAllStandardError());
        // The path with its colon ties the message to this file, and the reason to the right
        // cause. If either is missing, the whole error output is shown.
        QVERIFY2(error.contains(settings + u": "_s) && error.contains(reason), qPrintable(error));
        QCOMPARE(entriesOf(unpacked.path()), before);
        QCOMPARE(QByteArray::number(QFileInfo(settings).size()), sizeBefore);
    }

private:
    // Lasts for the whole run and is removed with its contents when the test object goes.
    QTemporaryDir m_dir;
};

// The class is defined in a .cpp file, so its moc output is included below; without that the
// Q_OBJECT members would not link.
QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
