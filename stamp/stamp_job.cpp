/*
 * Stamps one page without a dialog. run_stamp_job() takes the preview scale from the page's width,
 * paints the stamp, works out its rectangle and hands a temporary PNG to the engine. Both ways of
 * opening the source turn a password demand into the same EngineError.
 */
#include "stamp/stamp_job.h"
#include "engine/page_overlay.h"
#include "engine/pdf_document.h"
#include "stamp/stamp_geometry.h"

#include <QDir>
#include <QTemporaryDir>
#include <stdexcept>

namespace {
const char* const password_required = "il documento richiede una password di apertura";
}

std::unique_ptr<PdfDocument> open_stamp_source(const QString& path)
{
    try {
        return PdfDocument::open(path);
    } catch (const PasswordRequired&) {
        throw EngineError(password_required);
    }
}

void write_stamp_into_pdf(const QString& source, int page_index, const QString& png, const QRectF& rect,
                          const QString& target)
{
    std::unique_ptr<PageOverlay> overlay;
    try {
        overlay = PageOverlay::open(source);
    } catch (const PasswordRequired&) {
        throw EngineError(password_required);
    }
    overlay->insert_image(page_index, png, rect);
    overlay->save(target);
}

QRectF run_stamp_job(const StampJob& job)
{
    // Set inside the block below, which closes the reading document before the source is opened
    // again for writing.
    double scale = 1;
    {
        const std::unique_ptr<PdfDocument> doc = open_stamp_source(job.source);
        scale = stamp_preview_scale(doc->page_size(job.page_index).width());
    }
    const QImage base = paint_stamp(job.design);
    // Used for its size only: the turned image at preview scale fixes the rectangle, while the PNG
    // is made from the full-resolution base.
    const QImage shown = shown_stamp_image(base, stamp_display_width(job.design.width_mm, scale), job.angle);
    QRectF rect = stamp_page_rect(QPoint(STAMP_START_POSITION, STAMP_START_POSITION), shown.size(), scale);
    // Moves the rectangle without changing its size.
    if (job.top_left)
        rect.moveTopLeft(*job.top_left);

    QTemporaryDir dir; // owner-only, removed with the image once written
    if (!dir.isValid())
        throw std::runtime_error(dir.errorString().toStdString());
    const QString png = QDir(dir.path()).filePath("timbro.png");
    if (!rotated_stamp_image(base, job.angle).save(png, "PNG"))
        throw std::runtime_error("Impossibile salvare l'immagine temporanea del timbro");
    write_stamp_into_pdf(job.source, job.page_index, png, rect, job.target);
    return rect;
}
