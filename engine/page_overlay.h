// Image files drawn over the content of one page of a PDF, saved as a new file: the engine
// side of stamps and graphic signatures. One thread at a time may use a PageOverlay.
#pragma once

#include "engine/engine_error.h"

#include <QRectF>
#include <QString>
#include <memory>

class PageOverlay {
public:
    // Opens path. A document that needs an opening password is refused with PasswordRequired
    // (an owner password alone locks nothing): its page tree may be readable, but what was
    // saved from it would be undecrypted. A document without pages, or one the engine cannot
    // open, throws EngineError.
    static std::unique_ptr<PageOverlay> open(const QString& path);
    ~PageOverlay();

    int page_count() const;
    // Draws the image file over the existing content of page page_index (zero-based), fitted
    // into rect keeping its proportions and centred in it. rect is in points on the page as
    // displayed: origin at the top-left corner, y downwards, after /Rotate and the crop box,
    // so the image appears upright exactly where a rendering of the page shows rect. The
    // page's own content is wrapped in q/Q so a transformation it leaves in force cannot move
    // the image; its resources are copied first, so pages inheriting or sharing them are
    // untouched. Throws EngineError (also for an empty rect or a page out of range).
    void insert_image(int page_index, const QString& image_path, const QRectF& rect);
    // Saves the document atomically to path.
    void save(const QString& path);

    struct Impl;

private:
    PageOverlay();
    std::unique_ptr<Impl> d;
};
