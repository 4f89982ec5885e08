/*
 * Runs LogFileOpener on files in a temporary folder and compares the lines the SampleLog ends up
 * with. init() gives each test a folder, a log holding two unsaved lines, an opener on that log
 * and spies on their signals. Tests that only need the outcome go through openAndWait(). Tests
 * that must act while an open is under way put a SlowFile's gate into the opener, call open(), let
 * a piece through with write(), and call finish() before waiting. The progress tests add a
 * LogFileOpenProgress on the same opener and look at its dialog.
 */
#include "samples/SampleLog.h"
#include "storage/LogFileOpenProgress.h"
#include "storage/LogFileOpener.h"
#include "translations/InterfaceLanguage.h"

#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QSemaphore>

#include <functional>
#include <memory>

namespace {

// Both sample lines are plain ASCII, so toLatin1() gives the same bytes as Windows-1251 would.
// kLine1 is 64 characters long.
const QString kLine1 =
    QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07");
const QString kLine2 =
    QStringLiteral("T1=37,6  T2=36,8  T3=29,6  HM=54  OUT=_2______  21.12.24 9:05:08");

// What the log holds before each open, unsaved.
const QStringList kOnScreen = {QStringLiteral("on screen 1"), QStringLiteral("on screen 2")};

// A failed check returns from this helper only: the test is marked as failed, but its caller goes
// on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList linesOf(const SampleLog& log)
{
    QStringList lines;
    for (qsizetype i = 0; i < log.lineCount(); ++i)
        lines.append(log.line(i));
    return lines;
}

/// A file that comes in only as the test writes it: the opener reads a piece only when let,
/// so an open lasts as long as the test wants.
class SlowFile {
public:
    // The file is created empty here, so open() finds it before the first write(). The semaphore
    // starts at zero, so the first acquire() blocks.
    explicit SlowFile(const QString& path)
        : m_path(path)
        , m_gate(std::make_shared<QSemaphore>())
    {
        QFile file(path);
        m_made = file.open(QIODevice::WriteOnly);
    }
    // A test that returns early on a failed check would otherwise leave the reading thread waiting
    // at the gate. After an explicit finish() this merely adds more permits.
    ~SlowFile() { finish(); }

    bool made() const { return m_made; }

    /// Adds bytes to the file and lets the opener read them.
    bool write(const QByteArray& bytes)
    {
        QFile file(m_path);
        const bool written = file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
        // Closed before the release, so the bytes are in the file by the time the reader passes
        // the gate. One write() grants one permit, that is, one piece.
        file.close();
        m_gate->release();
        return written;
    }

    /// Ends the file: the opener reads on to its end.
    void finish() { m_gate->release(1 << 20); }

    /// What the opener waits on before each piece it reads.
    std::function<void()> gate() const
    {
        // The lambda holds its own share of the semaphore, so a reading thread that outlasts the
        // SlowFile still waits on a live object.
        return [gate = m_gate] { gate->acquire(); };
    }

private:
    QString m_path;
    std::shared_ptr<QSemaphore> m_gate;
    bool m_made = false;
};

} // namespace

class TestLogFileOpener : public QObject {
    Q_OBJECT

private:
    QString path(const char* name) const { return m_dir->filePath(QString::fromLatin1(name)); }

    // A log with unsaved lines, and an opener on it.
    void prepare()
    {
        m_log = std::make_unique<SampleLog>();
        m_log->replaceAll(kOnScreen.join(u'\n'));
        QVERIFY(m_log->isModified());
        m_opener = std::make_unique<LogFileOpener>(*m_log);
        m_finished = std::make_unique<QSignalSpy>(m_opener.get(), &LogFileOpener::openFinished);
        // Made after replaceAll(), so that filling the log here is not counted among the resets.
        m_resets = std::make_unique<QSignalSpy>(m_log.get(), &SampleLog::logReset);
    }

    // Opens path and waits for the outcome.
    Result openAndWait(const QString& file)
    {
        // Good for one open per prepare(): the wait is for a total of exactly one signal, and the
        // result is taken from the first.
        m_opener->open(file);
        if (!QTest::qWaitFor([this] { return m_finished->count() == 1; }))
            return Result::failure(QStringLiteral("the open never finished"));
        return m_finished->at(0).at(0).value<Result>();
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        prepare();
    }

    void cleanup()
    {
        // Reverse of the order in prepare(): the spies go before the objects they watch, and the
        // opener before the log it was built on.
        m_resets.reset();
        m_finished.reset();
        m_opener.reset();
        m_log.reset();
        m_dir.reset();
    }

    // The file starts with a break, so its two sample lines come out as three: an empty one,
    // kLine1 and kLine2. The missing break at the end loses nothing. One reset means that the
    // content was swapped in a single step.
    void dailyFileBecomesTheLogFromItsEmptyFirstLine()
    {
        writeFile(path("2024-12-21.txt"), "\r\n" + kLine1.toLatin1() + "\r\n" + kLine2.toLatin1());
        const Result opened = openAndWait(path("2024-12-21.txt"));
        QVERIFY2(opened.isOk(), qPrintable(opened.message()));
        QCOMPARE(linesOf(*m_log), (QStringList{QString(), kLine1, kLine2}));
        QVERIFY(!m_log->isModified());
        QCOMPARE(m_resets->count(), 1);
    }

    void singleLineFile()
    {
        writeFile(path("one.txt"), kLine1.toLatin1());
        QVERIFY(openAndWait(path("one.txt")).isOk());
        QCOMPARE(linesOf(*m_log), QStringList{kLine1});
        QVERIFY(!m_log->isModified());
    }

    // The two lines from before the open give way to the file, while the line appended during it
    // is kept and placed after the file's lines.
    void samplesArrivingDuringTheOpenFollowTheFile()
    {
        SlowFile slow(path("slow.txt"));
        QVERIFY(slow.made());
        m_opener->m_beforePiece = slow.gate();
        m_opener->open(path("slow.txt"));
        QVERIFY(slow.write("\r\n" + kLine1.toLatin1()));
        m_log->appendLine(kLine2);
        slow.finish();
        QTRY_COMPARE(m_finished->count(), 1);
        QCOMPARE(linesOf(*m_log), (QStringList{QString(), kLine1, kLine2}));
        // The arrived sample is not saved anywhere yet.
        QVERIFY(m_log->isModified());
    }

    void cancelledOpenLeavesTheLog()
    {
        SlowFile slow(path("slow.txt"));
        QVERIFY(slow.made());
        m_opener->m_beforePiece = slow.gate();
        m_opener->open(path("slow.txt"));
        QVERIFY(slow.write(kLine1.toLatin1() + "\r\n"));
        m_opener->cancel();
        // Checked while the gate may still hold the reader: cancel() has to take effect without
        // the thread having ended.
        QVERIFY(!m_opener->isOpening());
        slow.finish();
        // The reading thread ends by itself once the file ends; what it read is dropped.
        QTest::qWait(200);
        QCOMPARE(m_finished->count(), 0);
        QCOMPARE(linesOf(*m_log), kOnScreen);
        QVERIFY(m_log->isModified());
    }

    void secondOpenGivesUpTheFirst()
    {
        SlowFile slow(path("slow.txt"));
        QVERIFY(slow.made());
        m_opener->m_beforePiece = slow.gate();
        writeFile(path("quick.txt"), kLine2.toLatin1());
        m_opener->open(path("slow.txt"));
        QVERIFY(slow.write(kLine1.toLatin1()));
        // The first gate is still in place for this open, so finish() must come before the wait,
        // or the second read could be held up as well.
        m_opener->open(path("quick.txt"));
        slow.finish();
        QTRY_COMPARE(m_finished->count(), 1);
        // QTRY_COMPARE passes as soon as the count reaches one. Only a further wait would reveal a
        // late signal from the open that was given up.
        QTest::qWait(200);
        QCOMPARE(m_finished->count(), 1);
        QCOMPARE(linesOf(*m_log), QStringList{kLine2});
    }

    void longOpenShowsProgressAndCancelLeavesTheLog_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("Russian") << QStringLiteral("ru") << QStringLiteral("Открыть..")
                                 << QStringLiteral("Чтение файла...") << QStringLiteral("Отмена");
        QTest::newRow("English") << QStringLiteral("en") << QStringLiteral("Open...")
                                 << QStringLiteral("Reading the file...")
                                 << QStringLiteral("Cancel");
    }

    void longOpenShowsProgressAndCancelLeavesTheLog()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, label);
        QFETCH(QString, cancel);
        // Set up before the progress object and kept until the test ends, so that the dialog is
        // created and read under this language.
        const InterfaceLanguage installed(language);
        QWidget window;
        window.show();
        LogFileOpenProgress progress(*m_opener, &window);
        SlowFile slow(path("slow.txt"));
        QVERIFY(slow.made());
        m_opener->m_beforePiece = slow.gate();

        m_opener->open(path("slow.txt"));
        QVERIFY(slow.write("\r\n" + kLine1.toLatin1()));
        // No events have been processed since open(), so a timer cannot have fired yet.
        QVERIFY(!progress.dialog());
        // Shown by a timer of the window's own thread: the window goes on while the file
        // comes in.
        QTRY_VERIFY(progress.dialog() && progress.dialog()->isVisible());
        QCOMPARE(progress.dialog()->windowTitle(), title);
        QCOMPARE(progress.dialog()->labelText(), label);
        auto* cancelButton = progress.dialog()->findChild<QPushButton*>();
        QVERIFY(cancelButton);
        QCOMPARE(cancelButton->text(), cancel);

        QTest::mouseClick(cancelButton, Qt::LeftButton);
        // The click is handled before mouseClick() returns, so the dialog must be gone and the
        // opener idle at once, with the file still unfinished.
        QVERIFY(!progress.dialog());
        QVERIFY(!m_opener->isOpening());
        slow.finish();
        QTest::qWait(200);
        QCOMPARE(m_finished->count(), 0);
        QCOMPARE(linesOf(*m_log), kOnScreen);
        QVERIFY(m_log->isModified());
    }

    void fileReadInPartsGivesTheLinesOfOneRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QList<QByteArray> lines;
        for (int i = 0; i < 60; ++i) {
            // The empty case is tested first: 31 fits both conditions (31 % 7 = 3, 31 % 5 = 1) and
            // gives an empty line. Of the others, 1 gives bytes above 0x7F, 2 gives kLine2 and 5
            // gives kLine1.
            lines.append(i % 7 == 3   ? QByteArray()
                         : i % 5 == 1 ? "\xc7\xe0\xea\xeb\xe0\xe4\xea\xe0 " + QByteArray::number(i)
                                      : (i % 2 ? kLine1 : kLine2).toLatin1());
        }
        QTest::addRow("CR LF") << "\r\n" + lines.join("\r\n") + "\r\n";
        QTest::addRow("LF, no break at the end") << lines.join('\n');
        QTest::addRow("CR only") << lines.join('\r');
        QByteArray mixed;
        // Sixty lines over six breaks use each one ten times. The doubled ones add empty lines,
        // and "\r\r\n" puts a lone CR right before a CR LF pair.
        const QList<QByteArray> breaks = {"\r\n", "\n", "\r", "\n\n", "\r\n\r\n", "\r\r\n"};
        for (int i = 0; i < lines.size(); ++i)
            mixed += lines[i] + breaks[i % breaks.size()];
        QTest::addRow("every break") << mixed;
        // The run of 300,000 bytes without a break is five times the largest part size tried, so a
        // search for a line break near a part's start finds none.
        QTest::addRow("no LF near where a part would start")
            << kLine1.toLatin1() + "\n" + QByteArray(300'000, 'x') + "\r\n" + kLine2.toLatin1();
    }

    void fileReadInPartsGivesTheLinesOfOneRead()
    {
        QFETCH(QByteArray, bytes);
        writeFile(path("parts.txt"), bytes);
        // The reference: the same bytes decoded in one call, without the opener.
        SampleLog whole;
        whole.replaceAllFromCp1251(bytes);
        // Parts of many sizes, so that they start at every kind of place between the breaks.
        for (qint64 partBytes : {37, 100, 257, 1'000, 60'000}) {
            // A new opener and new spies for each size, since openAndWait() counts from zero. The
            // log holds kOnScreen again, so the lines of the previous pass cannot satisfy the
            // comparison.
            prepare();
            // At 37 bytes a part is shorter than the 64 bytes of kLine1, so lines must be put
            // together across parts.
            m_opener->m_partBytes = partBytes;
            const Result opened = openAndWait(path("parts.txt"));
            QVERIFY2(opened.isOk(), qPrintable(opened.message()));
            QCOMPARE(linesOf(*m_log), linesOf(whole));
        }
    }

    void quickOpenShowsNoProgress()
    {
        QWidget window;
        window.show();
        LogFileOpenProgress progress(*m_opener, &window);
        writeFile(path("one.txt"), kLine1.toLatin1());
        QVERIFY(openAndWait(path("one.txt")).isOk());
        // Waits past the moment the dialog would appear, so a timer left running after the quick
        // open would show up here.
        QTest::qWait(LogFileOpenProgress::kShowAfterMs + 200);
        QVERIFY(!progress.dialog());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SampleLog> m_log;
    std::unique_ptr<LogFileOpener> m_opener;
    std::unique_ptr<QSignalSpy> m_finished;
    std::unique_ptr<QSignalSpy> m_resets;
};

// The progress tests create widgets, so this needs the main function that builds a full
// application object.
QTEST_MAIN(TestLogFileOpener)
#include "tst_logfileopener.moc"
