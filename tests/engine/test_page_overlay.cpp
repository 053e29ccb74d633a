// Images drawn over a page (stamps, signatures): where and which way up they land on the page
// as displayed, what they must not disturb, and the documents that are refused.
#include "engine/engine_error.h"
#include "engine/page_overlay.h"
#include "engine/pdf_document.h"
#include "signature/signature_core.h"
#include "stamp/stamp_job.h"
#include "support/fixtures.h"
#include "support/raw_pdf.h"
#include "support/stamp_fixtures.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool reddish(QRgb p) { return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90; }
bool bluish(QRgb p) { return qBlue(p) > 180 && qRed(p) < 90 && qGreen(p) < 90; }
bool dark(QRgb p) { return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60; }

// Two Letter pages sharing the /Resources of their /Pages node and one content stream, which
// scales and shifts the coordinate system and never restores it.
void make_messy_pdf(const QString& path)
{
    RawPdf pdf;
    pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.add("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] /Resources << /ProcSet [/PDF] >> >>");
    pdf.add("<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>");
    pdf.add("<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>");
    pdf.add_stream("", "2 0 0 2 -300 -500 cm 0 0 1 rg 160 260 20 20 re f");
    pdf.write(path);
}

QImage page_image(const QString& pdf, int index)
{
    return PdfDocument::open(pdf)->render(index, 1.0).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class PageOverlayTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString& n) const { return dir.filePath(n); }

    void overlay(const QString& source, int page, const QString& image, const QRectF& rect, const QString& target)
    {
        auto o = PageOverlay::open(source);
        o->insert_image(page, image, rect);
        o->save(target);
    }
    void expect_no_target(const QString& target)
    {
        QVERIFY(!QFileInfo::exists(target));
        const QString name = QFileInfo(target).fileName();
        QCOMPARE(QDir(dir.path()).entryList({"*.tmp*", "." + name + "*"}, QDir::Files | QDir::Hidden), QStringList());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // left half red, right half blue, top row of the blue half green: shows mirroring
        QImage img(40, 20, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                img.setPixel(x, y, x < 20 ? qRgb(230, 20, 20) : (y < 4 ? qRgb(20, 200, 20) : qRgb(20, 20, 230)));
        QVERIFY(img.save(path("two.png")));
        QImage bar(600, 200, QImage::Format_RGB32);
        bar.fill(Qt::black);
        QVERIFY(bar.save(path("bar.png")));
        make_messy_pdf(path("messy.pdf"));
        make_numbered_pdf(path("uno.pdf"), 1);
    }

    void lands_upright_where_the_display_shows_it_data()
    {
        QTest::addColumn<int>("rotate");
        QTest::addColumn<double>("ox");
        QTest::addColumn<double>("oy");
        QTest::newRow("0") << 0 << 0.0 << 0.0;
        QTest::newRow("90 offset box") << 90 << 100.0 << 50.0;
        QTest::newRow("180") << 180 << -30.0 << 20.0;
        QTest::newRow("270 offset box") << 270 << 15.0 << -40.0;
    }
    void lands_upright_where_the_display_shows_it()
    {
        QFETCH(int, rotate);
        QFETCH(double, ox);
        QFETCH(double, oy);
        FixturePage page = a4({"Testo sotto il timbro"});
        page.rotate = rotate;
        page.origin_x = ox;
        page.origin_y = oy;
        make_pdf(path("r.pdf"), {page});
        // 2:1 image into a 200 x 50 box: fitted to 100 x 50 and centred
        const QRectF rect(120, 300, 200, 50);
        overlay(path("r.pdf"), 0, path("two.png"), rect, path("r_out.pdf"));
        auto doc = PdfDocument::open(path("r_out.pdf"));
        const QImage shown = doc->render(0, 1.0).convertToFormat(QImage::Format_RGB32);
        const QRect red = pixel_box(shown, reddish);
        const QRect blue = pixel_box(shown, bluish);
        QVERIFY2(qAbs(red.left() - 170) <= 1 && qAbs(red.top() - 300) <= 1, qPrintable(QString("%1,%2").arg(red.left()).arg(red.top())));
        QVERIFY(qAbs(red.right() - 219) <= 1 && qAbs(red.bottom() - 349) <= 1);
        QVERIFY(qAbs(blue.left() - 220) <= 1 && qAbs(blue.right() - 269) <= 1);
        // the green strip is at the top of the blue half: not mirrored vertically
        QVERIFY(qAbs(blue.top() - 310) <= 1);
        QCOMPARE(shown.pixelColor(245, 302).green() > 150, true);
        // the page's own text is still there
        QCOMPARE(doc->text_lines(0, 1.0).size(), size_t(1));
        int code = 0;
        run_program("qpdf", {"--check", path("r_out.pdf")}, &code);
        QCOMPARE(code, 0);
    }

    void cm_left_in_force_and_shared_resources()
    {
        make_shared_resources_pdf(path("shared.pdf"));
        overlay(path("shared.pdf"), 0, path("two.png"), QRectF(100, 100, 80, 40), path("shared_out.pdf"));
        auto doc = PdfDocument::open(path("shared_out.pdf"));
        const QImage first = doc->render(0, 1.0).convertToFormat(QImage::Format_RGB32);
        const QRect red = pixel_box(first, reddish);
        QVERIFY2(qAbs(red.left() - 100) <= 1 && qAbs(red.top() - 100) <= 1 && qAbs(red.right() - 139) <= 1,
                 qPrintable(QString("%1,%2 %3").arg(red.left()).arg(red.top()).arg(red.right())));
        // the page's own drawing still obeys its cm (text drawn at 2x stays where it was)
        const auto lines = doc->text_lines(0, 1.0);
        QCOMPARE(lines.size(), size_t(1));
        QVERIFY(lines[0].x0 > 70 && lines[0].x0 < 74);
        // the existing /TfOverlay0 of the shared dictionary is left alone, and page 2 is unchanged
        const QImage second = doc->render(1, 1.0).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(second, page_image(path("shared.pdf"), 1));
        QVERIFY(pixel_box(second, reddish).isEmpty());
    }

    void inherited_resources_and_shared_content_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("same proportions") << QRectF(100, 200, 150, 50) << QRect(100, 200, 150, 50);
        // taller than the image: fitted and centred vertically
        QTest::newRow("fitted") << QRectF(300, 400, 150, 150) << QRect(300, 450, 150, 50);
        // past the page edge: the part on the page is drawn
        QTest::newRow("past the edge") << QRectF(540, 100, 150, 50) << QRect(540, 100, 72, 50);
    }
    void inherited_resources_and_shared_content()
    {
        QFETCH(QRectF, rect);
        QFETCH(QRect, expected);
        const QString out = path("messy_out.pdf");
        overlay(path("messy.pdf"), 0, path("bar.png"), rect, out);
        const QImage page = page_image(out, 0);
        const QRect box = pixel_box(page, dark);
        for (int d : {box.left() - expected.left(), box.top() - expected.top(), box.right() - expected.right(),
                      box.bottom() - expected.bottom()})
            QVERIFY2(qAbs(d) <= 1, qPrintable(QString("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        // the old content still draws where it did
        const QImage before = page_image(path("messy.pdf"), 0);
        QCOMPARE(page.pixel(40, 792 - 60), before.pixel(40, 792 - 60));
        QCOMPARE(qBlue(before.pixel(40, 792 - 60)), 255);

        // the page that shared the resources and the content gets no image
        int code = 0;
        const QString pages = run_program("qpdf", {"--show-pages", "--with-images", out}, &code);
        QCOMPARE(code, 0);
        const QStringList blocks = pages.split("page ", Qt::SkipEmptyParts);
        QCOMPARE(blocks.size(), 2);
        QVERIFY2(blocks[0].contains("images:"), qPrintable(pages));
        QVERIFY2(!blocks[1].contains("images:"), qPrintable(pages));
        QCOMPARE(page_image(out, 1), page_image(path("messy.pdf"), 1));
        run_program("qpdf", {"--check", out}, &code);
        QCOMPARE(code, 0);
    }

    void failures_leave_no_target_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QString>("message");
        const QRectF ok(10, 10, 40, 20);
        QTest::newRow("page out of range") << "uno.pdf" << 3 << "two.png" << ok << "pagina inesistente: 4";
        QTest::newRow("empty rectangle") << "uno.pdf" << 0 << "two.png" << QRectF(10, 10, 0, 20)
                                         << "rettangolo dell'immagine non valido";
        QTest::newRow("missing image") << "uno.pdf" << 0 << "nessuna.png" << ok << "cannot open";
        QTest::newRow("missing pdf") << "manca.pdf" << 0 << "two.png" << ok << "cannot open";
        QTest::newRow("no pages") << "vuoto.pdf" << 0 << "two.png" << ok << "il documento non contiene pagine leggibili";
    }
    void failures_leave_no_target()
    {
        QFETCH(QString, source);
        QFETCH(int, page);
        QFETCH(QString, image);
        QFETCH(QRectF, rect);
        QFETCH(QString, message);
        RawPdf empty;
        empty.add("<< /Type /Catalog /Pages 2 0 R >>");
        empty.add("<< /Type /Pages /Kids [] /Count 0 >>");
        empty.write(path("vuoto.pdf"));
        const QString target = path("fail_out.pdf");
        try {
            overlay(path(source), page, path(image), rect, target);
            QFAIL("no error");
        } catch (const EngineError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
        expect_no_target(target);
    }

    void protected_files_are_refused_in_each_tools_words_data()
    {
        QTest::addColumn<QString>("user_password");
        QTest::addColumn<bool>("qpdf");
        QTest::newRow("user password") << "segreta" << false;
        // the same refusal for a file another producer encrypted
        QTest::newRow("user password, qpdf") << "segreta" << true;
        // an owner password alone locks nothing
        QTest::newRow("owner password only, qpdf") << "" << true;
    }
    void protected_files_are_refused_in_each_tools_words()
    {
        QFETCH(QString, user_password);
        QFETCH(bool, qpdf);
        const QString source = path("chiuso.pdf");
        QFile::remove(source);
        if (qpdf) {
            int code = -1;
            run_program("qpdf", {"--encrypt", user_password, "padrone", "256", "--", path("messy.pdf"), source}, &code);
            QCOMPARE(code, 0);
        } else {
            make_numbered_pdf(source, 1, user_password);
        }
        const QString target = path("chiuso_out.pdf");
        if (user_password.isEmpty()) {
            PageSigner(source, 1).sign(path("bar.png"), QRectF(100, 200, 150, 50), target);
            QCOMPARE(pixel_box(page_image(target, 0), dark).topLeft(), QPoint(100, 200));
            return;
        }
        QVERIFY_THROWS_EXCEPTION(PasswordRequired, PageOverlay::open(source));
        try {
            PageSigner signer(source, 1);
            QFAIL("the signature opened a protected file without its password");
        } catch (const EngineError& e) {
            QCOMPARE(QString(e.what()),
                     QString("documento protetto da password: impossibile leggerlo senza la password di apertura"));
        }
        try {
            write_stamp_into_pdf(source, 0, path("two.png"), QRectF(10, 10, 40, 20), target);
            QFAIL("the stamp opened a protected file without its password");
        } catch (const EngineError& e) {
            QCOMPARE(QString(e.what()), QString("il documento richiede una password di apertura"));
        }
        expect_no_target(target);
    }

    void signature_page_numbers_are_held_inside_the_document()
    {
        for (int number : {0, 2, 9}) {
            PageSigner signer(path("messy.pdf"), number);
            QCOMPARE(signer.page_index(), number <= 1 ? 0 : 1);
        }
        QVERIFY_THROWS_EXCEPTION(EngineError, PageSigner(path("non-esiste.pdf"), 1));
    }
};

QTEST_MAIN(PageOverlayTest)
#include "test_page_overlay.moc"
