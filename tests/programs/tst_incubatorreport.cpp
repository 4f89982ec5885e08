/*
 * Runs the report program as a child process and compares its exit code, output and errors with
 * fixed texts or with what the same log gives inside the test. There the expected text comes from
 * the analysis window, from EventReport or from CsvExport. Input files are written to a temporary
 * folder that is new for every row. Output is read through pipes, or through a pseudo-terminal
 * where the program must behave as on a screen.
 */
#include "analysis/AnalysisWindow.h"
#include "analysis/EventReport.h"
#include "analysis/FontPrompt.h"
#include "analysis/ReportSelector.h"
#include "base/CodePage1251.h"
#include "samples/SampleLog.h"
#include "samples/SampleLogView.h"
#include "storage/CsvExport.h"
#include "translations/InterfaceLanguage.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The macro has to be a string literal, since QStringLiteral builds the path from it at compile
// time.
const QString kProgram = QStringLiteral(INCUBATOR_REPORT_PATH);

// The exit code stays -1 when the program crashed or did not end in time, so a comparison with 0
// or 2 fails then too.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome runReport(const QStringList& arguments)
{
    QProcess process;
    process.start(kProgram, arguments);
    Outcome outcome;
    // On a timeout the process is still running here; the destructor of QProcess kills it on
    // return.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return outcome;
    outcome.exitCode = process.exitCode();
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

// Runs the program with its standard output on a pseudo-terminal set raw (a line break not
// made CR LF) and gives what the terminal received.
QByteArray outputOnTerminal(const QStringList& arguments)
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return {};
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    QProcess process;
    // The program opens the terminal by its name. The slave opened here stays open until after the
    // last drain, so the terminal does not hang up when the program exits.
    process.setStandardOutputFile(QString::fromLocal8Bit(name));
    process.start(kProgram, arguments);
    // The pair holds a few kilobytes only: read while the program writes.
    QByteArray received;
    // The master does not block, so read() gives -1 once nothing is waiting and the loop ends
    // instead of stopping the test.
    const auto drain = [&] {
        char buffer[4096];
        for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;)
            received.append(buffer, got);
    };
    const QDeadlineTimer deadline(30000);
    // No event loop runs here, so the short waitForFinished() is also what lets state() notice the
    // end of the program. After the deadline the text received so far is returned.
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        drain();
        process.waitForFinished(10);
    }
    // The program may have written between the last read in the loop and its end.
    drain();
    ::close(master);
    ::close(slave);
    return received;
}

// One sample line. The outputs take eight places, a digit at its own place where the output is on
// and an underscore where it is off: "_2_4_6__" has 2, 4 and 6 on. The date is the same
// throughout; only outputs, time and humidity vary.
QString sample(const char* outs, const char* time, const char* hm = "54")
{
    return QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=%1  OUT=%2  21.12.24 %3")
        .arg(QLatin1String(hm), QLatin1String(outs), QLatin1String(time));
}

// A daily statistics file as the periodic save writes it: Windows-1251, every line after
// CR LF, so an empty first line and no break at the end; with a line the user typed.
QByteArray dailyFile()
{
    // Five samples and one typed line. csvIsWhatTheExportWritesForTheSameLines() counts on these
    // numbers, so a line added here changes its rows and its message.
    const QStringList lines = {
        sample("____5___", "0:00:01", "54"), sample("_2_4_6__", "0:00:02", "100"),
        sample("12_4_6__", "0:00:03", "-1"), QStringLiteral("заметка=_2 день ночь"),
        sample("__3__678", "10:00:05", "5"), sample("________", "10:00:06"),
    };
    QString text;
    for (const QString& line : lines)
        text += QStringLiteral("\r\n") + line;
    return CodePage1251::encode(text);
}

// Answers that no font was chosen, so no dialog can open and wait for a user during a test.
class NoFonts final : public FontPrompt {
public:
    std::optional<QFont> chooseFont(QWidget*, const QFont&) override { return std::nullopt; }
};

// What the analysis window shows for the report over the log of these bytes.
QString windowText(const QByteArray& bytes, Report report, const QString& settingsPath)
{
    // The log, the selector and the font prompt are declared before the form, so they are
    // destroyed after it.
    SampleLog log;
    log.replaceAllFromCp1251(bytes);
    ReportSelector selector;
    selector.select(report);
    NoFonts fonts;
    AnalysisWindow form(log, selector, settingsPath, fonts);
    // The view is found by its object name, so the name given in the window and the one here must
    // stay the same.
    auto* view = form.findChild<SampleLogView*>(QStringLiteral("Memo1"));
    view->selectAll();
    return view->selectedText();
}

} // namespace

class TestIncubatorReport : public QObject {
    Q_OBJECT

private:
    // Gives the path of the new file, or an empty string when it cannot be opened or takes fewer
    // bytes. The file is closed, and so flushed, on return, before a program gets to read it.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

    QString settingsPath() const { return m_dir->filePath(QStringLiteral("none.ini")); }

private Q_SLOTS:
    // Qt calls this before each row, not just before each test. The new folder replaces the old
    // one, which is removed with its files, so rows can use the same file names, and mkfifo() does
    // not meet the pipe of the row before.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // Two rows for each report, since --report takes its word as well as its one-letter selector.
    // The English test uses the same rows.
    void dailyFileGivesTheWindowsText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Report>("report");
        for (Report report : Reports::all) {
            const ReportColumns& columns = Reports::columns(report);
            QTest::addRow("%s", qPrintable(columns.word)) << columns.word << report;
            QTest::addRow("%c", columns.selector.toLatin1()) << QString(columns.selector) << report;
        }
    }

    void dailyFileGivesTheWindowsText()
    {
        QFETCH(QString, name);
        QFETCH(Report, report);
        const QString path = writeFile(QStringLiteral("2024-12-21.txt"), dailyFile());
        const Outcome outcome = runReport({QStringLiteral("--report"), name, path});
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.err, QString());
        const QString shown = windowText(dailyFile(), report, settingsPath());
        // More than one line, so a report of a header alone does not pass for a match.
        QVERIFY(shown.count(u'\n') > 0);
        // The selected text has no break after its last line, while the program ends that line
        // with one.
        QCOMPARE(outcome.out, shown + u'\n');
    }

    // --lang en gives what the window shows in English: headers and words; the lines' own
    // texts stay as the file has them.
    void englishIsTheEnglishWindowsText_data() { dailyFileGivesTheWindowsText_data(); }

    void englishIsTheEnglishWindowsText()
    {
        QFETCH(QString, name);
        QFETCH(Report, report);
        const QString path = writeFile(QStringLiteral("2024-12-21.txt"), dailyFile());
        const Outcome outcome = runReport({QStringLiteral("--lang"), QStringLiteral("en"),
                                           QStringLiteral("--report"), name, path});
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.err, QString());
        // Taken before the English object exists, which stays alive from the next line to the end
        // of the test.
        const QString russian = windowText(dailyFile(), report, settingsPath());
        const InterfaceLanguage english(QStringLiteral("en"));
        const QString shown = windowText(dailyFile(), report, settingsPath());
        // The headers must differ. Otherwise a language that was never switched would give Russian
        // on both sides, and the comparison below would still pass.
        QVERIFY(shown.section(u'\n', 0, 0) != russian.section(u'\n', 0, 0));
        QCOMPARE(outcome.out, shown + u'\n');
    }

    void typedCyrillicLineComesOutInUtf8()
    {
        const QString path = writeFile(QStringLiteral("2024-12-21.txt"), dailyFile());
        const Outcome outcome = runReport({QStringLiteral("--report=trays"), path});
        // The four letters of the typed word are four bytes in the file and eight in the output.
        // The report writes the last word of that line in the place of both the date and the time.
        QVERIFY2(outcome.out.contains(QStringLiteral("\nночь  ночь    _Выключение\n")),
                 qPrintable(outcome.out));
    }

    void withoutReportAllSevenEachWithItsHeader()
    {
        const QString path = writeFile(QStringLiteral("2024-12-21.txt"), dailyFile());
        const Outcome outcome = runReport({path});
        QCOMPARE(outcome.exitCode, 0);
        QStringList shown;
        for (Report report : Reports::all)
            shown.append(windowText(dailyFile(), report, settingsPath()) + u'\n');
        // Each text already ends with a line break, so the join leaves an empty line between two
        // reports and none after the last.
        QCOMPARE(outcome.out, shown.join(u'\n'));
    }

    // All seven over a heating that switches at every line: megabytes of the reports after the
    // first, more than is kept in memory, go to a temporary file, or stay in memory where none
    // can be made. The same bytes either way, in the order of the reports, and no file left.
    void longReportsComeOutWhole_data()
    {
        QTest::addColumn<bool>("temporaryFolder");
        QTest::newRow("spilled to a temporary file") << true;
        QTest::newRow("no temporary folder, kept in memory") << false;
    }

    void longReportsComeOutWhole()
    {
        QFETCH(bool, temporaryFolder);
        QByteArray bytes;
        // One line for each second: 3661 gives 1:01:01, and the last, 99999, gives 27:46:39, as
        // the hours simply run on past 23. Output 2, the heating, is on in the odd lines and off
        // in the even ones, while output 5 stays on.
        for (int s = 0; s < 100'000; ++s) {
            const QString time = QStringLiteral("%1:%2:%3")
                                     .arg(s / 3600)
                                     .arg(s / 60 % 60, 2, 10, QChar(u'0'))
                                     .arg(s % 60, 2, 10, QChar(u'0'));
            bytes += "\r\n" + sample(s % 2 ? "_2__5___" : "____5___", qPrintable(time)).toLatin1();
        }
        const QString path = writeFile(QStringLiteral("2024-12-21.txt"), bytes);
        const QString temporary = m_dir->filePath(QStringLiteral("tmp"));
        // In the other row TMPDIR names a folder that does not exist, so no temporary file can be
        // made in it.
        if (temporaryFolder)
            QVERIFY(QDir().mkpath(temporary));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        process.setProcessEnvironment(environment);
        process.start(kProgram, {path});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray out = process.readAllStandardOutput();

        // The expected bytes come from one run of all reports inside the test, joined as the
        // program joins them: an empty line between two reports and a break after each line.
        SampleLog log;
        log.replaceAllFromCp1251(bytes);
        QByteArray expected;
        for (const SampleLines& lines :
             EventReport::run(log, QList<Report>(Reports::all.begin(), Reports::all.end()))) {
            if (!expected.isEmpty())
                expected += '\n';
            for (qsizetype i = 0; i < lines.size(); ++i)
                expected += lines.line(i).toUtf8() + '\n';
        }
        // Guards the test's own data: with a much shorter output the program might never need the
        // temporary file, and both rows would check the same path.
        QVERIFY(expected.size() > 5'000'000);
        // The sizes go first, since a failure then prints two numbers. The check of the bytes
        // after it only tells that they differ.
        QCOMPARE(out.size(), expected.size());
        QVERIFY(out == expected);
        if (temporaryFolder)
            QCOMPARE(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList());
    }

    // Where the output is a terminal, a file's control characters are shown as "?", so that a
    // line cannot set the terminal's title or clear its screen; to a file or a pipe the lines
    // go as they are. In the humidity report, which writes the HM field whole; run alone it is
    // written as it is found, with the others it is kept until its turn.
    void controlsAreShownOnATerminal_data()
    {
        QTest::addColumn<QByteArray>("hm");
        QTest::addColumn<QString>("shown");
        // Each byte written apart: a hex escape would take the digit after it too.
        const auto bytes = [](std::initializer_list<char> list) {
            // The length is passed along, so the NUL in one of the rows does not end the array.
            return QByteArray(list.begin(), qsizetype(list.size()));
        };
        // Only the control bytes, ESC and BEL, turn into "?"; the printable rest of the sequence
        // stays as text.
        QTest::newRow("the terminal's title set")
            << bytes({'5', '\x1b', ']', '0', ';', 't', '\x07', '4'}) << QStringLiteral("5?]0;t?4");
        QTest::newRow("NUL and DEL") << bytes({'5', '\0', '\x7f', '4'}) << QStringLiteral("5??4");
        QTest::newRow("backspace, vertical tab, form feed")
            << bytes({'5', '\b', '\v', '\f', '4'}) << QStringLiteral("5???4");
        QTest::newRow("C1, the byte 0x98 the code page leaves unassigned")
            << bytes({'5', '\x98', '4'}) << QStringLiteral("5?4");
        QTest::newRow("a tab and Cyrillic are text")
            << bytes({'5', '\t', '\xe4', '4'}) << QStringLiteral("5\tд4");
    }

    void controlsAreShownOnATerminal()
    {
        QFETCH(QByteArray, hm);
        QFETCH(QString, shown);
        // Output 4 is on in the first line and off in the second, so the humidity report has two
        // lines. The bytes under test stand in the first; the second keeps the plain 54 of
        // sample().
        const QByteArray bytes = "\r\nT1=37,5  T2=36,8  T3=29,6  HM=" + hm +
                                 "  OUT=___4____  21.12.24 0:00:01\r\n" +
                                 sample("________", "0:00:02").toLatin1();
        const QString path = writeFile(QStringLiteral("2024-12-21.txt"), bytes);
        // The %1 is filled with the humidity as shown or as written; the percent sign after it
        // belongs to the report's text.
        const QString event = QStringLiteral("21.12.24  0:00:01    Увлажнение включено  %1%\n");
        const QString humidity = QStringLiteral("- Влажность -\n") + event;
        const QString off = QStringLiteral("21.12.24  0:00:02    _Выключение  54%\n");

        const QStringList alone = {QStringLiteral("--report=H"), path};
        QCOMPARE(QString::fromUtf8(outputOnTerminal(alone)), humidity.arg(shown) + off);
        // Through a pipe the same bytes come out decoded from Windows-1251 but otherwise
        // unchanged, control characters included.
        const QString written = CodePage1251::decode(hm);
        QCOMPARE(runReport(alone).out, humidity.arg(written) + off);

        const QString all = QString::fromUtf8(outputOnTerminal({path}));
        // The line break in front of the header shows that other text comes first, so here the
        // report had to wait for its turn.
        QVERIFY2(all.contains(u'\n' + humidity.arg(shown) + off), qPrintable(all));
        QVERIFY(runReport({path}).out.contains(u'\n' + humidity.arg(written) + off));
    }

    void filesInTheOrderGivenAreOneLog_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        // The heating is on in the last second of one day and the first of the next, and off a
        // second later. Joined rightly, the files give one switching on and one off, with no line
        // for 0:00:00.
        const QByteArray on1 = sample("_2______", "23:59:59").toLatin1();
        const QByteArray on2 = sample("_2______", "0:00:00").toLatin1();
        const QByteArray off = sample("________", "0:00:01").toLatin1();
        QTest::newRow("daily files") << "\r\n" + on1 << "\r\n" + on2 + "\r\n" + off;
        QTest::newRow("no break between the files") << on1 << on2 + "\r\n" + off;
        QTest::newRow("break at the end of the first") << on1 + "\r\n" << on2 + "\n" + off + "\n";
        // A CR LF cut in two by the end of a file. The second file also has a lone CR between its
        // samples, which must part them as the LF does in the row above.
        QTest::newRow("CR at the end of the first, LF at the start of the second")
            << on1 + "\r"
            << "\n" + on2 + "\r" + off;
    }

    void filesInTheOrderGivenAreOneLog()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        // The names carry dates, but the order of the arguments decides: a before b is one run
        // over midnight, b before a is a run of one second and a later start.
        const QString a = writeFile(QStringLiteral("2024-12-21.txt"), first);
        const QString b = writeFile(QStringLiteral("2024-12-22.txt"), second);
        const QString heating = QStringLiteral("- Включение вывода НАГРЕВ (2) -\n");
        const QString on = QStringLiteral("21.12.24  23:59:59    Включение  T1=37,5 T2=36,8\n");
        const QString off = QStringLiteral("21.12.24  0:00:01    _Выключение  T1=37,5 T2=36,8\n");

        Outcome outcome = runReport({QStringLiteral("--report"), QStringLiteral("N"), a, b});
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.out, heating + on + off);

        // The other way round, the first file's run is still on at the end of the log.
        outcome = runReport({QStringLiteral("--report"), QStringLiteral("N"), b, a});
        QCOMPARE(outcome.out,
                 heating + QStringLiteral("21.12.24  0:00:00    Включение  T1=37,5 T2=36,8\n") +
                     off + on);
    }

    void fileThatIsNotALogIsReadLikeAnyOther()
    {
        QByteArray bytes;
        // 7919 is odd, so 256 steps in a row go through every byte value once: 0, 239, 222 and so
        // on. The 4096 bytes hold each value 16 times, NUL and line breaks among them.
        for (int i = 0; i < 4096; ++i)
            bytes.append(char((i * 7919) % 256));
        const QString path = writeFile(QStringLiteral("binary.bin"), bytes);
        const Outcome outcome = runReport({QStringLiteral("--report"), QStringLiteral("A"), path});
        QCOMPARE(outcome.exitCode, 0);
        // Just the header is fixed; what the report makes of such bytes after it is left open.
        QVERIFY(outcome.out.startsWith(QStringLiteral("- Включение вывода аварийного реле -\n")));
    }

    void emptyFileGivesTheHeaders()
    {
        const QString path = writeFile(QStringLiteral("empty.txt"), {});
        const Outcome outcome = runReport({QStringLiteral("--report"), QStringLiteral("z"), path});
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.out, QStringLiteral("- Звуковая сигнализация -\n"));
    }

    void helpListsTheReports()
    {
        const Outcome outcome = runReport({QStringLiteral("--help")});
        QCOMPARE(outcome.exitCode, 0);
        // The help is held against Reports::all, so a report added there has to appear in it with
        // its letter, word and menu text.
        for (Report report : Reports::all) {
            const ReportColumns& columns = Reports::columns(report);
            QVERIFY(outcome.out.contains(QStringLiteral("  ") + columns.selector +
                                         QStringLiteral("  ") + columns.word));
            QVERIFY(outcome.out.contains(columns.menuText));
        }
        QVERIFY(outcome.out.contains(QStringLiteral("Использование:")));
        QVERIFY(outcome.out.contains(QStringLiteral("Usage:")));
    }

    // Answered from the arguments alone: no file read or made, not even in the home folder.
    void answersWithoutTouchingTheDisk_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addRow("version") << QStringList{QStringLiteral("--version")} << 0
                                 << QStringLiteral("incubator-report ") << QString();
        // The file named here does not exist, yet the exit code is 0: help is answered before the
        // files are looked at.
        QTest::addRow("help") << QStringList{QStringLiteral("--help"), QStringLiteral("none.txt")}
                              << 0 << QStringLiteral("Usage:") << QString();
        QTest::addRow("unknown long option")
            << QStringList{QStringLiteral("--bogus"), QStringLiteral("none.txt")} << 2 << QString()
            << QStringLiteral("unknown option \"--bogus\" (see --help)");
        QTest::addRow("no file") << QStringList{} << 2 << QString()
                                 << QStringLiteral("no file given (see --help)");
    }

    void answersWithoutTouchingTheDisk()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const QString home = m_dir->filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        QProcess process;
        // Built from nothing instead of from systemEnvironment(), so the settings of whoever runs
        // the tests do not reach the program.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home);
        process.start(kProgram, arguments);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), exitCode);
        QVERIFY(QString::fromUtf8(process.readAllStandardOutput()).contains(out));
        QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(err));
        // The one folder is home, config, data and working folder at once, so a file made in any
        // of them shows here. Hidden entries count too, since settings often go into dot folders.
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    void csvIsWhatTheExportWritesForTheSameLines()
    {
        const QString first = writeFile(QStringLiteral("2024-12-21.txt"), dailyFile());
        const QString second = writeFile(QStringLiteral("2024-12-22.txt"), dailyFile());
        QProcess process;
        process.start(kProgram, {QStringLiteral("--csv"), first, second});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);

        SampleLog log;
        // Each daily file begins with a line break, so the two can be put together without one
        // between them.
        log.replaceAllFromCp1251(dailyFile() + dailyFile());
        QBuffer expected;
        expected.open(QIODevice::WriteOnly);
        CsvExport::Counts counts;
        QVERIFY(CsvExport::write(log, expected, counts).isOk());
        // Five samples in each of the two files. The typed line of each makes the 2 left out in
        // the message below; the empty first lines are not counted.
        QCOMPARE(counts.rows, 10);
        QCOMPARE(process.readAllStandardOutput(), expected.data());
        // The note goes to the error output, so the standard output holds the CSV alone, and the
        // exit code is still 0.
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
                 QStringLiteral("incubator-report: 2 lines that are not samples left out\n"));
    }

    void errorsExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // Bare names, because Qt calls a data function before init() has made the folder for its
        // rows. errorsExitWithTwo() puts the folder in front.
        const QString log = QStringLiteral("log.txt");
        QTest::newRow("unknown report")
            << QStringList{QStringLiteral("--report"), QStringLiteral("Q"), log}
            << QStringLiteral("unknown report \"Q\"");
        QTest::newRow("unknown word") << QStringList{QStringLiteral("--report=trays2"), log}
                                      << QStringLiteral("unknown report \"trays2\"");
        QTest::newRow("report name missing")
            << QStringList{log, QStringLiteral("--report")} << QStringLiteral("--report needs");
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("-x"), log} << QStringLiteral("unknown option \"-x\"");
        QTest::newRow("no file") << QStringList{QStringLiteral("--report"), QStringLiteral("L")}
                                 << QStringLiteral("no file given");
        // The first file is there and readable, yet no report of it may come out: the test wants
        // an empty output in this row too.
        QTest::newRow("missing second file")
            << QStringList{log, QStringLiteral("missing.txt")}
            << QStringLiteral("missing.txt: No such file or directory");
        QTest::newRow("folder") << QStringList{log, QStringLiteral(".")}
                                << QStringLiteral("is a folder");
        QTest::newRow("csv and a report")
            << QStringList{QStringLiteral("--csv"), QStringLiteral("--report=L"), log}
            << QStringLiteral("--csv and --report do not go together");
        QTest::newRow("unknown language") << QStringList{QStringLiteral("--lang=de"), log}
                                          << QStringLiteral("unknown language \"de\" (ru, en)");
        QTest::newRow("language missing")
            << QStringList{log, QStringLiteral("--lang")} << QStringLiteral("--lang needs");
        QTest::newRow("csv and a language")
            << QStringList{QStringLiteral("--csv"), QStringLiteral("--lang=en"), log}
            << QStringLiteral("--csv and --lang do not go together");
        QTest::newRow("csv of a missing file")
            << QStringList{QStringLiteral("--csv"), QStringLiteral("missing.txt")}
            << QStringLiteral("missing.txt: No such file or directory");
    }

    // A pipe would hold the program for good and a device never end: both are refused at once.
    void filesThatAreNoFilesAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addRow("pipe") << QStringList{QStringLiteral("pipe")};
        QTest::addRow("device") << QStringList{QStringLiteral("/dev/zero")};
        QTest::addRow("device as CSV")
            << QStringList{QStringLiteral("--csv"), QStringLiteral("/dev/zero")};
    }

    void filesThatAreNoFilesAreRefused()
    {
        QFETCH(QStringList, arguments);
        const QString pipe = m_dir->filePath(QStringLiteral("pipe"));
        // Made in every row, also for the devices, which do not use it.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Replaces the word inside the arguments; "/dev/zero" and "--csv" do not contain it and
        // stay as they are.
        arguments.replaceInStrings(QStringLiteral("pipe"), pipe);
        const Outcome outcome = runReport(arguments);
        // A program that waited on the pipe would run into the timeout of runReport() and leave -1
        // here.
        QCOMPARE(outcome.exitCode, 2);
        QVERIFY2(outcome.err.contains(QStringLiteral("not a regular file")),
                 qPrintable(outcome.err));
        QVERIFY(outcome.out.isEmpty());
    }

    void errorsExitWithTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        writeFile(QStringLiteral("log.txt"), dailyFile());
        for (QString& argument : arguments) {
            // Only file names and the folder "." get the path in front; options, report names and
            // languages must reach the program as the row has them.
            if (argument.endsWith(u".txt") || argument == u".")
                argument = m_dir->filePath(argument);
        }
        const Outcome outcome = runReport(arguments);
        QCOMPARE(outcome.exitCode, 2);
        QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
        QVERIFY(outcome.err.startsWith(QStringLiteral("incubator-report: ")));
        QCOMPARE(outcome.out, QString());
    }

private:
    // Held by pointer so that init() can replace the folder; the last one is removed with the test
    // object.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Not the guiless main of the other tests: windowText() builds widgets, which need a QApplication.
QTEST_MAIN(TestIncubatorReport)
#include "tst_incubatorreport.moc"
