/*
 * Checks a log that takes over Qt's message handler, writes dated lines to a file and passes
 * messages on to the handler before it. Three tests go through the logging macros, where
 * QTest::ignoreMessage() proves the passing on; the size test calls write() directly. They share
 * one temporary folder and use different file names in it.
 */
#include "base/DiagnosticsLog.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// From info upwards, so debug messages are off until setVerbose() turns them on.
Q_LOGGING_CATEGORY(testLog, "incubator.test", QtInfoMsg)

} // namespace

class TestDiagnosticsLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }

    void aMessageIsOneLineWithItsTimeLevelAndCategory()
    {
        // The folder log does not exist yet, so the log has to create it.
        const QString path = m_dir.filePath(QStringLiteral("log/monitor.log"));
        {
            DiagnosticsLog log(path);
            log.install();
            QTest::ignoreMessage(QtWarningMsg, "Journal not written:\nfull");
            // The line break reaches the next handler as it is, but becomes a blank in the file,
            // where a message must stay on one line.
            qCWarning(testLog) << "Journal not written:\nfull";
        }
        // The handler before it has the messages back.
        QTest::ignoreMessage(QtWarningMsg, "after");
        qCWarning(testLog) << "after";

        const QByteArray written = readFile(path);
        // Anchored at both ends, so the file holds this one line and nothing of the later message.
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3} warning "
                                    "incubator.test: Journal not written: full\n$"))
                     .match(QString::fromUtf8(written))
                     .hasMatch(),
                 written.constData());
    }

    void debugMessagesOnlyWhenVerbose()
    {
        const QString path = m_dir.filePath(QStringLiteral("verbose.log"));
        DiagnosticsLog log(path);
        log.install();
        qCDebug(testLog) << "quiet";
        DiagnosticsLog::setVerbose(true);
        QTest::ignoreMessage(QtDebugMsg, "heard");
        qCDebug(testLog) << "heard";
        // The switch is static and would otherwise stay on for the tests that follow.
        DiagnosticsLog::setVerbose(false);
        qCDebug(testLog) << "quiet again";
        const QByteArray written = readFile(path);
        QVERIFY(written.contains(" debug incubator.test: heard\n"));
        QVERIFY(!written.contains("quiet"));
    }

    // Weeks of messages: the file stays under its limit and keeps the newest, whole lines.
    void theOlderHalfGoesWhenTheLimitIsReached()
    {
        const QString path = m_dir.filePath(QStringLiteral("capped.log"));
        constexpr qint64 kLimit = 4000;
        DiagnosticsLog log(path, kLimit);
        const QMessageLogContext context(nullptr, 0, nullptr, "incubator.test");
        qint64 largest = 0;
        for (int i = 0; i < 500; ++i) {
            log.write(QtWarningMsg, context,
                      QStringLiteral("message %1").arg(i, 4, 10, QChar(u'0')));
            // Measured after each write, since a file over the limit could shrink again by the
            // end.
            largest = std::max(largest, QFile(path).size());
        }
        QVERIFY(largest <= kLimit);
        const QList<QByteArray> lines = readFile(path).split('\n');
        // The closing line break leaves an empty piece after the split, so the last message is at
        // size - 2.
        QVERIFY(lines.last().isEmpty());
        QVERIFY(lines.size() > 10);
        QVERIFY(lines[lines.size() - 2].endsWith("message 0499"));
        // Whole lines, in order, with none missing after the first kept.
        const int first = lines.first().right(4).toInt();
        // Above 0 means that early messages were dropped.
        QVERIFY(first > 0);
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(lines[i].endsWith("incubator.test: message " +
                                       QByteArray::number(first + i).rightJustified(4, '0')),
                     lines[i].constData());
    }

    void aFolderThatTakesNoFileLosesOnlyTheFile()
    {
        // Linux lets nobody create a folder in /proc, root included, so this fails for whoever
        // runs it.
        DiagnosticsLog log(QStringLiteral("/proc/no-such/monitor.log"));
        log.install();
        QTest::ignoreMessage(QtWarningMsg, "still on stderr");
        qCWarning(testLog) << "still on stderr";
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestDiagnosticsLog)
#include "tst_diagnosticslog.moc"
