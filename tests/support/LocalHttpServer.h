// A tiny HTTP/1.1 server on 127.0.0.1 for network tests: records each request (method, path
// with query, headers, body) and answers every one with the status and body it is given.
// One request per connection; the answer closes it.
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
        QByteArray target;                   // path and query, as sent
        QHash<QByteArray, QByteArray> headers;  // names in lower case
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

    const QList<Request> &requests() const { return m_requests; }

signals:
    void requestReceived();

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QList<Request> m_requests;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_contentType = "application/json";
};
