/*
 * Takes MqttPublisher's settings through an ini file and back, and checks when the publisher tries
 * the broker at all. Settings go in through setSettings and storeSettings and come out of a second
 * publisher through loadSettings, so nothing can pass by staying in memory. The file's permissions
 * are watched on both ways, since the file may hold a password. Each test works in a fresh
 * temporary directory made by init.
 */
#include "mqtt/MqttPublisher.h"

#include "base/IniFile.h"
#include "tests/support/TestFiles.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The owner's, group's and others' permissions, without the current user's view of them.
QFile::Permissions modeOf(const QString& path)
{
    // Qt reports the current user's rights in a group of bits of their own, 0x0700, and the mask
    // drops it. A file of mode 0644 read by its owner gives 0x6644, which becomes 0x6044 and
    // equals kShared.
    return QFile::permissions(path) & QFile::Permissions(0x7077);
}

// Mode 0600 in Unix terms; kShared below is 0644.
const QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
const QFile::Permissions kShared = kOwnerOnly | QFile::ReadGroup | QFile::ReadOther;

} // namespace

class TestMqttSettings : public QObject {
    Q_OBJECT

private:
    QString iniPath() const { return m_dir->filePath(QStringLiteral("monitor.ini")); }

    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    void init()
    {
        // Runs before every test and every data row. Replacing the pointer deletes the directory
        // of the one before, so no ini file carries over.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void aMissingSectionReadsAsOff()
    {
        MqttPublisher publisher;
        // No file exists at this path yet, so every value must come from the defaults.
        publisher.loadSettings(IniFile(iniPath()));
        QCOMPARE(publisher.settings(), MqttSettings{});
        QVERIFY(!publisher.settings().on());
        QCOMPARE(publisher.settings().port, 1883);
        QCOMPARE(publisher.settings().topic, QStringLiteral("incubator"));
        QVERIFY(publisher.settings().discovery);
        QCOMPARE(publisher.settings().discoveryPrefix, QStringLiteral("homeassistant"));
    }

    void storedSettingsReadBackUnderTheirKeys()
    {
        MqttSettings given;
        given.host = QStringLiteral("broker.local");
        given.port = 8883;
        given.user = QStringLiteral("monitor");
        // The semicolon and the second equals sign must neither cut nor split the value; the
        // blanks at the ends are there to be lost.
        given.password = QStringLiteral(" secret; with=signs ");
        given.tls = true;
        given.caFile = QStringLiteral("/etc/ssl/own-ca.crt");
        given.topic = QStringLiteral("farm/hatcher");
        given.discovery = false;
        given.discoveryPrefix = QStringLiteral("ha");
        given.commands = true;
        MqttPublisher publisher;
        publisher.setSettings(given);
        IniFile file(iniPath());
        QVERIFY(publisher.storeSettings(file));

        // The password's line is not in this list; the password is checked only by reading it back
        // below. Switches are stored as 1 and 0.
        const QStringList expected = {QStringLiteral("Host=broker.local"),
                                      QStringLiteral("Port=8883"),
                                      QStringLiteral("User=monitor"),
                                      QStringLiteral("Tls=1"),
                                      QStringLiteral("CaFile=/etc/ssl/own-ca.crt"),
                                      QStringLiteral("Topic=farm/hatcher"),
                                      QStringLiteral("Discovery=0"),
                                      QStringLiteral("DiscoveryPrefix=ha"),
                                      QStringLiteral("Commands=1")};
        const QString text = QString::fromLatin1(readFile(iniPath()));
        QVERIFY(text.startsWith(QStringLiteral("[Mqtt]")));
        // The line end is part of the search, so a longer value such as "Port=88830" would not
        // pass for "Port=8883".
        for (const QString& line : expected)
            QVERIFY2(text.contains(line + QStringLiteral("\r\n")), qPrintable(line));

        MqttPublisher reader;
        reader.loadSettings(IniFile(iniPath()));
        // Blanks around a value are lost by the file's format, not by the publisher.
        given.password = given.password.trimmed();
        QCOMPARE(reader.settings(), given);
    }

    void aPortOutsideTheRangeReadsAsTheDefault_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("port");

        // The rows stand on both sides of each border: 0 and 1, 65535 and 65536. A bad value falls
        // back to 1883 and is not moved to the nearest border.
        QTest::newRow("zero") << QStringLiteral("0") << 1883;
        QTest::newRow("negative") << QStringLiteral("-1") << 1883;
        QTest::newRow("too big") << QStringLiteral("65536") << 1883;
        QTest::newRow("not a number") << QStringLiteral("tls") << 1883;
        QTest::newRow("highest") << QStringLiteral("65535") << 65535;
        QTest::newRow("lowest") << QStringLiteral("1") << 1;
    }

    void aPortOutsideTheRangeReadsAsTheDefault()
    {
        QFETCH(QString, stored);
        QFETCH(int, port);
        IniFile file(iniPath());
        // Written as raw text, since a row such as "tls" could not go through the integer port of
        // MqttSettings.
        QVERIFY(file.writeString(u"Mqtt", u"Port", stored));
        MqttPublisher publisher;
        publisher.loadSettings(file);
        QCOMPARE(publisher.settings().port, port);
    }

    void aFileWithThePasswordIsTheOwnersAlone_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QFile::Permissions>("mode");

        QTest::newRow("with a password") << QStringLiteral("secret") << kOwnerOnly;
        // Without a password the file must stay as shared as it was: storing may neither narrow
        // nor reset its mode.
        QTest::newRow("without") << QString() << kShared;
    }

    void aFileWithThePasswordIsTheOwnersAlone()
    {
        QFETCH(QString, password);
        QFETCH(QFile::Permissions, mode);

        // Stored from the dialog.
        writeFile(iniPath(), "[Other]\r\nKey=1\r\n");
        // Sets a known starting mode, because that of a new file depends on the umask.
        QVERIFY(QFile::setPermissions(iniPath(), kShared));
        MqttSettings settings;
        settings.password = password;
        MqttPublisher publisher;
        publisher.setSettings(settings);
        IniFile file(iniPath());
        QVERIFY(publisher.storeSettings(file));
        QCOMPARE(modeOf(iniPath()), mode);

        // Put in the file by hand.
        QVERIFY(QFile::setPermissions(iniPath(), kShared));
        MqttPublisher reader;
        // Nothing is stored here: loading a file that holds a password must by itself take the
        // others' rights away.
        reader.loadSettings(IniFile(iniPath()));
        QCOMPARE(reader.settings().password, password);
        QCOMPARE(modeOf(iniPath()), mode);
    }

    void onlyAPublisherWithAHostTriesTheBroker_data()
    {
        QTest::addColumn<bool>("withHost");
        QTest::newRow("no host: off") << false;
        QTest::newRow("a host") << true;
    }

    void onlyAPublisherWithAHostTriesTheBroker()
    {
        QFETCH(bool, withHost);
        // A port that nothing listens on.
        QTcpServer closed;
        // No port is given, so the system picks a free one. It has to be read before close(),
        // after which serverPort() returns 0.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const int port = closed.serverPort();
        closed.close();

        MqttSettings settings;
        if (withHost)
            settings.host = QStringLiteral("127.0.0.1");
        settings.port = port;
        MqttPublisher publisher;
        publisher.setSettings(settings);
        // Short times, so that the wait of 600 ms below spans several attempts.
        publisher.setTiming(MqttTiming{std::chrono::seconds(5), std::chrono::milliseconds(50),
                                       std::chrono::milliseconds(100)});
        QSignalSpy noticed(&publisher, &MqttPublisher::failureNoticed);
        publisher.start();
        // Publishing without a connection must add no notice of its own; the counts below would
        // show it.
        publisher.publishState(Readings{QStringLiteral("________"), 375, 368, 296, 54},
                               QDateTime::currentDateTime(), AlarmFlags{}, 0);
        publisher.publishEvent(QStringLiteral("Инкубатор: проверка"));
        // Long enough for several attempts.
        QTest::qWait(600);
        QVERIFY(!publisher.isConnected());
        if (!withHost) {
            QCOMPARE(noticed.size(), 0);
            return;
        }
        // Once, however many attempts failed.
        QCOMPARE(noticed.size(), 1);
        // The part after the second colon is the text that MqttReasons gives for ECONNREFUSED.
        QCOMPARE(noticed[0][0].toString(),
                 QStringLiteral("MQTT: нет связи с брокером: брокер не принимает соединения"));
        publisher.stopOrderly();
    }
};

QTEST_GUILESS_MAIN(TestMqttSettings)
#include "tst_mqttsettings.moc"
