// Internal to engine/: what PdfDocument holds, for engine code that works on an open document.
#pragma once

#include "engine/mupdf_support.h"
#include "engine/pdf_document.h"

#include <vector>

struct PdfDocument::Impl {
    engine::Context ctx;
    engine::PdfDocPtr doc{nullptr, engine::PdfDocDeleter{nullptr}};
    QString path;
    int count = 0;
    // Displayed page rectangles. Reading them means parsing every page object (about 17 ms
    // for 5,000 pages), so at open only the first is read and the rest on first need.
    std::vector<fz_rect> bounds;
    bool all_bounds = false;
    void load_all_bounds();
};
