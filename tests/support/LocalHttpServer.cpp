/*
 * Collects the bytes of each connection in m_buffers until takeRequest() can cut a whole request
 * from them, then records it, emits requestReceived() and answers by the current behaviour.
 * Everything is driven by socket signals, so the thread that owns the server must run its event
 * loop. An entry in m_buffers lives from the new connection until the socket disconnects.
 */
#include "tests/support/LocalHttpServer.h"

#include <QTcpSocket>

#include <optional>

namespace {

// A whole request at the start of the buffer, taken out of it; none while it is incomplete.
std::optional<LocalHttpServer::Request> takeRequest(QByteArray& buffer)
{
    // The blank line ends the head; the body starts four bytes after this position.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    // Splitting at LF leaves a CR at the end of the lines, which trimmed() takes off below.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    LocalHttpServer::Request request;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // value() gives an empty array when a part is missing, so a short request line does no harm
    // here.
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    // A missing or unreadable length counts as 0, a request without a body.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The buffer is still untouched here, so the next bytes start the parse afresh. With headEnd
    // 100 and length 20, 124 bytes are needed.
    if (buffer.size() < headEnd + 4 + length)
        return std::nullopt;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.remove(0, headEnd + 4 + length);
    return request;
}

} // namespace

LocalHttpServer::LocalHttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::onNewConnection);
}

LocalHttpServer::~LocalHttpServer()
{
    // The sockets would otherwise outlive the map that their handlers use.
    for (QTcpSocket* socket : m_buffers.keys()) {
        // Deleting a connected socket can emit disconnected(), whose handler would change
        // m_buffers; hence the disconnect first.
        socket->disconnect(this);
        delete socket;
    }
}

bool LocalHttpServer::listen()
{
    // Port 0 lets the system choose. The chosen port is kept, so listen() after close() asks for
    // the same one and baseUrl() stays valid.
    if (!m_server.listen(QHostAddress::LocalHost, m_port))
        return false;
    m_port = m_server.serverPort();
    return true;
}

void LocalHttpServer::close()
{
    m_server.close();
    // abort() makes the disconnected() handler remove the entry from m_buffers; keys() is a copy,
    // so the loop is not disturbed.
    for (QTcpSocket* socket : m_buffers.keys())
        socket->abort();
}

QString LocalHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void LocalHttpServer::setAnswer(int status, const QByteArray& reason, const QByteArray& body)
{
    m_status = status;
    m_reason = reason;
    m_body = body;
}

void LocalHttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            // The socket is still emitting its signal here, so it may only be deleted later.
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // One read can bring several requests, or only part of one, which stays in the buffer.
    while (std::optional<Request> request = takeRequest(buffer)) {
        m_requests.append(*request);
        Q_EMIT requestReceived();
        // Read after the signal, so a directly connected slot can still choose the behaviour for
        // this very request.
        if (m_behaviour == Behaviour::Hang)
            continue;
        if (m_behaviour == Behaviour::Endless) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n");
            // Each time the socket has sent something, the body is topped up again.
            connect(socket, &QTcpSocket::bytesWritten, this,
                    [this, socket] { writeEndless(socket); });
            writeEndless(socket);
            continue;
        }
        if (m_behaviour == Behaviour::Redirect) {
            socket->write("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + m_redirectTarget +
                          "\r\nContent-Length: 0\r\n\r\n");
            continue;
        }
        const bool fail = m_behaviour == Behaviour::Fail;
        const QByteArray body =
            fail ? QByteArray(R"({"ok":false,"description":"Internal"})") : m_body;
        socket->write("HTTP/1.1 " + QByteArray::number(fail ? 500 : m_status) + ' ' +
                      (fail ? QByteArray("Internal Server Error") : m_reason) +
                      "\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
}

void LocalHttpServer::writeEndless(QTcpSocket* socket)
{
    // A little ahead of the client, so that the body arrives as fast as it is read.
    static const QByteArray chunk(64 * 1024, 'x');
    // Keeps up to about 256 KiB (four chunks) queued, so memory stays bounded however long the
    // client reads.
    while (socket->state() == QAbstractSocket::ConnectedState &&
           socket->bytesToWrite() < 4 * chunk.size())
        socket->write(chunk);
}
