// Placing the stamp: the preview arithmetic, the size and angle controls, the image file,
// and the whole "🔖 Timbro" flow through the window, checked on the rendered pages.
#include "app/main_window.h"
#include "engine/pdf_document.h"
#include "stamp/draggable_rotatable_stamp.h"
#include "stamp/stamp_dialog.h"
#include "stamp/stamp_geometry.h"
#include "stamp/stamp_placement_dialog.h"
#include "support/fake_prompts.h"
#include "support/fixtures.h"
#include "support/window_helpers.h"
#include "support/stamp_fixtures.h"
#include "viewer/pdf_viewer.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Checks that a stamp ends up on the PDF page where the placement dialog showed it. The dialog
// cases compare preview pixels, page points, angles and the exported image file, then provoke
// failures. The window cases queue one handler per expected dialog in FakePrompts and call
// stamp_pdf, which runs the designer, the placement and the writing. The last case records the
// preview just before confirming, renders the written copy with poppler at the same scale and
// compares pixels. initTestCase must run first: it creates the documents and redirects the
// temporary folder in which exported images are counted.
QPixmap designed_bitmap()
{
    StampDesign d;
    d.lines = QStringList{"APPROVATO", "Ufficio tecnico", "20/12/2026", "Firma"};
    return QPixmap::fromImage(paint_stamp(d));
}

QStringList stamp_pngs()
{
    // tempPath() is read on each call, so the listing follows TMPDIR. Callers compare lists from
    // before and after an action to see whether an image file was left behind.
    return QDir(QDir::tempPath()).entryList({"*_timbro_tarvelo.png"}, QDir::Files);
}

// What the user saw when confirming: the page picture with the shown stamp over it.
struct Seen {
    QImage composite;
    QRect stamp_rect; // the shown turned image, preview pixels
    QImage shown;
};

// Must be called while the placement dialog is alive and before it is accepted, since it reads the
// live widgets.
Seen what_is_seen(StampPlacementDialog& dlg)
{
    Seen s;
    const QLabel* picture = dlg.overlay->findChild<QLabel*>();
    s.composite = picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    s.shown = dlg.stamp->rendered_pixmap.toImage();
    // The widget is 8 px larger than the turned image on the left and top, so the image starts at
    // pos() + 8, not at pos().
    s.stamp_rect = QRect(dlg.stamp->pos() + QPoint(8, 8), s.shown.size());
    QPainter p(&s.composite);
    p.drawImage(s.stamp_rect.topLeft(), s.shown);
    return s;
}

// The page as poppler draws it at the preview's scale.
QImage poppler_page(const QString& pdf, int page, const QString& scratch)
{
    // A PDF point is 1/72 inch, so 72 dpi gives one pixel per point and multiplying by the preview
    // scale gives preview pixels. For A4, 780 / 595.28 = 1.310 yields about 94.3 dpi and a picture
    // 780 px wide.
    const double dpi = 72 * stamp_preview_scale(PdfDocument::open(pdf)->page_size(page).width());
    int code = 0;
    // pdftoppm counts pages from 1, hence page + 1. With -singlefile the output is named
    // scratch.png, without a page number, which is the name read back below.
    run_program("pdftoppm", {"-png", "-f", QString::number(page + 1), "-l", QString::number(page + 1), "-r",
                             QString::number(dpi, 'f', 6), "-singlefile", pdf, scratch},
                &code);
    // A null image stands for a failed run; the caller checks it before comparing pixels.
    if (code != 0)
        return {};
    return QImage(scratch + ".png").convertToFormat(QImage::Format_RGB32);
}

// Looks for ink in a square around the point, so reach 1 covers 3 x 3 pixels and forgives a
// one-pixel shift between two renderers. Points off the image are skipped, so callers may pass
// coordinates at or past an edge.
bool dark(const QImage& img, int x, int y, int reach)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint p(x + dx, y + dy);
            if (img.rect().contains(p) && is_ink(img.pixel(p)))
                return true;
        }
    return false;
}

} // namespace

class StampPlacementTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QTemporaryDir tmp; // the system's temporary folder for this test
    QString path(const QString& n) const { return dir.filePath(n); }


private Q_SLOTS:
    void initTestCase()
    {
        // Exported stamps are meant to outlive the dialog, so they go to a folder that is deleted
        // with the test object, and files of other programs cannot disturb the counts.
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link.
        QCOMPARE(QDir(QDir::tempPath()).canonicalPath(), QDir(tmp.path()).canonicalPath());
        FixturePage first = a4({"Prima pagina sotto il timbro", "seconda riga di testo"});
        first.image = true;
        FixturePage turned = a4({"Pagina ruotata di 90 gradi"});
        // Rotation together with a page box that does not start at 0,0 exposes a placement that
        // ignores either of them.
        turned.rotate = 90;
        turned.origin_x = 100;
        turned.origin_y = 50;
        turned.image = true;
        make_pdf(path("doc.pdf"), {first, turned});
        make_numbered_pdf(path("protetto.pdf"), 1, "segreta");
        // A page only 120 points high, lower than a wide stamp, for the case in which the stamp
        // cannot fit.
        make_pdf(path("wide.pdf"), {[] { FixturePage p; p.width = 842; p.height = 120; return p; }()});
    }

    void a4_arithmetic_and_the_image_file()
    {
        StampPlacementDialog dlg(path("doc.pdf"), 0, designed_bitmap());
        QCOMPARE(dlg.windowTitle(), QString("Posiziona e ruota timbro"));
        QCOMPARE(StampPlacementDialog::mm_to_pdf_points(25.4), 72.0);
        QVERIFY(qAbs(dlg.scale - 780 / 595.28) < 1e-5);
        QCOMPARE(dlg.overlay->width(), 780);
        // 85 mm is 240.94 points, times 1.3103 is 315.7, cut to 315 px.
        QCOMPARE(dlg.stamp->rendered_pixmap.width(), 315);
        QCOMPARE(dlg.stamp->pos(), QPoint(80, 80));
        QCOMPARE(dlg.width_mm->value(), 85);
        QCOMPARE(dlg.width_slider->value(), 85);
        QVERIFY(!dlg.output_png);

        const QStringList before = stamp_pngs();
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The page position is that of the image, not of the widget: (80 + 8) / 1.3103 = 67.16
        // points.
        QVERIFY(qAbs(dlg.pdf_x - 67.16) < 0.01 && qAbs(dlg.pdf_y - 67.16) < 0.01);
        // The width comes from the whole pixels shown, 315 / 1.3103 = 240.40, not from the 240.94
        // points of an exact 85 mm. The page thus gets what the preview displayed.
        QVERIFY(qAbs(dlg.pdf_w - 240.40) < 0.01);
        // The tolerance covers the preview height being a whole number of pixels: 315 / 110 is
        // 2.864, against 2.858 for the bitmap.
        QVERIFY(qAbs(dlg.pdf_w / dlg.pdf_h - 1003.0 / 351) < 0.02);
        QVERIFY(dlg.output_png);
        const QFileInfo png(*dlg.output_png);
        QVERIFY(png.fileName().endsWith("_timbro_tarvelo.png"));
        QCOMPARE(QDir(png.absolutePath()).canonicalPath(), QDir(tmp.path()).canonicalPath());
        // In Qt's permission flags 0x0070 holds the group bits and 0x0007 those of others.
        QCOMPARE(png.permissions() & 0x0077, QFile::Permissions()); // nothing for group and others
        QCOMPARE(stamp_pngs().size(), before.size() + 1);
        const QImage written(*dlg.output_png);
        // The file keeps the designed resolution; the 315 px preview is not what gets written.
        QCOMPARE(written.size(), QSize(1003, 351));
        QVERIFY(written.hasAlphaChannel());

        // at 90 degrees width and height are exchanged
        const double w0 = dlg.pdf_w, h0 = dlg.pdf_h;
        // Accepting the same dialog again must recompute the rectangle and the image from the new
        // angle rather than reuse the first result.
        dlg.angle_spin->setValue(90);
        dlg.accept();
        QVERIFY(qAbs(dlg.pdf_w - h0) < 1e-9 && qAbs(dlg.pdf_h - w0) < 1e-9);
        QCOMPARE(QImage(*dlg.output_png).size(), QSize(351, 1003));
    }

    void size_and_angle_controls_without_loops()
    {
        StampPlacementDialog dlg(path("doc.pdf"), 0, designed_bitmap(), 60.7, 180);
        // The spin box holds whole millimetres, so 60.7 is cut to 60.
        QCOMPARE(dlg.width_mm->value(), 60);
        QCOMPARE(dlg.angle_spin->value(), 180);
        QCOMPARE(dlg.stamp->angle, 180.0);
        // Moved well inside the page so that the larger, turned stamp still fits and no clamping
        // shifts the centre compared below.
        dlg.stamp->move(300, 400);

        dlg.width_slider->setValue(100);
        QCOMPARE(dlg.width_mm->value(), 100);
        QCOMPARE(dlg.stamp->display_width, int(StampPlacementDialog::mm_to_pdf_points(100) * dlg.scale));

        // a wheel step turns the stamp and the box follows
        const QPoint centre = dlg.stamp->geometry().center();
        const QPointF at(10, 10);
        // 120 is one wheel notch and turns the stamp by 5 degrees: 180 + 5 = 185, which wraps to
        // -175.
        QWheelEvent up(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(dlg.stamp, &up);
        QCOMPARE(dlg.stamp->angle, -175.0);
        QCOMPARE(dlg.angle_spin->value(), -175);

        // typing 45 turns the stamp about its centre
        dlg.angle_spin->setValue(45);
        QCOMPARE(dlg.stamp->angle, 45.0);
        // Turning changes the size of the bounding box, so the widget has to move to keep its
        // centre. Whole-pixel positions allow a difference of one.
        QVERIFY((dlg.stamp->geometry().center() - centre).manhattanLength() <= 1);

        // 180 in the box: the stamp at -180, the box keeps 180
        dlg.angle_spin->setValue(180);
        // 180 and -180 are the same direction and the stamp stores the negative one. The box must
        // not be overwritten with it, or the value just typed would jump to the other end of the
        // range.
        QCOMPARE(dlg.stamp->angle, -180.0);
        QCOMPARE(dlg.angle_spin->value(), 180);

        // a fractional angle from the handle stays in the stamp, the box shows whole degrees
        dlg.stamp->set_angle(30.4);
        // The box is updated with the rounded angle, but that change must not return to the stamp,
        // where it would turn 30.4 into 30.
        QCOMPARE(dlg.angle_spin->value(), 30);
        QCOMPARE(dlg.stamp->angle, 30.4);
        dlg.stamp->set_angle(-179.6);
        QCOMPARE(dlg.angle_spin->value(), -180);
        QCOMPARE(dlg.stamp->angle, -179.6);
    }

    void stamp_larger_than_a_low_page()
    {
        StampPlacementDialog dlg(path("wide.pdf"), 0, designed_bitmap(), 200);
        // first position is not clamped; the first change brings the stamp inside
        QCOMPARE(dlg.stamp->pos(), QPoint(80, 80));
        QVERIFY(dlg.stamp->geometry().bottom() >= dlg.overlay->height());
        // Any change of size triggers the clamp. The stamp is about 197 points high on a page of
        // 120, so no position fits and the top edge wins, with y at 0.
        dlg.width_mm->setValue(199);
        QCOMPARE(dlg.stamp->y(), 0);
        dlg.accept();
        // the rectangle runs past the page's bottom edge by the excess
        QVERIFY(dlg.pdf_y + dlg.pdf_h > 120);
        // The widget is at 0, yet the image begins 8 px lower, so the offset in points is not
        // zero.
        QCOMPARE(dlg.pdf_y, 8 / dlg.scale);
    }

    void failures_in_the_dialog()
    {
        FakePrompts prompts;
        write_bytes(path("rotto.pdf"), "non un pdf");
        QVERIFY_THROWS_EXCEPTION(std::exception, StampPlacementDialog(path("rotto.pdf"), 0, designed_bitmap()));
        // The document has two pages, so index 5 must fail in the constructor, before a dialog
        // exists.
        QVERIFY_THROWS_EXCEPTION(std::exception, StampPlacementDialog(path("doc.pdf"), 5, designed_bitmap()));

        // a null bitmap: the export is empty, the dialog stays open and writes nothing
        const QStringList before = stamp_pngs();
        StampPlacementDialog dlg(path("doc.pdf"), 0, QPixmap());
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.output_png);
        QCOMPARE(prompts.last("critical")->title, QString("Errore timbro"));
        QCOMPARE(prompts.last("critical")->text, QString("Errore timbro\n\nDettagli: Immagine del timbro non valida"));
        QCOMPARE(stamp_pngs(), before);

        // no temporary file can be created: the platform's reason, and the dialog stays open
        StampPlacementDialog blocked(path("doc.pdf"), 0, designed_bitmap());
        // A regular file used as TMPDIR makes creating a file below it fail, without depending on
        // permissions.
        write_bytes(path("non_una_cartella"), "x");
        const QByteArray old_tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(path("non_una_cartella")));
        const int criticals = prompts.count("critical");
        blocked.accept();
        // Restored before the checks, because a failing QCOMPARE returns at once and would leave
        // later cases without a usable temporary folder.
        qputenv("TMPDIR", old_tmp);
        QCOMPARE(blocked.result(), int(QDialog::Rejected));
        QVERIFY(!blocked.output_png);
        QCOMPARE(prompts.count("critical"), criticals + 1);
        QVERIFY(prompts.last("critical")->text.startsWith("Errore timbro\n\nDettagli: "));
        // The reason comes from the platform and its wording varies, so the test only asks that
        // some text follows the fixed prefix.
        QVERIFY(prompts.last("critical")->text != "Errore timbro\n\nDettagli: ");
    }

    void flow_cancels_and_failures()
    {
        FakePrompts p;
        MainWindow w;
        w.stamp_pdf();
        QCOMPARE(p.last()->title, QString("PDF richiesto"));

        open_through_prompts(w, p, path("doc.pdf"));
        const QString status = w.status->text();
        const QStringList pngs = stamp_pngs();
        // Plays the user in the designer: it fills one line and confirms through the dialog's own
        // validation, then returns the result as exec() would.
        auto design = [](QDialog& d) {
            auto& s = static_cast<StampDialog&>(d);
            s.line_edits[0]->setText("APPROVATO");
            s.validate_and_accept();
            return s.result();
        };

        // designer cancelled
        p.dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
        w.stamp_pdf();
        // placement cancelled: no image file either
        p.dialogs.push_back(design);
        // The design was accepted, so this cancel happens at the second dialog; the export takes
        // place on acceptance, hence no new image file.
        p.dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
        w.stamp_pdf();
        QCOMPARE(w.work.current_pdf, std::optional<QString>(path("doc.pdf")));
        QCOMPARE(w.status->text(), status);
        QVERIFY(!w.work.dirty);
        QCOMPARE(stamp_pngs(), pngs);
        QCOMPARE(p.count("critical"), 0);

        // accepted without an image
        p.dialogs.push_back(design);
        // Returns Accepted without calling the dialog's accept(), so output_png stays empty and
        // the window has to notice that itself.
        p.dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });
        w.stamp_pdf();
        QCOMPARE(p.last()->title, QString("Errore timbro"));
        QCOMPARE(p.last()->text,
                 QString::fromUtf8("Errore timbro\n\nDettagli: Il timbro non è stato generato correttamente"));
        QCOMPARE(w.work.current_pdf, std::optional<QString>(path("doc.pdf")));

        // a working copy that needs its password: the preview cannot be built
        p.texts.push_back(QString("segreta"));
        open_through_prompts(w, p, path("protetto.pdf"));
        QCOMPARE(w.viewer->page_count(), 1);
        // Only the designer gets a handler: the placement dialog fails while opening the protected
        // copy, before it can be shown.
        p.dialogs.push_back(design);
        w.stamp_pdf();
        QCOMPARE(p.last()->text,
                 QString("Errore timbro\n\nDettagli: il documento richiede una password di apertura"));
        QCOMPARE(w.work.current_pdf, std::optional<QString>(path("protetto.pdf")));
        QVERIFY(!w.work.dirty);
        QVERIFY(p.unexpected.isEmpty());
    }

    void written_stamp_is_where_the_preview_showed_it()
    {
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, path("doc.pdf"));
        // Taken before stamping, to prove later that the work goes to copies and the user's file
        // stays untouched byte for byte.
        const QByteArray original_hash = sha256_of(path("doc.pdf"));
        const QStringList pngs_before = stamp_pngs();
        std::vector<Seen> seen(2);
        QStringList copies;

        struct Step { int page; int angle; QPoint pos; };
        // page 1: over the grey picture in the middle; page 2 (/Rotate 90, box not at 0,0): turned
        const Step steps[] = {{1, 30, QPoint(220, 420)}, {2, -60, QPoint(300, 120)}};
        for (const Step& step : steps) {
            w.thumbs->setCurrentRow(step.page - 1); // the designer proposes the page the tools act on
            p.dialogs.push_back([&, step](QDialog& d) {
                auto& s = static_cast<StampDialog&>(d);
                // On failure QCOMPARE executes a plain return, which does not compile in a lambda
                // returning int. The inner void lambda gives it a place to return from.
                [&] { QCOMPARE(s.page->value(), step.page); }();
                s.line_edits[0]->setText("APPROVATO");
                s.line_edits[1]->setText("Ufficio tecnico");
                s.line_edits[2]->setText(QString("Pagina %1").arg(step.page));
                s.line_edits[3]->setText("Firma ________");
                s.validate_and_accept();
                return s.result();
            });
            p.dialogs.push_back([&, step](QDialog& d) {
                auto& s = static_cast<StampPlacementDialog&>(d);
                s.angle_spin->setValue(step.angle);
                // The move comes after the angle, because turning keeps the centre and would shift
                // a position set earlier.
                s.stamp->move(step.pos);
                // Recorded after the last change and before accept(), so it is exactly the state
                // being confirmed.
                seen[step.page - 1] = what_is_seen(s);
                s.accept();
                return s.result();
            });
            w.stamp_pdf();
            QVERIFY2(p.count("critical") == 0, qPrintable(p.last()->text));
            QCOMPARE(w.status->text(), QString::fromUtf8("Timbro inserito — premi Salva per conservare le modifiche"));
            QVERIFY(w.work.dirty);
            QVERIFY(QFileInfo(*w.work.current_pdf).fileName().startsWith("work_stamp_"));
            // The second stamp is applied to the copy made by the first, so copies[1] carries both
            // and is the one examined below.
            copies << *w.work.current_pdf;
        }
        QCOMPARE(copies.size(), 2);
        QVERIFY(copies[0] != copies[1]);
        QCOMPARE(stamp_pngs().size(), pngs_before.size() + 2);
        QCOMPARE(sha256_of(path("doc.pdf")), original_hash);
        QCOMPARE(w.work.original_pdf, std::optional<QString>(path("doc.pdf")));
        int code = 0;
        run_program("qpdf", {"--check", copies[1]}, &code);
        QCOMPARE(code, 0);

        for (int page = 0; page < 2; ++page) {
            const Seen& s = seen[page];
            const QImage before = poppler_page(path("doc.pdf"), page, dir.filePath(QString("before%1").arg(page)));
            const QImage after = poppler_page(copies[1], page, dir.filePath(QString("after%1").arg(page)));
            QVERIFY(!after.isNull());
            QVERIFY2(qAbs(after.height() - s.composite.height()) <= 1, qPrintable(QString("%1 %2x%3 vs %4x%5").arg(page).arg(after.width()).arg(after.height()).arg(s.composite.width()).arg(s.composite.height())));
            // new ink lies inside the rectangle the preview showed, and fills it
            int x0 = after.width(), y0 = after.height(), x1 = -1, y1 = -1;
            // Collects the bounds of ink that was not there before. Pixels within one of old ink
            // are ignored, so slight differences along the edges of existing text do not widen the
            // box. If nothing was added the box stays inverted and fails the size check.
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    if (is_ink(after.pixel(x, y)) && !dark(before, x, y, 1)) {
                        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                    }
            const QRect added(QPoint(x0, y0), QPoint(x1, y1));
            QVERIFY2(s.stamp_rect.adjusted(-2, -2, 2, 2).contains(added),
                     qPrintable(QString("%1,%2 %3x%4 in %5,%6 %7x%8").arg(added.x()).arg(added.y()).arg(added.width())
                                    .arg(added.height()).arg(s.stamp_rect.x()).arg(s.stamp_rect.y())
                                    .arg(s.stamp_rect.width()).arg(s.stamp_rect.height())));
            // Setting STAMP_TEST_KEEP to a folder saves the written page and the preview there,
            // for comparing them by eye when a check fails.
            if (!qEnvironmentVariableIsEmpty("STAMP_TEST_KEEP")) {
                after.save(qEnvironmentVariable("STAMP_TEST_KEEP") + QString("/after%1.png").arg(page));
                s.composite.save(qEnvironmentVariable("STAMP_TEST_KEEP") + QString("/seen%1.png").arg(page));
            }
            // Lying inside the rectangle is not enough, since a stamp drawn too small would pass
            // too. Both sides must reach 90 % of it, which leaves room for faint antialiased
            // corners.
            QVERIFY2(added.width() > s.stamp_rect.width() * 0.9 && added.height() > s.stamp_rect.height() * 0.9,
                     qPrintable(QString("%1x%2 of %3x%4").arg(added.width()).arg(added.height()).arg(s.stamp_rect.width()).arg(s.stamp_rect.height())));
            // the stamp's ink pixels, as shown, are ink on the written page, the right way up
            int ink_shown = 0, ink_found = 0;
            for (int y = 0; y < s.shown.height(); ++y)
                for (int x = 0; x < s.shown.width(); ++x) {
                    const QRgb px = s.shown.pixel(x, y);
                    // Only nearly opaque, dark pixels are followed; blended edge pixels may look
                    // different in the other renderer.
                    if (qAlpha(px) < 180 || qRed(px) > 80)
                        continue;
                    ++ink_shown;
                    ink_found += dark(after, s.stamp_rect.x() + x, s.stamp_rect.y() + y, 1);
                }
            QVERIFY2(ink_shown > 100, qPrintable(QString::number(ink_shown)));
            // Matching pixel by pixel detects a stamp that is mirrored or turned the wrong way
            // inside the right rectangle. 5 % may miss because the two renderers smooth edges
            // differently.
            QVERIFY2(ink_found > ink_shown * 0.95, qPrintable(QString("%1 of %2").arg(ink_found).arg(ink_shown)));
            // outside the stamp the page is as it was, and its text is still there
            int changed = 0;
            // Every third pixel in both directions is compared, one in nine, and must be
            // identical. The 2 px border around the stamp is excluded, as its smoothed edge may
            // spill over.
            for (int y = 0; y < after.height(); y += 3)
                for (int x = 0; x < after.width(); x += 3)
                    if (!s.stamp_rect.adjusted(-2, -2, 2, 2).contains(x, y) && after.pixel(x, y) != before.pixel(x, y))
                        ++changed;
            QCOMPARE(changed, 0);
        }
        // Extracting the words shows that the page content is still text and was not replaced by a
        // picture of the page.
        const QString text = run_program("pdftotext", {copies[1], "-"});
        QVERIFY(text.contains("Prima pagina sotto il timbro") && text.contains("Pagina ruotata di 90 gradi"));
        QVERIFY(p.unexpected.isEmpty());
    }
};

QTEST_MAIN(StampPlacementTest)
#include "test_stamp_placement.moc"
