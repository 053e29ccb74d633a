// PDF to images: file names, pixel sizes, formats, the window's flow and parallel rendering.
#include "app/main_window.h"
#include "operations/pdf_to_images.h"
#include "support/fake_prompts.h"
#include "support/fixtures.h"
#include "support/image_fixtures.h"
#include "viewer/pdf_viewer.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// Checks page-image export at two levels: through MainWindow, with scripted answers standing in
// for the dialogs, and by calling pdf_to_images directly with options. The window tests queue
// answers in FakePrompts before the call that uses them, then read the recorded prompts and the
// files on disk. Slots that need files share one temporary directory, so they use different file
// names, and folder() empties an output folder before handing it out. The direct tests cover what
// the window does not expose here: worker counts, the progress callback, an explicit password and
// a failing write.
class PdfToImagesTests : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    // Clears the folder before recreating it, so a directory listing afterwards holds only what
    // the calling test produced.
    QString folder(const QString& name) const
    {
        QDir(path(name)).removeRecursively();
        QDir().mkpath(path(name));
        return path(name);
    }

private Q_SLOTS:
    void names_have_at_least_three_digits()
    {
        // The index counts from 0 and the name from 1. Three digits is a minimum, not a fixed
        // width: index 41 gives 042, while index 999 gives 1000 and grows to four digits.
        struct Case { int index; PageImageType type; const char* name; } cases[] = {
            {0, PageImageType::Png, "pagina_001.png"},
            {41, PageImageType::Jpg, "pagina_042.jpg"},
            {98, PageImageType::Png, "pagina_099.png"},
            {999, PageImageType::Png, "pagina_1000.png"},
        };
        for (const Case& c : cases)
            QCOMPARE(page_image_name(c.index, c.type), QString(c.name));
    }

    void every_page_becomes_an_image_at_144_dpi()
    {
        // The same Letter sheet turned by 90 degrees must come out with its sides swapped, which
        // shows that the page rotation is applied to the image.
        FixturePage turned = letter({"Girata"});
        turned.rotate = 90;
        FixturePage picture = a4({"Con immagine"});
        picture.image = true;
        const QString pdf = path("tre.pdf");
        make_pdf(pdf, {letter({"Lettera"}), turned, picture});
        const QByteArray original = sha256_of(pdf);

        FakePrompts p;
        MainWindow w;
        p.files.push_back(pdf);
        w.open_pdf();
        // Kept to prove at the end that converting leaves the status line as opening set it.
        const QString status = w.status->text();
        const QString out = folder("immagini");

        // JPG comes twice so that the third run meets the files of the first one. The output
        // folder is made once, before the loop, for the same reason.
        for (const QString format : {"JPG", "PNG", "JPG"}) {
            // The folder answer and the format answer sit in separate queues, so both must be
            // filled before the call.
            p.files.push_back(out);
            p.texts.push_back(format);
            w.pdf_to_images();
            QVERIFY2(p.unexpected.isEmpty(), qPrintable(p.unexpected.join("; ")));
            QCOMPARE(p.last()->kind, QString("information"));
            QCOMPARE(p.last()->title, QString("PDF convertito"));
            QCOMPARE(p.last()->text, "Immagini salvate in:\n" + out);
        }
        QCOMPARE(p.count("question"), 0); // the second JPG run replaced the files silently
        // A run shows folder, format and final message in that order, so counting back from the
        // end gives the last run: size - 3 is the folder prompt, size - 2 the format prompt.
        const ShownPrompt& asked_folder = p.shown.at(p.shown.size() - 3);
        QCOMPARE(asked_folder.kind, QString("existing_directory"));
        QCOMPARE(asked_folder.title, QString("Cartella dove salvare le immagini"));
        QCOMPARE(p.shown.at(p.shown.size() - 2).title, QString("Formato immagine"));
        QCOMPARE(p.shown.at(p.shown.size() - 2).text, QString("Formato"));

        // Hidden files are listed too, so a forgotten temporary file would break the match. Three
        // pages in two formats make six names; the repeated JPG run adds none.
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({"pagina_001.jpg", "pagina_001.png", "pagina_002.jpg", "pagina_002.png",
                              "pagina_003.jpg", "pagina_003.png"}));
        // 144 dpi is two pixels per point. Letter, 612 x 792 points, gives 1224 x 1584; A4, about
        // 595.3 x 841.9 points, gives 1190.6 x 1683.8, which must round up to 1191 x 1684.
        const QSize sizes[] = {{1224, 1584}, {1584, 1224}, {1191, 1684}};
        for (int i = 0; i < 3; ++i) {
            for (const char* ext : {"png", "jpg"}) {
                const QString file = out + QString("/pagina_00%1.%2").arg(i + 1).arg(ext);
                QImageReader reader(file);
                // Wrapping one side in QByteArray compares the text; two plain char pointers would
                // compare addresses.
                QCOMPARE(reader.format(), QByteArray(ext == QByteArray("png") ? "png" : "jpeg"));
                QCOMPARE(reader.size(), sizes[i]);
                const QImage image = reader.read();
                QVERIFY(!image.hasAlphaChannel());
                if (ext == QByteArray("png")) {
                    // Colour type is read from the raw header because a decoded QImage need not
                    // keep the file's own layout. The signature takes 8 bytes, the chunk length
                    // and type 8, width and height 8, so bit depth is byte 24 and colour type byte
                    // 25.
                    const QByteArray head = read_bytes(file).left(26);
                    QCOMPARE(int(head.at(24)), 8); // bit depth
                    QCOMPARE(int(head.at(25)), 2); // colour type: RGB
                }
            }
        }
        // the picture page: white margins, the fixture's grey image in the middle
        const QImage third(out + "/pagina_003.png");
        // PNG is lossless, so these colours must match exactly. The JPEG check below allows a
        // difference of 4 for its compression.
        QCOMPARE(third.pixelColor(10, 10), QColor(Qt::white));
        QCOMPARE(third.pixelColor(third.width() / 2, third.height() / 2), QColor(0x80, 0x80, 0x80));
        QVERIFY(close_colours(QImage(out + "/pagina_003.jpg").pixelColor(third.width() / 2, third.height() / 2),
                              QColor(0x80, 0x80, 0x80), 4));

        // the document in use is untouched
        QCOMPARE(w.work.current_pdf, std::optional<QString>(pdf));
        QVERIFY(!w.work.dirty);
        QCOMPARE(w.status->text(), status);
        QCOMPARE(sha256_of(pdf), original);
    }

    void cancelled_prompts_and_protected_copies_write_nothing()
    {
        make_numbered_pdf(path("chiuso.pdf"), 2, "segreta");
        const QString out = folder("vuota");
        FakePrompts p;
        MainWindow w;
        // Nothing is open yet, so the call must stop at the warning; no answers are queued for it.
        w.pdf_to_images();
        QCOMPARE(p.last()->kind, QString("warning"));
        QCOMPARE(p.last()->text, QString("Apri prima un PDF."));

        p.files.push_back(path("chiuso.pdf"));
        p.texts.push_back(QString("segreta"));
        w.open_pdf();
        QCOMPARE(w.viewer->page_count(), 2);

        // An empty path stands for a cancelled folder dialog. The folder prompt staying last
        // proves that the format was not asked.
        p.files.push_back("");
        w.pdf_to_images();
        QCOMPARE(p.last()->kind, QString("existing_directory"));
        p.files.push_back(out);
        // A cancelled format choice also ends the run without a message, so the format prompt
        // stays last.
        p.texts.push_back(std::nullopt);
        w.pdf_to_images();
        QCOMPARE(p.last()->kind, QString("get_item"));

        // the remembered password is not used
        p.files.push_back(out);
        p.texts.push_back(QString("PNG"));
        w.pdf_to_images();
        QCOMPARE(p.last()->kind, QString("critical"));
        QCOMPARE(p.last()->title, QString("Errore conversione PDF in immagini"));
        QCOMPARE(p.last()->text, QString::fromUtf8("Errore conversione PDF in immagini\n\nDettagli: il documento è "
                                                   "protetto da password e non può essere aperto senza"));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(p.unexpected.isEmpty());
    }

    void parallel_rendering_matches_one_thread_and_reports_progress()
    {
        make_numbered_pdf(path("dodici.pdf"), 12);
        PdfToImagesOptions one;
        one.pdf = path("dodici.pdf");
        one.folder = folder("uno");
        one.workers = 1;
        QCOMPARE(pdf_to_images(one).pages, 12);

        // Copied from the single-worker options so that only the folder and the worker count
        // differ between the two runs.
        PdfToImagesOptions many = one;
        many.folder = folder("molti");
        many.workers = 5;
        std::vector<int> seen;
        bool other_thread = false;
        const auto progress = [&](int done, int total) {
            // A failing QCOMPARE here returns from the lambda only; the test is marked as failed
            // but the rendering goes on.
            QCOMPARE(total, 12);
            seen.push_back(done);
            other_thread |= QThread::currentThread() != qApp->thread();
        };
        QCOMPARE(pdf_to_images(many, progress).pages, 12);
        QVERIFY(!seen.empty());
        QCOMPARE(seen.back(), 12);
        // Repeated values pass, but a count that goes backwards does not. Together with the last
        // value being 12, this fixes what a progress display can rely on.
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QVERIFY(!other_thread);
        for (int i = 0; i < 12; ++i) {
            const QString name = page_image_name(i, PageImageType::Png);
            // Equal hashes mean byte-identical files, so the number of workers must not influence
            // the encoding either.
            QCOMPARE(sha256_of(many.folder + "/" + name), sha256_of(one.folder + "/" + name));
        }
        // the password is honoured when one is given (the command line passes it)
        make_numbered_pdf(path("chiuso3.pdf"), 3, "aperti");
        PdfToImagesOptions locked;
        locked.pdf = path("chiuso3.pdf");
        locked.folder = folder("chiuso3");
        locked.password = "aperti";
        QCOMPARE(pdf_to_images(locked).pages, 3);
        locked.password = "sbagliata";
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, pdf_to_images(locked));
    }

    void a_failing_page_is_reported_and_other_pages_stay()
    {
        make_numbered_pdf(path("sei.pdf"), 6);
        PdfToImagesOptions o;
        o.pdf = path("sei.pdf");
        o.folder = folder("bloccata");
        o.workers = 3;
        // a folder where page 4's file should go makes that write fail
        QDir().mkpath(o.folder + "/pagina_004.png");
        try {
            pdf_to_images(o);
            QFAIL("a page that cannot be written must fail the run");
        } catch (const std::exception& e) {
            // The error has to name the file that could not be written, so the user can tell which
            // page failed.
            QVERIFY2(QString::fromUtf8(e.what()).contains("pagina_004.png"), e.what());
        }
        // Only pages 1 to 3, which come before the blocked one, are required to exist; pages 5 and
        // 6 are not checked.
        for (int i = 0; i < 3; ++i)
            QVERIFY(QFileInfo(o.folder + "/" + page_image_name(i, PageImageType::Png)).isFile());
        // The names start with a dot, so they are listed only with QDir::Hidden on Unix-like
        // systems.
        QCOMPARE(QDir(o.folder).entryList({".*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_MAIN(PdfToImagesTests)
#include "test_pdf_to_images.moc"
