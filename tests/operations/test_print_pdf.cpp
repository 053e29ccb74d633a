// Printing: the fit arithmetic, and whole jobs printed to a PDF-file printer and read back
// with poppler.
#include "app/main_window.h"
#include "operations/images_to_pdf.h"
#include "operations/print_document.h"
#include "support/fake_prompts.h"
#include "support/fixtures.h"
#include "support/image_fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The bounding box of the clearly red pixels of image.
QRect red_box(const QImage& image)
{
    // Starts as a null rectangle, and uniting with a null rectangle gives the other one, so the
    // first red pixel sets the box. An image without red returns a null rectangle.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The test pages are filled with 230, 0, 0. An edge pixel half covered by white is
            // about 242, 128, 128, fails the green and blue limits and stays outside the box.
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// Carries data both ways: the test sets output, and the dialog answer fills in the other fields
// for the test to compare afterwards.
struct PrintSetup {
    QString output;
    QString doc_name;
    QString title;
    int resolution = 0;
    QRectF paint_points; // printable area on the sheet, in points
};

// A print-dialog answer that sends the job to a PDF file on A4 portrait.
std::function<int(QDialog&)> print_to_file(PrintSetup& setup)
{
    // Captures by reference, so the PrintSetup must outlive the print_pdf call that runs this
    // answer.
    return [&setup](QDialog& d) {
        // Casting to a reference throws std::bad_cast for another kind of dialog, so the cast also
        // checks that a print dialog was opened.
        auto& dialog = dynamic_cast<QPrintDialog&>(d);
        QPrinter* printer = dialog.printer();
        // Name, title and resolution are read before the printer is changed below, so they are the
        // values the application itself chose.
        setup.doc_name = printer->docName();
        setup.title = dialog.windowTitle();
        setup.resolution = printer->resolution();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(setup.output);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(QPageLayout::Portrait);
        // Must come after the page size and orientation are set, because the printable rectangle
        // depends on both.
        setup.paint_points = printer->pageRect(QPrinter::Point);
        return int(QDialog::Accepted);
    };
}

} // namespace

// Ties real output to the fit arithmetic. The table test pins fit_page_rect to literal rectangles;
// the sheet test then uses that function to work out where the pages should land. Jobs go through
// the window, with the print dialog answered by print_to_file.
class PrintTests : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private Q_SLOTS:
    void fit_is_as_large_as_fits_and_centred_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QRect>("target");
        QTest::addColumn<QRect>("fitted");
        // an A4 sheet's printable area at 600 dpi is about 4760 x 6736
        const QRect a4(0, 0, 4760, 6736);
        // The width is the limit: 4760 * 1224 / 1584 is 3678.2, cut to 3678, and the top is (6736
        // - 3678) / 2 = 1529.
        QTest::newRow("landscape page, portrait sheet") << QSize(1584, 1224) << a4 << QRect(0, 1529, 4760, 3678);
        // The height is the limit: 6736 * 400 / 2000 is 1347.2, cut to 1347. The left edge is
        // (4760 - 1347) / 2 = 1706.5, cut to 1706.
        QTest::newRow("tall receipt") << QSize(400, 2000) << a4 << QRect(1706, 0, 1347, 6736);
        QTest::newRow("equal shapes") << QSize(1190, 1684) << a4 << a4;
        // 29 * (17 / 29.0) is 16.999...: truncating a floating product would lose a pixel
        QTest::newRow("equal shapes, awkward ratio") << QSize(17, 29) << QRect(0, 0, 1700, 2900) << QRect(0, 0, 1700, 2900);
        // The height 1001 * 50 / 100 = 500.5 drops to 500. Centring is relative to the area's own
        // origin: 25 + (1000 - 500) / 2 = 275.
        QTest::newRow("offset area, remainders dropped") << QSize(100, 50) << QRect(37, 25, 1001, 1000)
                                                         << QRect(37, 275, 1001, 500);
        // The same on the other axis: the width 500.5 drops to 500 and the left edge is 40 + (1000
        // - 500) / 2 = 290.
        QTest::newRow("offset area, taller page") << QSize(50, 100) << QRect(40, 30, 1000, 1001)
                                                  << QRect(290, 30, 500, 1001);
        // A zero height must not cause a division by zero or an empty result. The expected
        // rectangle is the one a 10 x 1 image would get: 100 wide, 10 high, top at 45.
        QTest::newRow("empty image height") << QSize(10, 0) << QRect(0, 0, 100, 100) << QRect(0, 45, 100, 10);
    }
    void fit_is_as_large_as_fits_and_centred()
    {
        QFETCH(QSize, image);
        QFETCH(QRect, target);
        QFETCH(QRect, fitted);
        QCOMPARE(fit_page_rect(image, target), fitted);
    }

    void each_page_is_one_sheet_fitted_to_the_printable_area()
    {
        // solid red pages show where each page landed on its sheet
        write_filled_image(path("largo.png"), {800, 200}, QColor(230, 0, 0));
        // The three shapes exercise the three cases of the fit: a wide page limited by width, a
        // narrow one limited by height, and one close to the sheet's own shape.
        write_filled_image(path("scontrino.png"), {100, 800}, QColor(230, 0, 0));
        write_filled_image(path("a4.png"), {595, 842}, QColor(230, 0, 0));
        const QString pdf = path("da_stampare.pdf");
        images_to_pdf({{path("largo.png"), path("scontrino.png"), path("a4.png")}, pdf});

        FakePrompts p;
        MainWindow w;
        p.files.push_back(pdf);
        w.open_pdf();
        PrintSetup setup;
        setup.output = path("stampa.pdf");
        // Queued before print_pdf, which takes its dialog answer from here while it runs.
        p.dialogs.push_back(print_to_file(setup));
        w.print_pdf();
        QVERIFY2(p.unexpected.isEmpty(), qPrintable(p.unexpected.join("; ")));
        QCOMPARE(setup.title, QString("Stampa PDF"));
        QCOMPARE(setup.doc_name, QString("da_stampare.pdf"));
        QVERIFY2(setup.resolution >= 600, qPrintable(QString::number(setup.resolution))); // HighResolution
        QCOMPARE(p.last()->kind, QString("information"));
        QCOMPARE(p.last()->title, QString("Stampa"));
        QCOMPARE(p.last()->text, QString("Documento inviato alla stampante tramite lo spool di Windows."));

        const QString info = run_program("pdfinfo", {setup.output});
        QVERIFY2(info.contains(QRegularExpression("Pages: +3\\n")), qPrintable(info));
        // The job name given to the printer ends up as the title of the PDF it writes.
        QVERIFY2(info.contains(QRegularExpression("Title: +da_stampare.pdf\\n")), qPrintable(info));

        // at 72 dpi a sheet pixel is a point
        const QString renders = path("fogli");
        QDir().mkpath(renders);
        run_program("pdftoppm", {"-r", "72", "-png", setup.output, renders + "/f"});
        // Sorting by name puts the sheets in page order, so sheets[i] belongs to pages[i].
        const QStringList sheets = QDir(renders).entryList({"f*.png"}, QDir::Files, QDir::Name);
        QCOMPARE(sheets.size(), 3);
        const QRectF area = setup.paint_points;
        const QSize pages[] = {{800, 200}, {100, 800}, {595, 842}};
        for (int i = 0; i < 3; ++i) {
            const QImage sheet(renders + "/" + sheets[i]);
            QCOMPARE(sheet.size(), QSize(595, 842));
            // The printable area is in points, the unit of the 72 dpi render, so the expected
            // rectangle compares directly with the red box. Multiplying the page size by 100
            // leaves its shape unchanged, and only the shape decides the fit.
            const QRect expected = fit_page_rect(pages[i] * 100, (area.toRect()));
            const QRect got = red_box(sheet);
            const QString where = QString("sheet %1: got %2,%3 %4x%5, expected %6,%7 %8x%9")
                                      .arg(i + 1).arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())
                                      .arg(expected.x()).arg(expected.y()).arg(expected.width()).arg(expected.height());
            // Two pixels of slack absorb the rounding of the area to whole points and the blended
            // edge pixels that red_box leaves out.
            QVERIFY2(std::abs(got.left() - expected.left()) <= 2 && std::abs(got.top() - expected.top()) <= 2
                         && std::abs(got.right() - expected.right()) <= 2
                         && std::abs(got.bottom() - expected.bottom()) <= 2,
                     qPrintable(where));
        }
    }

    void job_name_follows_the_working_copy_after_a_tool()
    {
        make_numbered_pdf(path("aperto.pdf"), 2);
        FakePrompts p;
        MainWindow w;
        p.files.push_back(path("aperto.pdf"));
        w.open_pdf();
        // what a page-changing tool leaves behind: a new working copy in the private folder
        const QString work_copy = w.temp_pdf("rotate");
        // QFile::copy does not overwrite, so success also shows that temp_pdf returned a path
        // where no file exists yet.
        QVERIFY(QFile::copy(path("aperto.pdf"), work_copy));
        w.set_modified(work_copy);

        PrintSetup setup;
        setup.output = path("lavoro_stampa.pdf");
        p.dialogs.push_back(print_to_file(setup));
        w.print_pdf();
        QVERIFY2(p.unexpected.isEmpty(), qPrintable(p.unexpected.join("; ")));
        // The job is named after the working copy that is printed, not after aperto.pdf, the file
        // the user opened.
        QCOMPARE(setup.doc_name, QFileInfo(work_copy).fileName());
        QVERIFY2(setup.doc_name.startsWith("work_rotate_"), qPrintable(setup.doc_name));
        QCOMPARE(p.last()->title, QString("Stampa"));
    }

    void cancel_spool_failure_and_protected_copies()
    {
        make_numbered_pdf(path("tre.pdf"), 3);
        make_numbered_pdf(path("chiuso.pdf"), 1, "segreta");
        FakePrompts p;
        MainWindow w;
        w.print_pdf();
        QCOMPARE(p.last()->text, QString("Apri prima un PDF."));

        p.files.push_back(path("tre.pdf"));
        w.open_pdf();
        // Opening the file has already recorded prompts, so the cancelled print is measured from
        // this count.
        const size_t before = p.shown.size();
        p.dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
        w.print_pdf();
        QCOMPARE(p.shown.size(), before + 1); // the dialog, and no message
        QCOMPARE(p.last()->kind, QString("dialog"));

        // a printer that cannot start: its output folder does not exist
        PrintSetup nowhere;
        nowhere.output = path("manca/stampa.pdf");
        p.dialogs.push_back(print_to_file(nowhere));
        w.print_pdf();
        QCOMPARE(p.last()->kind, QString("critical"));
        QCOMPARE(p.last()->text, QString("Errore stampa\n\nDettagli: Impossibile avviare lo spool di stampa di Windows."));

        // The window opens this document with its password, yet printing it must still end in the
        // protected-document error: the password accepted at opening is not used for the job.
        p.files.push_back(path("chiuso.pdf"));
        p.texts.push_back(QString("segreta"));
        w.open_pdf();
        PrintSetup locked;
        locked.output = path("chiuso_stampa.pdf");
        p.dialogs.push_back(print_to_file(locked));
        w.print_pdf();
        QCOMPARE(p.last()->kind, QString("critical"));
        QCOMPARE(p.last()->title, QString("Errore stampa"));
        QCOMPARE(p.last()->text, QString::fromUtf8("Errore stampa\n\nDettagli: il documento è protetto da password e "
                                                   "non può essere aperto senza"));
        // Checked once at the end, and covers the whole sequence above.
        QVERIFY(p.unexpected.isEmpty());
    }
};

QTEST_MAIN(PrintTests)
#include "test_print_pdf.moc"
