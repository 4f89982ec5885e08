/*
 * Raises real signals in the test's own process and checks which Qt signal ShutdownSignals sends
 * for each. A ShutdownSignals object must exist before raise(), since the default action of these
 * signals would end the test program.
 */
#include "process/ShutdownSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

class TestShutdownSignals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signalsReachTheEventLoop_data()
    {
        QTest::addColumn<ShutdownSignals::HangUp>("hangUp");
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("reloads");
        using H = ShutdownSignals::HangUp;
        // SIGTERM and SIGINT ask for the end even with Reloads; the choice matters for SIGHUP.
        QTest::newRow("SIGTERM") << H::Reloads << SIGTERM << false;
        QTest::newRow("SIGINT") << H::Reloads << SIGINT << false;
        QTest::newRow("SIGHUP to a window's program") << H::Ends << SIGHUP << false;
        QTest::newRow("SIGHUP to a service") << H::Reloads << SIGHUP << true;
    }

    void signalsReachTheEventLoop()
    {
        QFETCH(ShutdownSignals::HangUp, hangUp);
        QFETCH(int, signal);
        QFETCH(bool, reloads);
        ShutdownSignals requests(hangUp);
        QSignalSpy ends(&requests, &ShutdownSignals::terminationRequested);
        QSignalSpy reloadings(&requests, &ShutdownSignals::reloadRequested);
        QCOMPARE(::raise(signal), 0);
        QSignalSpy& told = reloads ? reloadings : ends;
        // wait() counts what arrives while it runs the event loop, so the request has to come
        // through the loop, not from within raise().
        QVERIFY(told.wait(2000));
        // One in total: the expected request came once and the other not at all.
        QCOMPARE(ends.count() + reloadings.count(), 1);
    }

    // Gone, the object leaves the signals to their default: the next object gets them anew.
    void aSecondObjectTakesOver()
    {
        {
            ShutdownSignals first;
        }
        ShutdownSignals second;
        QSignalSpy ends(&second, &ShutdownSignals::terminationRequested);
        QCOMPARE(::raise(SIGTERM), 0);
        QVERIFY(ends.wait(2000));
    }
};

QTEST_GUILESS_MAIN(TestShutdownSignals)
#include "tst_shutdownsignals.moc"
