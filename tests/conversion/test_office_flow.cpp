// "PDF → Word / Excel / PowerPoint" from the window: the questions, refusals, progress
// dialog and result boxes, against a real local HTTPS server.
#include "app/main_window.h"
#include "app/result_opener.h"
#include "conversion/office_gateway_call.h"
#include "support/fake_prompts.h"
#include "support/fixtures.h"
#include "support/gateway_config.h"
#include "support/window_helpers.h"
#include "support/tls_test_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace conversion;

// Drives MainWindow::convert_pdf_to_office from start to end with scripted answers to its prompts
// and a TLS server in the same process. FakePrompts takes the replies before the call and records
// what was shown, so a test queues file names and yes/no answers first, then converts, then reads
// the record. The call returns when the conversion is over; what happens in between is observed
// from the server's on_request hook. The trusted CA, the settings folder and the result opener are
// installed once for the whole process, while init resets the values that a test may change.
class OfficeFlow : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<TestCertificates> certs;
    // Filled by the opener installed in initTestCase, which also returns opener_result; init
    // resets both so that one test's paths don't count in the next.
    QStringList opened;
    bool opener_result = true;
    QString path(const QString& name) const { return dir.filePath(name); }

    // Writes below the folder that APPDATA names, where this process's own client looks for its
    // settings. The server has to exist first, since its URL is part of the file.
    void configure(const QString& url) { write_gateway_config(path("appdata"), url); }


    // The size includes the four signature bytes, so it must be at least 4: document(60) is the
    // signature and 56 times 'd'.
    static QByteArray document(int size) { return "PK\x03\x04" + QByteArray(size - 4, 'd'); }

private Q_SLOTS:
    void initTestCase()
    {
        certs = std::make_unique<TestCertificates>(dir.path());
        QVERIFY2(certs->ok(), qPrintable(certs->error()));
        // A process-wide setting: without it the local server's certificate would be refused and
        // no test would get as far as an answer.
        gateway_transport().extra_ca_certificates = {certs->ca};
        qputenv("APPDATA", QFile::encodeName(path("appdata")));
        // Stands in for the real opener, so no outside program starts and the paths can be
        // checked.
        install_result_opener([this](const QString& p) {
            opened << p;
            return opener_result;
        });
        make_numbered_pdf(path("Contratto.pdf"), 2);
    }

    // Qt Test calls this before each test function and each data row. The 660 seconds undo the
    // short limit of the cancel test.
    void init()
    {
        opened.clear();
        opener_result = true;
        gateway_transport().timeout_ms = 660'000;
    }

    void completed_conversion_is_saved_and_opened()
    {
        TlsTestServer server(certs->trusted);
        server.answer = {200, "OK", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
                         document(4096)};
        configure(server.url());
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, path("Contratto.pdf"));
        const QByteArray opened_hash = sha256_of(path("Contratto.pdf"));
        // The replies must be queued before the conversion, which asks for them while it runs. The
        // name has no extension, so the window has to add .docx itself.
        p.files.push_back(path("relazione"));
        p.answers.push_back(true);
        opener_result = false; // a failed opening is ignored without a message

        // The progress dialog is gone once the conversion returns, so its properties are copied
        // while it is up. The defaults differ from the expected values, so a hook that never ran
        // would fail the checks.
        struct Seen {
            QString label, cancel_text, title;
            int minimum = -1, maximum = -1;
            Qt::WindowModality modality = Qt::NonModal;
            bool visible = false;
        } seen;
        server.on_request = [&](const ReceivedRequest&) {
            // runs while the client waits: the window's event loop is alive
            const auto dialogs = w.findChildren<QProgressDialog*>();
            // A failed check here leaves just the lambda, not the test. The test goes on with seen
            // unfilled, and the comparisons after the conversion fail as well.
            QCOMPARE(dialogs.size(), 1);
            QProgressDialog* d = dialogs.first();
            seen = {d->labelText(), d->findChild<QPushButton*>()->text(), d->windowTitle(), d->minimum(),
                    d->maximum(), d->windowModality(), d->isVisible()};
        };
        w.convert_pdf_to_office("word");

        // Index 0 was recorded before the save dialog. With the save dialog, the question and the
        // result box that makes the four entries counted below.
        QCOMPARE(p.shown.at(1).kind, QString("save_file"));
        QCOMPARE(p.shown.at(1).title, QString("Salva documento Word"));
        QCOMPARE(p.shown.at(1).text, QString("Documento Word (*.docx)"));
        // The proposal keeps the source's folder and base name, although the reply then picks
        // another name.
        QCOMPARE(p.last_suggested, path("Contratto.docx"));
        QCOMPARE(p.shown.at(2).kind, QString("question"));
        QCOMPARE(p.shown.at(2).title, QString::fromUtf8("PDF → Word"));
        QCOMPARE(p.shown.at(2).text, QString::fromUtf8("Il documento verrà inviato in modo sicuro al server Tarvelo "
                                                       "e convertito in Word.\n\nContinuare?"));
        QCOMPARE(seen.label, QString::fromUtf8("Conversione PDF → Word in corso…"));
        QCOMPARE(seen.cancel_text, QString("Annulla"));
        QCOMPARE(seen.title, QString::fromUtf8("PDF → Word"));
        QCOMPARE(seen.minimum, 0);
        // A range from 0 to 0 makes QProgressDialog show a busy bar without a percentage.
        QCOMPARE(seen.maximum, 0);
        QCOMPARE(seen.modality, Qt::WindowModal);
        QVERIFY(seen.visible);

        const QString saved = path("relazione.docx");
        QCOMPARE(p.last()->kind, QString("information"));
        QCOMPARE(p.last()->title, QString::fromUtf8("PDF → Word"));
        QCOMPARE(p.last()->text, "Conversione completata.\n\nDocumento salvato in:\n" + saved);
        QCOMPARE(read_bytes(saved), document(4096));
        // The opener was called once with the saved path, and its false result added no further
        // box.
        QCOMPARE(opened, QStringList{saved});
        QCOMPARE(p.shown.size(), size_t(4));
        QVERIFY(p.unexpected.isEmpty());
        // The dialog must be destroyed, not merely hidden, or each conversion would leave one more
        // child in the window.
        QVERIFY(w.findChildren<QProgressDialog*>().isEmpty());
        // the document itself is untouched
        QCOMPARE(w.work.current_pdf, std::optional<QString>(path("Contratto.pdf")));
        QVERIFY(!w.work.dirty);
        QCOMPARE(sha256_of(path("Contratto.pdf")), opened_hash);
    }

    // One server stands ready through all the steps, so the empty request list at the end covers
    // each refusal. The steps build on each other: no document, unknown format, too large, exactly
    // at the limit, file gone, question denied.
    void refusals_before_anything_is_sent()
    {
        TlsTestServer server(certs->trusted);
        configure(server.url());
        FakePrompts p;
        MainWindow w;
        w.convert_pdf_to_office("word");
        QCOMPARE(p.last()->title, QString("PDF richiesto"));
        QCOMPARE(p.last()->text, QString("Apri prima un PDF."));

        open_through_prompts(w, p, path("Contratto.pdf"));
        w.convert_pdf_to_office("odt");
        QCOMPARE(p.last()->kind, QString("warning"));
        QCOMPARE(p.last()->title, QString("Conversione PDF"));
        QCOMPARE(p.last()->text, QString("Formato di conversione non supportato."));

        const QString big = path("grande.pdf");
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(10485761));
        f.close();
        // Opened directly on the working document, without the prompts: the file is just a size,
        // with no PDF content.
        w.work.open(big);
        w.convert_pdf_to_office("powerpoint");
        QCOMPARE(p.last()->title, QString::fromUtf8("PDF → PowerPoint"));
        QCOMPARE(p.last()->text, QString("Il documento supera il limite di 10 MB.\nDimensione attuale: 10.0 MB"));

        // exactly 10 MB goes on to the save dialog
        QVERIFY(f.resize(10485760));
        // An empty file name is a cancelled save dialog, which ends this step before the question.
        p.files.push_back("");
        w.convert_pdf_to_office("powerpoint");
        QCOMPARE(p.last()->kind, QString("save_file"));
        QCOMPARE(p.last()->title, QString("Salva documento PowerPoint"));
        QCOMPARE(p.last_suggested, path("grande.pptx"));

        // The window still holds the path of a file that has vanished, which has to be noticed
        // before a save dialog opens.
        QFile::remove(big);
        w.convert_pdf_to_office("excel");
        QCOMPARE(p.last()->kind, QString("warning"));
        QCOMPARE(p.last()->title, QString::fromUtf8("PDF → Excel"));
        QCOMPARE(p.last()->text, QString("Apri prima un documento PDF."));

        // "No" at the question sends nothing
        w.work.open(path("Contratto.pdf"));
        p.files.push_back(path("no.xlsx"));
        p.answers.push_back(false);
        w.convert_pdf_to_office("excel");
        QCOMPARE(p.last()->kind, QString("question"));
        QVERIFY(!QFileInfo::exists(path("no.xlsx")));
        QVERIFY(server.requests.empty());
        QVERIFY(p.unexpected.isEmpty());
        QVERIFY(opened.isEmpty());
    }

    void proposal_follows_the_working_copy()
    {
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, path("Contratto.pdf"));
        // After set_modified the current document is this copy in the working folder, so the
        // proposal takes its folder and name from there and not from Contratto.pdf.
        const QString work = w.temp_pdf("watermark");
        QFile::copy(path("Contratto.pdf"), work);
        w.set_modified(work);
        p.files.push_back("");
        w.convert_pdf_to_office("excel");
        QCOMPARE(p.last_suggested, QDir(w.work.temp_dir_path()).filePath(QFileInfo(work).completeBaseName() + ".xlsx"));
        QCOMPARE(p.count("question"), 0); // cancelling the save dialog stops
    }

    void failures_end_in_the_error_box_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("details");
        QTest::addColumn<bool>("written");
        // The written column tells the two failures apart: a server error leaves the old file
        // alone, while a short document has already replaced it when the check of the saved file
        // fails.
        QTest::newRow("server error") << 500 << QByteArray("{\"message\":\"Servizio in manutenzione\"}")
                                      << "Errore server Tarvelo 500: Servizio in manutenzione" << false;
        QTest::newRow("short document") << 200 << document(60)
                                        << QString::fromUtf8("Il documento salvato non è valido.") << true;
    }
    void failures_end_in_the_error_box()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, details);
        QFETCH(bool, written);
        TlsTestServer server(certs->trusted);
        server.answer = {status, "X", "", body};
        configure(server.url());
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, path("Contratto.pdf"));
        // The extension in capitals must be accepted as it is. With a second one added, the result
        // would go to another file and the short-document row would still find the old content
        // here.
        const QString out = path("foglio.XLSX");
        // Earlier content makes an untouched file distinguishable from one that was overwritten.
        write_bytes(out, "precedente");
        p.files.push_back(out);
        p.answers.push_back(true);
        w.convert_pdf_to_office("excel");
        QCOMPARE(p.last()->kind, QString("critical"));
        QCOMPARE(p.last()->title, QString::fromUtf8("Errore PDF → Excel"));
        QCOMPARE(p.last()->text, QString::fromUtf8("Errore PDF → Excel\n\nDettagli: ") + details);
        QCOMPARE(read_bytes(out), written ? body : QByteArray("precedente"));
        QVERIFY(opened.isEmpty());
        QVERIFY(w.findChildren<QProgressDialog*>().isEmpty());
    }

    void annulla_stops_the_request_at_once()
    {
        TlsTestServer server(certs->trusted);
        server.answer.never = true;
        configure(server.url());
        gateway_transport().timeout_ms = 30'000; // without a working cancel this ends in the time-out
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, path("Contratto.pdf"));
        p.files.push_back(path("annullato"));
        p.answers.push_back(true);
        // The click comes when the server has received the request and is holding back its answer,
        // so it hits a conversion that is really waiting.
        server.on_request = [&](const ReceivedRequest&) {
            QProgressDialog* d = w.findChild<QProgressDialog*>();
            QVERIFY(d && d->isVisible());
            QTest::mouseClick(d->findChild<QPushButton*>(), Qt::LeftButton);
        };
        w.convert_pdf_to_office("word");
        // Proves that the cancel came after sending; a cancel before it would leave this at 0.
        QCOMPARE(server.requests.size(), size_t(1));
        QCOMPARE(p.last()->kind, QString("critical"));
        QCOMPARE(p.last()->text,
                 QString::fromUtf8("Errore PDF → Word\n\nDettagli: Conversione annullata dall'utente."));
        QVERIFY(!QFileInfo::exists(path("annullato.docx")));
        QVERIFY(opened.isEmpty());
    }
};

QTEST_MAIN(OfficeFlow)
#include "test_office_flow.moc"
