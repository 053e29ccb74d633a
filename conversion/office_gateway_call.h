// One HTTPS POST of the form to the conversion service. The request runs in a local event
// loop, so the window stays responsive and "Annulla" can stop it at once.
#pragma once

#include "conversion/office_multipart.h"
#include "conversion/office_outcome.h"

#include <QList>
#include <QObject>
#include <QSslCertificate>

namespace conversion {

// How the client reaches the service. The server's certificate and host name are always
// verified against the system's trust store; tests add the CA of their own local server
// to it and shorten the time-out.
struct GatewayTransport {
    int timeout_ms = 660'000; // for connecting, sending and each wait for data
    // The largest answer kept in memory; a longer one is cut off before anything is written.
    qint64 max_reply_bytes = qint64(256) * 1048576;
    QList<QSslCertificate> extra_ca_certificates;
};
GatewayTransport& gateway_transport();

// Lets the interface stop a conversion: request() aborts a running request at once.
class OfficeCancel : public QObject {
    Q_OBJECT
public:
    bool requested() const { return requested_; }
public Q_SLOTS:
    void request();
Q_SIGNALS:
    void cancel_requested();

private:
    bool requested_ = false;
};

// Posts form to url with the Accept header accept and waits for the whole answer, the
// time-out or cancel. Never throws for network failures: they are described in the reply.
GatewayReply post_office_form(const QString& url, const OfficeMultipart& form, const QByteArray& accept,
                              OfficeCancel* cancel = nullptr);

} // namespace conversion
