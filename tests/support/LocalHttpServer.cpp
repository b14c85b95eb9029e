// The local HTTP server for network tests.
#include "support/LocalHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

// Accepts connections on a port the system picks and gathers each one's bytes until a whole
// request is there, then records it and sends the set answer. It runs on Qt signals, so the thread
// that owns it needs a running event loop. Status, body and delay are shared by all connections
// and read when used, so a delayed answer carries what is set at the time it is sent.
LocalHttpServer::LocalHttpServer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl LocalHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void LocalHttpServer::serve(QTcpSocket *socket)
{
    // Wait until the head and the whole body (Content-Length) have arrived.
    QByteArray buffered = socket->property("buffered").toByteArray() + socket->readAll();
    // A request can arrive in pieces; what has come so far is kept on the socket itself, apart
    // from other connections.
    socket->setProperty("buffered", buffered);
    const qsizetype headEnd = buffered.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffered.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    // Without the header the body counts as empty. With a 50-byte head and a length of 10, serving
    // waits for 50 + 4 + 10 = 64 bytes.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffered.size() < headEnd + 4 + length)
        return;
    request.body = buffered.mid(headEnd + 4, length);
    socket->setProperty("buffered", QByteArray());
    m_requests.append(request);

    emit requestReceived();
    // With the socket as context, the timer is dropped if the client hangs up and the socket is
    // deleted first.
    if (m_delayMs > 0)
        QTimer::singleShot(m_delayMs, socket, [this, socket] { answer(socket); });
    else
        answer(socket);
}

void LocalHttpServer::answer(QTcpSocket *socket)
{
    const qint64 length = m_declaredLength >= 0 ? m_declaredLength : m_body.size();
    QByteArray response = "HTTP/1.1 " + QByteArray::number(m_status) + " Answer\r\n";
    response += "Content-Type: " + m_contentType + "\r\n";
    response += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
    response += m_body;
    socket->write(response);
    // disconnectFromHost() sends what is still queued before closing.
    if (length <= m_body.size())
        socket->disconnectFromHost();
}
