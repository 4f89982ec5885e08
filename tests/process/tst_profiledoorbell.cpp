#include "process/ProfileDoorbell.h"

#include <QFile>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// A second start's ring, from a thread of its own so that the holder here can answer.
class Ringing {
public:
    explicit Ringing(const QString& settingsPath, int timeoutMs = 3000)
        : m_thread(QThread::create([this, settingsPath, timeoutMs] {
            m_answered = ProfileDoorbell::ring(settingsPath, timeoutMs);
        }))
    {
        m_thread->start();
    }

    bool finished() const { return m_thread->isFinished(); }
    bool answered() const { return m_answered; }

private:
    std::atomic<bool> m_answered = false;
    std::unique_ptr<QThread> m_thread;
};

} // namespace

class TestProfileDoorbell : public QObject {
    Q_OBJECT

private:
    QString settingsPath() const { return m_dir.filePath(QStringLiteral("hatcher.ini")); }

private Q_SLOTS:
    void noHolderNoAnswer() { QVERIFY(!ProfileDoorbell::ring(settingsPath())); }

    void theHolderIsRungAndAnswers_data()
    {
        QTest::addColumn<bool>("staleSocket");
        QTest::newRow("first start") << false;
        // A holder killed before left its socket behind; the next one takes the name over.
        QTest::newRow("socket of a killed holder") << true;
    }

    void theHolderIsRungAndAnswers()
    {
        QFETCH(bool, staleSocket);
        if (staleSocket) {
            QFile stale(ProfileDoorbell::socketName(settingsPath()));
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        ProfileDoorbell holder(settingsPath());
        QSignalSpy rung(&holder, &ProfileDoorbell::rung);
        holder.listen();
        QCOMPARE(ProfileDoorbell::socketName(settingsPath()),
                 settingsPath() + QStringLiteral(".socket"));

        Ringing second(settingsPath());
        QTRY_VERIFY(second.finished());
        QVERIFY(second.answered());
        QCOMPARE(rung.size(), 1);
    }

    // Something else on the socket that takes the ring but never answers: the second start
    // gives up in time and shows its box.
    void aPeerThatNeverAnswersIsNoHolder()
    {
        QLocalServer mute;
        QLocalServer::removeServer(ProfileDoorbell::socketName(settingsPath()));
        QVERIFY(mute.listen(ProfileDoorbell::socketName(settingsPath())));
        Ringing second(settingsPath(), 300);
        QTRY_VERIFY(second.finished());
        QVERIFY(!second.answered());
    }

    void aPathTooLongForASocketRingsInTheTemporaryFolder()
    {
        const QString deep = m_dir.filePath(QString(120, u'д') + QStringLiteral("/hatcher.ini"));
        const QString name = ProfileDoorbell::socketName(deep);
        QVERIFY(!name.startsWith(m_dir.path()));
        QVERIFY(name != ProfileDoorbell::socketName(settingsPath() + QStringLiteral("x")));
        ProfileDoorbell holder(deep);
        holder.listen();
        Ringing second(deep);
        QTRY_VERIFY(second.finished());
        QVERIFY(second.answered());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestProfileDoorbell)
#include "tst_profiledoorbell.moc"
