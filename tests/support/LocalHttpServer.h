#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

/// A small HTTP/1.1 server on 127.0.0.1 for tests of what the program sends: it records every
/// request and answers as told.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target;
        /// Header names in lower case.
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;
    };

    enum class Behaviour {
        /// 200 OK with {"ok":true}.
        Answer,
        /// 500 Internal Server Error.
        Fail,
        /// Reads the request, records it and never answers.
        Hang,
        /// 200 OK without a length and a body that goes on until the client hangs up.
        Endless,
        /// 307 Temporary Redirect to the redirect target.
        Redirect,
    };

    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;

    /// Listens on a free port of 127.0.0.1; false when it cannot.
    bool listen();
    /// Stops listening and drops every connection: connections to the port are refused.
    void close();

    quint16 port() const { return m_port; }
    /// "http://127.0.0.1:<port>".
    QString baseUrl() const;

    void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }
    /// Answers with this status and body instead (Behaviour::Answer).
    void setAnswer(int status, const QByteArray& reason, const QByteArray& body);
    /// Where Behaviour::Redirect sends the client.
    void setRedirectTarget(const QByteArray& url) { m_redirectTarget = url; }

    const QList<Request>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

Q_SIGNALS:
    void requestReceived();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void writeEndless(QTcpSocket* socket);

    QTcpServer m_server;
    quint16 m_port = 0;
    Behaviour m_behaviour = Behaviour::Answer;
    int m_status = 200;
    QByteArray m_reason = "OK";
    QByteArray m_body = R"({"ok":true,"result":{}})";
    QByteArray m_redirectTarget;
    QList<Request> m_requests;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};
