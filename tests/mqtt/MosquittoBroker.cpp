#include "tests/mqtt/MosquittoBroker.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace {

int freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

bool listens(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(200);
}

} // namespace

QString MosquittoBroker::program()
{
    return QStandardPaths::findExecutable(QStringLiteral("mosquitto"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

MosquittoBroker::MosquittoBroker(const QString& folder, const Options& options)
    : m_folder(folder)
    , m_options(options)
    , m_port(freePort())
    , m_tlsPort(options.certFile.isEmpty() ? 0 : freePort())
{
    // Started as root, it would become the user "mosquitto", who may not read the folder.
    QString config = QStringLiteral("user %3\n"
                                    "persistence true\n"
                                    "persistence_location %1/\n"
                                    "queue_qos0_messages true\n"
                                    // With 2.0's default of 20 in flight, a subscriber back
                                    // from the broker's restart was seen to miss the rest of
                                    // what came meanwhile.
                                    "max_inflight_messages 0\n"
                                    "log_dest file %1/broker.log\n"
                                    "log_type all\n"
                                    "listener %2 127.0.0.1\n")
                         .arg(folder)
                         .arg(m_port)
                         .arg(QString::fromLocal8Bit(getpwuid(geteuid())->pw_name));
    if (options.passwordFile.isEmpty())
        config += QStringLiteral("allow_anonymous true\n");
    else
        config +=
            QStringLiteral("allow_anonymous false\npassword_file %1\n").arg(options.passwordFile);
    if (m_tlsPort != 0)
        config += QStringLiteral("listener %1 127.0.0.1\ncertfile %2\nkeyfile %3\n")
                      .arg(m_tlsPort)
                      .arg(options.certFile, options.keyFile);
    QFile file(folder + QStringLiteral("/mosquitto.conf"));
    if (file.open(QIODevice::WriteOnly))
        file.write(config.toUtf8());
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

MosquittoBroker::~MosquittoBroker()
{
    stop();
}

bool MosquittoBroker::start()
{
    // The port was free when it was chosen; a broker of another test run beside this one may
    // have taken it since, and would then answer on it. Only this broker's own "running",
    // logged once all its listeners are open, tells that the port is its own.
    const qsizetype logged = log().size();
    m_process.start(program(),
                    {QStringLiteral("-c"), m_folder + QStringLiteral("/mosquitto.conf")});
    if (!m_process.waitForStarted())
        return false;
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running)
            return false;
        if (log().mid(logged).contains(QStringLiteral(" running")) && listens(m_port) &&
            (m_tlsPort == 0 || listens(m_tlsPort)))
            return true;
        QThread::msleep(20);
    }
    return false;
}

void MosquittoBroker::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished();
}

bool MosquittoBroker::signal(int number)
{
    return m_process.state() == QProcess::Running &&
           ::kill(pid_t(m_process.processId()), number) == 0;
}

QString MosquittoBroker::log() const
{
    QFile file(m_folder + QStringLiteral("/broker.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
