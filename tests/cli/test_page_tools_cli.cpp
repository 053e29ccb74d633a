// folivex watermark, rotate and compress: results, exit codes, and the opening password
// read from a file or standard input.
#include "support/cli_run.h"
#include "support/fixtures.h"
#include "support/page_tool_fixtures.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Exercises rotate, watermark and compress through the folivex program, then reads the results
// back with poppler and qpdf, independently of the tool. The inputs come from initTestCase and are
// shared, so no slot may write to them; outputs go to other names in the same temporary directory.
// Exit code 1 stands for a failed operation and 2 for a command line that was rejected.
class PageToolsCliTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        make_numbered_pdf(path("tre.pdf"), 3);
        make_numbered_pdf(path("protetto.pdf"), 2, "segreta");
        // The second line is there to show that only the first line counts as the password.
        write_bytes(path("pw.txt"), "segreta\nseconda riga ignorata\n");
    }

    void rotate_watermark_compress_succeed()
    {
        // Only the listed pages turn: with 1,3 the rotations of the three pages are 180, 0 and
        // 180.
        CliRun r = folivex({"rotate", path("tre.pdf"), "-o", path("r.pdf"), "--angle", "180", "--pages", "1,3"});
        QCOMPARE(r.code, 0);
        QCOMPARE(poppler_rotations(path("r.pdf")), (std::vector<int>{180, 0, 180}));

        r = folivex({"watermark", path("tre.pdf"), "-o", path("w.pdf"), "--text", "Bozza", "--size", "48",
                     "--opacity", "30", "--angle", "0", "--position", "alto"});
        QCOMPARE(r.code, 0);
        int found = 0;
        // The loop checks the place of each matching word and counts it; without the count below,
        // a watermark that was never drawn would pass unnoticed.
        for (const WordBox& w : poppler_words(path("w.pdf")))
            if (w.text == "Bozza") {
                ++found;
                // 595.28 / 2 - 140 = 157.64 is the expected left edge.
                QVERIFY(std::abs(w.x0 - 157.64) < 0.5); // A4 of the fixture: 595.28 / 2 - 140
                // With size 48 the terms are 0.207 * 48 = 9.94 and 841.89 * 0.18 = 151.54, so y1
                // must lie within 1 pt of 161.48.
                QVERIFY(std::abs(w.y1 - 0.207 * 48 - 841.89 * 0.18) < 1.0);
            }
        // One mark on each of the three pages.
        QCOMPARE(found, 3);

        r = folivex({"compress", path("w.pdf"), "-o", path("c.pdf")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("PDF compresso e salvato."));
        QVERIFY(run_program("qpdf", {"--check", path("c.pdf")}).contains("No syntax or stream encoding errors"));
    }

    void password_from_file_or_standard_input()
    {
        CliRun r = folivex({"rotate", path("protetto.pdf"), "-o", path("p1.pdf")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("Errore rotazione") && r.err.contains("password"), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path("p1.pdf")));

        r = folivex({"rotate", path("protetto.pdf"), "-o", path("p1.pdf"), "--password-file", path("pw.txt")});
        QCOMPARE(r.code, 0);
        // Neither --angle nor --pages was given, so this fixes the defaults: 90 degrees, applied
        // to all pages.
        QCOMPARE(poppler_rotations(path("p1.pdf")), (std::vector<int>{90, 90}));

        r = folivex({"compress", path("protetto.pdf"), "-o", path("p2.pdf"), "--password-file", "-"}, "segreta\n");
        QCOMPARE(r.code, 0);
        r = folivex({"watermark", path("protetto.pdf"), "-o", path("p3.pdf"), "--password-file", "-"}, "sbagliata\n");
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("Errore filigrana"), qPrintable(r.err));

        // tre.pdf needs no password, but a password file that was named and cannot be read still
        // makes the run fail.
        r = folivex({"compress", path("tre.pdf"), "-o", path("x.pdf"), "--password-file", path("manca.txt")});
        QCOMPARE(r.code, 1);
    }

    // Rows pair a command line with its exit code. All outputs go to the same u.pdf, which no row
    // may create, so a row for a successful conversion does not belong here.
    void usage_errors_and_failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        const QString in = path("tre.pdf"), out = path("u.pdf");
        QTest::newRow("bad angle") << QStringList{"rotate", in, "-o", out, "--angle", "45"} << 2;
        QTest::newRow("bad pages") << QStringList{"rotate", in, "-o", out, "--pages", "1,,2"} << 2;
        QTest::newRow("no output") << QStringList{"rotate", in} << 2;
        QTest::newRow("two inputs") << QStringList{"compress", in, in, "-o", out} << 2;
        QTest::newRow("unknown option") << QStringList{"compress", in, "-o", out, "--livello", "3"} << 2;
        QTest::newRow("size too big") << QStringList{"watermark", in, "-o", out, "--size", "121"} << 2;
        QTest::newRow("opacity too low") << QStringList{"watermark", in, "-o", out, "--opacity", "4"} << 2;
        QTest::newRow("bad position") << QStringList{"watermark", in, "-o", out, "--position", "lato"} << 2;
        // Writing onto the input is refused as a failed operation, not a usage error; the hash
        // check in the test shows that the file survives.
        QTest::newRow("over the input") << QStringList{"compress", in, "-o", in} << 1;
        QTest::newRow("missing input") << QStringList{"rotate", path("manca.pdf"), "-o", out} << 1;
        QTest::newRow("help rotate") << QStringList{"rotate", "--help"} << 0;
        QTest::newRow("help watermark") << QStringList{"watermark", "--help"} << 0;
        QTest::newRow("help compress") << QStringList{"compress", "-h"} << 0;
    }
    void usage_errors_and_failures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        // Taken before the run so that every row, whatever its exit code, also proves the shared
        // input unchanged.
        const QByteArray before = sha256_of(path("tre.pdf"));
        const CliRun r = folivex(args);
        QCOMPARE(r.code, code);
        // Code 0 occurs only in the help rows, whose usage text goes to standard output; the other
        // rows must explain themselves on standard error.
        if (code == 0)
            QVERIFY(r.out.startsWith("Uso: folivex " + args.first()));
        else
            QVERIFY(!r.err.isEmpty());
        QVERIFY(!QFileInfo::exists(path("u.pdf")));
        QCOMPARE(sha256_of(path("tre.pdf")), before);
    }
};

QTEST_MAIN(PageToolsCliTest)
#include "test_page_tools_cli.moc"
