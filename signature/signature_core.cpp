/*
 * Opens a PDF and fixes the page at construction, so that sign only has to place the image and
 * save. Separately, typed text is rendered, scaled and written as a PNG, returned with its size in
 * points.
 */
#include "signature/signature_core.h"
#include "engine/page_overlay.h"
#include "signature/signature_geometry.h"
#include "signature/signature_render.h"

PageSigner::PageSigner(const QString& pdf_path, int page_number)
{
    try {
        overlay_ = PageOverlay::open(pdf_path);
    } catch (const PasswordRequired&) {
        throw EngineError("documento protetto da password: impossibile leggerlo senza la password di apertura");
    }
    // Needs the page count, so the document must be open by now.
    index_ = signature_page_index(page_number, overlay_->page_count());
}

// Defined here because the header only declares PageOverlay, and deleting it needs the full type.
PageSigner::~PageSigner() = default;

void PageSigner::sign(const QString& image_path, const QRectF& rect, const QString& output)
{
    overlay_->insert_image(index_, image_path, rect);
    overlay_->save(output);
}

std::optional<SignatureFile> typed_signature_file(const QString& text, int stroke, double width,
                                                  double page_width)
{
    const QPixmap original = render_signature_pixmap(text, stroke);
    if (original.isNull())
        return std::nullopt;
    const double scale = signature_preview_scale(page_width);
    const QString path = write_signature_png(scaled_signature(original, int(width * scale)));
    if (path.isEmpty())
        return std::nullopt;
    // Width and height stay in points, with the height taken from the unscaled picture, so cutting
    // the preview width to whole pixels does not alter them.
    return SignatureFile{path, width, signature_height(width, original.size())};
}
