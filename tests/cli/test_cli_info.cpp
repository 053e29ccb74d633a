// folivex info: pages, sizes, encryption; exit codes.
#include "support/fixtures.h"

#include <QTemporaryDir>
#include <QtTest>

class CliInfo : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString folivex() const { return qEnvironmentVariable("FOLIVEX_BIN_DIR") + "/folivex"; }

private Q_SLOTS:
    void info_cases()
    {
        FixturePage turned = a4();
        turned.rotate = 90;
        make_pdf(dir.filePath("due.pdf"), {letter(), turned});
        make_numbered_pdf(dir.filePath("chiuso.pdf"), 1, "segreta");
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
        write_bytes(dir.filePath("testo.pdf"), "solo testo");
        run_program(folivex(), {"info", dir.filePath("testo.pdf")}, &code, &err);
        QCOMPARE(code, 1);
        QVERIFY(!err.trimmed().isEmpty());
    }
};

QTEST_GUILESS_MAIN(CliInfo)
#include "test_cli_info.moc"
