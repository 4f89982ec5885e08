#include "tests/support/WindowFixture.h"

#include "shell/MainWindow.h"
#include "tests/support/NullSink.h"
#include "tests/support/SineFile.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

// The test button of "Настройки", heard through a sound server of the test's own.
class TestSettingsHeard : public QObject {
    Q_OBJECT

private:
    // The loudest sound between two moments after the button went down.
    double listen(int fromMs, int toMs)
    {
        QTest::qWait(int(fromMs - m_sincePress.elapsed()));
        const qint64 mark = m_sink->mark();
        QTest::qWait(int(toMs - m_sincePress.elapsed()));
        return m_sink->peakSince(mark);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Before any sound of the program: its sound goes to this server only.
        m_sink = std::make_unique<NullSink>();
        if (!m_sink->start())
            QSKIP(
                qPrintable(QStringLiteral("Cannot hear the test sound here: ") + m_sink->error()));
    }

    void testButtonIsHeardAtOnceThenEachRepeatUntilReleased()
    {
        WindowFixture f;
        QVERIFY(f.dir.isValid());
        // A quieter file than the program's own tone, to hear which one plays.
        const QString quiet = f.dir.filePath(QStringLiteral("quiet.wav"));
        QVERIFY(makeSine(quiet, 0.3, 0.2));

        MainWindow form(f.context());
        QList<double> heard;
        f.prompts.whileModal = [&](QDialog& dialog) {
            // No such file: the program's own tone, 0.9 s at half volume, every 2 s.
            dialog.findChild<QLineEdit*>(QStringLiteral("EditFileAlarmSound"))
                ->setText(f.dir.filePath(QStringLiteral("missing.wav")));
            dialog.findChild<QSpinBox*>(QStringLiteral("UpDown1"))->setValue(2);
            auto* play = dialog.findChild<QToolButton*>(QStringLiteral("SpBtnPlayAlarm"));
            const qint64 before = m_sink->mark();
            play->click();
            m_sincePress.start();
            QTRY_VERIFY_WITH_TIMEOUT(m_sink->peakSince(before) > 0.4, 1000);
            heard.append(m_sink->peakSince(before));
            // The next tick plays what the edit names then.
            dialog.findChild<QLineEdit*>(QStringLiteral("EditFileAlarmSound"))->setText(quiet);
            heard.append(listen(1200, 1800));
            heard.append(listen(1800, 2900));
            play->click();
            heard.append(listen(3000, 4700));
        };
        form.findChild<QAction*>(QStringLiteral("NSettings"))->trigger();

        QCOMPARE(heard.size(), 4);
        QVERIFY2(heard[1] < 0.01, "silence between the plays");
        QVERIFY2(heard[2] > 0.1 && heard[2] < 0.3, "the quiet file at the second tick");
        QVERIFY2(heard[3] < 0.01, "silence once released");
    }

private:
    std::unique_ptr<NullSink> m_sink;
    QElapsedTimer m_sincePress;
};

QTEST_MAIN(TestSettingsHeard)
#include "tst_settingsheard.moc"
