/*
 * Generates short-lived keys and certificates with the openssl command and loads them into Qt's
 * types. The constructor creates two authorities first and then has them sign the server
 * identities, because signing reads the authority's key and certificate files from the same
 * directory. It stops at the first step that fails, and the output of a failed openssl run goes
 * into error_.
 */
#include "support/tls_certificates.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>

namespace {

bool openssl(const QStringList& args, QString& error)
{
    int code = 0;
    QString err;
    run_program("openssl", args, &code, &err);
    // run_program reports -1 when the program cannot start, so this covers a missing openssl as
    // well as a failed command.
    if (code != 0)
        error = "openssl " + args.join(' ') + " failed: " + err;
    return code == 0;
}

QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    // An unreadable file gives no bytes, which load as a null certificate or key; the callers test
    // for that.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A CA key and self-signed certificate: dir/name.key, dir/name.pem.
bool make_ca(const QDir& dir, const QString& name, const QString& cn, QString& error)
{
    // -nodes leaves the key without a passphrase, so that signing later needs no prompt. The two
    // extensions are what lets a verifier accept this certificate as an issuer.
    return openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-keyout", dir.filePath(name + ".key"), "-out", dir.filePath(name + ".pem"), "-days", "3",
                    "-subj", "/CN=" + cn, "-addext", "basicConstraints=critical,CA:TRUE",
                    "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
                   error);
}

bool make_server(const QDir& dir, const QString& name, const QString& ca, const QString& san, TlsIdentity& out,
                 QString& error)
{
    // The extensions go through a file that the signing step reads with -extfile. Clients match
    // the host against subjectAltName; the common name is only a label.
    const QString ext = dir.filePath(name + ".ext");
    QFile f(ext);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(("subjectAltName=" + san + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n").toUtf8());
    // Closing flushes the text to disk before openssl reads it.
    f.close();
    if (!openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  dir.filePath(name + ".key"), "-out", dir.filePath(name + ".csr"), "-subj", "/CN=" + name},
                 error))
        return false;
    // Two days stay within the authority's three, so the certificate does not outlive its issuer.
    if (!openssl({"x509", "-req", "-in", dir.filePath(name + ".csr"), "-CA", dir.filePath(ca + ".pem"), "-CAkey",
                  dir.filePath(ca + ".key"), "-CAcreateserial", "-out", dir.filePath(name + ".pem"), "-days", "2",
                  "-extfile", ext},
                 error))
        return false;
    out.certificate = QSslCertificate(file_bytes(dir.filePath(name + ".pem")), QSsl::Pem);
    // The algorithm must agree with the "ec" key type requested above, or the key loads as null.
    out.key = QSslKey(file_bytes(dir.filePath(name + ".key")), QSsl::Ec, QSsl::Pem);
    if (out.certificate.isNull() || out.key.isNull()) {
        error = "cannot load " + name;
        return false;
    }
    return true;
}

} // namespace

TestCertificates::TestCertificates(const QString& path)
{
    const QDir dir(path);
    if (!make_ca(dir, "test-ca", "Folivex Test CA", error_) || !make_ca(dir, "other-ca", "Nobody Trusts Me", error_))
        return;
    // A client connecting by address needs the IP entry, since a DNS entry matches names only.
    const QString local = "IP:127.0.0.1,DNS:localhost";
    if (!make_server(dir, "trusted", "test-ca", local, trusted, error_)
        || !make_server(dir, "wrong-host", "test-ca", "DNS:altro.example", wrong_host, error_)
        || !make_server(dir, "untrusted", "other-ca", local, untrusted, error_))
        return;
    ca_file = dir.filePath("test-ca.pem");
    ca = QSslCertificate(file_bytes(ca_file), QSsl::Pem);
    if (ca.isNull())
        error_ = "cannot load the test CA";
}
