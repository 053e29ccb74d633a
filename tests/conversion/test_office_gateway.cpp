// The conversion client against a real HTTPS server on the loopback interface, whose
// certificates the test makes; only this client trusts their CA.
#include "conversion/office_conversion.h"
#include "conversion/office_formats.h"
#include "conversion/office_gateway_call.h"
#include "support/fixtures.h"
#include "support/gateway_config.h"
#include "support/tls_test_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QHostInfo>
#include <QTcpServer>
#include <QtTest>
#include <memory>

using namespace conversion;

// Calls convert_pdf_file_to_office directly, without a window, against TLS servers in this process
// and checks both sides: the request as the server received it and the text and file that the
// caller ends up with. Failures arrive as exceptions, which convert turns into strings, so an
// empty string means success. The transport settings are shared by the whole process. init
// restores the time-out and the size limit before each run, but not the list of extra CAs, so a
// test that changes that list puts it back itself. Output files often start with old content to
// show whether they were touched.
class OfficeGateway : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<TestCertificates> certs;
    QString pdf;
    QString path(const QString& name) const { return dir.filePath(name); }

    // Replaces the settings of the test before, so it has to be called before converting whenever
    // the server changes.
    void configure(const QString& url) { write_gateway_config(path("appdata"), url); }

    // The failure text of a conversion of pdf to out; empty when it succeeded.
    static QString convert(const QString& source, const QString& format, const QString& out,
                           OfficeCancel* cancel = nullptr)
    {
        // The error text is UTF-8, so it is decoded as such; accented messages would not compare
        // equal otherwise.
        try {
            convert_pdf_file_to_office(source, format, out, cancel);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    // The fill depends on the position: byte 4 is 'e' (4 % 26), byte 25 is 'z' and byte 26 is 'a'
    // again. A missing or doubled byte therefore shifts the rest and shows in a comparison. Sizes
    // below 4 still give the four signature bytes.
    static QByteArray document(int size)
    {
        QByteArray b = "PK\x03\x04";
        while (b.size() < size)
            b += char('a' + b.size() % 26);
        return b;
    }

private Q_SLOTS:
    void initTestCase()
    {
        certs = std::make_unique<TestCertificates>(dir.path());
        QVERIFY2(certs->ok(), qPrintable(certs->error()));
        gateway_transport().extra_ca_certificates = {certs->ca};
        qputenv("APPDATA", QFile::encodeName(path("appdata")));
        // Both names are sent as form fields, so they are fixed here to make the expected body
        // independent of the machine.
        qputenv("COMPUTERNAME", "PC-UFFICIO");
        qputenv("USERNAME", "mrossi");
        // The quotes would end the filename parameter early if they were sent raw; the success
        // test expects them as %22.
        pdf = path("Contratto \"firmato\".pdf");
        make_numbered_pdf(pdf, 2);
    }

    void init()
    {
        gateway_transport().timeout_ms = 660'000;
        // Takes the limit from a freshly made object, so the default isn't repeated here.
        gateway_transport().max_reply_bytes = GatewayTransport().max_reply_bytes;
    }

    void success_sends_the_form_and_saves_the_answer_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("format");
        QTest::newRow("word at 127.0.0.1") << "127.0.0.1" << "word";
        QTest::newRow("excel at localhost") << "localhost" << "excel";
    }
    void success_sends_the_form_and_saves_the_answer()
    {
        QFETCH(QString, host);
        QFETCH(QString, format);
        // A machine without this name can't reach the server by it, which says nothing about the
        // client.
        if (host == "localhost" && QHostInfo::fromName(host).addresses().isEmpty())
            QSKIP("this machine has no name for localhost (no /etc/hosts)");
        TlsTestServer server(certs->trusted);
        const QByteArray doc = document(100);
        server.answer = {200, "OK", "application/octet-stream", doc};
        // The extra slashes must not reach the request: the target expected below has single ones.
        configure(server.url(host) + "///");
        const QString out = path("out_" + format + find_office_format(format)->extension);
        // A successful conversion has to replace an existing file, not refuse it.
        write_bytes(out, "old");

        QCOMPARE(convert(pdf, format, out), QString());
        QCOMPARE(read_bytes(out), doc);
        QCOMPARE(server.requests.size(), size_t(1));
        const ReceivedRequest& r = server.requests.front();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.target, QByteArray("/wp-json/tarvelo-pdf/v1/convert-office"));
        QCOMPARE(r.header("Accept"), find_office_format(format)->mime.toUtf8());
        QCOMPARE(r.header("User-Agent"), QByteArray("Tarvelo-Folivex-4.0"));
        // The announced length must equal the bytes that arrived, or a server would cut the form
        // short or wait for more.
        QCOMPARE(r.header("Content-Length"), QByteArray::number(r.body.size()));
        const QByteArray content_type = r.header("Content-Type");
        // The 32 hex digits aren't known in advance, so the pattern is checked first and the
        // boundary is then read back from the header to build the expected body.
        QVERIFY2(QRegularExpression("^multipart/form-data; boundary=----TarveloWordBoundary[0-9a-f]{32}$")
                     .match(QString(content_type))
                     .hasMatch(),
                 content_type.constData());
        const QByteArray b = content_type.mid(content_type.indexOf('=') + 1);
        // The whole body is compared byte for byte, so the order of the parts, the CRLFs and the
        // closing "--" all count. A literal at the end of a line and the one opening the next
        // merge into one, which is why no plus stands between them.
        const QByteArray expected =
            "--" + b + "\r\nContent-Disposition: form-data; name=\"software_version\"\r\n\r\n4.0\r\n"
            "--" + b + "\r\nContent-Disposition: form-data; name=\"target_format\"\r\n\r\n" + format.toUtf8() + "\r\n"
            "--" + b + "\r\nContent-Disposition: form-data; name=\"computer_name\"\r\n\r\nPC-UFFICIO\r\n"
            "--" + b + "\r\nContent-Disposition: form-data; name=\"username\"\r\n\r\nmrossi\r\n"
            "--" + b + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"Contratto %22firmato%22.pdf\"\r\n"
            "Content-Type: application/pdf\r\n\r\n" + read_bytes(pdf) + "\r\n"
            "--" + b + "--\r\n";
        QCOMPARE(r.body, expected);
    }

    void failures_leave_the_output_alone_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("content_type");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // 16 characters times 60 is 960, so the text exceeds the 700 that the message keeps.
        const QByteArray long_text = QByteArray("Errore interno. ").repeated(60);
        // When the answer has both keys, "message" wins; the next row shows that "error" is used
        // when it is alone.
        QTest::newRow("status with message")
            << 500 << QByteArray("application/json") << QByteArray("{\"message\":\"PDF illeggibile\",\"error\":\"x\"}")
            << "Errore server Tarvelo 500: PDF illeggibile";
        QTest::newRow("status with only error")
            << 403 << QByteArray("application/json") << QByteArray("{\"error\":\"licenza scaduta\"}")
            << "Errore server Tarvelo 403: licenza scaduta";
        QTest::newRow("unauthorized") << 401 << QByteArray("text/plain") << QByteArray("chiave API mancante")
                                      << "Errore server Tarvelo 401: chiave API mancante";
        // Valid JSON, but not an object with a message, so the body is quoted as it came.
        QTest::newRow("status with array") << 422 << QByteArray("application/json")
                                           << QByteArray("[\"pagina 3\"]") << "Errore server Tarvelo 422: [\"pagina 3\"]";
        QTest::newRow("status with long text") << 502 << QByteArray("text/plain") << long_text
                                               << "Errore server Tarvelo 502: " + QString(long_text.left(700));
        // Status 200 isn't enough: a JSON answer is taken as the server's explanation and not
        // saved as a document.
        QTest::newRow("success with json") << 200 << QByteArray("application/json")
                                           << QByteArray("{\"message\":\"Formato non disponibile\"}")
                                           << "Formato non disponibile";
        QTest::newRow("empty body") << 200 << QByteArray() << QByteArray()
                                    << QString::fromUtf8("Il server Tarvelo ha restituito un file vuoto.");
        // 9 bytes times 20 is 180, more than the 100 that the success test gets accepted, so the
        // refusal is about the content and not the length.
        QTest::newRow("not a package") << 200 << QByteArray("application/pdf") << QByteArray("%PDF-1.7 ").repeated(20)
                                       << QString::fromUtf8("Il file ricevuto non è un DOCX valido.");
    }
    void failures_leave_the_output_alone()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, content_type);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        TlsTestServer server(certs->trusted);
        server.answer = {status, "Stato", content_type, body};
        configure(server.url());
        const QString out = path("esistente.docx");
        write_bytes(out, "contenuto precedente");
        QCOMPARE(convert(pdf, "word", out), expected);
        QCOMPARE(server.requests.size(), size_t(1));
        QCOMPARE(read_bytes(out), QByteArray("contenuto precedente"));
        // No working file may stay beside the output after a failure. QDir::Hidden is needed
        // because names with a leading dot are left out of listings otherwise.
        QCOMPARE(QDir(dir.path()).entryList({".esistente*"}, QDir::Hidden | QDir::Files), QStringList());
    }

    // 99 bytes is one less than the success test's document. The check comes after saving, so
    // unlike the other failures this one leaves the new bytes in the output.
    void short_document_is_written_then_refused()
    {
        TlsTestServer server(certs->trusted);
        server.answer = {200, "OK", "", document(99)};
        configure(server.url());
        const QString out = path("corto.docx");
        QCOMPARE(convert(pdf, "word", out), QString::fromUtf8("Il documento salvato non è valido."));
        QCOMPARE(read_bytes(out), document(99));
    }

    void refused_connections_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("nothing listening") << "closed";
        QTest::newRow("untrusted certificate") << "untrusted";
        QTest::newRow("wrong host name") << "wrong_host";
        // The certificate is the good one here; what is missing is the CA on the client's side.
        QTest::newRow("test CA not added") << "system_store_only";
    }
    void refused_connections()
    {
        QFETCH(QString, kind);
        // Stays null for "closed", where no server may listen; the request check further down
        // depends on that.
        std::unique_ptr<TlsTestServer> server;
        if (kind == "closed")
            configure(QString("https://127.0.0.1:%1/x").arg(closed_local_port()));
        else {
            server = std::make_unique<TlsTestServer>(kind == "untrusted"    ? certs->untrusted
                                                     : kind == "wrong_host" ? certs->wrong_host
                                                                            : certs->trusted);
            server->answer = {200, "OK", "", document(200)};
            configure(server->url());
        }
        if (kind == "system_store_only")
            gateway_transport().extra_ca_certificates.clear();
        const QString out = path("rifiutato.docx");
        const QString message = convert(pdf, "word", out);
        // Put back before the first check: a failing check returns from the function, init doesn't
        // restore the list, and the tests that follow would fail with it.
        gateway_transport().extra_ca_certificates = {certs->ca};
        const QString prefix = "Impossibile collegarsi al server Tarvelo: ";
        // A reason has to follow the prefix, but its wording isn't fixed; it goes to the log
        // instead.
        QVERIFY2(message.startsWith(prefix) && message.size() > prefix.size(), qPrintable(message));
        QVERIFY(!QFileInfo::exists(out));
        if (server)
            QVERIFY(server->requests.empty());
        qInfo("%s", qPrintable(message));
    }

    void default_endpoint_never_reaches_anyone()
    {
        // Without the settings file the client uses its built-in address. The tests after this one
        // call configure again, so the removal doesn't affect them.
        QFile::remove(path("appdata/Tarvelo/Folivex 4/word_gateway.json"));
        gateway_transport().timeout_ms = 10'000;
        const QString message = convert(pdf, "word", path("predefinito.docx"));
        QVERIFY2(message.startsWith("Impossibile collegarsi al server Tarvelo: "), qPrintable(message));
        qInfo("%s", qPrintable(message));
    }

    // The two phases have different messages: silence before the TLS handshake is a failed
    // connection, silence after the request a missing answer. The 400 ms set below appear in both
    // as 0.4 seconds.
    void time_outs_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no TLS handshake") << true
                                          << "Impossibile collegarsi al server Tarvelo: nessuna risposta entro 0.4 secondi";
        QTest::newRow("no answer") << false << "Il server Tarvelo non ha risposto entro 0.4 secondi.";
    }
    void time_outs()
    {
        QFETCH(bool, silent);
        QFETCH(QString, expected);
        TlsTestServer server(certs->trusted, silent);
        server.answer.never = true;
        configure(server.url());
        gateway_transport().timeout_ms = 400;
        const QString out = path("lento.docx");
        QCOMPARE(convert(pdf, "word", out), expected);
        // A silent server never gets as far as a request, while the other has received one and
        // holds its answer back.
        QCOMPARE(server.requests.size(), size_t(silent ? 0 : 1));
        QVERIFY(!QFileInfo::exists(out));
    }

    // The document has been sent when the connection drops, so the message speaks of an
    // interrupted answer and not of a failed connection. The number of requests is logged and not
    // fixed; at least one must have arrived.
    void hang_up_after_the_request()
    {
        TlsTestServer server(certs->trusted);
        server.answer.hang_up = true;
        configure(server.url());
        const QString message = convert(pdf, "word", path("chiuso.docx"));
        QVERIFY2(message.startsWith("Risposta del server Tarvelo interrotta: "), qPrintable(message));
        QVERIFY(!server.requests.empty());
        QVERIFY(!QFileInfo::exists(path("chiuso.docx")));
        qInfo("%s (%d requests)", qPrintable(message), int(server.requests.size()));
    }

    // The client's own redirect rules: on to another https address, never down to http.
    void redirects()
    {
        QTcpServer plain; // the http address: the document must never reach it
        QVERIFY(plain.listen(QHostAddress::LocalHost, 0));
        TlsTestServer target(certs->trusted);
        target.answer = {200, "OK", "", document(150)};
        TlsTestServer server(certs->trusted);
        // A 307 asks for the same method and body at the new address, so the document has to be
        // sent a second time in full.
        server.answer = {307, "Temporary Redirect", "text/plain", "spostato"};
        server.answer.headers = {{"Location", target.url().toUtf8()}};
        configure(server.url());
        const QString out = path("rediretto.docx");
        QCOMPARE(convert(pdf, "word", out), QString());
        QCOMPARE(read_bytes(out), document(150)); // the redirect's own body is not part of it
        QCOMPARE(target.requests.size(), size_t(1));
        QCOMPARE(target.requests.front().body.size(), server.requests.front().body.size());
        // Removed so that the last check speaks of the second conversion and not of the file saved
        // by the first.
        QFile::remove(out);

        server.answer.headers = {{"Location", "http://127.0.0.1:" + QByteArray::number(plain.serverPort()) + "/x"}};
        const QString message = convert(pdf, "word", out);
        // Runs the event loop a little longer, so that a late connection to the plain port would
        // still turn up in its pending queue.
        QTest::qWait(50);
        QVERIFY2(!message.isEmpty(), "the http redirect was taken");
        QVERIFY(!plain.hasPendingConnections());
        // Still the one request from the first redirect: the second conversion didn't fall back on
        // the earlier target.
        QCOMPARE(target.requests.size(), size_t(1));
        QVERIFY(!QFileInfo::exists(out));
        qInfo("%s", qPrintable(message));
    }

    void answer_size_is_bounded_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("no_length");
        // An announced length lets the client refuse before reading; without one it has to count
        // the bytes as they come.
        QTest::newRow("announced length") << 200 << false;
        QTest::newRow("no length") << 200 << true;
        QTest::newRow("error status") << 500 << true;
    }
    void answer_size_is_bounded()
    {
        QFETCH(int, status);
        QFETCH(bool, no_length);
        TlsTestServer server(certs->trusted);
        // 1048576 is 1024 * 1024, the limit set below; this body has one byte more.
        server.answer = {status, "X", "", document(1048576 + 1)};
        server.answer.no_length = no_length;
        configure(server.url());
        gateway_transport().max_reply_bytes = 1048576;
        const QString out = path("enorme.docx");
        write_bytes(out, "precedente");
        const QString message = convert(pdf, "word", out);
        // For an error status the excess isn't the news: the message keeps the status and quotes
        // the start of the body, here the "PK" of the document.
        if (status >= 400) // the status still speaks, from what was kept
            QVERIFY2(message.startsWith("Errore server Tarvelo 500: PK"), qPrintable(message));
        else
            QCOMPARE(message, QString("La risposta del server Tarvelo supera il limite di 1 MB."));
        QCOMPARE(read_bytes(out), QByteArray("precedente"));

        // exactly at the limit the answer is taken
        if (status < 400) {
            // The same server now sends exactly 1048576 bytes, which shows that the limit itself
            // is included.
            server.answer.body = document(1048576);
            QCOMPARE(convert(pdf, "word", out), QString());
            QCOMPARE(read_bytes(out), document(1048576));
        }
    }

    void cancel_stops_a_running_request()
    {
        TlsTestServer server(certs->trusted);
        server.answer.never = true;
        configure(server.url());
        gateway_transport().timeout_ms = 30'000; // a cancel that did nothing would end in the time-out
        // A request to cancel stays set in this object, and the second conversion below relies on
        // that.
        OfficeCancel cancel;
        server.on_request = [&](const ReceivedRequest&) { cancel.request(); };
        const QString out = path("annullato.docx");
        QCOMPARE(convert(pdf, "word", out, &cancel), QString("Conversione annullata dall'utente."));
        QCOMPARE(server.requests.size(), size_t(1));
        QVERIFY(!QFileInfo::exists(out));

        // pressed before the request starts: nothing is sent
        QCOMPARE(convert(pdf, "word", out, &cancel), QString("Conversione annullata dall'utente."));
        // Still 1 from the first conversion: the second stopped without contacting the server.
        QCOMPARE(server.requests.size(), size_t(1));
    }

    void output_is_never_the_source()
    {
        TlsTestServer server(certs->trusted);
        // The server would deliver a valid document, so nothing but the client's own check keeps
        // the source from being overwritten.
        server.answer = {200, "OK", "", document(300)};
        configure(server.url());
        // PDF content under a .docx name: the output already has the extension that the format
        // asks for, so both paths are exactly the same.
        const QString source = path("strano.docx");
        QFile::copy(pdf, source);
        const QByteArray before = read_bytes(source);
        // Any failure text will do; what counts is that the source keeps its bytes and nothing was
        // sent.
        QVERIFY(!convert(source, "word", source).isEmpty());
        QCOMPARE(read_bytes(source), before);
        QVERIFY(server.requests.empty());
    }
};

QTEST_MAIN(OfficeGateway)
#include "test_office_gateway.moc"
