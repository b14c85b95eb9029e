// A tiny HTTP/1.1 server on 127.0.0.1 for network tests: records each request (method, path
// with query, headers, body) and answers every one with the status and body it is given, at
// once or after a delay. One request per connection; the answer closes it, unless it announces
// a longer body than it sends (a transfer that never ends).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target;                     // path and query, as sent
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    // Listens on a free port of 127.0.0.1.
    LocalHttpServer();

    bool isListening() const { return m_server.isListening(); }
    // http://127.0.0.1:<port><path>
    QUrl url(const QString &path) const;

    void setResponse(int status, const QByteArray &body, const QByteArray &contentType = "application/json")
    {
        m_status = status;
        m_body = body;
        m_contentType = contentType;
    }

    // Answers each request that many milliseconds after it has arrived.
    void setResponseDelay(int milliseconds) { m_delayMs = milliseconds; }
    // Announces this Content-Length instead of the body's own (-1: the body's) and, when it is
    // longer, keeps the connection open after sending the body.
    void setDeclaredLength(qint64 length) { m_declaredLength = length; }

    const QList<Request> &requests() const { return m_requests; }

signals:
    void requestReceived();

private:
    void serve(QTcpSocket *socket);
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    QList<Request> m_requests;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_contentType = "application/json";
    int m_delayMs = 0;
    qint64 m_declaredLength = -1;
};
