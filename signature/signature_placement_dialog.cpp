/*
 * Shows one page as a picture, lets the user move and size a signature over it, and turns the
 * result back into page points. The constructor renders the page and fixes scale, which every
 * later conversion between points and pixels uses. The slider feeds update_signature_size while
 * the dialog is open, and accept reads the final place and size into the pdf_ fields.
 * export_text_signature_png hands out pdf_w and pdf_h, so it belongs after acceptance.
 */
#include "signature/signature_placement_dialog.h"
#include "engine/pdf_document.h"
#include "signature/draggable_signature.h"
#include "signature/signature_geometry.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

SignaturePlacementDialog::SignaturePlacementDialog(const QString& pdf_path, int page_index,
                                                   const std::optional<QString>& text_, int font_size,
                                                   const std::optional<QString>& image_path_,
                                                   double initial_width, QWidget* parent,
                                                   QPointF initial_position)
    : QDialog(parent), pdf_x(initial_position.x()), pdf_y(initial_position.y()), pdf_w(initial_width),
      text(text_), image_path(image_path_), start_(initial_position)
{
    // the preview's own document, closed as soon as the page is drawn
    QImage page_image;
    {
        // Opening and rendering come before any child widget is made, so an exception here leaves
        // no half-built dialog. The block's end releases the document, and only the image is kept.
        const std::unique_ptr<PdfDocument> doc = PdfDocument::open(pdf_path);
        page_width_ = doc->page_size(page_index).width();
        scale = signature_preview_scale(page_width_);
        page_image = doc->render(page_index, scale);
    }

    setWindowTitle("Posiziona e ridimensiona firma");
    resize(940, 820);
    auto* layout = new QVBoxLayout(this);

    auto* help = new QLabel(QString::fromUtf8(
        "Trascina la firma sulla pagina. Sposta il cursore verso destra per ingrandirla e verso "
        "sinistra per ridurla. La misura indicata è la larghezza reale nel PDF."));
    help->setWordWrap(true);
    layout->addWidget(help);

    // The slider holds whole points from 60 to 500, so 190.7 starts at 190 and 30 starts at 60.
    const int start = std::clamp(int(initial_width), 60, 500);
    auto* size_row = new QHBoxLayout;
    size_row->addWidget(new QLabel("Larghezza firma:"));
    size_slider = new QSlider(Qt::Horizontal);
    size_slider->setRange(60, 500);
    size_slider->setSingleStep(5);
    size_slider->setPageStep(20);
    // Set before valueChanged is connected below, because the slot uses sig, which is still null
    // here.
    size_slider->setValue(start);
    size_row->addWidget(size_slider, 1);
    size_value = new QLabel(QString("%1 pt").arg(start));
    size_value->setMinimumWidth(60);
    size_row->addWidget(size_value);
    layout->addLayout(size_row);

    overlay = new QWidget;
    // Exactly as large as the rendered page, so positions inside overlay are preview pixels with
    // the page's corner at 0, 0.
    overlay->setFixedSize(page_image.size());
    auto* picture = new QLabel(overlay);
    picture->setPixmap(QPixmap::fromImage(page_image));
    picture->setGeometry(0, 0, page_image.width(), page_image.height());
    // Created after the picture, under the same parent, so it is stacked above it. An absent text
    // or path is passed as an empty string.
    sig = new DraggableSignature(text.value_or(QString()), image_path.value_or(QString()), font_size, overlay);
    sig->set_preview_size(initial_width * scale);
    // the image (inside border and padding) starts at the chosen distances
    sig->ensurePolished();
    const QPoint inset = sig->contentsRect().topLeft();
    // The image size is the widget's size without the inset on both sides. The result is the
    // image's corner, so the move below subtracts the inset to get the widget's corner.
    const QPoint image_at = signature_start_pixels(initial_position, scale, sig->size() - QSize(2 * inset.x(), 2 * inset.y()),
                                                   overlay->size(), inset.x());
    sig->move(image_at - inset);
    // Read back after the move, so accept can tell an untouched signature by comparing positions.
    start_widget_pos_ = sig->pos();
    start_image_pos_ = image_at;

    auto* holder = new QWidget;
    auto* holder_layout = new QVBoxLayout(holder);
    holder_layout->setContentsMargins(20, 20, 20, 20);
    holder_layout->addWidget(overlay, 0, Qt::AlignCenter);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(holder);
    layout->addWidget(scroll, 1);

    connect(size_slider, &QSlider::valueChanged, this, &SignaturePlacementDialog::update_signature_size);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText("Inserisci firma");
    connect(buttons, &QDialogButtonBox::accepted, this, &SignaturePlacementDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void SignaturePlacementDialog::update_signature_size(int value)
{
    size_value->setText(QString("%1 pt").arg(value));
    // Points to pixels: 190 at a scale of 1.277 is about 243 pixels.
    sig->set_preview_size(value * scale);
}

// Runs on OK, before the dialog closes, so the fields are filled by the time the caller sees the
// accepted result.
void SignaturePlacementDialog::accept()
{
    // the corner of the image as seen, not the frame's outer corner; a signature only
    // clicked (its solid frame shifts the image by a pixel) still stands where it started
    const QPoint corner = sig->pos() == start_widget_pos_ ? start_image_pos_ : sig->image_position();
    // An axis whose pixel still matches the start returns the exact starting value, even if the
    // other axis was moved.
    pdf_x = signature_point(corner.x(), scale, start_.x());
    pdf_y = signature_point(corner.y(), scale, start_.y());
    // The width comes from the slider and not from preview pixels, so it carries no rounding from
    // the scale. The height follows the proportions of the unscaled pixmap for the same reason.
    pdf_w = double(size_slider->value());
    pdf_h = signature_height(pdf_w, sig->original_pixmap.size());
    QDialog::accept();
}

std::optional<SignatureFile> SignaturePlacementDialog::export_text_signature_png()
{
    // An image signature has no text and ends here, as nothing needs to be generated for it.
    if (!text || text->isEmpty())
        return std::nullopt;
    // The file stays on disk after this call, and its path goes to the caller.
    const QString path = write_signature_png(sig->clean_pixmap());
    if (path.isEmpty())
        return std::nullopt;
    return SignatureFile{path, pdf_w, pdf_h};
}
