// folivex info: pages, sizes, encryption; exit codes.
#include "support/fixtures.h"

#include <QTemporaryDir>
#include <QtTest>

// Runs the folivex binary found through FOLIVEX_BIN_DIR as a separate process and checks its exit
// code and its Italian text. The two slots are independent: one builds its own PDFs in the
// temporary directory and runs info on them, the other asks for help and needs no files. In the
// cases here 0 means success, 1 a file that could not be opened, and 2 a wrong command line.
class CliInfo : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString folivex() const { return qEnvironmentVariable("FOLIVEX_BIN_DIR") + "/folivex"; }

private Q_SLOTS:
    void info_cases()
    {
        FixturePage turned = a4();
        // A quarter turn swaps the displayed sides, so a page stored as 595.28 x 841.89 has to be
        // reported as 841.89 x 595.28.
        turned.rotate = 90;
        make_pdf(dir.filePath("due.pdf"), {letter(), turned});
        make_numbered_pdf(dir.filePath("chiuso.pdf"), 1, "segreta");
        // The file ends in a line feed that is not part of the password, so the run below succeeds
        // only if the reader drops it.
        write_bytes(dir.filePath("pw.txt"), "segreta\n");

        int code = 0;
        QString err;
        QString out = run_program(folivex(), {"info", dir.filePath("due.pdf")}, &code, &err);
        QCOMPARE(code, 0);
        QVERIFY(out.contains("Pagine: 2\n"));
        QVERIFY(out.contains("Cifrato: no\n"));
        QVERIFY(out.contains("Pagina 1: 612.00 x 792.00 pt\n"));
        QVERIFY(out.contains("Pagina 2: 841.89 x 595.28 pt\n")); // as displayed, turned

        out = run_program(folivex(), {"info", dir.filePath("chiuso.pdf")}, &code, &err);
        QCOMPARE(code, 1);
        QVERIFY(err.contains("protetto"));
        out = run_program(folivex(), {"info", dir.filePath("chiuso.pdf"), "--password-file", dir.filePath("pw.txt")},
                          &code, &err);
        QCOMPARE(code, 0);
        QVERIFY(out.contains(QString::fromUtf8("Cifrato: sì\n")));

        run_program(folivex(), {"info"}, &code, &err);
        QCOMPARE(code, 2);
        run_program(folivex(), {"nessuno"}, &code, &err);
        QCOMPARE(code, 2);
        // The name ends in .pdf but the content is plain text, so this is a failed operation (1),
        // not a usage error (2). Some message is required, its wording is left open.
        write_bytes(dir.filePath("testo.pdf"), "solo testo");
        run_program(folivex(), {"info", dir.filePath("testo.pdf")}, &code, &err);
        QCOMPARE(code, 1);
        QVERIFY(!err.trimmed().isEmpty());
    }

    void every_command_answers_help()
    {
        int code = 0;
        const QString all = run_program(folivex(), {"--help"}, &code);
        QCOMPARE(code, 0);
        const QStringList names = {"info", "watermark", "rotate", "compress", "protect", "search", "merge", "split",
                                   "extract", "images-to-pdf", "to-images", "sign", "stamp", "to-office"};
        for (const QString& name : names) {
            // The surrounding spaces match a whole entry of the command list, so a name that
            // merely occurs inside another word does not count.
            QVERIFY2(all.contains("  " + name + " "), qPrintable(name));
            const QString help = run_program(folivex(), {name, "--help"}, &code);
            QCOMPARE(code, 0);
            QVERIFY2(help.startsWith("Uso: folivex " + name + " "), qPrintable(help));
        }
        // a command with its own option list shows it, not just the usage line
        QVERIFY(run_program(folivex(), {"watermark", "--help"}).contains("--opacity"));
        QVERIFY(run_program(folivex(), {"protect", "--help"}).contains("AES-256"));
    }
};

QTEST_GUILESS_MAIN(CliInfo)
#include "test_cli_info.moc"
