/*
 * Exercises the serial port class on pseudo-terminals, its settings in temporary ini files, and
 * the setup dialog and lamp that belong to it. A typical connection test points ComPort at the
 * slave side of a PseudoTerminal, opens it, writes or closes the master side, and watches the
 * port's signals with QSignalSpy. Losses are handled in a later turn of the event loop, so those
 * tests must wait before they look at the outcome. The settings tests go through IniFile and
 * compare either the loaded ComPortSettings or the lines found on disk.
 */
#include "base/IniFile.h"
#include "intake/ComLed.h"
#include "intake/ComPort.h"
#include "intake/ComSetupDialog.h"
#include "tests/support/PseudoTerminal.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/resource.h>

// Makes the settings known to Qt's meta-type system, through which the columns of test data are
// passed.
Q_DECLARE_METATYPE(ComPortSettings)
using ErrorList = QList<QSerialPort::SerialPortError>;

// QCOMPARE picks this overload up by the argument's type and prints both values when they differ.
// It stands outside the unnamed namespace so that this lookup finds it.
char* toString(const ComPortSettings& s)
{
    return QTest::toString(QStringLiteral("port %1, rate %2 (custom %3), data %4, stop %5, "
                                          "parity %6, flow %7")
                               .arg(s.port)
                               .arg(s.baudRate)
                               .arg(s.customBaudRate)
                               .arg(int(s.dataBits))
                               .arg(int(s.stopBits))
                               .arg(int(s.parity))
                               .arg(int(s.flowControl)));
}

namespace {

// All else stays at the defaults, which the storing test below spells out: 4800 baud, 8 data bits,
// 1 stop bit, no parity and no flow control.
ComPortSettings onPort(const QString& port)
{
    ComPortSettings s;
    s.port = port;
    return s;
}

/// Settings that differ from the defaults in every field.
ComPortSettings unusual()
{
    ComPortSettings s;
    s.port = QStringLiteral("/dev/ttyUSB3");
    s.baudRate = ComPortSettings::CustomBaudRate;
    // Counts only because baudRate is CustomBaudRate; with a standard rate this field is neither
    // stored nor loaded.
    s.customBaudRate = 250000;
    s.dataBits = QSerialPort::Data7;
    s.stopBits = QSerialPort::TwoStop;
    s.parity = QSerialPort::OddParity;
    s.flowControl = QSerialPort::HardwareControl;
    return s;
}

/// Settings on ttyS0 with every other value away from both the defaults and unusual().
ComPortSettings other(qint32 baudRate, QSerialPort::DataBits dataBits, QSerialPort::Parity parity)
{
    // customBaudRate keeps its default on purpose of the round trip: with a standard rate it is
    // not written to the file, so another value would not come back.
    ComPortSettings s = onPort(QStringLiteral("ttyS0"));
    s.baudRate = baudRate;
    s.stopBits = QSerialPort::OneAndHalfStop;
    s.dataBits = dataBits;
    s.parity = parity;
    s.flowControl = QSerialPort::SoftwareControl;
    return s;
}

/// CPU time this process has used, user and system, in milliseconds.
qint64 cpuMilliseconds()
{
    // The figure covers all threads of the process since its start, so only the difference between
    // two calls means anything. 1 s and 250000 µs, for example, make 1250 ms.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

/// A settings file with the program's own keys in the port's section, so a test sees that
/// the port leaves them alone.
class SettingsFile {
public:
    // portLines go inside [ComPort1], after the three program keys, and must end with a line
    // break, or the [Other] header would be joined to the last of them. The Port key in [Other]
    // shows whether code keeps to its own section. The file is closed when the constructor
    // returns, so readers find it complete.
    explicit SettingsFile(const QByteArray& portLines = {})
    {
        QFile file(path());
        file.open(QIODevice::WriteOnly);
        file.write("[ComPort1]\r\nOpenStart=1\r\nSignalOffData=30\r\nSignalOffDataSound=0\r\n" +
                   portLines + "[Other]\r\nPort=COM9\r\n");
    }

    QString path() const { return m_dir.filePath(QStringLiteral("incubator.ini")); }

    /// The lines of section [ComPort1] as the file holds them.
    QStringList portSection() const
    {
        // Reads the file anew on each call, so a test sees what has reached the disk and not what
        // an IniFile holds in memory.
        QFile file(path());
        file.open(QIODevice::ReadOnly);
        QStringList lines;
        bool inside = false;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromLatin1(raw).trimmed();
            if (line.startsWith(u'[')) {
                // Each header sets the flag again, so the section ends at [Other] and its
                // Port=COM9 is not collected. trimmed() has already taken off the carriage return.
                inside = line == QStringLiteral("[ComPort1]");
            } else if (inside && !line.isEmpty()) {
                lines << line;
            }
        }
        return lines;
    }

private:
    QTemporaryDir m_dir;
};

QStringList lines(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts) {
        list << QString::fromLatin1(text);
    }
    return list;
}

// In the order in which SettingsFile writes them. The storing tests expect them first and
// unchanged, with the port's own keys behind them.
const QStringList programKeys = lines({"OpenStart=1", "SignalOffData=30", "SignalOffDataSound=0"});

} // namespace

// A test that sets up no port of its own shares nothing with the others: each slot makes its
// objects as locals, so the order of the slots does not matter.
class TestComPort : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensPseudoTerminalWithoutModemLines();
    void failsToOpenMissingPort_data();
    void failsToOpenMissingPort();
    void deliversReceivedBytes_data();
    void deliversReceivedBytes();
    void closeByUserIsNoLoss();
    void lostPeerClosesPortOnce();
    void opensAgainAfterLoss();
    void reconnectsToTheSamePortByItself();
    void reconnectingEnds_data();
    void reconnectingEnds();
    void loadsAutoReconnect_data();
    void loadsAutoReconnect();
    void reactsToFailuresOnly_data();
    void reactsToFailuresOnly();
    void userCloseOvertakesLoss();
    void appliesSettingsToOpenPort();
    void movesOpenPortToNewName();

    void loadsSettings_data();
    void loadsSettings();
    void storesSettingsInOrder_data();
    void storesSettingsInOrder();
    void roundTripsSettings_data();
    void roundTripsSettings();
    void storeFailurePassesThrough();

    void dialogShowsSettings_data();
    void dialogShowsSettings();
    void dialogOffersCustomRateOnlyForCustom();
    void dialogReturnsChoiceOnOk();
    void dialogReturnsNothingOnCancel();

    void ledShowsState_data();
    void ledShowsState();
};

void TestComPort::opensPseudoTerminalWithoutModemLines()
{
    // A pseudo-terminal has no modem lines, and the error Qt reports for that must not make the
    // opening fail.
    PseudoTerminal pty;
    ComPort port;
    QCOMPARE(port.objectName(), QStringLiteral("ComPort1"));
    port.setSettings(onPort(pty.slavePath()));
    QSignalSpy changed(&port, &ComPort::connectionChanged);

    QVERIFY(port.open());
    QVERIFY(port.isConnected());
    QCOMPARE(port.portName(), pty.slavePath());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), true);

    // Opening a port that is already open succeeds and changes nothing, so no second signal may
    // come.
    QVERIFY(port.open());
    QCOMPARE(changed.size(), 1);
}

void TestComPort::failsToOpenMissingPort_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing device") << QStringLiteral("/dev/nonexistent");
    QTest::newRow("Windows name") << QStringLiteral("COM1");
    QTest::newRow("no name") << QString();
    // This file exists and can be opened, but it is no terminal, so success in opening the file
    // alone is not enough.
    QTest::newRow("not a terminal") << QStringLiteral("/dev/null");
}

// The expected warning is part of the test: Qt Test records a failure if an announced message
// never arrives. The name is escaped because it goes into a regular expression.
void TestComPort::failsToOpenMissingPort()
{
    QFETCH(QString, name);
    ComPort port;
    port.setSettings(onPort(name));
    QSignalSpy changed(&port, &ComPort::connectionChanged);
    // The balloon only names the port; the diagnostics log keeps the system's reason.
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(
            QStringLiteral("^Port %1 refused: .+").arg(QRegularExpression::escape(name))));

    QVERIFY(!port.open());
    QVERIFY(!port.isConnected());
    // connectionChanged reports changes only; a failed attempt on a closed port leaves it closed
    // and stays silent.
    QCOMPARE(changed.size(), 0);
}

void TestComPort::deliversReceivedBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("one byte") << QByteArray("A");
    QTest::newRow("a line") << QByteArray("T1=37.7 T2=37.6 H=55\r\n");
    // The length is given because the first byte is a zero, at which a plain C string would end.
    QTest::newRow("zero and high bytes") << QByteArray("\x00\xff\x80\r\n", 5);
    // Steps of 7 run through all 256 byte values before they repeat, so bytes lost or swapped
    // between two reads show up in the comparison.
    QByteArray large(20000, '\0');
    for (int i = 0; i < large.size(); ++i) {
        large[i] = char(i * 7);
    }
    QTest::newRow("more than one read") << large;
}

// Reads the way the window does: on each receive event, exactly the count it names.
void TestComPort::deliversReceivedBytes()
{
    QFETCH(QByteArray, bytes);
    PseudoTerminal pty;
    ComPort port;
    port.setSettings(onPort(pty.slavePath()));
    QVERIFY(port.open());
    // Where the chunks are split depends on timing, so the test joins them and checks the whole,
    // plus that no signal came with an empty chunk.
    QByteArray received;
    bool noneEmpty = true;
    connect(&port, &ComPort::bytesArrived, this, [&](const QByteArray& chunk) {
        noneEmpty = noneEmpty && !chunk.isEmpty();
        received += chunk;
    });

    QVERIFY(pty.write(bytes));
    // Runs the event loop until the total is reached or the time runs out. The contents are
    // compared afterwards, once nothing more is expected.
    QTRY_COMPARE(received.size(), bytes.size());
    QCOMPARE(received, bytes);
    QVERIFY(noneEmpty);
}

void TestComPort::closeByUserIsNoLoss()
{
    PseudoTerminal pty;
    ComPort port;
    port.setSettings(onPort(pty.slavePath()));
    QVERIFY(port.open());
    QSignalSpy changed(&port, &ComPort::connectionChanged);
    QSignalSpy lost(&port, &ComPort::connectionLost);

    port.close();
    // The second close finds the port closed and must emit nothing, which the single entry in the
    // spy shows.
    port.close();
    QVERIFY(!port.isConnected());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), false);
    // Gives the event loop time for a late report; without the wait a loss signalled from a queued
    // call would go unnoticed.
    QTest::qWait(50);
    QCOMPARE(lost.size(), 0);
}

// Qt keeps reporting a device that went away, in a busy loop; the port must close on the
// first report and leave the event loop idle.
void TestComPort::lostPeerClosesPortOnce()
{
    PseudoTerminal pty;
    ComPort port;
    port.setSettings(onPort(pty.slavePath()));
    QVERIFY(port.open());
    // The port object does not hand out its QSerialPort, but it is its child, so the test can
    // listen to the errors at their source.
    auto* serial = port.findChild<QSerialPort*>();
    QVERIFY(serial);
    QSignalSpy errors(serial, &QSerialPort::errorOccurred);
    QSignalSpy changed(&port, &ComPort::connectionChanged);
    QSignalSpy lost(&port, &ComPort::connectionLost);
    // Recorded inside the signal, since a check after the wait could not tell the order. A
    // receiver of connectionLost must find the port closed and connectionChanged already sent.
    bool closedBeforeLost = false;
    connect(&port, &ComPort::connectionLost, this,
            [&] { closedBeforeLost = !port.isConnected() && changed.size() == 1; });

    // The system's reason, not Qt's stale one of the modem lines ("Inappropriate ioctl"): the
    // terminal's device went with its master, as an unplugged adapter's does.
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(QStringLiteral("Port %1 lost: %2")
                       .arg(pty.slavePath(), QString::fromLocal8Bit(std::strerror(ENOENT)))));
    // Closing the master side stands in for pulling out the adapter.
    pty.closeMaster();
    QVERIFY(lost.wait(2000));
    QVERIFY(!port.isConnected());
    QVERIFY(closedBeforeLost);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), false);
    // A few reports may come before the close takes effect. A port that stayed open would collect
    // far more than 20.
    QVERIFY2(errors.size() < 20, qPrintable(QString::number(errors.size())));

    errors.clear();
    // A busy loop would use up nearly the whole 500 ms of the wait as CPU time, so a limit of 200
    // ms tells it from an idle event loop even on a loaded machine.
    const qint64 cpuBefore = cpuMilliseconds();
    QTest::qWait(500);
    const qint64 cpuSpent = cpuMilliseconds() - cpuBefore;
    QVERIFY2(errors.size() < 5, qPrintable(QString::number(errors.size())));
    QVERIFY2(cpuSpent < 200, qPrintable(QStringLiteral("%1 ms of CPU").arg(cpuSpent)));
    QCOMPARE(lost.size(), 1);
    QCOMPARE(changed.size(), 1);
}

void TestComPort::opensAgainAfterLoss()
{
    PseudoTerminal first;
    ComPort port;
    port.setSettings(onPort(first.slavePath()));
    QVERIFY(port.open());
    QSignalSpy lost(&port, &ComPort::connectionLost);
    first.closeMaster();
    QVERIFY(lost.wait(2000));

    PseudoTerminal second;
    port.setSettings(onPort(second.slavePath()));
    QVERIFY(port.open());
    QSignalSpy rx(&port, &ComPort::bytesArrived);
    QVERIFY(second.write("x"));
    QVERIFY(rx.wait(2000));
    QCOMPARE(rx.first().at(0).toByteArray(), QByteArray("x"));
    // Leaves time for a leftover of the first loss to run, which would otherwise close the new
    // connection unseen.
    QTest::qWait(50);
    QVERIFY(port.isConnected());
    QCOMPARE(lost.size(), 1);
}

// The port's name is a link, as the simulator's --link makes one, that a new terminal takes
// over: the same name comes back on another device.
void TestComPort::reconnectsToTheSamePortByItself()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The port is given the link's path, so the device behind the name can be exchanged while the
    // settings stay the same.
    const QString link = dir.filePath(QStringLiteral("controller"));
    auto first = std::make_unique<PseudoTerminal>();
    QVERIFY(QFile::link(first->slavePath(), link));
    ComPort port;
    ComPortSettings settings = onPort(link);
    // Not the default rate, so the comparison after the reconnection shows that the settings were
    // kept.
    settings.baudRate = 9600;
    port.setSettings(settings);
    // A tenth of the product's interval: several tries fail before the device is back.
    const int interval = ComPort::kReconnectInterval / 10;
    port.setReconnectInterval(interval);
    QVERIFY(port.open());
    // The spies start after the opening, so the first entry in changed is the loss and the second
    // the reconnection.
    QSignalSpy changed(&port, &ComPort::connectionChanged);
    QSignalSpy lost(&port, &ComPort::connectionLost);
    QSignalSpy reconnected(&port, &ComPort::reconnected);

    // The device goes, and its name with it (a terminal's number could come back on another
    // test's terminal).
    first->closeMaster();
    // The link must be gone before the loop runs again, so that the tries made during the loss
    // find no device.
    QVERIFY(QFile::remove(link));
    QVERIFY(lost.wait(2000));
    QVERIFY(port.isReconnecting());
    // Tries go on, silently, while the device is away.
    QTest::qWait(3 * interval);
    // Three intervals have passed, so tries were made and failed. None of them may repeat the loss
    // or report a change.
    QCOMPARE(reconnected.size(), 0);
    QCOMPARE(lost.size(), 1);
    QCOMPARE(changed.size(), 1);

    first.reset();
    PseudoTerminal second;
    QVERIFY(QFile::link(second.slavePath(), link));
    // The next try is due within one interval; the extra second is slack for a slow machine.
    QVERIFY(reconnected.wait(interval + 1000));
    QVERIFY(port.isConnected());
    QVERIFY(!port.isReconnecting());
    QCOMPARE(port.settings(), settings);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(1).at(0).toBool(), true);

    QSignalSpy rx(&port, &ComPort::bytesArrived);
    QVERIFY(second.write("x"));
    QVERIFY(rx.wait(2000));
    QCOMPARE(rx.first().at(0).toByteArray(), QByteArray("x"));
}

void TestComPort::reconnectingEnds_data()
{
    QTest::addColumn<QString>("by");
    QTest::newRow("switched off") << QStringLiteral("off");
    QTest::newRow("closed") << QStringLiteral("close");
    QTest::newRow("opened by the user") << QStringLiteral("open");
    QTest::newRow("new settings") << QStringLiteral("settings");
    QTest::newRow("never started when off") << QStringLiteral("off before");
}

void TestComPort::reconnectingEnds()
{
    QFETCH(QString, by);
    PseudoTerminal pty;
    ComPort port;
    port.setSettings(onPort(pty.slavePath()));
    QVERIFY(port.open());
    // Must come before the loss, because the switch decides at that moment whether the tries start
    // at all.
    if (by == u"off before")
        port.setAutoReconnect(false);
    QSignalSpy lost(&port, &ComPort::connectionLost);
    pty.closeMaster();
    QVERIFY(lost.wait(2000));
    // Makes sure the tries really run in the other four rows; otherwise the final check would pass
    // without anything having been ended.
    QCOMPARE(port.isReconnecting(), by != u"off before");

    if (by == u"off")
        port.setAutoReconnect(false);
    else if (by == u"close")
        port.close();
    else if (by == u"open")
        QVERIFY(!port.open()); // the device is gone; the press is answered, not retried
    else if (by == u"settings")
        port.setSettings(onPort(QStringLiteral("/dev/ttyUSB7")));
    QVERIFY(!port.isReconnecting());
}

void TestComPort::loadsAutoReconnect_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("expected");
    QTest::newRow("missing") << QByteArray() << true;
    QTest::newRow("0") << QByteArray("AutoReconnect=0\r\n") << false;
    QTest::newRow("1") << QByteArray("AutoReconnect=1\r\n") << true;
    // Text that is no number leaves the switch on, just as a missing key does; of these rows only
    // 0 turns it off.
    QTest::newRow("not a number") << QByteArray("AutoReconnect=yes\r\n") << true;
}

void TestComPort::loadsAutoReconnect()
{
    QFETCH(QByteArray, lines);
    QFETCH(bool, expected);
    SettingsFile file(lines);
    ComPort port;
    port.loadSettings(IniFile(file.path()));
    QCOMPARE(port.autoReconnect(), expected);
}

// Device, read and write errors mean that the connection is gone. The last three rows are reports
// that can reach an open, working port and must leave it open.
void TestComPort::reactsToFailuresOnly_data()
{
    QTest::addColumn<ErrorList>("errors");
    QTest::addColumn<bool>("lost");
    QTest::newRow("device gone") << ErrorList{QSerialPort::ResourceError} << true;
    QTest::newRow("read error, again and again")
        << ErrorList{QSerialPort::ReadError, QSerialPort::ReadError, QSerialPort::ReadError}
        << true;
    QTest::newRow("write error") << ErrorList{QSerialPort::WriteError} << true;
    QTest::newRow("mixed failures")
        << ErrorList{QSerialPort::ResourceError, QSerialPort::ReadError} << true;
    // Qt sends the same signal with NoError when an error is cleared, so the signal by itself does
    // not mean a failure.
    QTest::newRow("cleared error") << ErrorList{QSerialPort::NoError} << false;
    QTest::newRow("no modem lines") << ErrorList{QSerialPort::UnsupportedOperationError} << false;
    QTest::newRow("timeout") << ErrorList{QSerialPort::TimeoutError} << false;
}

// Reports as Qt gives them, several before control returns to the event loop.
void TestComPort::reactsToFailuresOnly()
{
    QFETCH(ErrorList, errors);
    QFETCH(bool, lost);
    PseudoTerminal pty;
    ComPort port;
    port.setSettings(onPort(pty.slavePath()));
    QVERIFY(port.open());
    auto* serial = port.findChild<QSerialPort*>();
    QVERIFY(serial);
    QSignalSpy lostSpy(&port, &ComPort::connectionLost);

    // The signal is emitted on the serial object's behalf, so its handlers run at once, one after
    // the other, with no event loop in between.
    for (QSerialPort::SerialPortError error : errors) {
        Q_EMIT serial->errorOccurred(error);
    }
    // Still open even after a real failure: the handler only schedules the close, and the wait
    // below lets it run. Three reports in a row must end in one loss.
    QVERIFY(port.isConnected());
    QTest::qWait(50);
    QCOMPARE(lostSpy.size(), lost ? 1 : 0);
    QCOMPARE(port.isConnected(), !lost);
}

// The user closed, and opened again, before the deferred close ran: the fresh connection
// stays and no loss is reported.
void TestComPort::userCloseOvertakesLoss()
{
    PseudoTerminal pty;
    ComPort port;
    port.setSettings(onPort(pty.slavePath()));
    QVERIFY(port.open());
    auto* serial = port.findChild<QSerialPort*>();
    QVERIFY(serial);
    QSignalSpy lost(&port, &ComPort::connectionLost);

    // Schedules the deferred close. The two calls below run before it, so by the time it gets its
    // turn the port is open again on a new connection.
    Q_EMIT serial->errorOccurred(QSerialPort::ResourceError);
    port.close();
    QVERIFY(port.open());
    QTest::qWait(50);
    // Fails if the deferred close acts on whatever connection happens to be open when it runs.
    QVERIFY(port.isConnected());
    QCOMPARE(lost.size(), 0);
}

void TestComPort::appliesSettingsToOpenPort()
{
    PseudoTerminal pty;
    ComPort port;
    port.setSettings(onPort(pty.slavePath()));
    QVERIFY(port.open());
    // The values are checked on the serial object, because port.settings() would only give back
    // what was asked for.
    auto* serial = port.findChild<QSerialPort*>();
    QVERIFY(serial);
    QSignalSpy changed(&port, &ComPort::connectionChanged);

    // A pseudo-terminal keeps 8 data bits and no parity whatever it is told; the rate,
    // stop bits and flow control it takes.
    ComPortSettings s = port.settings();
    s.baudRate = 19200;
    s.stopBits = QSerialPort::TwoStop;
    s.flowControl = QSerialPort::SoftwareControl;
    QVERIFY(port.setSettings(s));
    QVERIFY(port.isConnected());
    // The name is unchanged, so the new values go to the open port and nobody is told of a closing
    // and opening.
    QCOMPARE(changed.size(), 0);
    QCOMPARE(serial->baudRate(), 19200);
    QCOMPARE(serial->stopBits(), QSerialPort::TwoStop);
    QCOMPARE(serial->flowControl(), QSerialPort::SoftwareControl);

    s.baudRate = ComPortSettings::CustomBaudRate;
    s.customBaudRate = 31250;
    QVERIFY(port.setSettings(s));
    // With the custom marker set, the device gets the number from customBaudRate and not the
    // marker itself.
    QCOMPARE(serial->baudRate(), 31250);
}

void TestComPort::movesOpenPortToNewName()
{
    PseudoTerminal first;
    PseudoTerminal second;
    ComPort port;
    port.setSettings(onPort(first.slavePath()));
    QVERIFY(port.open());

    // A new name on an open port moves the connection at once, with no call of open(). The byte
    // written to the second terminal proves which device is being read.
    QVERIFY(port.setSettings(onPort(second.slavePath())));
    QVERIFY(port.isConnected());
    QSignalSpy rx(&port, &ComPort::bytesArrived);
    QVERIFY(second.write("B"));
    QVERIFY(rx.wait(2000));
    QCOMPARE(rx.first().at(0).toByteArray(), QByteArray("B"));

    // When the new device cannot be opened, the call returns false and the port ends up closed; it
    // does not go back to the terminal it had.
    QVERIFY(!port.setSettings(onPort(QStringLiteral("/dev/nonexistent"))));
    QVERIFY(!port.isConnected());
}

void TestComPort::loadsSettings_data()
{
    QTest::addColumn<ComPortSettings>("before");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<ComPortSettings>("expected");

    ComPortSettings com3;
    com3.port = QStringLiteral("COM3");
    com3.baudRate = 9600;
    QTest::newRow("port and rate")
        << ComPortSettings() << QByteArray("Port=COM3\r\nBaudRate=9600\r\n") << com3;

    // Loading lays the file over the current settings, so without any keys even values far from
    // the defaults stay.
    QTest::newRow("missing keys keep what is set") << unusual() << QByteArray() << unusual();

    // What is not set here stays from unusual(): the port and the custom rate have no key, and the
    // unknown flow control text leaves the old value. The other unknown texts do not keep the old
    // value but go to fixed ones, and the rate goes to 9600, not to the default of 4800.
    ComPortSettings fallback = unusual();
    fallback.baudRate = 9600;
    fallback.stopBits = QSerialPort::OneStop;
    fallback.dataBits = QSerialPort::Data8;
    fallback.parity = QSerialPort::NoParity;
    QTest::newRow("unknown texts fall back")
        << unusual()
        << QByteArray("BaudRate=9601\r\nStopBits=3\r\nDataBits=9\r\nParity=Odd parity\r\n"
                      "FlowControl=Xon\r\n")
        << fallback;

    // Names of keys and their texts are both matched without regard to case, as in baudrate=CUSTOM
    // and PARITY=even. Every key is present, so nothing of unusual() remains.
    ComPortSettings mixed;
    mixed.baudRate = ComPortSettings::CustomBaudRate;
    mixed.customBaudRate = 250000;
    mixed.parity = QSerialPort::EvenParity;
    mixed.flowControl = QSerialPort::NoFlowControl;
    QTest::newRow("case ignored")
        << unusual()
        << QByteArray("Port=COM1\r\nbaudrate=CUSTOM\r\nCustomBaudRate=250000\r\nStopBits=1\r\n"
                      "DataBits=8\r\nPARITY=even\r\nFlowControl=NONE\r\n")
        << mixed;

    // Custom has no counterpart among the port's flow control values, so it keeps the one already
    // set, here hardware control.
    ComPortSettings stillHardware = onPort(QStringLiteral("COM2"));
    stillHardware.flowControl = QSerialPort::HardwareControl;
    QTest::newRow("custom flow control leaves it")
        << stillHardware << QByteArray("FlowControl=Custom\r\n") << stillHardware;

    ComPortSettings software;
    software.flowControl = QSerialPort::SoftwareControl;
    software.stopBits = QSerialPort::OneAndHalfStop;
    software.dataBits = QSerialPort::Data5;
    software.parity = QSerialPort::SpaceParity;
    QTest::newRow("other names")
        << ComPortSettings()
        << QByteArray("FlowControl=Software\r\nStopBits=1.5\r\nDataBits=5\r\nParity=Space\r\n")
        << software;

    // CustomBaudRate is read only together with BaudRate=Custom, so the 1000 in the file leaves
    // the default in place.
    ComPortSettings standard;
    standard.baudRate = 115200;
    QTest::newRow("custom rate ignored for a standard rate")
        << ComPortSettings() << QByteArray("BaudRate=115200\r\nCustomBaudRate=1000\r\n")
        << standard;

    // The custom marker is taken even without a number beside it, and the custom rate then stays
    // as it was.
    ComPortSettings customDefault;
    customDefault.baudRate = ComPortSettings::CustomBaudRate;
    QTest::newRow("custom rate missing")
        << ComPortSettings() << QByteArray("BaudRate=Custom\r\n") << customDefault;
}

void TestComPort::loadsSettings()
{
    QFETCH(ComPortSettings, before);
    QFETCH(QByteArray, lines);
    QFETCH(ComPortSettings, expected);
    SettingsFile file(lines);
    ComPort port;
    // Must come before loading, since the result depends on what the port held.
    port.setSettings(before);

    port.loadSettings(IniFile(file.path()));
    QCOMPARE(port.settings(), expected);
}

void TestComPort::storesSettingsInOrder_data()
{
    QTest::addColumn<ComPortSettings>("settings");
    QTest::addColumn<QStringList>("expected");

    // CustomBaudRate is missing here because it is written only with the custom rate; in the next
    // row it follows BaudRate directly.
    QTest::newRow("defaults") << ComPortSettings()
                              << lines({"Port=COM1", "BaudRate=4800", "StopBits=1", "DataBits=8",
                                        "Parity=None", "FlowControl=None", "AutoReconnect=1"});
    QTest::newRow("custom rate") << unusual()
                                 << lines({"Port=/dev/ttyUSB3", "BaudRate=Custom",
                                           "CustomBaudRate=250000", "StopBits=2", "DataBits=7",
                                           "Parity=Odd", "FlowControl=Hardware",
                                           "AutoReconnect=0"});
}

void TestComPort::storesSettingsInOrder()
{
    QFETCH(ComPortSettings, settings);
    QFETCH(QStringList, expected);
    SettingsFile file;
    ComPort port;
    port.setSettings(settings);
    // The two rows also show both values of the switch.
    port.setAutoReconnect(settings == ComPortSettings());
    IniFile ini(file.path());

    port.storeSettings(ini);
    // The order counts as well as the values: the program's keys stay in front and the port's keys
    // are added behind them.
    QCOMPARE(file.portSection(), programKeys + expected);
    // The key of the same name in the other section must not be touched by storing the port's
    // name.
    QCOMPARE(ini.readString(u"Other", u"Port", QString()), QStringLiteral("COM9"));
}

void TestComPort::roundTripsSettings_data()
{
    QTest::addColumn<ComPortSettings>("settings");
    QTest::newRow("defaults") << ComPortSettings();
    QTest::newRow("custom rate") << unusual();
    QTest::newRow("other values") << other(256000, QSerialPort::Data6, QSerialPort::MarkParity);
}

// Stores over a file that already holds other port settings, so the round trip also shows
// that old values are replaced.
void TestComPort::roundTripsSettings()
{
    QFETCH(ComPortSettings, settings);
    // Each of these values differs from the defaults, so in the first row a key that was not
    // rewritten would come back with its old value.
    SettingsFile file("Port=COM4\r\nBaudRate=110\r\nStopBits=2\r\nDataBits=5\r\nParity=Even\r\n"
                      "FlowControl=Software\r\n");
    ComPort stored;
    stored.setSettings(settings);
    IniFile ini(file.path());
    stored.storeSettings(ini);

    // A second port that starts from the defaults, so the values it ends up with can only come
    // from the file or be defaults themselves.
    ComPort loaded;
    loaded.loadSettings(ini);
    QCOMPARE(loaded.settings(), settings);
    QCOMPARE(file.portSection().mid(0, 3), programKeys);
}

void TestComPort::storeFailurePassesThrough()
{
    QTemporaryDir dir;
    // The folder in this path does not exist, so the file cannot be created, and the error from
    // writing must come back through storeSettings().
    IniFile ini(dir.filePath(QStringLiteral("missing/incubator.ini")));
    ComPort port;
    const Result result = port.storeSettings(ini);
    QVERIFY(!result.isOk());
    QVERIFY(result.message().startsWith(QStringLiteral("Unable to write to ")));
}

void TestComPort::dialogShowsSettings_data()
{
    QTest::addColumn<ComPortSettings>("settings");
    QTest::newRow("defaults") << ComPortSettings();
    // This port name need not be in the list of ports, so the box must show and return a name that
    // was typed in.
    QTest::newRow("custom rate, typed port") << unusual();
    QTest::newRow("other values") << other(110, QSerialPort::Data5, QSerialPort::SpaceParity);
}

// What the dialog shows is what OK gives back when the user changes nothing.
void TestComPort::dialogShowsSettings()
{
    QFETCH(ComPortSettings, settings);
    // The dialog is never shown; its widgets are filled by the constructor and can be read right
    // away.
    ComSetupDialog dialog(settings);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Настройка порта"));
    QCOMPARE(dialog.settings(), settings);
}

void TestComPort::dialogOffersCustomRateOnlyForCustom()
{
    ComSetupDialog dialog(ComPortSettings{});
    auto* rate = dialog.findChild<QComboBox*>(QStringLiteral("baudRate"));
    auto* custom = dialog.findChild<QWidget*>(QStringLiteral("customBaudRate"));
    QVERIFY(rate && custom);
    QVERIFY(!custom->isEnabled());
    // This entry stands for the custom rate. The number field follows the choice in both
    // directions, so it is switched on here and off again below.
    rate->setCurrentText(QStringLiteral("Другая"));
    QVERIFY(custom->isEnabled());
    rate->setCurrentText(QStringLiteral("9600"));
    QVERIFY(!custom->isEnabled());
}

void TestComPort::dialogReturnsChoiceOnOk()
{
    ComSetupDialog dialog(unusual());
    // A name is typed instead of chosen, which works only because the box is editable.
    dialog.findChild<QComboBox*>(QStringLiteral("port"))
        ->setEditText(QStringLiteral("/dev/ttyACM0"));
    dialog.findChild<QComboBox*>(QStringLiteral("parity"))
        ->setCurrentText(QStringLiteral("Маркер"));
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();

    // Only the two changed fields may differ; the rest of unusual() must pass through the dialog
    // untouched.
    ComPortSettings expected = unusual();
    expected.port = QStringLiteral("/dev/ttyACM0");
    expected.parity = QSerialPort::MarkParity;
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.settings(), expected);
}

void TestComPort::dialogReturnsNothingOnCancel()
{
    ComSetupDialog dialog(unusual());
    // There is a pending change when Cancel is pressed, and the result code is what tells the
    // caller to leave the old settings alone.
    dialog.findChild<QComboBox*>(QStringLiteral("port"))
        ->setEditText(QStringLiteral("/dev/ttyACM0"));
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestComPort::ledShowsState_data()
{
    QTest::addColumn<bool>("lit");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("lit") << true << QColor(Qt::green);
    QTest::newRow("dark") << false << QColor(Qt::darkGray);
}

void TestComPort::ledShowsState()
{
    QFETCH(bool, lit);
    QFETCH(QColor, colour);
    ComLed led;
    // Sets the opposite state first, so that the next call is a real change whatever state a new
    // lamp starts in.
    led.setLit(!lit);
    led.setLit(lit);
    QCOMPARE(led.isLit(), lit);
    QCOMPARE(led.size(), QSize(25, 25));
    // grab() paints the widget into an image without showing it. The middle pixel is compared, as
    // the edges may hold a border or smoothed colours.
    const QImage image = led.grab().toImage();
    QCOMPARE(image.pixelColor(image.rect().center()), colour);
}

// The dialog and the lamp are widgets and need a QApplication, which this macro creates before it
// runs the tests.
QTEST_MAIN(TestComPort)
#include "tst_comport.moc"
