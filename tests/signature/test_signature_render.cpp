// The typed signature image: typeface, size clamps, transparency and the cut to the ink.
#include "signature/signature_render.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QtTest>

namespace {

// Brings every pixmap to one pixel format, so that whole images can be compared and alpha read the
// same way everywhere.
QImage argb(const QPixmap& p)
{
    return p.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The smallest rectangle of pixels with alpha > 8.
QRect ink_box(const QImage& img)
{
    // Starts as a null rectangle, which union ignores, so the first inked pixel sets the box. An
    // image with no ink returns it still null.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 8)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class SignatureRender : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Repeats the search over the preferred families, so the expected result follows the fonts of
    // the machine running the test. With none installed, the first name is still expected.
    void font_family_is_the_first_installed_or_segoe_script()
    {
        const QStringList order = {"Segoe Script", "Lucida Handwriting", "Brush Script MT",
                                   "Segoe Print", "Monotype Corsiva", "URW Chancery L"};
        const QStringList installed = QFontDatabase::families();
        QString expected = "Segoe Script";
        for (const QString& f : order) {
            if (installed.contains(f)) {
                expected = f;
                break;
            }
        }
        QCOMPARE(_signature_font_family(), expected);
    }

    void typed_signature_lands_on_a_cursive_face()
    {
        // fontconfig's generic cursive face is what a missing handwriting family must reach,
        // never the plain default face
        render_signature_pixmap(QString("Mario Rossi"));
        QFont font(_signature_font_family());
        font.setStyleHint(QFont::Cursive);
        font.setItalic(true);
        font.setPixelSize(92);
        // QFontInfo gives the family actually matched, whereas QFont::family() would only return
        // the name asked for.
        const QString used = QFontInfo(font).family();
        const QString cursive = QFontInfo(QFont("cursive")).family();
        const QString plain = QFontInfo(QFont()).family();
        QVERIFY2(used != plain, qPrintable(used));
        // The generic cursive face is expected only when the requested family is missing; an
        // installed one is used itself.
        if (!QFontDatabase::families().contains(_signature_font_family()))
            QCOMPARE(used, cursive);
    }

    void blank_text_gives_null_pixmap()
    {
        QVERIFY(render_signature_pixmap(std::nullopt).isNull());
        QVERIFY(render_signature_pixmap(QString()).isNull());
        QVERIFY(render_signature_pixmap(QString(" \t\n  ")).isNull());
        // One visible character is enough for an image, which shows that the null results above
        // come from blankness and not from a failing renderer.
        QVERIFY(!render_signature_pixmap(QString("x")).isNull());
    }

    void surrounding_spaces_are_dropped()
    {
        QCOMPARE(argb(render_signature_pixmap(QString("  Anna Bianchi  "))),
                 argb(render_signature_pixmap(QString("Anna Bianchi"))));
    }

    void stroke_strength_is_held_between_72_and_180()
    {
        const QString name = "Giulia Verdi";
        const QImage at72 = argb(render_signature_pixmap(name, 72));
        // 28 is the lowest value the signature dialog offers, so its settings from 28 to 72 all
        // have to look the same.
        QCOMPARE(argb(render_signature_pixmap(name, 28)), at72);
        QCOMPARE(argb(render_signature_pixmap(name, 50)), at72);
        const QImage at180 = argb(render_signature_pixmap(name, 180));
        QCOMPARE(argb(render_signature_pixmap(name, 181)), at180);
        QCOMPARE(argb(render_signature_pixmap(name, 400)), at180);
        const QImage at92 = argb(render_signature_pixmap(name, 92));
        // Strictly growing widths show that the strength does change the image between the two
        // limits.
        QVERIFY(at72.width() < at92.width() && at92.width() < at180.width());
    }

    void image_is_the_ink_plus_four_pixels_with_clear_corners()
    {
        for (const QString& text : {QString("Mario Rossi"), QString("i"), QString("Dott. Ing. Lucia Ferrari")}) {
            const QImage img = argb(render_signature_pixmap(text));
            QVERIFY(!img.isNull());
            QVERIFY(img.hasAlphaChannel());
            const QRect ink = ink_box(img);
            // This checks margin and position together: ink of 100 by 40 pixels needs an image of
            // 108 by 48 with the ink starting at (4, 4).
            QCOMPARE(ink.adjusted(-4, -4, 4, 4), img.rect());
            for (QPoint corner : {QPoint(0, 0), QPoint(img.width() - 1, 0), QPoint(0, img.height() - 1),
                                  QPoint(img.width() - 1, img.height() - 1)})
                QCOMPARE(qAlpha(img.pixel(corner)), 0);
            // the ink is the near-black colour, solid inside the glyphs
            int solid = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QRgb p = img.pixel(x, y);
                    // Only fully opaque pixels are checked for colour, since antialiased edges are
                    // partly transparent. The expected value is 9 in each channel, give or take 1.
                    if (qAlpha(p) == 255) {
                        ++solid;
                        QVERIFY(qAbs(qRed(p) - 9) <= 1 && qAbs(qGreen(p) - 9) <= 1 && qAbs(qBlue(p) - 9) <= 1);
                    }
                }
            // Makes sure the colour check above was applied to a fair number of pixels and did not
            // pass for lack of any.
            QVERIFY(solid > 20);
        }
    }

    void writing_rises_to_the_right()
    {
        // a long run of the same low letter: its ink's lowest row on the right is higher up
        const QImage img = argb(render_signature_pixmap(QString("mmmmmmmmmmmmmmmmmmmm")));
        // Scans upwards from the bottom row and returns the first row with a clearly inked pixel
        // between x0 and x1, or -1 if there is none. Since y grows downwards, a larger result
        // means lower ink.
        auto lowest_row = [&](int x0, int x1) {
            for (int y = img.height() - 1; y >= 0; --y)
                for (int x = x0; x < x1; ++x)
                    if (qAlpha(img.pixel(x, y)) > 128)
                        return y;
            return -1;
        };
        const int w = img.width();
        // The outer tenth on each side is skipped. The two bands are centred at 0.175 w and 0.825
        // w, which gives the 0.65 w used below.
        const int left = lowest_row(w / 10, w / 4);
        const int right = lowest_row(3 * w / 4, 9 * w / 10);
        // tan(2.2°) ≈ 0.038 over about 60 % of the width
        const double expected = 0.038 * (0.65 * w);
        // For a width of 1000 the expected rise is 24.7 pixels and the accepted range about 12.4
        // to 39.5. The difference must be positive, so writing that slopes down fails too.
        QVERIFY2(left - right > expected * 0.5 && left - right < expected * 1.6,
                 qPrintable(QString("%1 %2 %3").arg(left).arg(right).arg(expected)));
    }
};

QTEST_MAIN(SignatureRender)
#include "test_signature_render.moc"
