// Image insertion into a page whose content leaves a transformation in force and whose
// resources are inherited and shared with another page.
#include "signature/signature_core.h"
#include "engine/pdf_document.h"
#include "support/fixtures.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Two Letter pages sharing the /Resources of their /Pages node; the first page's content
// scales and shifts the coordinate system and never restores it.
QByteArray messy_pdf()
{
    const QByteArray content = "2 0 0 2 -300 -500 cm 0 0 1 rg 160 260 20 20 re f";
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] /Resources << /ProcSet [/PDF] >> >>",
        "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>",
        "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    QByteArray out = "%PDF-1.4\n";
    QList<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (int o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QRect black_box(const QImage& img)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60)
                r |= QRect(x, y, 1, 1);
        }
    return r;
}

} // namespace

class SignatureWriterTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString& n) const { return dir.filePath(n); }

private Q_SLOTS:
    void initTestCase()
    {
        write_bytes(path("messy.pdf"), messy_pdf());
        QImage bar(600, 200, QImage::Format_RGB32);
        bar.fill(Qt::black);
        QVERIFY(bar.save(path("bar.png")));
    }

    void image_fills_the_rectangle_whatever_the_content_left_in_force_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("same proportions") << QRectF(100, 200, 150, 50) << QRect(100, 200, 150, 50);
        // taller than the image: fitted and centred vertically
        QTest::newRow("fitted") << QRectF(300, 400, 150, 150) << QRect(300, 450, 150, 50);
        // past the page edge: the part on the page is drawn
        QTest::newRow("past the edge") << QRectF(540, 100, 150, 50) << QRect(540, 100, 72, 50);
    }

    void image_fills_the_rectangle_whatever_the_content_left_in_force()
    {
        QFETCH(QRectF, rect);
        QFETCH(QRect, expected);
        const QString out = path("out.pdf");
        {
            PageSigner signer(path("messy.pdf"), 1);
            QCOMPARE(signer.page_index(), 0);
            signer.sign(path("bar.png"), rect, out);
        }
        const auto doc = PdfDocument::open(out);
        const QImage page = doc->render(0, 1.0).convertToFormat(QImage::Format_RGB32);
        const QRect box = black_box(page);
        for (int d : {box.left() - expected.left(), box.top() - expected.top(), box.right() - expected.right(),
                      box.bottom() - expected.bottom()})
            QVERIFY2(qAbs(d) <= 1, qPrintable(QString("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        // the old content still draws where it did
        const QImage before = PdfDocument::open(path("messy.pdf"))->render(0, 1.0).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(page.pixel(40, 792 - 60), before.pixel(40, 792 - 60));
        QCOMPARE(qBlue(before.pixel(40, 792 - 60)), 255);

        // the page that shared the resources gets no image
        int code = 0;
        const QString pages = run_program("qpdf", {"--show-pages", "--with-images", out}, &code);
        QCOMPARE(code, 0);
        const QStringList blocks = pages.split("page ", Qt::SkipEmptyParts);
        QCOMPARE(blocks.size(), 2);
        QVERIFY2(blocks[0].contains("images:"), qPrintable(pages));
        QVERIFY2(!blocks[1].contains("images:"), qPrintable(pages));
        run_program("qpdf", {"--check", out}, &code);
        QCOMPARE(code, 0);
    }

    void page_numbers_are_held_inside_the_document()
    {
        for (int number : {0, 2, 9}) {
            PageSigner signer(path("messy.pdf"), number);
            QCOMPARE(signer.page_index(), number <= 1 ? 0 : 1);
        }
        QVERIFY_THROWS_EXCEPTION(EngineError, PageSigner(path("non-esiste.pdf"), 1));
    }

    void protected_files_are_refused_without_their_password()
    {
        // qpdf's AES-256 leaves the page tree readable without the password: the page would
        // load and the undecrypted content be saved as if it were plain
        int code = -1;
        run_program("qpdf", {"--encrypt", "segreta", "padrone", "256", "--", path("messy.pdf"), path("chiuso.pdf")}, &code);
        QCOMPARE(code, 0);
        // an owner password alone locks nothing
        run_program("qpdf", {"--encrypt", "", "padrone", "256", "--", path("messy.pdf"), path("aperto.pdf")}, &code);
        QCOMPARE(code, 0);
        try {
            PageSigner signer(path("chiuso.pdf"), 1);
            QFAIL("a protected file was opened without its password");
        } catch (const EngineError& e) {
            QCOMPARE(QString(e.what()), QString("documento protetto da password: impossibile leggerlo senza la password di apertura"));
        }
        PageSigner(path("aperto.pdf"), 1).sign(path("bar.png"), QRectF(100, 200, 150, 50), path("aperto_firmato.pdf"));
        QCOMPARE(black_box(PdfDocument::open(path("aperto_firmato.pdf"))->render(0, 1.0).convertToFormat(QImage::Format_RGB32)).topLeft(),
                 QPoint(100, 200));
    }
};

QTEST_MAIN(SignatureWriterTest)
#include "test_signature_writer.moc"
