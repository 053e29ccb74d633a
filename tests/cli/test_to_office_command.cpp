// folivex to-office: the window's conversion client from the command line. Its success path
// is the shared core's (tests/conversion); here the refusals, usage errors and the real
// HTTPS refusal of a server the system store does not trust, served by this process.
#include "support/fixtures.h"
#include "support/gateway_config.h"
#include "support/tls_test_server.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

// Runs folivex to-office as a child process and checks exit codes, error text and that no output
// appears. configure writes the gateway address into a private settings folder, and folivex()
// hands that folder to the child through its environment, so configure has to come before a run
// that depends on the address. The TLS server lives in this process, which is why the child is
// awaited in an event loop. Code 1 marks a refused or failed conversion and code 2 a usage error.
class ToOfficeCommand : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<TestCertificates> certs;
    QString pdf;
    QString path(const QString& name) const { return dir.filePath(name); }

    void configure(const QString& url) { write_gateway_config(path("appdata"), url); }

    // The default -1 is also the result when the child can't start, overruns its time or crashes,
    // so it can't be mistaken for the expected 1 or 2.
    struct Run {
        int code = -1;
        QString out, err;
    };
    // Runs folivex while this process keeps serving: the server lives on this event loop.
    Run folivex(const QStringList& args)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("APPDATA", path("appdata"));
        env.insert("XDG_RUNTIME_DIR", dir.path());
        process.setProcessEnvironment(env);
        process.start(qEnvironmentVariable("FOLIVEX_BIN_DIR") + "/folivex", QStringList{"to-office"} + args);
        if (!process.waitForStarted())
            return {};
        // A blocking waitForFinished would stop the server's sockets on this thread, and the child
        // would wait for a handshake nobody carries out.
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        // A child that has already ended sends no further finished signal, and entering the loop
        // would then last the full 60 seconds.
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        // Still running means that the timer ended the loop. The child is killed and reaped before
        // its QProcess is destroyed.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

private Q_SLOTS:
    void initTestCase()
    {
        certs = std::make_unique<TestCertificates>(dir.path());
        QVERIFY2(certs->ok(), qPrintable(certs->error()));
        pdf = path("Bilancio.pdf");
        make_numbered_pdf(pdf, 3);
    }

    void server_outside_the_trust_store_is_refused()
    {
        // signed by the test CA, which only an injected configuration trusts
        TlsTestServer server(certs->trusted);
        // A ready success answer: if the handshake went through by mistake, there would be a
        // document to save and the checks below would notice.
        server.answer = {200, "OK", "", "PK" + QByteArray(300, 'x')};
        configure(server.url());
        const Run r = folivex({pdf, "--format", "word", "-o", path("x")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith("folivex to-office: Impossibile collegarsi al server Tarvelo: SSL handshake failed"),
                 qPrintable(r.err));
        QVERIFY(server.requests.empty());
        // Shows that the client did reach the server and broke off there, so the empty request
        // list isn't due to an earlier failure.
        QVERIFY(server.failed_handshakes > 0);
        QVERIFY(!QFileInfo::exists(path("x.docx")));
    }

    void refusals_before_sending()
    {
        // Nothing listens on this port, so a refusal that came too late would show up as a
        // connection error instead.
        configure(QString("https://127.0.0.1:%1/x").arg(closed_local_port()));
        const QString big = path("grande.pdf");
        QFile f(big);
        // One byte over 10 * 1024 * 1024 = 10485760. The size in the message still rounds to 10.0
        // MB. The file holds no PDF content, so the size has to be judged first.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(10485761));
        f.close();
        Run r = folivex({big, "--format", "word", "-o", path("g.docx")});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err,
                 QString("folivex to-office: Il documento supera il limite di 10 MB.\nDimensione attuale: 10.0 MB\n"));

        r = folivex({path("manca.pdf"), "--format", "word", "-o", path("u.docx")});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, "folivex to-office: file inesistente: " + path("manca.pdf") + "\n");

        r = folivex({pdf, "--format", "powerpoint", "-o", path("chiuso")});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("folivex to-office: Impossibile collegarsi al server Tarvelo: Connection refused\n"));
        QVERIFY(!QFileInfo::exists(path("chiuso.pptx")));
    }

    // In order: an unsupported format, no output, no format, no input, two inputs.
    void usage_errors()
    {
        const QList<QStringList> cases = {
            {pdf, "--format", "pdfa", "-o", path("u.docx")},
            {pdf, "--format", "word"},
            {pdf, "-o", path("u.docx")},
            {"--format", "word", "-o", path("u.docx")},
            {pdf, pdf, "--format", "word", "-o", path("u.docx")},
        };
        for (const QStringList& args : cases) {
            const Run r = folivex(args);
            QCOMPARE(r.code, 2);
            QVERIFY2(r.err.contains("Uso: folivex to-office FILE --format word|excel|powerpoint -o OUT"),
                     qPrintable(r.err));
        }
    }
};

QTEST_MAIN(ToOfficeCommand)
#include "test_to_office_command.moc"
