/*
 * Lets a second start reach the running monitor over a local socket. The holder calls listen()
 * once it has the profile's lock; ring(), in the other process, connects, writes kRing and waits
 * for kAnswer, while the handler set up in the constructor emits rung() and answers. Both sides
 * derive the address through socketName(), so they must spell the settings path alike.
 */
#include "process/ProfileDoorbell.h"

#include "process/ProcessLog.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>

namespace {

const QByteArray kRing = "raise\n";
const QByteArray kAnswer = "shown\n";
// What a Unix socket's path may hold, its terminating zero aside.
constexpr qsizetype kSocketPathBound = 107;

} // namespace

ProfileDoorbell::ProfileDoorbell(const QString& settingsPath, QObject* parent)
    : QObject(parent)
    , m_settingsPath(settingsPath)
{
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, hence the loop.
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Anything else, or a ring cut short, is left unanswered.
                if (socket->bytesAvailable() < kRing.size())
                    return;
                if (socket->read(kRing.size()) == kRing) {
                    // Slots connected directly to rung() have run before the answer goes out.
                    Q_EMIT rung();
                    socket->write(kAnswer);
                    socket->flush();
                }
                socket->disconnectFromServer();
            });
        }
    });
}

QString ProfileDoorbell::socketName(const QString& settingsPath)
{
    const QString beside = settingsPath + QStringLiteral(".socket");
    // Counts encoded bytes, not characters: a Cyrillic letter takes two in UTF-8.
    if (QFile::encodeName(beside).size() <= kSocketPathBound)
        return beside;
    const QByteArray hash =
        QCryptographicHash::hash(settingsPath.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir::tempPath() + QStringLiteral("/incubator-monitor-") + QString::fromLatin1(hash);
}

void ProfileDoorbell::listen()
{
    const QString name = socketName(m_settingsPath);
    // A socket left by a holder that was killed; the lock says that none runs now.
    QLocalServer::removeServer(name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(name))
        qCWarning(processLog).noquote()
            << "No socket" << name << "for a second start:" << m_server.errorString();
}

bool ProfileDoorbell::ring(const QString& settingsPath, int timeoutMs)
{
    // One budget for all steps: of 3000 ms, a connection that takes 1000 leaves 2000 for the
    // writing and the answer.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketName(settingsPath));
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(kRing);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    // The answer may come in parts; a holder that hangs up early ends the loop and gives false.
    QByteArray answer;
    while (answer.size() < kAnswer.size() && !deadline.hasExpired() &&
           socket.waitForReadyRead(int(deadline.remainingTime())))
        answer += socket.readAll();
    return answer == kAnswer;
}
