/*
 * Drives the MQTT settings box as a user would, finding its widgets by object name. The box turns
 * MqttSettings into widget states and back, and passes what is shown to a callback when the check
 * button is pressed. Here that callback is MqttPublisher::check, and the outcome comes back later
 * as text in the box's label. The box refers to the publisher, so the publisher must outlive it.
 */
#include "mqtt/MqttSettingsBox.h"

#include "mqtt/MqttPublisher.h"
#include "tests/mqtt/MosquittoBroker.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestMqttSettingsBox : public QObject {
    Q_OBJECT

private:
    // findChild gives null unless both the type and the object name match, and the callers use the
    // result at once. The names here and in the box therefore have to change together.
    template <typename T> T* child(const char* name)
    {
        return m_box->findChild<T*>(QString::fromLatin1(name));
    }

    // Declared before the box, so that the box is destroyed first even without cleanup().
    std::unique_ptr<MqttPublisher> m_publisher;
    std::unique_ptr<MqttSettingsBox> m_box;

private Q_SLOTS:
    void init()
    {
        m_publisher = std::make_unique<MqttPublisher>();
        m_box = std::make_unique<MqttSettingsBox>(
            *m_publisher, [this](const MqttSettings& s) { m_publisher->check(s); });
    }

    void cleanup()
    {
        // The box goes first, as it was built on a reference to the publisher.
        m_box.reset();
        m_publisher.reset();
    }

    void showsTheValuesAndGivesBackWhatIsTyped()
    {
        QCOMPARE(m_box->title(), QStringLiteral("MQTT"));
        QCOMPARE(m_box->settings(), MqttSettings{});
        // The CA file can be edited only while TLS is ticked, and TLS is off by default.
        QVERIFY(!child<QLineEdit>("EditMqttCaFile")->isEnabled());

        MqttSettings given;
        given.host = QStringLiteral("broker.local");
        given.port = 8883;
        given.user = QStringLiteral("monitor");
        // Blanks in a password count and must come back untouched, unlike those around the host
        // typed further down.
        given.password = QStringLiteral(" secret ");
        given.tls = true;
        given.caFile = QStringLiteral("/etc/ssl/own-ca.crt");
        given.topic = QStringLiteral("farm/hatcher");
        given.discovery = false;
        m_box->setSettings(given);
        QCOMPARE(m_box->settings(), given);
        QCOMPARE(child<QLineEdit>("EditMqttPassword")->echoMode(), QLineEdit::Password);
        QVERIFY(child<QLineEdit>("EditMqttCaFile")->isEnabled());
        QVERIFY(!child<QLineEdit>("EditMqttDiscoveryPrefix")->isEnabled());

        child<QLineEdit>("EditMqttHost")->setText(QStringLiteral(" 10.0.0.5 "));
        child<QSpinBox>("UpDwMqttPort")->setValue(1884);
        child<QCheckBox>("CheckMqttTls")->setChecked(false);
        child<QCheckBox>("CheckMqttDiscovery")->setChecked(true);
        child<QLineEdit>("EditMqttDiscoveryPrefix")->setText(QStringLiteral("ha"));
        // Only the fields touched above differ. The CA file's path stays in the settings although
        // TLS is now off and its edit disabled: switching TLS off must not lose it.
        MqttSettings expected = given;
        expected.host = QStringLiteral("10.0.0.5");
        expected.port = 1884;
        expected.tls = false;
        expected.discovery = true;
        expected.discoveryPrefix = QStringLiteral("ha");
        QCOMPARE(m_box->settings(), expected);
        QVERIFY(!child<QLineEdit>("EditMqttCaFile")->isEnabled());
        QVERIFY(child<QLineEdit>("EditMqttDiscoveryPrefix")->isEnabled());
    }

    // A topic the broker would refuse cannot be typed: "+", "#" anywhere, "$" first.
    void topicsTakeOnlyWhatCanBePublished_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");

        for (const char* edit : {"EditMqttTopic", "EditMqttDiscoveryPrefix"}) {
            const QString name = QString::fromLatin1(edit);
            // Only the refused characters drop out: "farm/+/#a" loses "+" and "#" and leaves
            // "farm//a", with the empty level kept.
            QTest::addRow("%s: wildcards", edit) << name << u"farm/+/#a"_s << u"farm//a"_s;
            QTest::addRow("%s: a leading $", edit) << name << u"$SYS"_s << u"SYS"_s;
            QTest::addRow("%s: a $ further on", edit) << name << u"a$b"_s << u"a$b"_s;
            QTest::addRow("%s: levels and blanks", edit)
                << name << u"farm/hatcher 2"_s << u"farm/hatcher 2"_s;
        }
    }

    void topicsTakeOnlyWhatCanBePublished()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto* line = m_box->findChild<QLineEdit*>(edit);
        // A disabled line edit ignores keys, so the row must not depend on the state of the
        // switches.
        line->setEnabled(true);
        line->clear();
        // Typed key by key, because a QLineEdit's validator acts on typing and not on setText().
        QTest::keyClicks(line, typed);
        QCOMPARE(line->text(), shown);
    }

    void theCommandsSwitchIsOffUntilTicked()
    {
        auto* commands = child<QCheckBox>("CheckMqttCommands");
        QVERIFY(!commands->isChecked());
        QVERIFY(commands->toolTip().contains(u"Home Assistant"_s));
        MqttSettings given;
        given.commands = true;
        m_box->setSettings(given);
        QVERIFY(commands->isChecked());
        QCOMPARE(m_box->settings(), given);
        commands->setChecked(false);
        QVERIFY(!m_box->settings().commands);
    }

    void checkConnectsWithWhatIsShown_data()
    {
        QTest::addColumn<QString>("broker"); // "running", "closed" or "none"
        QTest::addColumn<QString>("answer");

        QTest::newRow("a broker") << QStringLiteral("running")
                                  << QStringLiteral("Соединение с брокером установлено.");
        QTest::newRow("nothing on the port")
            << QStringLiteral("closed")
            << QStringLiteral("Нет связи с брокером: брокер не принимает соединения");
        QTest::newRow("no host") << QStringLiteral("none")
                                 << QStringLiteral("Не указан адрес брокера.");
    }

    void checkConnectsWithWhatIsShown()
    {
        QFETCH(QString, broker);
        QFETCH(QString, answer);

        // Declared before the broker, so the broker is gone before its directory is removed.
        QTemporaryDir dir;
        std::unique_ptr<MosquittoBroker> running;
        int port = 0;
        if (broker == QStringLiteral("running")) {
            // Skips this row alone; the two rows without a broker still run.
            if (MosquittoBroker::program().isEmpty())
                QSKIP("mosquitto is not installed (Debian package mosquitto)");
            running = std::make_unique<MosquittoBroker>(dir.path(), MosquittoBroker::Options{});
            QVERIFY(running->start());
            port = running->port();
        } else {
            // The server lives only to the end of this block. After that the port is a real number
            // with nothing listening on it.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            port = closed.serverPort();
        }
        // The publisher's own settings are not the ones checked.
        m_box->setSettings(MqttSettings{});
        // For "none" the host stays empty while the port is valid, so the answer can only be about
        // the missing address.
        if (broker != QStringLiteral("none"))
            child<QLineEdit>("EditMqttHost")->setText(QStringLiteral("127.0.0.1"));
        child<QSpinBox>("UpDwMqttPort")->setValue(port);

        auto* button = child<QPushButton>("BtnMqttCheck");
        QTest::mouseClick(button, Qt::LeftButton);
        // The answer comes through the event loop, so the label is polled until it matches or the
        // time runs out.
        QTRY_COMPARE(child<QLabel>("LbMqttAnswer")->text(), answer);
        // The button must be usable for another try after every outcome, and even a successful
        // check must leave the publisher itself unconnected.
        QVERIFY(button->isEnabled());
        QVERIFY(!m_publisher->isConnected());
    }
};

QTEST_MAIN(TestMqttSettingsBox)
#include "tst_mqttsettingsbox.moc"
