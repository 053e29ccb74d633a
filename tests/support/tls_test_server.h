// A real HTTPS server on the loopback interface for the conversion client's tests. It reads
// one HTTP/1.1 request per connection, records it and gives the scripted answer.
#pragma once

#include "support/tls_certificates.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QTcpServer>
#include <functional>
#include <vector>

struct TestAnswer {
    int status = 200;
    QByteArray reason = "OK";
    QByteArray content_type; // no Content-Type header when empty
    QByteArray body;
    bool never = false;      // read the request, then keep the connection open without answering
    bool hang_up = false;    // read the request, then close the connection without answering
    QList<QPair<QByteArray, QByteArray>> headers = {}; // further header lines of the answer
    bool no_length = false;  // no Content-Length: the body ends where the connection closes
};

struct ReceivedRequest {
    QByteArray method;
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The value of the header name (any case); empty when absent.
    QByteArray header(const QByteArray& name) const;
};

class TlsTestServer : public QTcpServer {
    Q_OBJECT
public:
    // Listens on 127.0.0.1 at a free port with identity. With silent, connections are
    // accepted and never spoken to (no TLS handshake).
    explicit TlsTestServer(const TlsIdentity& identity, bool silent = false);

    // "https://{host}:{port}/wp-json/tarvelo-pdf/v1/convert-office"
    QString url(const QString& host = "127.0.0.1") const;

    TestAnswer answer;
    std::vector<ReceivedRequest> requests;
    int failed_handshakes = 0;
    // Called once a whole request has arrived, before the answer goes out.
    std::function<void(const ReceivedRequest&)> on_request;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void read_from(class QSslSocket* socket);

    TlsIdentity identity_;
    bool silent_;
};

// A port on 127.0.0.1 where nothing listens.
quint16 closed_local_port();
