// folivex merge, split and extract: outputs, password lines, exit codes.
#include "support/cli_run.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads the page count from the "Pages:" line of pdfinfo: the label is 6 characters long, so the
// rest, trimmed, is the number. Returns -1 when there is no such line, for example when the file
// cannot be read, so a comparison with a real count fails.
int pages_of(const QString& file)
{
    const QString info = run_program("pdfinfo", {file});
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Despite the name this is the whole trimmed text of page 1. It equals a single line because the
// numbered fixture pages carry only that line, which tells which source page came first.
QString first_line(const QString& file)
{
    return run_program("pdftotext", {"-f", "1", "-l", "1", file, "-"}).trimmed();
}

} // namespace

// Checks merge, split and extract by exit code, by message and by the files they leave. The PDFs
// made in initTestCase are shared by the slots and must stay unchanged, so a test that overwrites
// its input works on a copy.
class MergeSplitCli : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        // The page counts 3, 2 and 1 differ, and the two protected files have different passwords,
        // so a password line given to the wrong file shows up as a failure.
        make_numbered_pdf(path("tre.pdf"), 3);
        make_numbered_pdf(path("p1.pdf"), 2, "uno");
        make_numbered_pdf(path("p2.pdf"), 1, "due");
    }

    void merge_reads_one_password_line_per_protected_input()
    {
        const QString out = path("unito.pdf");
        // from standard input, in queue order, with Windows line ends
        CliRun r = folivex({"merge", "-o", out, path("p1.pdf"), path("tre.pdf"), path("p2.pdf"), "--password-file", "-"},
                        "uno\r\ndue\r\n");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(pages_of(out), 6);
        QVERIFY(!run_program("pdfinfo", {out}).contains(QRegularExpression("Encrypted:\\s+yes")));

        // from a file; the second protected input has no line left
        write_bytes(path("pw.txt"), "uno\n");
        const QString none = path("mai.pdf");
        // p1.pdf uses up the only line, so the message must name p2.pdf, and no partial output may
        // remain.
        r = folivex({"merge", "-o", none, "--password-file", path("pw.txt"), path("p1.pdf"), path("p2.pdf")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("Password non valida per p2.pdf"), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(none));
        r = folivex({"merge", "-o", none, path("p1.pdf"), path("tre.pdf")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("Password non valida per p1.pdf"), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(none));
    }

    void usage_errors_data()
    {
        QTest::addColumn<QStringList>("args");
        // None of the rows creates its files. Exit code 2 instead of 1 thus shows that the
        // arguments are judged before any input is opened.
        QTest::newRow("merge without -o") << QStringList{"merge", "a.pdf", "b.pdf"};
        QTest::newRow("merge of one file") << QStringList{"merge", "-o", "x.pdf", "a.pdf"};
        QTest::newRow("split without --dir") << QStringList{"split", "a.pdf", "--start", "1", "--end", "2"};
        QTest::newRow("split with a bad page") << QStringList{"split", "a.pdf", "--start", "uno", "--end", "2", "--dir", "."};
        QTest::newRow("extract without -o") << QStringList{"extract", "a.pdf", "--start", "1", "--end", "2"};
        QTest::newRow("extract of two files") << QStringList{"extract", "a.pdf", "b.pdf", "--start", "1", "--end", "2", "-o", "x.pdf"};
    }

    void usage_errors()
    {
        QFETCH(QStringList, args);
        const CliRun r = folivex(args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("Uso: folivex " + args.first()), qPrintable(r.err));
    }

    void help_per_command()
    {
        for (const QString name : {"merge", "split", "extract"}) {
            const CliRun r = folivex({name, "--help"});
            QCOMPARE(r.code, 0);
            QVERIFY(r.out.startsWith("Uso: folivex " + name));
        }
    }

    void split_and_extract()
    {
        const QString folder = path("pagine");
        QDir().mkpath(folder);
        // The range is given backwards on purpose: 3 to 2 must yield pages 2 and 3. The file names
        // carry the page numbers of the source document, not a count from 1.
        CliRun r = folivex({"split", path("tre.pdf"), "--start", "3", "--end", "2", "--dir", folder});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"pagina_2.pdf", "pagina_3.pdf"}));
        QCOMPARE(first_line(folder + "/pagina_3.pdf"), QString("Pagina di prova 3"));

        const QString doc = path("copia.pdf");
        QFile::copy(path("tre.pdf"), doc);
        // Input and output are the same path, so the source must be read completely before it is
        // replaced. Pages 2 and 3 remain, and old page 2 is now the first.
        r = folivex({"extract", doc, "--start", "2", "--end", "3", "-o", doc});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(pages_of(doc), 2);
        QCOMPARE(first_line(doc), QString("Pagina di prova 2"));

        // a range outside the document and a protected input are failed operations
        const QByteArray before = sha256_of(doc);
        // After the extraction the document has 2 pages, so 1 to 5 runs past its end. The equal
        // hash shows that a failed run in place leaves the file alone.
        r = folivex({"extract", doc, "--start", "1", "--end", "5", "-o", doc});
        QCOMPARE(r.code, 1);
        QCOMPARE(sha256_of(doc), before);
        r = folivex({"split", path("p1.pdf"), "--start", "1", "--end", "1", "--dir", folder});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("password"), qPrintable(r.err));
    }
};

QTEST_MAIN(MergeSplitCli)
#include "test_merge_split_cli.moc"
