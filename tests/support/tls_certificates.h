// Certificates for the local HTTPS test server, made with openssl when a test starts: a CA
// that only the test's client trusts, and server identities for the cases a client must
// accept or refuse.
#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

struct TlsIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

class TestCertificates {
public:
    // Writes everything into dir (which must exist). ok() tells whether openssl succeeded.
    explicit TestCertificates(const QString& dir);

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

    QSslCertificate ca;     // the test CA
    QString ca_file;        // its PEM file
    TlsIdentity trusted;    // 127.0.0.1 and localhost, signed by the test CA
    TlsIdentity wrong_host; // only "altro.example", signed by the test CA
    TlsIdentity untrusted;  // 127.0.0.1 and localhost, signed by a CA nobody trusts

private:
    QString error_;
};
