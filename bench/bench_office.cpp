// Driver for bench/run_office.sh: an HTTPS conversion endpoint on 127.0.0.1 ("serve"), and
// our conversion client posting one file to it ("client"), so each side is measured alone.
//   bench_office serve DIR          makes certificates in DIR, writes DIR/port, serves forever
//   bench_office client DIR IN OUT  converts IN to OUT through the endpoint of DIR
#include "conversion/office_conversion.h"
#include "conversion/office_gateway_call.h"
#include "support/fixtures.h"
#include "support/tls_test_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {

int serve(const QString& dir)
{
    TestCertificates certs(dir);
    if (!certs.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(certs.error()));
        return 1;
    }
    TlsTestServer server(certs.trusted);
    // a converted document about the size of the upload
    QByteArray doc = "PK\x03\x04";
    doc += QByteArray(10 * 1048576 - doc.size(), 'd');
    server.answer = {200, "OK", "application/vnd.openxmlformats-officedocument.wordprocessingml.document", doc};
    write_bytes(QDir(dir).filePath("port.tmp"), QByteArray::number(server.serverPort()));
    QFile::rename(QDir(dir).filePath("port.tmp"), QDir(dir).filePath("port"));
    return QCoreApplication::exec();
}

int client(const QString& dir, const QString& in, const QString& out)
{
    const QString port = QString::fromUtf8(read_bytes(QDir(dir).filePath("port")));
    const QString folder = QDir(dir).filePath("appdata/Tarvelo/Folivex 4");
    QDir().mkpath(folder);
    write_bytes(folder + "/word_gateway.json",
                ("{\"gateway_url\": \"https://127.0.0.1:" + port + "/wp-json/tarvelo-pdf/v1/convert-office\"}").toUtf8());
    qputenv("APPDATA", QFile::encodeName(QDir(dir).filePath("appdata")));
    QFile ca(QDir(dir).filePath("test-ca.pem"));
    if (!ca.open(QIODevice::ReadOnly))
        return 1;
    conversion::gateway_transport().extra_ca_certificates = QSslCertificate::fromData(ca.readAll());
    try {
        conversion::convert_pdf_file_to_office(in, "word", out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == "serve")
        return serve(args[1]);
    if (args.size() == 4 && args[0] == "client")
        return client(args[1], args[2], args[3]);
    std::fprintf(stderr, "uso: bench_office serve DIR | client DIR IN OUT\n");
    return 2;
}
