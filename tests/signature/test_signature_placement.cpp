// The two signature dialogs and the draggable signature: fields, ranges, preview arithmetic,
// dragging limits and what acceptance and export give.
#include "signature/draggable_signature.h"
#include "signature/signature_dialog.h"
#include "signature/signature_geometry.h"
#include "signature/signature_placement_dialog.h"
#include "signature/signature_render.h"
#include "support/fake_prompts.h"
#include "support/fixtures.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Delivers one synthetic mouse event synchronously, so its effect can be checked on the next line.
// A release reports no button as still held; a move names no triggering button but reports the
// given one as held, as Qt does during a real drag.
void send_mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // The global position is worked out from where w stands now, so it is right even after earlier
    // events have moved the widget.
    QMouseEvent e(type, QPointF(local), w->mapToGlobal(QPointF(local)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Presses at grab inside w, moves the pointer by delta (in parent pixels), releases.
void drag(QWidget* w, QPoint delta, QPoint grab = QPoint(12, 12))
{
    send_mouse(w, QEvent::MouseButtonPress, grab);
    send_mouse(w, QEvent::MouseMove, grab + delta);
    // If the move shifted w, this same local point now maps to a different global position. The
    // drag tests therefore also expect that a release does not reposition the widget.
    send_mouse(w, QEvent::MouseButtonRelease, grab + delta);
}

// Gives an empty string when the field has no QLabel in the form, so a missing row shows up as a
// failed comparison instead of a null dereference.
QString form_label(QFormLayout* form, QWidget* field)
{
    auto* label = qobject_cast<QLabel*>(form->labelForField(field));
    return label ? label->text() : QString();
}

} // namespace

// Qt Test runs each private slot as a separate test on one shared object. The files in dir are
// written once and then only read by the tests, and QTemporaryDir deletes them when the object is
// destroyed. Each test builds its own dialogs, so no dialog state carries over.
class SignaturePlacement : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private Q_SLOTS:
    // Qt Test calls the slot with this name once, before the others. A failed check here stops the
    // tests that need these files from running.
    void initTestCase()
    {
        FixturePage a4page;
        a4page.width = 595;
        a4page.height = 842;
        make_pdf(path("a4.pdf"), {a4page});
        make_pdf(path("letter.pdf"), {letter()});
        // The 3:1 proportions make the expected heights easy to work out: a width of 150 gives a
        // height of 50. Solid black also lets the image be found by darkness in a grabbed preview.
        QImage wide(600, 200, QImage::Format_ARGB32);
        wide.fill(Qt::black);
        QVERIFY(wide.save(path("wide.png")));
        write_bytes(path("rotto.png"), "not an image at all");
    }

    void signature_dialog_rows_ranges_and_defaults()
    {
        SignatureDialog d(7, nullptr, 3);
        QCOMPARE(d.windowTitle(), QString("Firma grafica"));
        QCOMPARE(d.mode->count(), 2);
        QCOMPARE(d.mode->itemText(0), QString("Firma da immagine"));
        QCOMPARE(d.mode->itemText(1), QString("Firma scritta"));
        QCOMPARE(d.mode->currentIndex(), 0);
        QVERIFY(d.file->text().isEmpty() && !d.file->isReadOnly());
        QCOMPARE(d.text->placeholderText(), QString("Scrivi nome e cognome"));
        auto* form = qobject_cast<QFormLayout*>(d.layout());
        QVERIFY(form);
        // One table row per spin box ties the label, range, starting value and suffix together.
        // The box is matched to its label through the form, so swapping two rows' labels would
        // fail here.
        struct Row { QSpinBox* box; QString label; int min, max, value; QString suffix; } rows[] = {
            {d.page, "Pagina", 1, 7, 3, ""},
            {d.width, "Larghezza firma", 60, 500, 190, " pt"},
            {d.font_size, QString::fromUtf8("Intensità tratto"), 28, 180, 92, ""},
            {d.x, "Distanza da sinistra", 0, 2000, 80, ""},
            {d.y, "Distanza dall'alto", 0, 2000, 80, ""},
        };
        for (const Row& r : rows) {
            QCOMPARE(form_label(form, r.box), r.label);
            QCOMPARE(r.box->minimum(), r.min);
            QCOMPARE(r.box->maximum(), r.max);
            QCOMPARE(r.box->value(), r.value);
            QCOMPARE(r.box->suffix(), r.suffix);
        }
        QCOMPARE(form_label(form, d.mode), QString("Tipo firma"));
        QCOMPARE(form_label(form, d.text), QString("Testo firma"));
        auto* box = d.findChild<QDialogButtonBox*>();
        QVERIFY(box->button(QDialogButtonBox::Ok) && box->button(QDialogButtonBox::Cancel));

        // the starting page: absent or 0 gives 1, held inside the document
        struct Start { int max_page, default_page, expected; } starts[] = {{5, 0, 1}, {5, 9, 5}, {5, 5, 5}, {1, 1, 1}};
        // The arguments are the page count, the parent and the starting page. Page 9 of a 5-page
        // document opens on 5, and 0 opens on 1.
        for (const Start& s : starts)
            QCOMPARE(SignatureDialog(s.max_page, nullptr, s.default_page).page->value(), s.expected);
        QCOMPARE(SignatureDialog(4).page->value(), 1);
    }

    void pick_replaces_the_path_only_when_a_file_is_chosen()
    {
        FakePrompts p;
        SignatureDialog d(1);
        d.file->setText("/vecchia.png");
        // The two answers are used in order, one per click. The empty one stands for a cancelled
        // file prompt and must leave the old path in place.
        p.files = {"", "/nuova.jpg"};
        QPushButton* button = nullptr;
        // The button is found by its caption, so changing that text makes the QVERIFY below fail
        // before anything is clicked.
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == "Scegli firma PNG/JPG")
                button = b;
        QVERIFY(button);
        button->click();
        QCOMPARE(d.file->text(), QString("/vecchia.png"));
        button->click();
        QCOMPARE(d.file->text(), QString("/nuova.jpg"));
        QCOMPARE(p.last("open_file")->title, QString("Scegli firma"));
        QCOMPARE(p.last("open_file")->text, QString("Immagini (*.png *.jpg *.jpeg)"));
        QVERIFY(p.unexpected.isEmpty());
    }

    void placement_dialog_layout_and_defaults()
    {
        SignaturePlacementDialog d(path("a4.pdf"), 0, QString("Mario Rossi"));
        QCOMPARE(d.windowTitle(), QString("Posiziona e ridimensiona firma"));
        QCOMPARE(d.size(), QSize(940, 820));
        QCOMPARE(d.size_slider->minimum(), 60);
        QCOMPARE(d.size_slider->maximum(), 500);
        QCOMPARE(d.size_slider->singleStep(), 5);
        QCOMPARE(d.size_slider->pageStep(), 20);
        QCOMPARE(d.size_slider->value(), 190);
        QCOMPARE(d.size_value->text(), QString("190 pt"));
        QCOMPARE(d.pdf_x, 80.0);
        QCOMPARE(d.pdf_y, 80.0);
        QCOMPARE(d.pdf_w, 190.0);
        // This is the value before accept() has run. The height that matches the signature is
        // worked out on acceptance, so the other tests read pdf_h only after that call.
        QCOMPARE(d.pdf_h, 60.0);
        // The page picture is 760 pixels wide here, and the scale tests divide 760 by the page
        // width in points to get pixels per point.
        QCOMPARE(d.overlay->width(), 760);
        // Being a child of the overlay means sig->pos() is measured in page picture pixels from
        // the picture's top left corner.
        QCOMPARE(d.sig->parentWidget(), d.overlay);
        // The 1 pixel border and 4 pixels of padding put the image 5 pixels inside the widget.
        // Later position checks depend on that sum, so changing this style means changing them
        // too.
        QCOMPARE(d.sig->styleSheet(), QString("background: transparent; border:1px dashed #2563eb; padding:4px;"));
        QCOMPARE(d.sig->cursor().shape(), Qt::OpenHandCursor);
        auto* box = d.findChild<QDialogButtonBox*>();
        QCOMPARE(box->button(QDialogButtonBox::Ok)->text(), QString("Inserisci firma"));

        // the slider's start is held inside its range
        QCOMPARE(SignaturePlacementDialog(path("a4.pdf"), 0, QString("x"), 92, std::nullopt, 20).size_slider->value(), 60);
        QCOMPARE(SignaturePlacementDialog(path("a4.pdf"), 0, QString("x"), 92, std::nullopt, 900).size_slider->value(), 500);
    }

    void preview_scale_and_typed_width_follow_the_page()
    {
        struct Case { QString file; double page_width; int png_width; } cases[] = {
            {"a4.pdf", 595, 242},
            {"letter.pdf", 612, 235},
        };
        // The preview width is cut to a whole pixel, not rounded: 190 * 760 / 595 is 242.69 and
        // gives 242, while 190 * 760 / 612 is 235.95 and gives 235.
        for (const Case& c : cases) {
            SignaturePlacementDialog d(path(c.file), 0, QString("Mario Rossi"));
            QCOMPARE(d.scale, 760.0 / c.page_width);
            QCOMPARE(d.sig->current_width, c.png_width);
            d.accept();
            const std::optional<SignatureFile> png = d.export_text_signature_png();
            // QVERIFY leaves the test on failure, so the dereferences below are reached only with
            // a value.
            QVERIFY(png);
            QVERIFY(png->path.endsWith("_firma_tarvelo.png"));
            QCOMPARE(QFileInfo(png->path).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
            // Qt reports the current user's own access in the User flags as well, so these are
            // masked out. What remains must be owner read and write, with nothing for group or
            // others.
            QCOMPARE(QFileInfo(png->path).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                     QFile::ReadOwner | QFile::WriteOwner);
            const QImage written(png->path);
            // The file's width is in preview pixels, whereas png->width below is the width in
            // points.
            QCOMPARE(written.width(), c.png_width);
            QVERIFY(written.hasAlphaChannel());
            QCOMPARE(png->width, 190.0);
            // the height follows the full-resolution image's proportions
            const QPixmap full = render_signature_pixmap(QString("Mario Rossi"));
            QCOMPARE(png->height, 190.0 * full.height() / full.width());
            // a signature left in place is written at the chosen distances
            QCOMPARE(d.pdf_x, 80.0);
            QCOMPARE(d.pdf_y, 80.0);
            // The export goes to the system's temporary directory, outside dir, so the fixture
            // clean-up would not remove it.
            QFile::remove(png->path);
        }
    }

    void written_size_follows_the_source()
    {
        SignaturePlacementDialog d(path("a4.pdf"), 0, std::nullopt, 92, path("wide.png"), 190);
        d.size_slider->setValue(150);
        QCOMPARE(d.size_value->text(), QString("150 pt"));
        QCOMPARE(d.sig->current_width, int(150 * 760.0 / 595));
        // The height is 191 * 200 / 600 = 63.67, rounded to 64. The extra 10 pixels are the 5
        // pixel inset on both sides.
        QCOMPARE(d.sig->size(), QSize(191 + 10, 64 + 10));
        d.accept();
        QCOMPARE(d.pdf_w, 150.0);
        // The exact 50 comes from the source proportions, 150 * 200 / 600. Converting the rounded
        // 64 pixel preview back would give about 50.1.
        QCOMPARE(d.pdf_h, 50.0);
        // an image signature has nothing to export
        QVERIFY(!d.export_text_signature_png());

        // unreadable by the toolkit: only the frame, height max(20, 0.32 w)
        SignaturePlacementDialog broken(path("a4.pdf"), 0, std::nullopt, 92, path("rotto.png"), 190);
        QVERIFY(broken.sig->original_pixmap.isNull());
        QVERIFY(broken.sig->pixmap().isNull());
        QVERIFY(broken.sig->clean_pixmap().isNull());
        broken.accept();
        // Without a readable image the height is 0.32 of the width, here 60.8.
        QCOMPARE(broken.pdf_h, 190 * 0.32);
        broken.size_slider->setValue(60);
        broken.accept();
        // 60 * 0.32 is 19.2, below the floor, so 20 is used. This second accept() also shows that
        // the size is worked out afresh on each call.
        QCOMPARE(broken.pdf_h, 20.0);
    }

    void start_place_is_the_chosen_distance_held_inside_the_page()
    {
        const double scale = 760.0 / 595;
        struct Case { QPointF start; QPointF written; } cases[] = {
            {{80, 80}, {80, 80}},
            {{300.5, 612.25}, {300.5, 612.25}},
            {{0, 0}, {5 / scale, 5 / scale}},
        };
        // The first two places must come back exactly, although the widget sits on whole pixels:
        // 80 points is 102.18 pixels, and 102 converted back would be about 79.86. At (0, 0) the
        // frame cannot leave the page, so the image starts 5 pixels in, about 3.91 points.
        for (const Case& c : cases) {
            SignaturePlacementDialog d(path("a4.pdf"), 0, std::nullopt, 92, path("wide.png"), 100, nullptr, c.start);
            QCOMPARE(d.sig->pos() + QPoint(5, 5), d.sig->image_position());
            d.accept();
            QVERIFY2(qAbs(d.pdf_x - c.written.x()) < 1e-9 && qAbs(d.pdf_y - c.written.y()) < 1e-9,
                     qPrintable(QString("%1 %2").arg(d.pdf_x).arg(d.pdf_y)));
        }
        // clicked without moving: the solid frame shifts the image a pixel, the place stays
        SignaturePlacementDialog clicked(path("a4.pdf"), 0, QString("Mario Rossi"));
        drag(clicked.sig, QPoint(0, 0));
        QCOMPARE(clicked.sig->image_position(), clicked.sig->pos() + QPoint(6, 6));
        clicked.accept();
        QCOMPARE(clicked.pdf_x, 80.0);
        QCOMPARE(clicked.pdf_y, 80.0);
        // far past the page: the frame stops at the picture's right and bottom edges
        SignaturePlacementDialog far(path("a4.pdf"), 0, std::nullopt, 92, path("wide.png"), 100, nullptr,
                                     QPointF(2000, 2000));
        // QRect's bottomRight() is the last pixel inside the rectangle, one less than position
        // plus size, hence the added point.
        QCOMPARE(far.sig->geometry().bottomRight() + QPoint(1, 1),
                 QPoint(far.overlay->width(), far.overlay->height()));
    }

    void dragging_stays_on_the_page_picture()
    {
        SignaturePlacementDialog d(path("a4.pdf"), 0, QString("Mario Rossi"));
        DraggableSignature* sig = d.sig;
        const QPoint start = sig->pos();
        drag(sig, QPoint(40, 25));
        QCOMPARE(sig->pos(), start + QPoint(40, 25));
        QVERIFY(!sig->drag_pos);
        QCOMPARE(sig->cursor().shape(), Qt::OpenHandCursor);
        // pressed once, the frame stays solid
        QCOMPARE(sig->styleSheet(), QString("background: transparent; border:2px solid #2563eb; padding:4px;"));

        drag(sig, QPoint(-5000, -5000));
        QCOMPARE(sig->pos(), QPoint(0, 0));
        drag(sig, QPoint(5000, 5000));
        // The furthest allowed position leaves the whole widget, frame included, inside the
        // picture.
        QCOMPARE(sig->pos(), QPoint(d.overlay->width() - sig->width(), d.overlay->height() - sig->height()));

        // the right button does not drag; a move without a press does nothing
        const QPoint here = sig->pos();
        send_mouse(sig, QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton);
        QVERIFY(!sig->drag_pos);
        // This move reports the left button as held, through send_mouse's default, yet no left
        // press came before it. The signature must stay put because drag_pos is empty.
        send_mouse(sig, QEvent::MouseMove, QPoint(-300, -300));
        QCOMPARE(sig->pos(), here);

        // wider than the page: that coordinate stays at 0
        QCOMPARE(clamp_inside(QPoint(50, 40), QSize(900, 30), QSize(760, 1000)), QPoint(0, 40));
        QCOMPARE(clamp_inside(QPoint(-3, 2000), QSize(100, 30), QSize(760, 1000)), QPoint(0, 970));

        // enlarging near the edge lets it run past; the corner stays
        const QPoint corner = sig->pos();
        d.size_slider->setValue(500);
        QCOMPARE(sig->pos(), corner);
        // The last drag left the widget flush with the right edge, so growth from a fixed top left
        // corner has to cross it.
        QVERIFY(sig->geometry().right() >= d.overlay->width());
    }

    void accept_uses_the_image_corner_as_seen()
    {
        SignaturePlacementDialog d(path("a4.pdf"), 0, std::nullopt, 92, path("wide.png"), 150);
        drag(d.sig, QPoint(123, 211));
        // the selected frame is 2 pixels: the image starts 6 pixels inside the widget
        const QPoint seen = d.sig->image_position();
        QCOMPARE(seen, d.sig->pos() + QPoint(6, 6));
        // where the grabbed preview shows the black image starting
        const QImage shot = d.overlay->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QPoint first(-1, -1);
        // Rows are scanned from the top and each from the left, so the first dark pixel is the
        // black image's top left corner. The frame colour #2563eb has a grey value of about 98,
        // well above the limit of 40, so the border is not mistaken for the image.
        for (int y = 0; y < shot.height() && first.x() < 0; ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) < 40) {
                    first = QPoint(x, y);
                    break;
                }
        QCOMPARE(first, seen);
        d.accept();
        // After a real drag the written place comes from the image's pixel position divided by the
        // scale, not from the starting distance.
        QCOMPARE(d.pdf_x, seen.x() / d.scale);
        QCOMPARE(d.pdf_y, seen.y() / d.scale);
    }
};

// The generated main creates the application object that widgets need. The .moc include is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SignaturePlacement)
#include "test_signature_placement.moc"
