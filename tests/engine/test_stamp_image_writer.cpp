// Overlay images written into pages: where and which way up they land on the page as
// displayed, and what they must not disturb.
#include "engine/engine_error.h"
#include "engine/pdf_document.h"
#include "engine/stamp_image_writer.h"
#include "support/fixtures.h"
#include "support/stamp_fixtures.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Checks that insert_image_over_page puts a picture where the displayed page shows it, the right
// way up, and that a failed call leaves nothing behind. initTestCase paints one two-coloured
// picture, which the other slots stamp onto PDFs they build in the same temporary directory.
// Results are judged by rendering the output at scale 1.0 and asking pixel_box where the red and
// blue halves ended up. The two colour predicates leave wide margins around the painted values,
// yet reject white paper, black text and the green strip.
bool reddish(QRgb p) { return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90; }
bool bluish(QRgb p) { return qBlue(p) > 180 && qRed(p) < 90 && qGreen(p) < 90; }
} // namespace

class StampImageWriter : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString& n) const { return dir.filePath(n); }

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
    }

    // All four right-angle rotations, three of them with a page box that starts away from zero;
    // the 180 row is offset too. The expected pixels are the same for each row because the
    // rectangle is given in displayed coordinates.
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
        insert_image_over_page(path("r.pdf"), 0, path("two.png"), rect, path("r_out.pdf"));
        auto doc = PdfDocument::open(path("r_out.pdf"));
        const QImage shown = doc->render(0, 1.0).convertToFormat(QImage::Format_RGB32);
        const QRect red = pixel_box(shown, reddish);
        const QRect blue = pixel_box(shown, bluish);
        // Scale is min(200/40, 50/20) = 2.5, so the left edge is 120 + (200 - 100) / 2 = 170. The
        // red half then covers 170 to 219, as QRect's right() is the last pixel inside. One pixel
        // of slack allows for resampling at the edges.
        QVERIFY2(qAbs(red.left() - 170) <= 1 && qAbs(red.top() - 300) <= 1, qPrintable(QString("%1,%2").arg(red.left()).arg(red.top())));
        QVERIFY(qAbs(red.right() - 219) <= 1 && qAbs(red.bottom() - 349) <= 1);
        QVERIFY(qAbs(blue.left() - 220) <= 1 && qAbs(blue.right() - 269) <= 1);
        // the green strip is at the top of the blue half: not mirrored vertically
        QVERIFY(qAbs(blue.top() - 310) <= 1);
        // The strip is 4 of 20 rows, 10 pixels after scaling, so blue starts at 310 and this point
        // lies inside the green.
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
        // An 80 x 40 box already has the picture's 2:1 shape, so nothing is centred: red must span
        // 100 to 139.
        insert_image_over_page(path("shared.pdf"), 0, path("two.png"), QRectF(100, 100, 80, 40), path("shared_out.pdf"));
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
        auto original = PdfDocument::open(path("shared.pdf"));
        QCOMPARE(second, original->render(1, 1.0).convertToFormat(QImage::Format_RGB32));
        QVERIFY(pixel_box(second, reddish).isEmpty());
    }

    void failures_leave_no_target_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("message");
        // Pages are counted from 0 in the call and from 1 in the message, hence index 3 is
        // reported as 4.
        QTest::newRow("page out of range") << "uno.pdf" << 3 << "two.png" << "pagina inesistente: 4";
        QTest::newRow("needs password") << "enc.pdf" << 0 << "two.png" << "il documento richiede una password di apertura";
        QTest::newRow("missing image") << "uno.pdf" << 0 << "nessuna.png" << "cannot open";
        QTest::newRow("missing pdf") << "manca.pdf" << 0 << "two.png" << "cannot open";
    }
    void failures_leave_no_target()
    {
        QFETCH(QString, source);
        QFETCH(int, page);
        QFETCH(QString, image);
        QFETCH(QString, message);
        make_numbered_pdf(path("uno.pdf"), 1);
        make_numbered_pdf(path("enc.pdf"), 1, "segreta");
        const QString target = path("fail_out.pdf");
        try {
            insert_image_over_page(path(source), page, path(image), QRectF(10, 10, 40, 20), target);
            // Reached only when the call returns without throwing.
            QFAIL("no error");
        } catch (const EngineError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
        QVERIFY(!QFileInfo::exists(target));
        // Looks for temporary files as well as the target; QDir::Hidden is needed to list names
        // that begin with a dot.
        QCOMPARE(QDir(dir.path()).entryList({"*.tmp*", ".*fail_out*"}, QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_MAIN(StampImageWriter)
#include "test_stamp_image_writer.moc"
