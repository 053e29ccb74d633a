// Writing an overlay image (a stamp, a signature) onto one page of a PDF.
#pragma once

#include <QRectF>
#include <QString>

// Opens source, draws the image file image_path over the existing content of page
// page_index (zero-based), fitted into rect keeping its proportions and centred in it, and
// saves the document to target atomically. rect is in points on the page as displayed:
// origin at the top-left corner, y downwards, after /Rotate and the crop box, so the image
// appears upright exactly where a rendering of the page shows rect. The page's own content
// is wrapped in q/Q so a transformation it leaves in force cannot move the image; its
// resources are copied before the image is added, so pages sharing them are untouched.
// Throws EngineError with the engine's message (also for a document that needs a password
// and for a page index out of range). Any thread, one call per thread at a time.
void insert_image_over_page(const QString& source, int page_index, const QString& image_path, const QRectF& rect,
                            const QString& target);
