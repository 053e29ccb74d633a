// "✍ Firma grafica" from the window: both dialogs scripted, the written page rendered and
// compared with the preview the user saw.
#include "app/main_window.h"
#include "engine/pdf_document.h"
#include "signature/draggable_signature.h"
#include "signature/signature_dialog.h"
#include "signature/signature_placement_dialog.h"
#include "support/fake_prompts.h"
#include "support/fixtures.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Follows Qt's rules for mouse events: a move names no button of its own but still reports the
// left one as held, and a release names the left button and reports none held. The global position
// is worked out from where the widget is at the time of the call.
void send_mouse(QWidget* w, QEvent::Type type, QPoint local)
{
    QMouseEvent e(type, QPointF(local), w->mapToGlobal(QPointF(local)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Presses at a point just inside the widget and moves in a single step. Events are delivered
// directly, so the widget has handled each one before the next is sent.
void drag(QWidget* w, QPoint delta)
{
    send_mouse(w, QEvent::MouseButtonPress, QPoint(8, 8));
    send_mouse(w, QEvent::MouseMove, QPoint(8, 8) + delta);
    send_mouse(w, QEvent::MouseButtonRelease, QPoint(8, 8) + delta);
}

// Ink needs all three channels to be low, so a strong colour does not count: (20, 20, 200) fails
// on blue.
bool dark(QRgb p)
{
    return qRed(p) < 70 && qGreen(p) < 70 && qBlue(p) < 70;
}

// Dark pixels of img inside area.
QList<QPoint> ink(const QImage& img, QRect area)
{
    QList<QPoint> points;
    // Clipping keeps pixel() inside the image. If nothing is left of the area, the loops do not
    // run and the list is empty.
    area &= img.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (dark(img.pixel(x, y)))
                points << QPoint(x, y);
    return points;
}

QRect bounds(const QList<QPoint>& points)
{
    // Starts as a null rectangle, which a union ignores, so the first point alone sets the box.
    // With no points the result stays null.
    QRect r;
    for (QPoint p : points)
        r |= QRect(p, QSize(1, 1));
    return r;
}

// What the placement preview showed, copied out while the dialog is open so that it can be
// compared with the written page afterwards.
struct Seen {
    QImage preview;     // the overlay as shown, frame included
    QRect image_rect;   // where the signature image is, in preview pixels
    double scale = 0;
    int page_index = -1;
};

} // namespace

// Runs the signing operation from the window with both of its dialogs scripted: choose() fills in
// the first, place() moves the signature in the second and records the preview. The main case then
// renders the written page at the preview's scale and compares the ink pixel by pixel, with
// poppler as a second reader. The other cases cancel, leave something out or make a step fail, and
// check that the document stays as it was. Answers are used in the order they were queued, so they
// have to be in place before sign_pdf() is called.
class SignPdfFlow : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    static void open(MainWindow& w, FakePrompts& p, const QString& file, const QString& password = {})
    {
        p.files.push_back(file);
        // Queued only when there is one, since an answer nobody asks for would stay in the queue
        // and be given to a later prompt.
        if (!password.isEmpty())
            p.texts.push_back(password);
        w.open_pdf();
    }

    // Scripts the first dialog.
    static std::function<int(QDialog&)> choose(bool typed, const QString& text, const QString& file,
                                               int width = 190, int stroke = 92, QPoint start = {80, 80})
    {
        // Captures by value, because the function runs later, inside sign_pdf(), when the
        // arguments of choose() are gone.
        return [=](QDialog& dlg) {
            auto& d = static_cast<SignatureDialog&>(dlg);
            // Text and file are both filled in whatever the kind, so a test can show that the
            // field of the other kind is ignored.
            d.mode->setCurrentText(typed ? "Firma scritta" : "Firma da immagine");
            d.text->setText(text);
            d.file->setText(file);
            d.width->setValue(width);
            d.font_size->setValue(stroke);
            d.x->setValue(start.x());
            d.y->setValue(start.y());
            return int(QDialog::Accepted);
        };
    }

    // Scripts the placement: drags by delta, sets the slider, records what the preview shows.
    static std::function<int(QDialog&)> place(Seen* seen, QPoint delta, int width = 0)
    {
        // The record is reached through a pointer, so it has to live until sign_pdf() returns. A
        // null pointer means nothing is recorded.
        return [=](QDialog& dlg) {
            auto& d = static_cast<SignaturePlacementDialog&>(dlg);
            // The size is set before the drag, so the signature is moved at its final size. A
            // width of 0 leaves the slider alone, and a null delta skips the drag.
            if (width)
                d.size_slider->setValue(width);
            if (!delta.isNull())
                drag(d.sig, delta);
            if (seen) {
                // Taken after the changes and before accepting, so it is the last state the user
                // would see. The format matches the one the page renders are converted to.
                seen->preview = d.overlay->grab().toImage().convertToFormat(QImage::Format_RGB32);
                // The signature image without the frame around it, so the frame is kept out of the
                // ink comparison as far as possible.
                seen->image_rect = QRect(d.sig->image_position(), d.sig->clean_pixmap().size());
                seen->scale = d.scale;
            }
            // Goes through the dialog's own accept() and does not just return Accepted, so
            // whatever the dialog does on confirmation also runs.
            d.accept();
            return d.result();
        };
    }

    // A failed check marks the test as failed but returns only from this helper, so the calling
    // test goes on.
    void expect_unchanged(MainWindow& w, const QString& before)
    {
        QCOMPARE(*w.work.current_pdf, before);
        QVERIFY(!w.work.dirty);
    }

    // signature PNGs this test leaves in the system's temporary folder
    QStringList pngs_before;
    static QStringList signature_pngs() { return QDir::temp().entryList({"*_firma_tarvelo.png"}, QDir::Files); }

private Q_SLOTS:
    void initTestCase()
    {
        // Noted before any case signs, so the cleanup can tell files of this run from those
        // already there.
        pngs_before = signature_pngs();
        FixturePage plain = a4();
        plain.width = 595;
        plain.height = 842;
        plain.image = true;  // grey block in the middle: the signature goes over it
        // A quarter turn together with a page box off 0,0: a position in the preview has to be
        // converted for both before it is right on the page.
        FixturePage turned = letter();
        turned.rotate = 90;
        turned.origin_x = 30;
        turned.origin_y = -40;
        turned.image = true;
        make_pdf(path("due.pdf"), {plain, turned});
        make_pdf(path("protetto.pdf"), {plain}, "segreta");
        QImage scan(600, 200, QImage::Format_ARGB32);
        scan.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is saved, since a QPainter should
            // be finished before its image is used elsewhere.
            QPainter painter(&scan);
            painter.setPen(QPen(Qt::black, 14));
            painter.drawLine(20, 170, 580, 30);
            painter.drawEllipse(QRect(60, 40, 120, 120));
        }
        QVERIFY(scan.save(path("firma.png")));
        // Has the right ending but no image in it. It also serves later as a plain file put where
        // a folder is expected.
        write_bytes(path("rotta.png"), "garbage");
    }

    void signature_is_written_where_the_preview_showed_it_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("page");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<int>("width");
        QTest::newRow("typed, A4") << true << 0 << QPoint(137, 301) << 0;
        QTest::newRow("typed, /Rotate 90, MediaBox off 0,0") << true << 1 << QPoint(350, 260) << 260;
        QTest::newRow("image, A4") << false << 0 << QPoint(240, 330) << 150;
        // A null delta and a width of 0 leave the placement dialog untouched, so its initial
        // position and size are tested as well.
        QTest::newRow("image, /Rotate 90, not moved") << false << 1 << QPoint() << 0;
    }

    void signature_is_written_where_the_preview_showed_it()
    {
        QFETCH(bool, typed);
        QFETCH(int, page);
        QFETCH(QPoint, delta);
        QFETCH(int, width);
        FakePrompts p;
        MainWindow w;
        open(w, p, path("due.pdf"));
        // The page selected in the list is the one the first dialog should propose.
        w.thumbs->setCurrentRow(page);
        const QByteArray original = sha256_of(path("due.pdf"));
        Seen seen;
        int default_page = 0;
        // This and the next function capture local variables by reference, which works because
        // both are called before sign_pdf() returns.
        p.dialogs.push_back([&](QDialog& dlg) {
            default_page = static_cast<SignatureDialog&>(dlg).page->value();
            // Spaces around the typed name must be gone by the time of placement. The file named
            // for the typed kind was never created, so using it by mistake could not succeed.
            return choose(typed, typed ? "  Mario Rossi  " : "ignorato", typed ? path("ignorata.png") : path("firma.png"))(dlg);
        });
        std::optional<QString> placed_text, placed_image;
        p.dialogs.push_back([&](QDialog& dlg) {
            auto& d = static_cast<SignaturePlacementDialog&>(dlg);
            placed_text = d.text;
            placed_image = d.image_path;
            return place(&seen, delta, width)(dlg);
        });
        w.sign_pdf();
        QVERIFY2(p.unexpected.isEmpty(), qPrintable(p.unexpected.join("; ")));
        QCOMPARE(p.count("warning") + p.count("critical"), 0);
        // The dialog counts pages from 1, the list rows from 0.
        QCOMPARE(default_page, page + 1);
        // the kind alone decides the source
        if (typed) {
            QCOMPARE(placed_text, std::optional<QString>("Mario Rossi"));
            QVERIFY(!placed_image);
        } else {
            QVERIFY(!placed_text);
            QCOMPARE(placed_image, std::optional<QString>(path("firma.png")));
        }
        QVERIFY(w.work.dirty);
        // Signing writes a new working copy, and the hash below shows that the opened file keeps
        // its bytes.
        QVERIFY(QFileInfo(*w.work.current_pdf).fileName().startsWith("work_signed_"));
        QCOMPARE(sha256_of(path("due.pdf")), original);
        int code = 0;
        run_program("qpdf", {"--check", *w.work.current_pdf}, &code);
        QCOMPARE(code, 0);

        const auto written_doc = PdfDocument::open(*w.work.current_pdf);
        // Rendered at the preview's own scale, so one pixel means the same spot in both images.
        // The size check below would fail if the rotation were treated differently.
        const QImage written = written_doc->render(page, seen.scale).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(written.size(), seen.preview.size());
        // every ink pixel of the preview is ink on the written page, over the grey block too,
        // and the ink lies in the same box within a pixel
        const QRect area = seen.image_rect.adjusted(-3, -3, 3, 3);
        const QList<QPoint> shown = ink(seen.preview, seen.image_rect);
        // Without a minimum, an empty preview would make the later comparisons meaningless.
        QVERIFY(shown.size() > 200);
        // solid ink in the preview has ink on the page within a pixel (the engine resamples
        // the image on its own pixel grid, so edges differ)
        int solid = 0, matched = 0;
        for (QPoint pt : shown) {
            // Only nearly black pixels are followed up, because the smoothed edges differ between
            // the two renderings.
            if (qGray(seen.preview.pixel(pt)) > 25)
                continue;
            ++solid;
            bool near = false;
            // Looks at the pixel and its eight neighbours and stops at the first match. The limit
            // of 60 is looser than the 25 used for the preview, which leaves room for resampling.
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = written.rect().contains(pt + QPoint(dx, dy)) && qGray(written.pixel(pt + QPoint(dx, dy))) < 60;
            if (near)
                ++matched;
        }
        // At most about 2% may be missing: with 1000 solid pixels, 981 must match. The lower limit
        // on solid keeps the ratio from resting on a few pixels.
        QVERIFY2(solid > 150 && matched > solid * 0.98, qPrintable(QString("%1/%2").arg(matched).arg(solid)));
        const QRect a = bounds(shown);
        const QRect b = bounds(ink(written, area));
        // Each of the four edges may be off by one pixel: 217 against 218 passes, 217 against 219
        // does not. Comparing edges catches a wrong size as well as a wrong position.
        for (int d : {a.left() - b.left(), a.top() - b.top(), a.right() - b.right(), a.bottom() - b.bottom()})
            QVERIFY2(qAbs(d) <= 1, qPrintable(QString("preview %1,%2 %3x%4 page %5,%6 %7x%8")
                                                  .arg(a.x()).arg(a.y()).arg(a.width()).arg(a.height())
                                                  .arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height())));
        // the other page is untouched
        const auto before = PdfDocument::open(path("due.pdf"));
        // With two pages, 1 - page is the other one. Nothing was written on it, so the two renders
        // must be identical.
        QCOMPARE(written_doc->render(1 - page, 0.5), before->render(1 - page, 0.5));
        // and an independent reader sees the ink there too
        const QString png = dir.filePath("poppler");
        // pdftoppm takes dots per inch and a point is 1/72 inch, so 72 times the scale gives the
        // same pixel size: a scale of 1.5 means 108. With -singlefile the name gets no page
        // number, only ".png".
        run_program("pdftoppm", {"-f", QString::number(page + 1), "-l", QString::number(page + 1), "-r",
                                 QString::number(72 * seen.scale, 'f', 4), "-png", "-singlefile",
                                 *w.work.current_pdf, png});
        const QImage poppler = QImage(png + ".png").convertToFormat(QImage::Format_RGB32);
        QVERIFY(!poppler.isNull());
        const QRect c = bounds(ink(poppler, area));
        // Only the centres are compared, within 2 pixels, since another renderer draws the edges
        // in its own way.
        QVERIFY2(qAbs(c.center().x() - a.center().x()) <= 2 && qAbs(c.center().y() - a.center().y()) <= 2,
                 qPrintable(QString("%1,%2").arg(c.x()).arg(c.y())));
    }

    void cancelling_either_dialog_changes_nothing()
    {
        FakePrompts p;
        MainWindow w;
        open(w, p, path("due.pdf"));
        const QString before = *w.work.current_pdf;
        p.dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
        w.sign_pdf();
        expect_unchanged(w, before);
        // For both kinds the first dialog is now accepted and the placement rejected, so the
        // cancel comes one step later.
        for (bool typed : {true, false}) {
            p.dialogs.push_back(choose(typed, "Mario Rossi", path("firma.png")));
            p.dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
            w.sign_pdf();
            expect_unchanged(w, before);
        }
        // One dialog from the first run and two from each of the two that follow: 1 + 2 * 2 = 5.
        QCOMPARE(p.count("dialog"), 5);
        QCOMPARE(int(p.shown.size()), 1 + 5); // the file chosen at opening, the dialogs, no box
        QVERIFY(p.unexpected.isEmpty());
    }

    void missing_signature_warns_without_placement()
    {
        // In each case the field of the other kind is filled in, so the warning shows that it does
        // not stand in for the missing one. Text made only of spaces counts as missing.
        struct Case { bool typed; QString text; QString file; QString message; } cases[] = {
            {true, "   ", path("firma.png"), "Scrivi il testo della firma."},
            {false, "Mario Rossi", "", "Scegli un'immagine di firma PNG/JPG."},
        };
        for (const Case& c : cases) {
            FakePrompts p;
            MainWindow w;
            open(w, p, path("due.pdf"));
            const QString before = *w.work.current_pdf;
            p.dialogs.push_back(choose(c.typed, c.text, c.file));
            w.sign_pdf();
            // Only the first dialog was opened: the check comes before the placement.
            QCOMPARE(p.count("dialog"), 1);
            QCOMPARE(p.last()->kind, QString("warning"));
            QCOMPARE(p.last()->title, QString("Firma mancante"));
            QCOMPARE(p.last()->text, c.message);
            expect_unchanged(w, before);
        }
    }

    // the file of the typed signature cannot even be created: an "Errore firma" with the
    // platform's reason, not the warning kept for an image that cannot be written
    void typed_image_file_that_cannot_be_created_is_an_error()
    {
        FakePrompts p;
        MainWindow w;
        open(w, p, path("due.pdf"));
        const QString before = *w.work.current_pdf;
        // The variable belongs to the whole process, so its old value is kept for restoring it.
        const QByteArray old_tmp = qgetenv("TMPDIR");
        p.dialogs.push_back(choose(true, "Mario Rossi", ""));
        p.dialogs.push_back([&](QDialog& dlg) {
            // a file where the temporary folder should be: nothing can be created in it
            qputenv("TMPDIR", path("rotta.png").toUtf8());
            // The folder is changed only once the placement is open, so the failure falls on the
            // file written after it is confirmed.
            return place(nullptr, {})(dlg);
        });
        w.sign_pdf();
        // Restored before the checks, because a failing check leaves the function and the
        // following cases need a working temporary folder.
        qputenv("TMPDIR", old_tmp);
        QCOMPARE(p.last()->kind, QString("critical"));
        QCOMPARE(p.last()->title, QString("Errore firma"));
        QVERIFY(p.last()->text.startsWith("Errore firma\n\nDettagli: "));
        QVERIFY(p.last()->text.size() > QString("Errore firma\n\nDettagli: ").size());
        expect_unchanged(w, before);
    }

    void engine_failures_end_in_errore_firma()
    {
        {
            // protected working copy: the tool opens it without the password
            FakePrompts p;
            MainWindow w;
            open(w, p, path("protetto.pdf"), "segreta");
            QVERIFY(w.work.has_document());
            const QString before = *w.work.current_pdf;
            p.dialogs.push_back(choose(true, "Mario Rossi", ""));
            w.sign_pdf();
            // The failure comes after the first dialog and before the placement, which would need
            // the page to be read.
            QCOMPARE(p.count("dialog"), 1);
            QCOMPARE(p.last()->kind, QString("critical"));
            QCOMPARE(p.last()->title, QString("Errore firma"));
            QCOMPARE(p.last()->text, QString("Errore firma\n\nDettagli: documento protetto da password: "
                                             "impossibile leggerlo senza la password di apertura"));
            expect_unchanged(w, before);
        }
        {
            // an image neither the toolkit nor the engine can read
            FakePrompts p;
            MainWindow w;
            open(w, p, path("due.pdf"));
            const QString before = *w.work.current_pdf;
            // Listed before signing, so the check at the end can show that no partly written
            // working copy stays behind.
            const QStringList files_before = QDir(w.work.temp_dir_path()).entryList(QDir::Files);
            p.dialogs.push_back(choose(false, "", path("rotta.png")));
            bool frame_only = false;
            p.dialogs.push_back([&](QDialog& dlg) {
                // A null pixmap means the image could not be loaded. The placement still opens,
                // and the error appears only after it is confirmed.
                frame_only = static_cast<SignaturePlacementDialog&>(dlg).sig->original_pixmap.isNull();
                return place(nullptr, {})(dlg);
            });
            w.sign_pdf();
            QVERIFY(frame_only);
            QCOMPARE(p.last()->kind, QString("critical"));
            QCOMPARE(p.last()->title, QString("Errore firma"));
            QVERIFY(p.last()->text.startsWith("Errore firma\n\nDettagli: "));
            expect_unchanged(w, before);
            QCOMPARE(QDir(w.work.temp_dir_path()).entryList(QDir::Files), files_before);
        }
    }

    void cleanupTestCase()
    {
        // Removes only what was not there at the start, because the system's temporary folder is
        // shared with other programs and earlier runs.
        for (const QString& name : signature_pngs())
            if (!pngs_before.contains(name))
                QFile::remove(QDir::temp().filePath(name));
    }
};

QTEST_MAIN(SignPdfFlow)
#include "test_sign_pdf_flow.moc"
