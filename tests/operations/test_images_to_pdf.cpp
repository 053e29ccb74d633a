// Images to PDF: the window's operation and the image reading rules, checked with poppler.
#include "app/main_window.h"
#include "operations/images_to_pdf.h"
#include "support/fake_prompts.h"
#include "support/fixtures.h"
#include "support/image_fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Page sizes in points as pdfinfo reports them, "600 x 400" each.
QStringList poppler_page_sizes(const QString& pdf)
{
    // Asking for a page range makes pdfinfo print one numbered size line per page instead of a
    // single "Page size" line, and the pattern below needs that number. The last page, 9999, is
    // just an upper bound, which pdfinfo cuts down to the real page count.
    const QString info = run_program("pdfinfo", {"-f", "1", "-l", "9999", pdf});
    QStringList sizes;
    const QRegularExpression re("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts");
    for (auto it = re.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        sizes << m.captured(1) + " x " + m.captured(2);
    }
    return sizes;
}

// Every page rendered by poppler at 9 dpi.
std::vector<QImage> poppler_pages(const QString& pdf, const QString& work_dir)
{
    // The folder is emptied first, so PNGs left by an earlier rendering cannot be counted as
    // pages.
    QDir(work_dir).removeRecursively();
    QDir().mkpath(work_dir);
    int code = -1;
    // At 9 dpi a point becomes an eighth of a pixel, so a 600 x 400 page renders as 75 x 50,
    // enough to sample the colour at its centre.
    run_program("pdftoppm", {"-r", "9", "-png", pdf, work_dir + "/p"}, &code);
    std::vector<QImage> pages;
    // pdftoppm pads page numbers to equal width, so sorting by name gives page order even past
    // nine pages.
    const QStringList files = QDir(work_dir).entryList({"p*.png"}, QDir::Files, QDir::Name);
    for (const QString& f : files)
        pages.push_back(QImage(work_dir + "/" + f));
    return pages;
}

QString colour_text(QColor c)
{
    return QString("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

// The slots share one temporary folder for the whole run, so a new test should pick file names the
// others do not use. Tests with data rows write their files again for each row.
class ImagesToPdfTests : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private Q_SLOTS:
    void three_images_become_pages_in_the_dialog_order()
    {
        // Size and colour differ for each image, so either one is enough to tell which image a
        // page came from. The sizes are in pixels and come back below as the same number of
        // points.
        write_filled_image(path("rosso.png"), {600, 400}, QColor(220, 20, 20));
        write_filled_image(path("verde.jpg"), {300, 500}, QColor(20, 180, 40));
        write_filled_image(path("blu.bmp"), {200, 200}, QColor(30, 40, 210));
        // the dialog's order, not a sorted one
        const QStringList chosen{path("verde.jpg"), path("rosso.png"), path("blu.bmp")};

        FakePrompts p;
        MainWindow w;
        // Answers must be queued before the call, because the operation asks for them while it
        // runs: first the list of images, then the output name.
        p.file_lists.push_back(chosen);
        // The name is given without an extension. The output is looked for as album.pdf, so the
        // operation has to add the suffix.
        p.files.push_back(path("album"));
        w.images_to_pdf();
        QVERIFY2(p.unexpected.isEmpty(), qPrintable(p.unexpected.join("; ")));
        QCOMPARE(p.shown.at(0).kind, QString("open_files"));
        QCOMPARE(p.shown.at(0).title, QString("Scegli immagini"));
        QCOMPARE(p.shown.at(0).text, QString("Immagini (*.png *.jpg *.jpeg *.bmp *.tif *.tiff)"));
        QCOMPARE(p.last_suggested, QString("immagini_tarvelo.pdf"));
        QCOMPARE(p.shown.size(), size_t(2)); // no message on success

        const QString out = path("album.pdf");
        // The new PDF becomes the opened document. Current and original path are both the output,
        // so nothing is left to save.
        QCOMPARE(w.work.current_pdf, std::optional<QString>(out));
        QCOMPARE(w.work.original_pdf, std::optional<QString>(out));
        QVERIFY(!w.work.dirty);
        QCOMPARE(w.status->text(), QString::fromUtf8("Aperto: album.pdf — 3 pagine"));

        QCOMPARE(poppler_page_sizes(out), QStringList({"300 x 500", "600 x 400", "200 x 200"}));
        const auto pages = poppler_pages(out, path("render_three"));
        QCOMPARE(pages.size(), size_t(3));
        const QColor expected[] = {QColor(20, 180, 40), QColor(220, 20, 20), QColor(30, 40, 210)};
        // The comparison allows a tolerance because JPEG coding is lossy. Indexing up to 2 relies
        // on the size check above, which ends the test on a mismatch.
        for (int i = 0; i < 3; ++i)
            QVERIFY2(close_colours(centre_colour(pages[i]), expected[i]), qPrintable(colour_text(centre_colour(pages[i]))));

        int code = -1;
        run_program("qpdf", {"--check", out}, &code);
        QCOMPARE(code, 0);
        const QByteArray bytes = read_bytes(out);
        // Counting in the raw bytes works because an image's dictionary stays readable in the file
        // even though its data is compressed. Three hits mean one JPEG stream per image.
        QCOMPARE(bytes.count("/DCTDecode"), 3); // the PNG and BMP too
        const QString info = run_program("pdfinfo", {out});
        // The title is the output's base name. The newline in the pattern rejects "album.pdf".
        QVERIFY2(info.contains(QRegularExpression("Title: +album\\n")), qPrintable(info));
        QVERIFY(info.contains(QRegularExpression("CreationDate: +\\S")));
        QVERIFY(info.contains(QRegularExpression("ModDate: +\\S")));
    }

    void reading_converts_to_plain_rgb_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QColor>("expected");
        QTest::addColumn<QSize>("size");

        // alpha dropped without blending: the stored colour, not white
        QImage clear(40, 30, QImage::Format_ARGB32);
        // Alpha 0 is the extreme case: blending over white would give (255, 255, 255), while the
        // row expects (200, 30, 40).
        clear.fill(QColor(200, 30, 40, 0));
        clear.save(path("trasparente.png"));
        QImage half(40, 30, QImage::Format_ARGB32);
        // With alpha 128, blending over white would give about (132, 227, 172), far from the
        // stored (10, 200, 90) that is expected.
        half.fill(QColor(10, 200, 90, 128));
        half.save(path("semi.png"));
        QImage palette(16, 16, QImage::Format_Indexed8);
        palette.setColorTable({qRgb(0, 0, 0), qRgb(250, 120, 0)});
        // Pixels hold index 1, so the orange expected below appears only if the colour table is
        // applied. Index 0 would be black.
        palette.fill(1);
        palette.save(path("palette.png"));
        write_filled_image(path("grigio.png"), {16, 16}, QColor(77, 77, 77), QImage::Format_Grayscale8);
        // The two TIFF pages differ in size and colour, so the expected 50 x 20 blue proves that
        // the first one was read.
        write_multipage_tiff(path("pagine.tif"), {{{50, 20}, QColor(0, 90, 200)}, {{70, 70}, QColor(250, 250, 0)}});

        QTest::newRow("transparent png") << path("trasparente.png") << QColor(200, 30, 40) << QSize(40, 30);
        QTest::newRow("half transparent") << path("semi.png") << QColor(10, 200, 90) << QSize(40, 30);
        QTest::newRow("palette") << path("palette.png") << QColor(250, 120, 0) << QSize(16, 16);
        QTest::newRow("grey") << path("grigio.png") << QColor(77, 77, 77) << QSize(16, 16);
        QTest::newRow("multi-page tiff") << path("pagine.tif") << QColor(0, 90, 200) << QSize(50, 20);
    }
    void reading_converts_to_plain_rgb()
    {
        QFETCH(QString, file);
        QFETCH(QColor, expected);
        QFETCH(QSize, size);
        const QImage rgb = read_image_rgb(file);
        QCOMPARE(rgb.format(), QImage::Format_RGB888);
        QCOMPARE(rgb.size(), size);
        // Equality is exact here, without a tolerance, because PNG and TIFF as used in these rows
        // lose no colour information.
        QCOMPARE(rgb.pixelColor(size.width() / 2, size.height() / 2), expected);
    }

    void transparency_and_tiff_survive_into_the_pdf()
    {
        QImage clear(160, 120, QImage::Format_ARGB32);
        clear.fill(QColor(200, 30, 40, 0));
        clear.save(path("vetro.png"));
        // Three TIFF pages must add a single PDF page, so two input files give r.pages equal to 2.
        write_multipage_tiff(path("scansione.tif"),
                             {{{100, 140}, QColor(0, 90, 200)}, {{70, 70}, QColor(250, 250, 0)}, {{30, 30}, Qt::black}});
        const QString out = path("misto.pdf");
        const ImagesToPdfResult r = images_to_pdf({{path("vetro.png"), path("scansione.tif")}, out});
        QCOMPARE(r.pages, 2);
        QCOMPARE(poppler_page_sizes(out), QStringList({"160 x 120", "100 x 140"}));
        const auto pages = poppler_pages(out, path("render_mixed"));
        QCOMPARE(pages.size(), size_t(2));
        QVERIFY2(close_colours(centre_colour(pages[0]), QColor(200, 30, 40)), qPrintable(colour_text(centre_colour(pages[0]))));
        QVERIFY2(close_colours(centre_colour(pages[1]), QColor(0, 90, 200)), qPrintable(colour_text(centre_colour(pages[1]))));
    }

    void a_bad_image_leaves_no_output_and_the_document_as_it_was_data()
    {
        QTest::addColumn<QString>("bad");
        // The bytes open with the genuine PNG signature and go on as plain text, so the file
        // passes for a PNG by name and by its first bytes but cannot be decoded.
        write_bytes(path("rotta.png"), QByteArray("\x89PNG\r\n\x1a\n questo non è un PNG", 30));
        QTest::newRow("corrupt") << path("rotta.png");
        QTest::newRow("missing") << path("sparita.jpg");
    }
    void a_bad_image_leaves_no_output_and_the_document_as_it_was()
    {
        QFETCH(QString, bad);
        write_filled_image(path("buona.png"), {64, 48}, Qt::darkCyan);
        make_numbered_pdf(path("aperto.pdf"), 2);
        const QString target = path("esistente.pdf");
        // The target already exists with known content, so the hash comparison shows whether a
        // failed conversion replaced or truncated it.
        write_bytes(target, "contenuto precedente");
        const QByteArray before = sha256_of(target);

        FakePrompts p;
        MainWindow w;
        p.files.push_back(path("aperto.pdf"));
        w.open_pdf();
        const QString status = w.status->text();
        // The bad image sits between two good ones, so the failure has to be handled with valid
        // input on both sides of it.
        p.file_lists.push_back({path("buona.png"), bad, path("buona.png")});
        p.files.push_back(target);
        w.images_to_pdf();
        QCOMPARE(p.last()->kind, QString("critical"));
        QCOMPARE(p.last()->title, QString("Errore conversione immagini"));
        const QString prefix = "Errore conversione immagini\n\nDettagli: " + QFileInfo(bad).fileName() + ": ";
        QVERIFY2(p.last()->text.startsWith(prefix), qPrintable(p.last()->text));
        QCOMPARE(sha256_of(target), before);
        // Temporary names start with a dot, so without QDir::Hidden the listing would be empty
        // even if a file had been left behind.
        QCOMPARE(QDir(dir.path()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(w.work.current_pdf, std::optional<QString>(path("aperto.pdf")));
        QCOMPARE(w.status->text(), status);
        QVERIFY(p.unexpected.isEmpty());
    }

    void cancelling_or_choosing_the_opened_file_writes_nothing()
    {
        write_filled_image(path("sola.png"), {64, 48}, Qt::darkCyan);
        make_numbered_pdf(path("mio.pdf"), 1);
        const QByteArray before = sha256_of(path("mio.pdf"));
        FakePrompts p;
        MainWindow w;
        p.files.push_back(path("mio.pdf"));
        w.open_pdf();

        // An empty list stands for a cancelled image dialog. The last prompt is still open_files,
        // so no output name was asked for.
        p.file_lists.push_back({});
        w.images_to_pdf();
        QCOMPARE(p.last()->kind, QString("open_files"));

        p.file_lists.push_back({path("sola.png")});
        // An empty name stands for a cancelled save dialog. It ends the operation quietly, with no
        // message after save_file.
        p.files.push_back("");
        w.images_to_pdf();
        QCOMPARE(p.last()->kind, QString("save_file"));

        // a tool never writes the opened file
        p.file_lists.push_back({path("sola.png")});
        p.files.push_back(path("mio.pdf"));
        w.images_to_pdf();
        QCOMPARE(p.last()->kind, QString("critical"));
        QCOMPARE(p.last()->text, QString::fromUtf8("Errore conversione immagini\n\nDettagli: il file di destinazione "
                                                   "coincide con il documento aperto"));
        QCOMPARE(sha256_of(path("mio.pdf")), before);
        QCOMPARE(w.work.current_pdf, std::optional<QString>(path("mio.pdf")));
        QVERIFY(p.unexpected.isEmpty());
    }
};

// The window tests need the application object that QTEST_MAIN creates. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ImagesToPdfTests)
#include "test_images_to_pdf.moc"
