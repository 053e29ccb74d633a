// Puts an image file onto one page of a PDF, over the page's content, and saves the result
// as a new file: the engine side of the graphic signature. Every function throws EngineError
// with the engine's message; one thread at a time may use a SignatureWriter.
#pragma once

#include "engine/engine_error.h"

#include <QRectF>
#include <QString>
#include <memory>

class SignatureWriter {
public:
    // Opens path without a password; a file that needs one is refused (EngineError).
    static std::unique_ptr<SignatureWriter> open(const QString& path);
    ~SignatureWriter();

    // Pages the engine can reach.
    int page_count() const;
    // Loads page index (zero-based); later insertions go there.
    void load_page(int index);
    // Draws the image file into rect, in points from the displayed page's top-left corner,
    // y downwards, fitted inside rect with its proportions kept and centred, upright as the
    // page is displayed (whatever its /Rotate and MediaBox origin), over the existing content.
    void insert_image(const QString& image_path, const QRectF& rect);
    // Saves the document atomically to path (garbage collection 4, deflate).
    void save(const QString& path);

    struct Impl;

private:
    SignatureWriter();
    std::unique_ptr<Impl> d;
};
