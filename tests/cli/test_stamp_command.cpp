// folivex stamp: the same stamp as the dialogs, its options and its exit codes.
#include "engine/pdf_document.h"
#include "stamp/stamp_job.h"
#include "stamp/stamp_placement_dialog.h"
#include "support/fixtures.h"
#include "support/stamp_fixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Checks the stamp command at two levels. First run_stamp_job is called in this process and
// compared, by rectangle and by rendered pixels, with a stamp placed through StampPlacementDialog.
// Then the folivex program is run to check its options, its printed position and its refusals. The
// tests share one two-page PDF whose second page is rotated, and it has to stay unchanged, since
// the later tests read it again.
class StampCommandTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString& n) const { return dir.filePath(n); }
    QString folivex() const { return qEnvironmentVariable("FOLIVEX_BIN_DIR") + "/folivex"; }

private Q_SLOTS:
    void initTestCase()
    {
        FixturePage turned = a4({"Ruotata"});
        turned.rotate = 270;
        make_pdf(path("in.pdf"), {a4({"Normale"}), turned});
    }

    // Both roads start from the same design, the same 70 mm width and the same 25 degree angle, so
    // a difference can come only from placing or writing. The loop covers the upright page and the
    // rotated one, counted from zero on both sides.
    void same_page_as_the_dialogs()
    {
        StampDesign design;
        design.lines = QStringList{"CONFORME", "Reparto qualità"};
        design.width_mm = 70;
        for (int page = 0; page < 2; ++page) {
            StampPlacementDialog dlg(path("in.pdf"), page, QPixmap::fromImage(paint_stamp(design)), 70, 25);
            // The dialog is accepted without being shown; the image path and the rectangle are
            // read after that.
            dlg.accept();
            QVERIFY(dlg.output_png);
            write_stamp_into_pdf(path("in.pdf"), page, *dlg.output_png,
                                 QRectF(dlg.pdf_x, dlg.pdf_y, dlg.pdf_w, dlg.pdf_h), path("dialog.pdf"));
            // The exported image is a separate file that has served its purpose once it is written
            // into the PDF.
            QFile::remove(*dlg.output_png);
            StampJob job;
            job.source = path("in.pdf");
            job.target = path("job.pdf");
            job.design = design;
            job.angle = 25;
            job.page_index = page;
            const QRectF rect = run_stamp_job(job);
            QCOMPARE(rect, QRectF(dlg.pdf_x, dlg.pdf_y, dlg.pdf_w, dlg.pdf_h));
            QCOMPARE(PdfDocument::open(path("job.pdf"))->render(page, 1.0),
                     PdfDocument::open(path("dialog.pdf"))->render(page, 1.0));
        }
    }

    // The command line counts pages from one and render() from zero, so --page 2 is checked as
    // page 1.
    void writes_where_asked()
    {
        int code = -1;
        QString err;
        const QString out = run_program(folivex(),
                                        {"stamp", path("in.pdf"), "-o", path("out.pdf"), "--line", "VISTO", "--line",
                                         "Reparto", "--no-border", "--width-mm", "60", "--page", "2", "--x", "100.5",
                                         "--y", "200"},
                                        &code, &err);
        QCOMPARE(code, 0);
        // The printed position has two decimals: 100.5 comes back as 100.50.
        QVERIFY2(out.contains("x 100.50 y 200.00"), qPrintable(out + err));
        const QImage page = PdfDocument::open(path("out.pdf"))->render(1, 1.0).convertToFormat(QImage::Format_RGB32);
        const QRect ink = pixel_box(page, [](QRgb p) { return is_ink(p); });
        // the page's own line lies far from the stamp: the stamp's ink starts inside its box
        const QRect stamp_ink = pixel_box(page.copy(QRect(95, 195, 200, 120)), [](QRgb p) { return is_ink(p); });
        QVERIFY(!ink.isEmpty() && !stamp_ink.isEmpty());
        // The box is relative to the cut-out, whose corner is at 95, 195, so that offset is added
        // back. Ink at local x 5 is page x 100 and passes; at local x 4 it is 99 and fails. The
        // margin of 5 pixels is what makes such a spill visible.
        QVERIFY(stamp_ink.left() + 95 >= 100 && stamp_ink.top() + 195 >= 200);
        QCOMPARE(PdfDocument::open(path("out.pdf"))->page_count(), 2);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit_code");
        QTest::addColumn<QString>("message");
        const QString in = path("in.pdf");
        const QString out = path("refused.pdf");
        QTest::newRow("no page") << QStringList{"stamp", in, "-o", out, "--line", "A"} << 2 << "manca --page";
        QTest::newRow("seven lines") << QStringList{"stamp", in, "-o", out, "--line", "1", "--line", "2", "--line", "3",
                                                    "--line", "4", "--line", "5", "--line", "6", "--line", "7",
                                                    "--page", "1"}
                                     << 2 << "al massimo 6 righe";
        // A line of spaces counts as no line at all, so the design is empty.
        QTest::newRow("empty design") << QStringList{"stamp", in, "-o", out, "--line", "  ", "--page", "1"} << 2
                                      << "Inserisci almeno una riga";
        QTest::newRow("angle out of range") << QStringList{"stamp", in, "-o", out, "--line", "A", "--angle", "200",
                                                           "--page", "1"}
                                            << 2 << "--angle";
        QTest::newRow("x without y") << QStringList{"stamp", in, "-o", out, "--line", "A", "--page", "1", "--x", "3"}
                                     << 2 << "--x e --y";
        QTest::newRow("output is the input") << QStringList{"stamp", in, "-o", in, "--line", "A", "--page", "1"} << 2
                                             << "diverso";
        // The source has two pages, so 3 is the first number past the end. It is well formed and
        // shows as wrong only against the document, hence code 1 instead of 2.
        QTest::newRow("page beyond the end") << QStringList{"stamp", in, "-o", out, "--line", "A", "--page", "3"} << 1
                                             << "pagina inesistente: 3";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exit_code);
        QFETCH(QString, message);
        const QByteArray before = sha256_of(path("in.pdf"));
        int code = -1;
        QString err;
        run_program(folivex(), args, &code, &err);
        QCOMPARE(code, exit_code);
        QVERIFY2(err.contains(message), qPrintable(err));
        QVERIFY(!QFileInfo::exists(path("refused.pdf")));
        // In the row where the output is the input, this shows that the refusal came before any
        // writing.
        QCOMPARE(sha256_of(path("in.pdf")), before);
    }
};

QTEST_MAIN(StampCommandTest)
#include "test_stamp_command.moc"
