// Compression: a valid output that renders like its input, never larger than it, never
// written over the working copy, and the window's flow.
#include "app/main_window.h"
#include "operations/compress_pdf.h"
#include "support/fake_prompts.h"
#include "support/fixtures.h"
#include "support/page_tool_fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Tests compression at two levels: compress_pdf_file called directly, then the window's command
// driven through FakePrompts, whose answers are queued before the action that consumes them.
// initTestCase builds the input PDFs once, and the slots share them, so a slot must leave them
// unchanged for the others. Outputs are checked with qpdf, Poppler and pdftotext rather than with
// the engine's own reader.
class CompressPdfTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    // Needs both a zero exit code and qpdf's success sentence. The code starts at -1, so a run
    // that never sets it counts as a failure.
    static bool qpdf_clean(const QString& pdf)
    {
        int code = -1;
        const QString out = run_program("qpdf", {"--check", pdf}, &code);
        return code == 0 && out.contains("No syntax or stream encoding errors");
    }

private Q_SLOTS:
    void initTestCase()
    {
        FixturePage turned = letter({"Girata", "Seconda riga"});
        turned.rotate = 90;
        turned.image = true;
        FixturePage pictured = a4({"Con immagine"});
        pictured.image = true;
        pictured.spans = {{"Helvetica "}, {"Times", true}};
        make_pdf(path("contratto.pdf"), {a4({"Prima pagina", "Testo"}), turned, pictured});
        // Input for the failure cases: it cannot be compressed without its password.
        make_numbered_pdf(path("protetto.pdf"), 2, "segreta");
        // object streams pack small objects tightly; MuPDF writes none
        make_numbered_pdf(path("molte.pdf"), 300);
        // With 300 pages there are enough small objects for the packed file to beat a rewrite
        // without object streams, which is what forces the kept_input outcome later.
        int code = -1;
        run_program("qpdf", {"--object-streams=generate", path("molte.pdf"), path("oggetti.pdf")}, &code);
        QCOMPARE(code, 0);
    }

    void output_is_valid_and_renders_the_same()
    {
        const CompressOutcome r = compress_pdf_file(path("contratto.pdf"), path("compresso.pdf"));
        QVERIFY(qpdf_clean(path("compresso.pdf")));
        QCOMPARE(r.output_size, QFileInfo(path("compresso.pdf")).size());
        QVERIFY(r.output_size <= r.input_size);
        QCOMPARE(poppler_rotations(path("compresso.pdf")), (std::vector<int>{0, 90, 0}));
        for (int page = 0; page < 3; ++page) {
            const QImage before = poppler_render(path("contratto.pdf"), page, 50);
            const QImage after = poppler_render(path("compresso.pdf"), page, 50);
            // Two null images would compare equal, so a renderer that failed on both files would
            // otherwise pass.
            QVERIFY(!before.isNull());
            QCOMPARE(after.size(), before.size());
            // Exact pixel equality: lossy recompression of the pictures would fail here.
            QVERIFY2(after == before, qPrintable(QString("page %1").arg(page)));
        }
        QCOMPARE(run_program("pdftotext", {path("compresso.pdf"), "-"}),
                 run_program("pdftotext", {path("contratto.pdf"), "-"}));
    }

    void never_larger_than_the_working_copy()
    {
        const CompressOutcome r = compress_pdf_file(path("oggetti.pdf"), path("oggetti_c.pdf"));
        QVERIFY(r.kept_input);
        // When the rewrite does not pay off the target is still produced, as a byte-for-byte copy
        // of the input.
        QCOMPARE(sha256_of(path("oggetti_c.pdf")), sha256_of(path("oggetti.pdf")));
        QVERIFY(qpdf_clean(path("oggetti_c.pdf")));

        // a file without object streams does get rewritten
        const CompressOutcome plain = compress_pdf_file(path("molte.pdf"), path("molte_c.pdf"));
        QVERIFY(!plain.kept_input);
        QVERIFY(plain.output_size <= plain.input_size);
        QVERIFY(qpdf_clean(path("molte_c.pdf")));
    }

    void refuses_the_working_copy_and_keeps_existing_targets()
    {
        const QByteArray hash = sha256_of(path("contratto.pdf"));
        QVERIFY_THROWS_EXCEPTION(std::exception, compress_pdf_file(path("contratto.pdf"), path("contratto.pdf")));
        // The same file spelled differently, so comparing the two path strings alone would not
        // catch it.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 compress_pdf_file(path("contratto.pdf"), dir.path() + "/./contratto.pdf"));
        QCOMPARE(sha256_of(path("contratto.pdf")), hash);

        // a failure leaves an existing target as it was
        write_bytes(path("esistente.pdf"), "vecchio contenuto");
        // The input fails for lack of a password, while the target already holds something worth
        // keeping.
        QVERIFY_THROWS_EXCEPTION(std::exception, compress_pdf_file(path("protetto.pdf"), path("esistente.pdf")));
        QCOMPARE(read_bytes(path("esistente.pdf")), QByteArray("vecchio contenuto"));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".tmp").isEmpty());
    }

    void window_flow()
    {
        FakePrompts p;
        MainWindow w;
        // Nothing is open yet, so the command must stop at a message.
        w.compress_pdf();
        QCOMPARE(p.last()->title, QString("PDF richiesto"));

        p.files.push_back(path("contratto.pdf"));
        w.open_pdf();
        // An empty name stands for a cancelled save dialog: the suggestion has been made, but no
        // file is written and the working copy stays the same.
        p.files.push_back("");
        w.compress_pdf();
        QCOMPARE(p.last_suggested, QString("contratto_compresso.pdf"));
        QCOMPARE(w.work.current_pdf, std::optional<QString>(path("contratto.pdf")));
        QVERIFY(!QFileInfo::exists(path("contratto_compresso.pdf")));

        // after a rotation the proposal is the working copy's generated stem
        p.texts = {QString("90"), QString("1")};
        // Rotating moves the window to a newly generated working copy, so the next suggestion
        // comes from that file's name and no longer from contratto.
        w.rotate_pages();
        const QString rotated = *w.work.current_pdf;
        const QString target = path("ridotto.pdf");
        p.files.push_back(target);
        w.compress_pdf();
        QCOMPARE(p.last_suggested, QFileInfo(rotated).completeBaseName() + "_compresso.pdf");
        QVERIFY(QRegularExpression("^work_rotate_[0-9a-f]{32}_compresso\\.pdf$").match(p.last_suggested).hasMatch());
        QCOMPARE(p.last()->kind, QString("information"));
        QCOMPARE(p.last()->title, QString("Compressione completata"));
        QCOMPARE(p.last()->text, QString("PDF compresso e salvato."));
        // A successful save makes the target both the working copy and the original, which is why
        // reset_original below stays on it instead of returning to contratto.pdf.
        QCOMPARE(w.work.current_pdf, std::optional<QString>(target));
        QCOMPARE(w.work.original_pdf, std::optional<QString>(target));
        QVERIFY(!w.work.dirty);
        QCOMPARE(w.status->text(), QString::fromUtf8("Aperto: ridotto.pdf — 3 pagine"));
        // The input had 0, 90, 0; the first page now reads 90, which proves that the rotated
        // working copy was compressed and not the file first opened.
        QCOMPARE(poppler_rotations(target), (std::vector<int>{90, 90, 0}));
        w.reset_original();
        QCOMPARE(w.work.current_pdf, std::optional<QString>(target));

        // naming the working copy itself is refused before anything is written
        const QByteArray hash = sha256_of(target);
        // The target became the working copy in the previous step, so choosing it again asks to
        // overwrite the input.
        p.files.push_back(target);
        w.compress_pdf();
        QCOMPARE(p.last()->kind, QString("critical"));
        QCOMPARE(p.last()->title, QString("Errore compressione"));
        QVERIFY(p.last()->text.startsWith("Errore compressione\n\nDettagli: "));
        QCOMPARE(sha256_of(target), hash);
        QCOMPARE(w.work.current_pdf, std::optional<QString>(target));
        QVERIFY(p.unexpected.isEmpty());
    }

    // The password typed on opening lets the window show the document, but compression still fails
    // for want of one. The window must then keep the protected file as both current and original,
    // and no target may appear.
    void protected_working_copy_ends_in_the_error_box()
    {
        FakePrompts p;
        MainWindow w;
        p.files.push_back(path("protetto.pdf"));
        p.texts.push_back(QString("segreta"));
        w.open_pdf();
        p.files.push_back(path("protetto_compresso.pdf"));
        w.compress_pdf();
        QCOMPARE(p.last()->title, QString("Errore compressione"));
        QVERIFY(p.last()->text.contains("password"));
        QVERIFY(!QFileInfo::exists(path("protetto_compresso.pdf")));
        QCOMPARE(w.work.current_pdf, std::optional<QString>(path("protetto.pdf")));
        QCOMPARE(w.work.original_pdf, std::optional<QString>(path("protetto.pdf")));
    }
};

QTEST_MAIN(CompressPdfTest)
#include "test_compress_pdf.moc"
