/*
 * Shows the rendered page with a movable stamp widget over it and turns the widget's place into
 * page points on acceptance. render_preview() sets scale, the pixels per point, before any widget
 * exists; sizing the stamp and accept() both depend on that same value. The width and angle
 * controls drive the stamp, and the stamp reports its own turning back through on_angle_changed.
 * accept() fills the result fields before it closes the dialog.
 */
#include "stamp/stamp_placement_dialog.h"
#include "app/shared_helpers.h"
#include "engine/pdf_document.h"
#include "stamp/draggable_rotatable_stamp.h"
#include "stamp/stamp_geometry.h"
#include "stamp/stamp_job.h"
#include "stamp/stamp_png.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

namespace {

// Opens the document for this call only and gives the scale back through the pointer, so the image
// and the later conversion to points share one factor.
QImage render_preview(const QString& pdf_path, int page_index, double* scale)
{
    const std::unique_ptr<PdfDocument> doc = open_stamp_source(pdf_path);
    const QSizeF size = doc->page_size(page_index);
    *scale = stamp_preview_scale(size.width());
    return doc->render(page_index, *scale);
}

} // namespace

StampPlacementDialog::StampPlacementDialog(const QString& pdf_path, int page_index, const QPixmap& stamp_pixmap,
                                           double width_mm_value, double initial_angle, QWidget* parent)
    : QDialog(parent)
{
    // the page first: when it cannot be rendered there is no dialog to build
    const QImage page_image = render_preview(pdf_path, page_index, &scale);

    setWindowTitle("Posiziona e ruota timbro");
    resize(980, 830);
    auto* layout = new QVBoxLayout(this);

    auto* intro = new QLabel(QString::fromUtf8(
        "Trascina il timbro sulla pagina. Per ruotarlo direttamente, trascina il simbolo ↻ nell'angolo del "
        "timbro oppure usa la rotellina del mouse sopra il timbro."));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel("Grandezza totale:"));
    width_mm = new QSpinBox;
    width_mm->setRange(20, 200);
    width_mm->setSuffix(" mm");
    width_mm->setSingleStep(1);
    // The fraction is dropped before clamping: 84.9 starts at 84, 250 at 200. The stamp's first
    // size is read back from this control, so the two agree.
    width_mm->setValue(std::clamp(int(width_mm_value), 20, 200));
    controls->addWidget(width_mm);
    width_slider = new QSlider(Qt::Horizontal);
    width_slider->setRange(20, 200);
    width_slider->setSingleStep(1);
    width_slider->setValue(width_mm->value());
    width_slider->setMinimumWidth(220);
    controls->addWidget(width_slider, 1);
    controls->addSpacing(12);
    controls->addWidget(new QLabel("Rotazione:"));
    angle_spin = new QSpinBox;
    angle_spin->setRange(-180, 180);
    angle_spin->setSuffix(QString::fromUtf8("°"));
    angle_spin->setSingleStep(1);
    angle_spin->setValue(int(initial_angle));
    controls->addWidget(angle_spin);
    layout->addLayout(controls);

    overlay = new QWidget;
    // With the overlay exactly as large as the page image, the stamp's position inside it is a
    // position in page pixels.
    overlay->setFixedSize(page_image.size());
    auto* picture = new QLabel(overlay);
    picture->setPixmap(QPixmap::fromImage(page_image));
    picture->setGeometry(0, 0, page_image.width(), page_image.height());
    stamp = new DraggableRotatableStamp(stamp_pixmap, overlay, initial_angle);
    stamp->set_display_width(mm_to_pdf_points(width_mm->value()) * scale);
    stamp->move(STAMP_START_POSITION, STAMP_START_POSITION);
    // Keeps the stamp above the page picture, its sibling in the overlay.
    stamp->raise();
    stamp->on_angle_changed = [this](int deg) { sync_angle_from_stamp(deg); };

    auto* holder = new QWidget;
    auto* holder_layout = new QVBoxLayout(holder);
    holder_layout->setContentsMargins(20, 20, 20, 20);
    // The scroll area resizes the holder, while the overlay keeps its fixed size in the centre;
    // stretching it would break the match between pixels and page.
    holder_layout->addWidget(overlay, 0, Qt::AlignCenter);
    scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(holder);
    layout->addWidget(scroll, 1);

    // Connected after the start values are set, so filling the controls triggers none of these
    // slots.
    connect(width_mm, &QSpinBox::valueChanged, width_slider, &QSlider::setValue);
    connect(width_slider, &QSlider::valueChanged, width_mm, &QSpinBox::setValue);
    connect(width_mm, &QSpinBox::valueChanged, this, [this](int v) { update_stamp_size(v); });
    connect(angle_spin, &QSpinBox::valueChanged, this, [this](int v) { update_stamp_angle(v); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText("Inserisci timbro");
    buttons->button(QDialogButtonBox::Cancel)->setText("Annulla");
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

double StampPlacementDialog::mm_to_pdf_points(double mm)
{
    return mm_to_points(mm);
}

void StampPlacementDialog::update_stamp_size(int value)
{
    stamp->set_display_width(mm_to_pdf_points(value) * scale);
}

void StampPlacementDialog::update_stamp_angle(int value)
{
    // Compared after rounding: a stamp standing at 12.4 degrees is not snapped to 12 when the
    // control says 12.
    if (round_half_even(stamp->angle) != value)
        stamp->set_angle(value, false);
}

void StampPlacementDialog::sync_angle_from_stamp(int value)
{
    // Kept within the range of angle_spin, so the comparison below is with a value the control can
    // hold.
    const int deg = std::clamp(value, -180, 180);
    if (angle_spin->value() != deg) {
        // Without the blocker, setValue() would send the angle back to the stamp through
        // update_stamp_angle().
        const QSignalBlocker block(angle_spin);
        angle_spin->setValue(deg);
    }
}

void StampPlacementDialog::accept()
{
    try {
        // The stamp's position is taken relative to the overlay, so scrolling the page does not
        // alter the result.
        const QRectF rect = stamp_page_rect(stamp->pos(), stamp->rendered_pixmap.size(), scale);
        pdf_x = rect.x();
        pdf_y = rect.y();
        pdf_w = rect.width();
        pdf_h = rect.height();
        const QPixmap rotated = stamp->export_rotated_pixmap();
        if (rotated.isNull())
            throw std::runtime_error("Immagine del timbro non valida");
        output_png = write_stamp_png(rotated.toImage());
        // Reached only when the PNG is written. An exception before this point is shown in a
        // message and leaves the dialog open, so the user can try again or cancel.
        QDialog::accept();
    } catch (const std::exception& e) {
        show_error(this, "Errore timbro", e);
    }
}
