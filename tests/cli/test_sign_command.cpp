// folivex sign: the same page the dialogs would write, and its usage errors.
#include "engine/pdf_document.h"
#include "signature/signature_core.h"
#include "signature/signature_placement_dialog.h"
#include "support/fixtures.h"

#include <QtTest>

// Runs the folivex program's sign command and holds its result against a page signed in this
// process through SignaturePlacementDialog and PageSigner. The inputs are made once in a temporary
// folder and shared by the tests, so the failure cases also check that the source document keeps
// its hash. Both roads get the same source, position and width, and their pages must render to
// equal pixels. Signature images exported along the way land in the system's temporary folder and
// are removed at the end by comparing listings.
class SignCommand : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString& n) const { return dir.filePath(n); }
    static QString folivex() { return qEnvironmentVariable("FOLIVEX_BIN_DIR") + "/folivex"; }

    // signature PNGs this test leaves in the system's temporary folder
    QStringList pngs_before;
    // Gives bare file names, so whoever deletes one has to join it to QDir::temp() again.
    static QStringList signature_pngs() { return QDir::temp().entryList({"*_firma_tarvelo.png"}, QDir::Files); }

private Q_SLOTS:
    void initTestCase()
    {
        // Must be taken before a test exports an image: cleanup deletes whatever is missing from
        // this list.
        pngs_before = signature_pngs();
        FixturePage turned = letter({"Testo"});
        turned.rotate = 90;
        make_pdf(path("doc.pdf"), {a4({"Prima pagina"}), turned});
        make_numbered_pdf(path("protetto.pdf"), 1, "segreta");
        QImage bar(600, 200, QImage::Format_RGB32);
        bar.fill(Qt::black);
        QVERIFY(bar.save(path("bar.png")));
    }

    // Position and width are passed in all rows; what "defaults" leaves to the command is the
    // stroke. The rotated row has spaces around the name, so the pages match only if the command
    // trims the text as the dialog side does below.
    void writes_what_the_dialog_writes_data()
    {
        QTest::addColumn<QStringList>("source"); // CLI arguments for the signature
        QTest::addColumn<int>("page");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<int>("width");
        QTest::newRow("typed, defaults") << QStringList{"--text", "Mario Rossi"} << 1 << QPointF(80, 80) << 190;
        QTest::newRow("typed, rotated page")
            << QStringList{"--text", "  Anna Bianchi ", "--stroke", "150"} << 2 << QPointF(333.5, 120) << 260;
        QTest::newRow("image") << QStringList{"--image", path("bar.png")} << 1 << QPointF(40, 700) << 150;
    }

    void writes_what_the_dialog_writes()
    {
        QFETCH(QStringList, source);
        QFETCH(int, page);
        QFETCH(QPointF, at);
        QFETCH(int, width);
        const QString cli_out = path("cli.pdf");
        QStringList args = {"sign", path("doc.pdf"), "-o", cli_out, "--page", QString::number(page),
                            "--x", QString::number(at.x()), "--y", QString::number(at.y()), "--width",
                            QString::number(width)};
        args += source;
        int code = -1;
        QString err;
        run_program(folivex(), args, &code, &err);
        QCOMPARE(code, 0);

        // the dialogs' road, signature left where it starts
        const bool typed = source.first() == "--text";
        // Reads the last argument, so a row with --stroke must end with its value: "150" gives
        // 150. Without the option, 92 has to equal the command's own default or the pages differ.
        const int stroke = source.contains("--stroke") ? source.last().toInt() : 92;
        const QString text = typed ? source.at(1).trimmed() : QString();
        // The dialog counts pages from zero, while PageSigner below takes the one-based number.
        // Exactly one of the two optionals is filled, text or image path.
        SignaturePlacementDialog d(path("doc.pdf"), page - 1, typed ? std::optional<QString>(text) : std::nullopt,
                                   stroke, typed ? std::nullopt : std::optional<QString>(source.at(1)), width,
                                   nullptr, at);
        d.accept();
        QRectF rect(d.pdf_x, d.pdf_y, d.pdf_w, d.pdf_h);
        QString image = source.at(1);
        // For typed text the exported PNG brings its own size. setSize keeps the top-left corner,
        // so the position from the dialog stays.
        if (typed) {
            const std::optional<SignatureFile> png = d.export_text_signature_png();
            QVERIFY(png);
            image = png->path;
            rect.setSize(QSizeF(png->width, png->height));
        }
        const QString gui_out = path("gui.pdf");
        PageSigner(path("doc.pdf"), page).sign(image, rect, gui_out);

        const auto a = PdfDocument::open(cli_out);
        const auto b = PdfDocument::open(gui_out);
        const QImage cli_page = a->render(page - 1, 1.0);
        QCOMPARE(cli_page, b->render(page - 1, 1.0));
        // Two unsigned pages would be equal too, so the signed page must also differ from the
        // source.
        QVERIFY(cli_page != PdfDocument::open(path("doc.pdf"))->render(page - 1, 1.0));
    }

    // Code 2 stands for arguments that are wrong in themselves, code 1 for blank text or an input
    // file that can't be used.
    void usage_and_failures()
    {
        struct Case { QStringList args; int code; } cases[] = {
            {{"sign", path("doc.pdf"), "--page", "1", "--text", "x"}, 2},                        // no -o
            {{"sign", path("doc.pdf"), "-o", path("o.pdf"), "--text", "x"}, 2},                  // no page
            {{"sign", path("doc.pdf"), "-o", path("o.pdf"), "--page", "1"}, 2},                  // no source
            {{"sign", path("doc.pdf"), "-o", path("o.pdf"), "--page", "1", "--text", "x", "--image", path("bar.png")}, 2},
            {{"sign", path("doc.pdf"), "-o", path("o.pdf"), "--page", "1", "--image", path("bar.png"), "--stroke", "90"}, 2},
            {{"sign", path("doc.pdf"), "-o", path("o.pdf"), "--page", "1", "--text", "x", "--width", "20"}, 2},
            {{"sign", path("doc.pdf"), "-o", path("o.pdf"), "--page", "1", "--text", "x", "--x", "1,5"}, 2},
            {{"sign", path("doc.pdf"), "-o", path("doc.pdf"), "--page", "1", "--text", "x"}, 2}, // over the input
            {{"sign", path("doc.pdf"), "-o", path("o.pdf"), "--page", "1", "--text", "   "}, 1},
            {{"sign", path("protetto.pdf"), "-o", path("o.pdf"), "--page", "1", "--text", "x"}, 1},
            {{"sign", path("doc.pdf"), "-o", path("o.pdf"), "--page", "1", "--image", path("manca.png")}, 1},
        };
        const QByteArray before = sha256_of(path("doc.pdf"));
        for (const Case& c : cases) {
            int code = -1;
            QString err;
            run_program(folivex(), c.args, &code, &err);
            QVERIFY2(code == c.code, qPrintable(c.args.join(' ') + " -> " + QString::number(code) + " " + err));
            QVERIFY(err.contains("folivex sign: "));
            QVERIFY(!QFileInfo::exists(path("o.pdf")));
        }
        // Matters most for the case that names doc.pdf as its own output.
        QCOMPARE(sha256_of(path("doc.pdf")), before);
    }

    void cleanupTestCase()
    {
        // Leaves alone the images that were there before the tests began.
        for (const QString& name : signature_pngs())
            if (!pngs_before.contains(name))
                QFile::remove(QDir::temp().filePath(name));
    }
};

QTEST_MAIN(SignCommand)
#include "test_sign_command.moc"
