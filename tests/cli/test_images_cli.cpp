// folivex images-to-pdf and to-images: results, exit codes and password files.
#include "support/fixtures.h"
#include "support/image_fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Drives images-to-pdf and to-images as child processes and checks results through the exit code,
// the error text and the files left on disk. Every slot writes its own inputs under distinct names
// into one shared temporary directory, so the slots do not depend on each other's order. Page
// sizes are read back with the external pdfinfo tool and image sizes with Qt, independently of
// folivex itself.
class ImagesCliTests : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    static QString folivex() { return qEnvironmentVariable("FOLIVEX_BIN_DIR") + "/folivex"; }

    // Returns the exit code, or -1 after a crash, which cannot be confused with the expected 0, 1
    // and 2. Standard output is dropped; standard error is handed over only when err is given.
    int run(const QStringList& args, QString* err = nullptr, const QByteArray& input = {})
    {
        QProcess p;
        p.start(folivex(), args);
        p.write(input);
        // Closing the channel gives the child an end of file, so a command reading its password
        // from standard input cannot wait for more.
        p.closeWriteChannel();
        p.waitForFinished(120000);
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private Q_SLOTS:
    void images_to_pdf_and_back()
    {
        write_filled_image(path("a.png"), {300, 200}, Qt::red);
        write_filled_image(path("b.jpg"), {120, 360}, Qt::blue);
        QCOMPARE(run({"images-to-pdf", "-o", path("out.pdf"), path("a.png"), path("b.jpg")}), 0);
        const QString info = run_program("pdfinfo", {"-f", "1", "-l", "2", path("out.pdf")});
        // One pixel becomes one point: the 300 x 200 image must give a 300 x 200 pt page. The
        // pattern allows one or more spaces because pdfinfo pads its columns.
        QVERIFY(info.contains(QRegularExpression("Page +1 size: +300 x 200 pts")));
        QVERIFY(info.contains(QRegularExpression("Page +2 size: +120 x 360 pts")));

        QDir().mkpath(path("pagine"));
        QCOMPARE(run({"to-images", path("out.pdf"), path("pagine"), "--format", "jpg"}), 0);
        QCOMPARE(QDir(path("pagine")).entryList(QDir::Files), QStringList({"pagina_001.jpg", "pagina_002.jpg"}));
        // The export has two pixels per point, so the 300 x 200 pt page comes back as 600 x 400.
        QCOMPARE(QImageReader(path("pagine/pagina_001.jpg")).size(), QSize(600, 400));
    }

    void protected_input_needs_a_password_file()
    {
        make_numbered_pdf(path("chiuso.pdf"), 2, "segreta");
        write_bytes(path("pw.txt"), "segreta\n");
        QDir().mkpath(path("chiuso"));
        QString err;
        QCOMPARE(run({"to-images", path("chiuso.pdf"), path("chiuso")}, &err), 1);
        QVERIFY2(err.contains("protetto da password"), qPrintable(err));
        QCOMPARE(run({"to-images", path("chiuso.pdf"), path("chiuso"), "--password-file", path("pw.txt")}), 0);
        QCOMPARE(QDir(path("chiuso")).entryList(QDir::Files).size(), 2);
        // The folder already holds the two images of the previous run, so this also requires that
        // existing output files do not make the command fail.
        QCOMPARE(run({"to-images", path("chiuso.pdf"), path("chiuso"), "--password-file", "-"}, nullptr, "segreta\n"), 0);
    }

    void errors_and_usage_exit_codes()
    {
        write_bytes(path("finta.png"), "non un'immagine");
        write_bytes(path("doc.pdf"), "vecchio");
        // doc.pdf is not a real PDF, yet its rows expect messages about arguments or the folder.
        // Those checks must therefore come before the document is opened, or the rows would report
        // a different error.
        struct Case { QStringList args; int code; const char* text; } cases[] = {
            {{"images-to-pdf", path("finta.png")}, 2, "-o OUT"},
            {{"images-to-pdf", "-o", path("x.pdf")}, 2, "almeno un'immagine"},
            {{"images-to-pdf", "-o", path("doc.pdf"), path("finta.png")}, 1, "finta.png: immagine non leggibile"},
            {{"to-images", path("doc.pdf")}, 2, "servono il PDF e la cartella"},
            {{"to-images", path("doc.pdf"), dir.path(), "--format", "gif"}, 2, "formato sconosciuto"},
            {{"to-images", path("doc.pdf"), path("manca")}, 1, "cartella inesistente"},
            {{"to-images", path("doc.pdf"), dir.path(), "--password", "x"}, 2, "opzione sconosciuta"},
        };
        for (const Case& c : cases) {
            QString err;
            QCOMPARE(run(c.args, &err), c.code);
            QVERIFY2(err.contains(QString::fromUtf8(c.text)), qPrintable(err));
        }
        QCOMPARE(read_bytes(path("doc.pdf")), QByteArray("vecchio")); // a failed run leaves the target
        QString help;
        // A separate process is used because run() does not pass on standard output, where the
        // help text goes.
        QProcess p;
        p.start(folivex(), {"--help"});
        p.waitForFinished();
        help = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(help.contains("images-to-pdf -o OUT IMG..."));
        QVERIFY(help.contains("to-images IN DIR [--format png|jpg] [--password-file F]"));
    }
};

QTEST_MAIN(ImagesCliTests)
#include "test_images_cli.moc"
