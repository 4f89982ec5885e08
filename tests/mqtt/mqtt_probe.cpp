// A process that publishes as the monitor does, for the tests that end it from outside:
// mqtt_probe PORT TOPIC KEEPALIVE_SECONDS. It connects to 127.0.0.1 and runs until killed.
#include "mqtt/MqttPublisher.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4)
        return 2;
    MqttSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = arguments[1].toInt();
    settings.topic = arguments[2];
    MqttTiming timing;
    timing.keepAlive = std::chrono::seconds(arguments[3].toInt());
    MqttPublisher publisher;
    publisher.setSettings(settings);
    publisher.setTiming(timing);
    publisher.start();
    return app.exec();
}
