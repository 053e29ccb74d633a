// The stamp bitmap: the layout arithmetic, the font search and what gets painted where.
#include "app/prompts.h"
#include "stamp/stamp_design.h"
#include "stamp/stamp_dialog.h"
#include "support/fake_prompts.h"
#include "support/fixtures.h"
#include "support/stamp_fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Checks stamp layout, font fitting, painting and the designer dialog, mostly against exact pixel
// numbers. The layout cases build a StampDesign through lines_design, hand it to stamp_layout and
// compare the resulting rectangles. The painting cases run paint_stamp and look for ink in the
// areas that the layout assigns to the same design, so the two must agree. The dialog cases drive
// the widgets directly, with message and file boxes answered through FakePrompts. The cases share
// just a temporary folder for logo files and build their own designs and dialogs, so none relies
// on another having run first.
StampDesign lines_design(int n, int width_mm)
{
    StampDesign d;
    for (int i = 0; i < n; ++i)
        d.lines << QString("Riga di prova %1").arg(i + 1);
    d.width_mm = width_mm;
    return d;
}

// Half-transparent fringes of antialiased glyphs are left out. The red limit lets the #111111
// frame (red 17) count as ink, but not the red test logo (red 220).
bool stamp_ink(QRgb p) { return qAlpha(p) > 128 && qRed(p) < 110; }

// Ink bounding box of the part of image inside r.
QRect ink_in(const QImage& image, const QRect& r)
{
    // The copy has its own origin at 0,0, so a box found in it must be moved back by r's corner
    // before it can be compared with layout coordinates.
    const QRect box = pixel_box(image.copy(r), stamp_ink);
    return box.isEmpty() ? box : box.translated(r.topLeft());
}

} // namespace

class StampDesignTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    // The numbers follow from the width. 85 mm at 300 dpi is 1003.9, cut to 1003 px; the margin is
    // 2.5 % of that, 25, and four lines take 0.35 of the width as height, 351. This leaves a
    // column of 953 x 301. The text limits of the first band are 96 % of 953 and 78 % of 87, cut
    // to 914 x 67.
    void layout_arithmetic_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("width_mm");
        QTest::addColumn<bool>("emphasis");
        QTest::addColumn<int>("border_width");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("pen");
        QTest::addColumn<QList<int>>("bands");
        QTest::addColumn<QSize>("first_limits");
        QTest::newRow("initial settings") << 4 << 85 << true << 2 << QSize(1003, 351) << 25 << 2
                                          << QList<int>{87, 71, 71, 71} << QSize(914, 67);
        // An empty band list and an invalid size tell the test to leave those two values unchecked
        // for this row.
        QTest::newRow("six lines 200 mm") << 6 << 200 << true << 2 << QSize(2362, 1110) << 59 << 5
                                          << QList<int>{} << QSize();
        // 20 mm is only 236 px at 300 dpi, so the width is raised to 640. One line would then give
        // 640 * 0.18 = 115 px of height, which is raised to 170; less two margins of 16, the band
        // gets 138.
        QTest::newRow("one line 20 mm, height floor") << 1 << 20 << true << 2 << QSize(640, 170) << 16 << 2
                                                      << QList<int>{138} << QSize(583, 107);
        // Without emphasis the 301 px column is split evenly: 301 / 4 is cut to 75, and 78 % of 75
        // to 58.
        QTest::newRow("emphasis off: equal bands") << 4 << 85 << false << 2 << QSize(1003, 351) << 25 << 2
                                                   << QList<int>{75, 75, 75, 75} << QSize(914, 58);
        QTest::newRow("two lines") << 2 << 85 << true << 8 << QSize(1003, 230) << 25 << 8 << QList<int>{98, 81}
                                   << QSize(914, 76);
        QTest::newRow("five lines") << 5 << 85 << true << 2 << QSize(1003, 411) << 25 << 2 << QList<int>{} << QSize();
        // 54 mm is 637 px, just under the minimum width, so this row catches a floor that is
        // missing or slightly too low.
        QTest::newRow("54 mm raised to 640") << 3 << 54 << true << 2 << QSize(640, 185) << 16 << 2 << QList<int>{}
                                             << QSize();
    }
    void layout_arithmetic()
    {
        QFETCH(int, lines);
        QFETCH(int, width_mm);
        QFETCH(bool, emphasis);
        QFETCH(int, border_width);
        QFETCH(QSize, size);
        QFETCH(int, margin);
        QFETCH(int, pen);
        QFETCH(QList<int>, bands);
        QFETCH(QSize, first_limits);
        StampDesign d = lines_design(lines, width_mm);
        d.emphasize_first = emphasis;
        d.border_width = border_width;
        // The last argument says whether a logo takes part; false gives the text the full width
        // between the margins.
        const StampLayout l = stamp_layout(d, default_stamp_width_px(width_mm), false);
        QCOMPARE(QSize(l.width, l.height), size);
        QCOMPARE(l.margin, margin);
        QCOMPARE(l.pen, pen);
        QCOMPARE(l.inset, std::max(pen, 2));
        // A Qt rectangle outline reaches x + width, hence the extra -1. At 1003 px with inset 2
        // the frame is 998 wide and its right side falls on 1000, as far from the last pixel 1002
        // as the left side is from 0.
        QCOMPARE(l.frame, QRect(l.inset, l.inset, size.width() - 2 * l.inset - 1, size.height() - 2 * l.inset - 1));
        QCOMPARE(l.column, QRect(margin, margin, size.width() - 2 * margin, size.height() - 2 * margin));
        QCOMPARE(int(l.bands.size()), lines);
        int y = margin;
        for (int i = 0; i < lines; ++i) {
            if (!bands.isEmpty())
                QCOMPARE(l.bands[i].rect.height(), bands[i]);
            QCOMPARE(l.bands[i].rect.top(), y); // bands follow each other without gaps
            QCOMPARE(l.bands[i].bold, i == 0 && emphasis);
            y += l.bands[i].rect.height();
        }
        // Cutting each band to whole pixels may lose less than one pixel per line. With 87 + 3 *
        // 71 = 300 in a column of 301, y ends at 325, inside the allowed 323 to 326.
        QVERIFY(y <= margin + l.column.height() && y > margin + l.column.height() - lines);
        // A default QSize is -1 x -1 and so invalid, which is how rows without expected limits are
        // told apart.
        if (first_limits.isValid())
            QCOMPARE(QSize(l.bands[0].fit_width, l.bands[0].fit_height), first_limits);
        // A later band is lower than the emphasized one: 78 % of 71 is cut to 55, while the width
        // limit stays the same.
        if (lines == 4 && emphasis)
            QCOMPARE(QSize(l.bands[1].fit_width, l.bands[1].fit_height), QSize(914, 55));
        QCOMPARE(l.alignment, Qt::AlignHCenter | Qt::AlignVCenter);
    }

    void requested_width_is_clamped_and_empty_design_gets_one_band()
    {
        StampDesign d = lines_design(4, 85);
        // Explicit widths are held between 640 and 2600 px, whatever the design's millimetres say.
        QCOMPARE(stamp_layout(d, 300, false).width, 640);
        QCOMPARE(stamp_layout(d, 5000, false).width, 2600);
        // When no line holds text the design counts as one line, so height and bands never come
        // from a count of zero. 1003 * 0.18 is cut to 180.
        d.lines = QStringList{"", "", ""};
        const StampLayout l = stamp_layout(d, 1003, false);
        QCOMPARE(int(l.bands.size()), 1);
        QCOMPARE(l.height, 180); // one line: ratio 0.18
    }

    // A 10 mm gap is 118 px. With the logo on the left the text starts at 25 + 219 + 118 = 362 and
    // keeps 953 - 219 - 118 = 616 px. On the right the same widths are mirrored: the text ends at
    // 641 and the logo starts at 641 + 118 = 759.
    void logo_columns_data()
    {
        QTest::addColumn<bool>("left");
        QTest::addColumn<QRect>("logo_box");
        QTest::addColumn<QRect>("column");
        QTest::addColumn<int>("alignment");
        QTest::newRow("left") << true << QRect(25, 25, 219, 301) << QRect(362, 25, 616, 301)
                              << int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("right") << false << QRect(759, 25, 219, 301) << QRect(25, 25, 616, 301)
                               << int(Qt::AlignRight | Qt::AlignVCenter);
    }
    void logo_columns()
    {
        QFETCH(bool, left);
        QFETCH(QRect, logo_box);
        QFETCH(QRect, column);
        QFETCH(int, alignment);
        StampDesign d = lines_design(4, 85);
        d.logo_left = left;
        d.logo_gap_mm = 10;
        const StampLayout l = stamp_layout(d, 1003, true);
        QCOMPARE(l.logo_box, logo_box);
        QCOMPARE(l.gap, 118);
        QCOMPARE(l.column, column);
        QCOMPARE(int(l.alignment), alignment);
        // Bands must move with the column, otherwise the text would be painted over the logo.
        QCOMPARE(l.bands[0].rect.left(), column.left());
        // a gap on a stamp without logo has no effect
        QCOMPARE(stamp_layout(d, 1003, false).column, QRect(25, 25, 953, 301));
    }

    void fit_font_is_the_largest_size_that_fits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<bool>("bold");
        QTest::newRow("height bound") << "Ufficio" << 914 << 55 << false;
        QTest::newRow("width bound bold") << "Un testo piuttosto lungo per la riga" << 300 << 67 << true;
        QTest::newRow("empty as a space") << "" << 100 << 40 << false;
        QTest::newRow("small band") << "abc" << 10 << 10 << false;
    }
    // Rather than fixing point sizes, which depend on the installed fonts, this measures the
    // result again: the chosen size must fit and the next one must not.
    void fit_font_is_the_largest_size_that_fits()
    {
        QFETCH(QString, text);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(bool, bold);
        const QFont f = StampDialog::_fit_font("Arial", text, w, h, bold);
        QCOMPARE(f.bold(), bold);
        QVERIFY(f.pointSize() >= 5);
        auto fits = [&](int size) {
            QFont g("Arial");
            g.setPointSize(size);
            g.setBold(bold);
            const QRect r = QFontMetrics(g).boundingRect(text.isEmpty() ? " " : text);
            return r.width() <= w && r.height() <= h;
        };
        // Five points is the floor and is returned even when the text does not fit, so only larger
        // sizes have to pass the measurement.
        if (f.pointSize() > 5)
            QVERIFY(fits(f.pointSize()));
        // The search stops at max(6, int(h * 1.35)), for example 74 points for a height of 55. A
        // result at that cap says nothing about the next size, which might fit as well.
        if (f.pointSize() < std::max(6, int(h * 1.35)))
            QVERIFY(!fits(f.pointSize() + 1));
        if (text.isEmpty())
            QCOMPARE(f.pointSize(), StampDialog::_fit_font("Arial", " ", w, h).pointSize());
    }

    void too_long_a_line_gets_five_points()
    {
        const QString huge(400, QChar('W'));
        QCOMPARE(fit_stamp_font("Arial", huge, 50, 20).pointSize(), 5);
    }

    void only_the_second_line_carries_ink()
    {
        StampDesign d;
        // Empty lines keep their bands as long as one line has text, so the second line must not
        // slide up into the first band.
        d.lines = QStringList{"", "SOLO LA SECONDA", "", ""};
        d.border = false;
        const QImage img = paint_stamp(d);
        QCOMPARE(img.size(), QSize(1003, 351));
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
        const StampLayout l = stamp_layout(d, 1003, false);
        for (int i = 0; i < 4; ++i) {
            const QRect ink = ink_in(img, l.bands[i].rect);
            QCOMPARE(ink.isEmpty(), i != 1);
        }
        // the band of the second line sits where it would with all four lines filled
        QCOMPARE(l.bands[1].rect, QRect(25, 112, 953, 71));
        // frame on: drawn in #111111 at the inset
        d.border = true;
        // The first sample sits 50 px along the top edge, away from the corner; the second is 6 px
        // further down, past the 2 px pen, where the background must still be transparent.
        const QImage framed = paint_stamp(d);
        QCOMPARE(QColor(framed.pixel(l.inset + 50, l.inset)).name(), QString("#111111"));
        QCOMPARE(qAlpha(framed.pixel(l.inset + 50, l.inset + 6)), 0);
    }

    void logo_placement_and_text_alignment()
    {
        QImage logo(100, 100, QImage::Format_RGB32);
        logo.fill(QColor(220, 0, 0));
        const QString logo_file = dir.filePath("logo.png");
        QVERIFY(logo.save(logo_file));
        StampDesign d;
        d.lines = QStringList{"ABC", "ABC", "ABC", "ABC"};
        d.border = false;
        d.logo_gap_mm = 10;
        auto red = [](QRgb p) { return qAlpha(p) > 200 && qRed(p) > 180 && qGreen(p) < 60; };

        d.logo_path = logo_file;
        d.logo_left = true;
        QImage img = paint_stamp(d);
        // square logo scaled into 219 x 301, centred vertically
        QCOMPARE(pixel_box(img, red), QRect(25, 25 + (301 - 219) / 2, 219, 219));
        // The searched strip starts at 250, just past the logo's last column 243. Text may begin
        // up to 9 px after the column's edge at 362, which leaves room for the first glyph's side
        // bearing.
        QRect ink = ink_in(img, QRect(250, 25, 753 - 25, 301));
        QVERIFY2(ink.left() >= 362 && ink.left() < 372, qPrintable(QString::number(ink.left())));

        d.logo_left = false;
        img = paint_stamp(d);
        QCOMPARE(pixel_box(img, red).left(), 759);
        ink = ink_in(img, QRect(0, 25, 759, 301));
        // The text column spans 25 to 640, so right-aligned ink has to end within its last ten
        // pixels.
        QVERIFY2(ink.right() <= 640 && ink.right() > 630, qPrintable(QString::number(ink.right())));

        // an unreadable logo paints as if there were none: centred text
        d.logo_path = dir.filePath("not_an_image.png");
        // This file exists but cannot be decoded. The whole bitmap must equal the one painted with
        // no logo path, so no gap or side alignment may remain.
        write_bytes(d.logo_path, "no");
        img = paint_stamp(d);
        d.logo_path.clear();
        QCOMPARE(img, paint_stamp(d));
        ink = ink_in(img, img.rect());
        // Centred text leaves equal space on both sides; 1002 - right is the space after the ink,
        // and 3 px cover uneven glyph bearings.
        QVERIFY(qAbs(ink.left() - (1003 - 1 - ink.right())) <= 3);
    }

    void designer_controls_and_acceptance()
    {
        FakePrompts prompts;
        StampDialog dlg(7, nullptr, 9);
        QCOMPARE(dlg.windowTitle(), QString("Crea timbro"));
        QCOMPARE(dlg.page->value(), 7); // default page held in range
        QCOMPARE(dlg.page->maximum(), 7);
        QCOMPARE(dlg.line_count->value(), 4);
        QCOMPARE(dlg.width_mm->value(), 85);
        QCOMPARE(dlg.line_edits[2]->placeholderText(), QString("Testo riga 3"));
        // A document with zero pages still gets a page range with a maximum of 1.
        QCOMPARE(StampDialog(0).page->maximum(), 1);

        // linked spin boxes and sliders
        dlg.width_slider->setValue(120);
        QCOMPARE(dlg.width_mm->value(), 120);
        dlg.logo_gap_mm->setValue(12);
        QCOMPARE(dlg.logo_gap_slider->value(), 12);
        dlg.preview_zoom_slider->setValue(50);
        QCOMPARE(dlg.preview_zoom->value(), 50);

        // hidden rows keep their text
        dlg.line_edits[3]->setText("quarta");
        dlg.line_count->setValue(2);
        // isHidden() reports an explicit hide. isVisible() would be false for all the rows here,
        // because the dialog itself is never shown.
        QVERIFY(dlg.line_edits[3]->isHidden() && dlg.line_labels[3]->isHidden() && !dlg.line_edits[3]->isEnabled());
        QVERIFY(!dlg.line_edits[1]->isHidden());
        QCOMPARE(dlg.active_lines(), QStringList({"", ""}));
        dlg.line_count->setValue(4);
        QCOMPARE(dlg.active_lines().last(), QString("quarta"));

        // the preview follows the bitmap: 120 mm previews on int(620 * 120 / 85) = 875 px, at 50 %
        QVERIFY(!dlg.preview->pixmap().isNull());
        QCOMPARE(dlg.preview->pixmap().width(), 437);
        QCOMPARE(dlg.make_stamp_pixmap().width(), default_stamp_width_px(120));
        // An explicit pixel width passes through the same lower limit of 640 as the layout.
        QCOMPARE(dlg.make_stamp_pixmap(100).width(), 640);

        // an empty design is refused; spaces count as empty
        dlg.line_edits[3]->setText("   ");
        dlg.validate_and_accept();
        // Rejected is 0, also the result of a dialog that was never closed, so this shows that
        // validation did not accept it.
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(prompts.last("warning")->title, QString("Timbro vuoto"));
        QCOMPARE(prompts.last("warning")->text, QString("Inserisci almeno una riga di testo oppure scegli un logo."));
        // a logo path alone is enough, even one that does not load
        prompts.files.push_back(dir.filePath("missing.png"));
        dlg.pick_logo();
        QCOMPARE(prompts.last("open_file")->title, QString("Scegli il logo del timbro"));
        QCOMPARE(dlg.logo_path->text(), dir.filePath("missing.png"));
        dlg.validate_and_accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        dlg.clear_logo();
        QVERIFY(dlg.logo_path->text().isEmpty());
    }

    void huge_preview_is_limited_to_the_label()
    {
        StampDialog dlg(1);
        dlg.line_edits[0]->setText("GRANDE");
        dlg.width_mm->setValue(200);
        dlg.preview_zoom->setValue(200);
        const QPixmap shown = dlg.preview->pixmap();
        const int avail_w = std::max(200, dlg.preview->width() - 24);
        const int avail_h = std::max(120, dlg.preview->height() - 24);
        // The preview may exceed the label's free area by at most 1.8 times. 200 mm at 200 % asks
        // for about 2900 px, so the limit applies; since the proportions are kept, one side must
        // meet it exactly.
        QVERIFY(shown.width() <= int(1.8 * avail_w) && shown.height() <= int(1.8 * avail_h));
        QVERIFY(shown.width() == int(1.8 * avail_w) || shown.height() == int(1.8 * avail_h));
    }
};

// The widgets, fonts and pixmaps used above need the application object that this macro creates
// before it runs the slots.
QTEST_MAIN(StampDesignTest)
#include "test_stamp_design.moc"
