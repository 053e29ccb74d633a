/*
 * Serves HTTPS on the loopback address, records the request it gets on a connection and sends back
 * a configured answer. An accepted connection starts its TLS handshake, and the decrypted bytes
 * are then collected until the request is whole. It is stored, shown to on_request and answered.
 * Progress is kept in properties on the socket, so connections do not mix, while the recorded
 * requests and the answer belong to the server.
 */
#include "support/tls_test_server.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

QByteArray ReceivedRequest::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    // A missing header gives an empty value, which reads as length 0 for Content-Length.
    return {};
}

TlsTestServer::TlsTestServer(const TlsIdentity& identity, bool silent) : identity_(identity), silent_(silent)
{
    // Port 0 lets the system pick a free port; url() asks for it afterwards.
    listen(QHostAddress::LocalHost, 0);
}

QString TlsTestServer::url(const QString& host) const
{
    return QString("https://%1:%2/wp-json/tarvelo-pdf/v1/convert-office").arg(host).arg(serverPort());
}

void TlsTestServer::incomingConnection(qintptr descriptor)
{
    if (silent_) {
        // The connection is accepted but gets no TLS reply, so the client is left waiting in its
        // handshake. The server object owns the socket.
        auto* plain = new QTcpSocket(this);
        plain->setSocketDescriptor(descriptor);
        return;
    }
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(identity_.certificate);
    socket->setPrivateKey(identity_.key);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { read_from(socket); });
    connect(socket, &QSslSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
        // Errors after encryption began, such as the client closing the connection, are not failed
        // handshakes.
        if (!socket->isEncrypted())
            ++failed_handshakes;
    });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    socket->startServerEncryption();
}

void TlsTestServer::read_from(QSslSocket* socket)
{
    // A request may arrive in several pieces, so earlier bytes are kept and parsing starts again
    // from the first one.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    if (socket->property("answered").toBool())
        return;
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    ReceivedRequest request;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    // trimmed() removes the carriage return left by the split, and value() gives an empty string
    // for a missing part.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    length = request.header("Content-Length").toLongLong();
    // The 4 is the blank line's separator: headers ending at 120 with a 50-byte body need 174
    // bytes before the request is complete.
    if (buffer.size() < end + 4 + length)
        return;
    request.body = buffer.mid(end + 4, length);
    // Set before the callback and the answer, so that later bytes on this connection cannot record
    // a second request.
    socket->setProperty("answered", true);
    requests.push_back(request);
    // Runs before answer is read, so the callback can still choose the reply.
    if (on_request)
        on_request(requests.back());
    if (answer.never)
        return;
    if (answer.hang_up) {
        socket->disconnectFromHost();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " " + answer.reason + "\r\n";
    if (!answer.content_type.isEmpty())
        out += "Content-Type: " + answer.content_type + "\r\n";
    for (const auto& [name, value] : answer.headers)
        out += name + ": " + value + "\r\n";
    // Without a length the client has to take the closing of the connection as the end of the
    // body.
    if (!answer.no_length)
        out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += answer.body;
    socket->write(out);
    // Qt sends the data still waiting to be written before it closes the connection.
    socket->disconnectFromHost();
}

quint16 closed_local_port()
{
    // Listening briefly yields a port number that was free; after close() this probe no longer
    // accepts connections there.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
